/*
 * Collects where the panel's items lie during a frame and writes them as tab-separated lines to
 * the file named by an environment variable. One static Report carries the state between calls:
 * BeginPanelReport empties its list, the two reporting calls add what ImGui knows of the current
 * window and its last item, and EndPanelReport writes the result. With the variable unset or
 * empty, each of these calls returns at once.
 */
#include "app/panels/panel_report.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <imgui.h>
#include <string>
#include <vector>

namespace {

struct ReportedItem
{
    PanelItem kind;
    std::string label;
    ImVec2 min, max;
    float needed;
};

struct Report
{
    // Null when no report is asked for.
    const char* path = std::getenv("DEMO_PANEL_REPORT");
    ImVec2 visibleMin, visibleMax;
    std::vector<ReportedItem> items;
};

Report& TheReport()
{
    // Built on the first call, so the environment is read once and later changes to it go
    // unnoticed.
    static Report report;
    return report;
}

bool Asked()
{
    const char* path = TheReport().path;
    return path != nullptr && *path != '\0';
}

} // namespace

void BeginPanelReport()
{
    if (Asked())
        TheReport().items.clear();
}

void ReportPanelArea()
{
    if (!Asked())
        return;
    Report& r = TheReport();
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    // What ImGui clips a window's items to: its rectangle less half its padding at each side.
    const ImGuiStyle& style = ImGui::GetStyle();
    // The cast drops the fraction: padding 8 gives 4.5, so 4; with padding 0 the border's width
    // decides.
    const float inset = std::max(static_cast<float>(static_cast<int>(style.WindowPadding.x * 0.5f + 0.5f)),
                                 style.WindowBorderSize);
    r.visibleMin = ImVec2(pos.x + inset, pos.y);
    r.visibleMax = ImVec2(pos.x + size.x - inset, pos.y + size.y);
}

void ReportPanelItem(const char* label, PanelItem kind)
{
    if (!Asked())
        return;
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const ImVec2 text = ImGui::CalcTextSize(label, nullptr, true);
    // A button may be narrower than its label: text 60 wide with padding 4 needs 68, whatever the
    // rectangle's width.
    const float needed =
        kind == PanelItem::kButton ? text.x + 2.0f * ImGui::GetStyle().FramePadding.x : max.x - min.x;
    const char* hidden = std::strstr(label, "##");
    TheReport().items.push_back(
        {kind, hidden ? std::string(label, hidden) : std::string(label), min, max, needed});
}

void EndPanelReport()
{
    if (!Asked())
        return;
    const Report& r = TheReport();
    // Written aside and renamed, so a reader never sees half a frame.
    const std::string part = std::string(r.path) + ".part";
    std::FILE* file = std::fopen(part.c_str(), "w");
    if (file == nullptr)
        return;
    std::fprintf(file, "visible\t%g\t%g\t%g\t%g\n", r.visibleMin.x, r.visibleMin.y, r.visibleMax.x,
                 r.visibleMax.y);
    // Indexed by PanelItem's value, so the order must follow the enum.
    const char* const kinds[] = {"item", "item", "problem", "notice"};
    for (const ReportedItem& item : r.items)
        std::fprintf(file, "%s\t%s\t%g\t%g\t%g\t%g\t%g\n", kinds[static_cast<int>(item.kind)],
                     item.label.c_str(), item.min.x, item.min.y, item.max.x, item.max.y, item.needed);
    std::fclose(file);
    std::rename(part.c_str(), r.path);
}
