/*
 * Each sample fills one column across the series at m_next; Advance then labels that column with
 * its step and moves on, overwriting the oldest once kFrames are held.
 */
#include "framework/plot_history.h"

#include <utility>

bool PlotHistory::Add(const char* name, const char* unit, std::function<float()> read, float target)
{
    if (m_seriesCount == kMaxSeries)
        return false;
    PlotSeries& s = m_series[m_seriesCount++];
    s.name = name;
    s.unit = unit;
    s.target = target;
    s.read = std::move(read);
    return true;
}

void PlotHistory::Sample(long step)
{
    for (int i = 0; i < m_seriesCount; ++i)
        m_values[i][m_next] = m_series[i].read ? m_series[i].read() : 0.0f;
    Advance(step);
}

void PlotHistory::Append(long step, const float* values)
{
    for (int i = 0; i < m_seriesCount; ++i)
        m_values[i][m_next] = values[i];
    Advance(step);
}

void PlotHistory::Advance(long step)
{
    m_steps[m_next] = step;
    // After slot 299 comes slot 0; once the ring is full, m_next is also the oldest sample's slot,
    // which Oldest relies on.
    m_next = (m_next + 1) % kFrames;
    if (m_count < kFrames)
        ++m_count;
}

void PlotHistory::Clear()
{
    m_next = 0;
    m_count = 0;
}

float PlotHistory::Latest(int series) const
{
    if (m_count == 0)
        return std::numeric_limits<float>::quiet_NaN();
    return Value(series, m_count - 1);
}
