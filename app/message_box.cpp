#include "app/message_box.h"

#include <algorithm>
#include <imgui.h>

#include "app/panel_layout.h"
#include "app/shell_state.h"
#include "app/panels/window_text.h"
#include "framework/user_messages.h"

namespace {

// A red box, so it reads as a problem and stands apart from the scene's own text.
const ImVec4 kBackground(0.55f, 0.08f, 0.08f, 0.95f);
constexpr float kMargin = 8.0f;
constexpr float kMinSide = 64.0f;

ImVec2 g_boxMin(0.0f, 0.0f), g_boxMax(0.0f, 0.0f);

} // namespace

void DrawMessageBox()
{
    const auto& messages = UserMessages();
    if (messages.empty()) {
        g_boxMin = g_boxMax = ImVec2(0.0f, 0.0f);
        return;
    }
    // Some room even in a window shrunk to nothing.
    const float width =
        std::max(static_cast<float>(windowWidth - PanelWidthNow()) - 2.0f * kMargin, kMinSide);
    const float height = std::max(static_cast<float>(windowHeight) - 2.0f * kMargin, kMinSide);
    ImGui::SetNextWindowPos(ImVec2(kMargin, static_cast<float>(windowHeight) - kMargin), ImGuiCond_Always,
                            ImVec2(0.0f, 1.0f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0.0f), ImVec2(width, height));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, kBackground);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize;
    ImGui::Begin("Messages", nullptr, flags);
    for (const UserMessage& message : messages)
        ImGui::TextWrapped(
            "%s", WindowText(message.text, kWindowMessageBytes, "; the whole message is on standard output")
                      .c_str());
    if (ImGui::Button("Dismiss (Return)"))
        DismissUserMessages();
    g_boxMin = ImGui::GetWindowPos();
    g_boxMax = ImVec2(g_boxMin.x + ImGui::GetWindowWidth(), g_boxMin.y + ImGui::GetWindowHeight());
    ImGui::End();
    ImGui::PopStyleColor();
}

bool MessageBoxContains(int x, int y)
{
    return x >= g_boxMin.x && x < g_boxMax.x && y >= g_boxMin.y && y < g_boxMax.y;
}
