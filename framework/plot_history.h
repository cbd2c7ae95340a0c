// The last five seconds of a few named values, one sample a frame, for the panel's live plots.
// Its memory is a fixed ring inside the object: sampling allocates nothing.
#pragma once

#include <functional>
#include <limits>

// How a value is plotted: name, unit (empty for a count), and the technique's threshold or target
// (NaN for none).
struct PlotSeries
{
    const char* name = "";
    const char* unit = "";
    float target = std::numeric_limits<float>::quiet_NaN();
    // Reads the value at a sample; empty for a series whose values are handed to Append.
    std::function<float()> read;
};

class PlotHistory
{
public:
    static constexpr int kMaxSeries = 4;
    // Five seconds of frames at the program's 60 frames a second.
    static constexpr int kFrames = 300;

    // Declares a series; false once kMaxSeries are declared.
    bool Add(const char* name, const char* unit, std::function<float()> read,
             float target = std::numeric_limits<float>::quiet_NaN());
    // One sample of every series through its reader, labelled with `step`.
    void Sample(long step);
    // One sample of the given values, one per series, labelled with `step`.
    void Append(long step, const float* values);
    void Clear();

    int SeriesCount() const { return m_seriesCount; }
    const PlotSeries& Series(int series) const { return m_series[series]; }
    // Samples kept, at most kFrames; sample 0 is the oldest.
    int Count() const { return m_count; }
    float Value(int series, int sample) const { return m_values[series][Slot(sample)]; }
    long Step(int sample) const { return m_steps[Slot(sample)]; }
    // The newest sample's value; NaN before the first.
    float Latest(int series) const;
    // The ring of one series and where its oldest sample is, as ImGui::PlotLines takes them.
    const float* Ring(int series) const { return m_values[series]; }
    int Oldest() const { return m_count < kFrames ? 0 : m_next; }

private:
    int Slot(int sample) const { return (Oldest() + sample) % kFrames; }
    void Advance(long step);

    PlotSeries m_series[kMaxSeries];
    int m_seriesCount = 0;
    float m_values[kMaxSeries][kFrames] = {};
    long m_steps[kFrames] = {};
    int m_next = 0;
    int m_count = 0;
};
