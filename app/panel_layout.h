// Where the control panel sits: a fixed-width column along the window's right edge, or nowhere
// while the user has hidden it.
#pragma once

#include "app/panels/panel_width.h"

bool PanelShown();
void SetPanelShown(bool shown);
// The panel's width in the window now: kPanelWidth, or 0 while hidden.
int PanelWidthNow();

// The drawing area left of the panel, in window pixels from the bottom-left corner.
void GetViewportArea(int* x, int* y, int* width, int* height);
