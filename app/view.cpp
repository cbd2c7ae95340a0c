#include "app/view.h"

#include <GL/glu.h>
#include <cfloat>
#include <cmath>

#include "app/panel_layout.h"
#include "app/shell_state.h"
#include "render/debug_draw.h"
#include "framework/finite_values.h"

namespace {

// A pixel must span this many float steps at the view's largest coordinate. ScreenToWorld mixes the
// two edges with up to 1.5 steps of rounding, so neighbours 4 steps apart still come out distinct.
constexpr float kFloatStepsPerPixel = 4.0f;

void VisibleExtents(float zoom, const b2Vec2& center, b2Vec2* lower, b2Vec2* upper)
{
    const float ratio = static_cast<float>(viewportWidth) / static_cast<float>(viewportHeight);
    const b2Vec2 extents(kViewHalfHeight * ratio * zoom, kViewHalfHeight * zoom);
    *lower = center - extents;
    *upper = center + extents;
}

void VisibleExtents(b2Vec2* lower, b2Vec2* upper)
{
    VisibleExtents(viewZoom, settings.viewCenter, lower, upper);
}

} // namespace

void ReshapeCallback(int width, int height)
{
    windowWidth = width;
    windowHeight = height;
    DebugDraw::SetWindowSize(width, height);
    GetViewportArea(&viewportX, &viewportY, &viewportWidth, &viewportHeight);
    // A check without a display has the view's sizes, for the scenes, and no GL to tell them.
    if (DebugDraw::NoDisplay())
        return;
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

bool ViewIsFinite(float zoom, const b2Vec2& center)
{
    b2Vec2 lower, upper;
    VisibleExtents(zoom, center, &lower, &upper);
    return IsUsable(lower) && IsUsable(upper);
}

// Zooming out, the edges reach the finite rule's limit first (about zoom 4e13 at 640 x 480). Zooming
// in, a pixel shrinks below the spacing of floats at the view's coordinates: floats near a magnitude
// M lie at most M·FLT_EPSILON apart, so a pixel of kFloatStepsPerPixel·M·FLT_EPSILON keeps neighbours
// apart. M is taken as at least 1 m, since the bodies drawn lie metres from the origin and their own
// coordinates are no finer. At the default centre (0, 20) and 480 pixels this stops near zoom 9e-5.
bool ViewHolds(float zoom, const b2Vec2& center)
{
    if (!ViewIsFinite(zoom, center))
        return false;
    b2Vec2 lower, upper;
    VisibleExtents(zoom, center, &lower, &upper);
    const float largest = b2Max(
        b2Max(b2Max(std::fabs(lower.x), std::fabs(upper.x)), b2Max(std::fabs(lower.y), std::fabs(upper.y))),
        1.0f);
    const float pixel = (upper.y - lower.y) / static_cast<float>(viewportHeight);
    return pixel >= kFloatStepsPerPixel * FLT_EPSILON * largest;
}
