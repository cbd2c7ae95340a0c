/*
 * Holds the one flag that says whether the panel is shown and derives the panel's width and the
 * drawing area from it, so that the two agree.
 */
#include "app/panel_layout.h"

#include "app/shell_state.h"

namespace {

bool g_panelShown = true;

} // namespace

bool PanelShown()
{
    return g_panelShown;
}

void SetPanelShown(bool shown)
{
    g_panelShown = shown;
}

int PanelWidthNow()
{
    return g_panelShown ? kPanelWidth : 0;
}

void GetViewportArea(int* x, int* y, int* width, int* height)
{
    *x = 0;
    *y = 0;
    // Never empty: the projection divides by the viewport's size.
    *width = windowWidth - PanelWidthNow() > 1 ? windowWidth - PanelWidthNow() : 1;
    *height = windowHeight > 1 ? windowHeight : 1;
}
