#include "app/panel_layout.h"

#include "app/shell_state.h"

void GetViewportArea(int* x, int* y, int* width, int* height)
{
    *x = 0;
    *y = 0;
    // Never empty: the projection divides by the viewport's size.
    *width = windowWidth - kPanelWidth > 1 ? windowWidth - kPanelWidth : 1;
    *height = windowHeight > 1 ? windowHeight : 1;
}
