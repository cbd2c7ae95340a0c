#include "app/view.h"

#include <GL/glu.h>

#include "app/control_panel.h"
#include "app/panel_layout.h"
#include "app/shell_state.h"
#include "render/debug_draw.h"

namespace {

void VisibleExtents(b2Vec2* lower, b2Vec2* upper)
{
    const float ratio = static_cast<float>(viewportWidth) / static_cast<float>(viewportHeight);
    const b2Vec2 extents(kViewHalfHeight * ratio * viewZoom, kViewHalfHeight * viewZoom);
    *lower = settings.viewCenter - extents;
    *upper = settings.viewCenter + extents;
}

} // namespace

void ReshapeCallback(int width, int height)
{
    windowWidth = width;
    windowHeight = height;
    DebugDraw::SetWindowSize(width, height);
    PanelNotifyReshape(width, height);
    GetViewportArea(&viewportX, &viewportY, &viewportWidth, &viewportHeight);
    glViewport(viewportX, viewportY, viewportWidth, viewportHeight);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    b2Vec2 lower, upper;
    VisibleExtents(&lower, &upper);
    gluOrtho2D(lower.x, upper.x, lower.y, upper.y);
}

b2Vec2 ScreenToWorld(int x, int y)
{
    const float u = x / static_cast<float>(viewportWidth);
    const float v = (viewportHeight - y) / static_cast<float>(viewportHeight);
    b2Vec2 lower, upper;
    VisibleExtents(&lower, &upper);
    return b2Vec2((1.0f - u) * lower.x + u * upper.x, (1.0f - v) * lower.y + v * upper.y);
}
