#include "app/panels/plots_panel.h"

#include <imgui.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/panels/files_panel.h"
#include "app/panels/panel_width.h"
#include "app/panels/plot_csv.h"
#include "app/panels/section_context.h"
#include "framework/plot_history.h"
#include "framework/test.h"

namespace {

constexpr float kPlotHeight = 30.0f;
// Points a plot draws: one for every third sample of a full ring, a point every two of the plot's
// 180-odd pixels, at a third of the lines to draw.
constexpr int kPlotPoints = PlotHistory::kFrames / 3;
// How long what was written, or why not, stays under the button.
constexpr double kStatusSeconds = 4.0;
// The threshold or target line: the amber of the panel's warnings, the plot showing through it.
const ImU32 kTargetColour = IM_COL32(255, 204, 77, 170);

// The range a series' plot shows: its values and its target, a little apart when they are one.
void PlotRange(const PlotHistory& history, int series, float* low, float* high)
{
    const float target = history.Series(series).target;
    float lo = std::isfinite(target) ? target : INFINITY;
    float hi = std::isfinite(target) ? target : -INFINITY;
    const float* ring = history.Ring(series);
    for (int i = 0; i < history.Count(); ++i) {
        if (std::isfinite(ring[i])) {
            lo = ring[i] < lo ? ring[i] : lo;
            hi = ring[i] > hi ? ring[i] : hi;
        }
    }
    if (!(lo <= hi)) {
        lo = 0.0f;
        hi = 1.0f;
    }
    if (hi - lo < 1e-6f * (std::fabs(hi) + 1.0f)) {
        const float pad = 0.5f * (std::fabs(hi) + 1.0f);
        lo -= pad;
        hi += pad;
    }
    // A margin, so that the extremes and the target line stay off the frame's edges.
    const float margin = 0.1f * (hi - lo);
    *low = lo - margin;
    *high = hi + margin;
}

// The target as a line across the plot just drawn.
void DrawTargetLine(float target, float low, float high)
{
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    const float top = min.y + pad.y;
    const float bottom = max.y - pad.y;
    const float y = bottom - (target - low) / (high - low) * (bottom - top);
    ImGui::GetWindowDrawList()->AddLine(ImVec2(min.x + pad.x, y), ImVec2(max.x - pad.x, y), kTargetColour);
}

struct SeriesView
{
    const PlotHistory* history;
    int series;
    int points;
};

float PointValue(void* data, int point)
{
    const SeriesView& view = *static_cast<const SeriesView*>(data);
    const int count = view.history->Count();
    // Evenly spread over the samples, ending on the newest.
    const int sample = count - 1 - (view.points - 1 - point) * count / view.points;
    return view.history->Value(view.series, sample < 0 ? 0 : sample);
}

// One series: its name, current value and unit, then its last five seconds with its target.
void DrawSeries(const PlotHistory& history, int series)
{
    const PlotSeries& s = history.Series(series);
    ImGui::Text("%s: %.3g%s%s", s.name, static_cast<double>(history.Latest(series)), *s.unit ? " " : "",
                s.unit);
    float low, high;
    PlotRange(history, series, &low, &high);
    char overlay[48] = "";
    if (std::isfinite(s.target))
        std::snprintf(overlay, sizeof(overlay), "target %.3g", static_cast<double>(s.target));
    ImGui::PushID(series);
    SeriesView view{&history, series, history.Count() < kPlotPoints ? history.Count() : kPlotPoints};
    ImGui::PlotLines("##plot", PointValue, &view, view.points, 0, overlay, low, high,
                     ImVec2(kPanelWidth - 16.0f, kPlotHeight));
    ImGui::PopID();
    if (std::isfinite(s.target))
        DrawTargetLine(s.target, low, high);
}

void DrawHistory(const char* id, const PlotHistory& history)
{
    ImGui::PushID(id);
    for (int i = 0; i < history.SeriesCount(); ++i)
        DrawSeries(history, i);
    ImGui::PopID();
}

void SavePlotData(const SectionContext& context)
{
    SectionState& s = *context.state;
    char name[64] = "plots-N.csv";
    const PlotHistory* scene = context.scene ? &context.scene->m_plots : nullptr;
    if (SavePlotCsv(scene, *context.frameCost, name, sizeof(name)))
        s.plotsStatus = std::string("Wrote ") + name;
    else
        s.plotsStatus = std::string("Could not write ") + name + ": " + std::strerror(errno);
    s.plotsStatusUntil = ImGui::GetTime() + kStatusSeconds;
}

} // namespace

void DrawPlotsSection(const SectionContext& context)
{
    SectionState& s = *context.state;
    PushSectionHeaderColours();
    if (s.plotsReveal)
        ImGui::SetNextItemOpen(true);
    const bool open = ImGui::CollapsingHeader("Plots");
    ImGui::PopStyleColor(3);
    // Opened, the section comes into view from its top: it is taller than the panel's rest.
    if (ImGui::IsItemToggledOpen() || s.plotsReveal)
        ImGui::SetScrollHereY(0.0f);
    s.plotsReveal = false;
    if (!open || !context.frameCost)
        return;
    if (ImGui::Button("Save plot data", ImVec2(kPanelWidth - 16.0f, 0.0f)))
        SavePlotData(context);
    if (!s.plotsStatus.empty() && ImGui::GetTime() < s.plotsStatusUntil)
        ImGui::TextWrapped("%s", s.plotsStatus.c_str());
    if (context.scene)
        DrawHistory("scene", context.scene->m_plots);
    ImGui::Separator();
    ImGui::TextUnformatted("Frame cost");
    DrawHistory("cost", *context.frameCost);
}
