// The panel's "Plots" section, below the others: the running scene's live plots of its technique
// and the frame's cost over the last five seconds, and "Save plot data".
#pragma once

struct SectionContext;

// Draws the collapsed-by-default section; call inside the panel's window.
void DrawPlotsSection(const SectionContext& context);
