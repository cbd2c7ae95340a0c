/*
 * Fits the view around the running scene's fixtures, writing the shared centre and zoom together,
 * and only after both prove finite.
 */
#include "app/view_framing.h"

#include <cmath>

#include "app/shell_state.h"
#include "app/view.h"
#include "app/zoom_limits.h"
#include "engine/world_health.h"
#include "framework/test.h"
#include "framework/world_extent.h"

namespace {

// A little room around the outermost shapes.
constexpr float kFrameMargin = 1.05f;

} // namespace

void FrameWholeWorld()
{
    b2AABB bounds;
    if (!currentScene || !FixtureBounds(currentScene->m_world, &bounds))
        return;
    const b2Vec2 center = bounds.GetCenter();
    const b2Vec2 half = bounds.GetExtents();
    const float ratio = static_cast<float>(viewportWidth) / static_cast<float>(viewportHeight);
    // The more demanding side wins: half sizes 40 by 5 at ratio 1.6 give b2Max(5, 25), so 26.25
    // with the margin and zoom 1.05.
    const float halfHeight = kFrameMargin * b2Max(half.y, half.x / ratio);
    const float zoom = b2Max(halfHeight / kViewHalfHeight, kMinKeyZoom);
    if (!IsFiniteVector(center) || !std::isfinite(zoom))
        return;
    settings.viewCenter = center;
    viewZoom = zoom;
}
