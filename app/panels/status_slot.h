// A place kept in the panel for a status line: the same height whether it says something or not,
// so that a message never moves a control under the pointer.
#pragma once

// `lines` lines of wrapped text; what does not fit shows whole in a tooltip over the slot.
void DrawStatusSlot(const char* id, const char* text, int lines);
