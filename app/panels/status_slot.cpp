/*
 * Wraps text inside a child window of fixed height, which clips the overflow.
 */
#include "app/panels/status_slot.h"

#include <imgui.h>

void DrawStatusSlot(const char* id, const char* text, int lines)
{
    const float height = static_cast<float>(lines) * ImGui::GetTextLineHeight();
    ImGui::BeginChild(id, ImVec2(0.0f, height), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::TextWrapped("%s", text);
    ImGui::EndChild();
    // After EndChild the last item is the child, so the whole slot reacts.
    if (*text != '\0' && ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", text);
}
