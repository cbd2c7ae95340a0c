/*
 * Edits a copy of the value and stores it back only when the field is left.
 */
#include "app/panels/typed_number.h"

#include <cmath>
#include <imgui.h>

bool TypedNumber(float* typed, const char* label, float* value, const char* format)
{
    float shown = *value;
    // Activation reloads the holder, which may still hold another field's number.
    if (ImGui::InputFloat(label, &shown, 0.0f, 0.0f, format) || ImGui::IsItemActivated())
        *typed = shown;
    if (!ImGui::IsItemDeactivatedAfterEdit() || !std::isfinite(*typed))
        return false;
    *value = *typed;
    return true;
}
