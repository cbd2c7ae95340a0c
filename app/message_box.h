// The user messages as a box over the bottom of the drawing area, until the user dismisses them
// with its button or the Return key.
#pragma once

// Draws the box if there are messages; call inside the panel's ImGui frame.
void DrawMessageBox();
// Whether window pixel (x, y) fell on the box in the last frame: such clicks belong to it.
bool MessageBoxContains(int x, int y);
