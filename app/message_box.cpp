#include "app/message_box.h"

#include <algorithm>
#include <cctype>
#include <imgui.h>
#include <string>
#include <vector>

#include "app/panel_layout.h"
#include "app/panels/panel_report.h"
#include "app/panels/window_text.h"
#include "app/shell_state.h"
#include "framework/user_messages.h"

namespace {

// Problems in red, so they stand apart from the scene's own text; good news, such as a replay's
// passing verdict, in green above them.
const ImVec4 kProblemBackground(0.55f, 0.08f, 0.08f, 0.95f);
const ImVec4 kNoticeBackground(0.08f, 0.38f, 0.14f, 0.95f);
constexpr float kMargin = 8.0f;
constexpr float kMinSide = 64.0f;

struct Box
{
    ImVec2 min = ImVec2(0.0f, 0.0f), max = ImVec2(0.0f, 0.0f);

    bool Contains(int x, int y) const { return x >= min.x && x < max.x && y >= min.y && y < max.y; }
};

Box g_problems, g_notices;

// One sentence to a line: a sentence that ends and another that begins with a capital go on
// separate lines, as do the lines a message holds already.
std::vector<std::string> SentenceLines(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            lines.emplace_back();
            continue;
        }
        lines.back() += c;
        const bool ends = c == '.' || c == '!' || c == '?';
        if (ends && i + 2 < text.size() && text[i + 1] == ' ' &&
            std::isupper(static_cast<unsigned char>(text[i + 2]))) {
            lines.emplace_back();
            ++i;
        }
    }
    return lines;
}

// The messages of one kind in a box whose bottom edge is at `bottom`; answers where it is.
Box DrawBox(const char* name, bool notices, float bottom, const ImVec4& background)
{
    Box box;
    const auto& messages = UserMessages();
    const bool any = std::any_of(messages.begin(), messages.end(),
                                 [&](const UserMessage& m) { return m.notice == notices; });
    if (!any)
        return box;
    // Some room even in a window shrunk to nothing.
    const float width =
        std::max(static_cast<float>(windowWidth - PanelWidthNow()) - 2.0f * kMargin, kMinSide);
    const float height = std::max(bottom - kMargin, kMinSide);
    ImGui::SetNextWindowPos(ImVec2(kMargin, bottom), ImGuiCond_Always, ImVec2(0.0f, 1.0f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0.0f), ImVec2(width, height));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, background);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize;
    ImGui::Begin(name, nullptr, flags);
    for (const UserMessage& message : messages) {
        if (message.notice != notices)
            continue;
        const std::string shown =
            WindowText(message.text, kWindowMessageBytes, "; the whole message is on standard output");
        for (const std::string& line : SentenceLines(shown)) {
            ImGui::TextWrapped("%s", line.c_str());
            ReportPanelItem(line.c_str(), notices ? PanelItem::kNoticeLine : PanelItem::kProblemLine);
        }
    }
    if (ImGui::Button("Dismiss (Return)"))
        DismissUserMessages();
    box.min = ImGui::GetWindowPos();
    box.max = ImVec2(box.min.x + ImGui::GetWindowWidth(), box.min.y + ImGui::GetWindowHeight());
    ImGui::End();
    ImGui::PopStyleColor();
    return box;
}

} // namespace

void DrawMessageBox()
{
    const float bottom = static_cast<float>(windowHeight) - kMargin;
    g_problems = DrawBox("Messages", false, bottom, kProblemBackground);
    const bool problems = g_problems.max.y > g_problems.min.y;
    g_notices = DrawBox("Notices", true, problems ? g_problems.min.y - kMargin : bottom, kNoticeBackground);
}

bool MessageBoxContains(int x, int y)
{
    return g_problems.Contains(x, y) || g_notices.Contains(x, y);
}
