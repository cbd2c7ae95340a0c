#include "scenes/sticky_projectiles_debug_draw.h"

#include <cmath>
#include <initializer_list>

StickyProjectilesDebugDraw g_stickyProjectilesDebugDraw;
bool g_drawArrowGraphics = true;

namespace {

// An arrow's side points are 0.2 m apart; a box's opposite corners never come this close.
constexpr float kArrowWidthLimit = 0.25f;
const b2Color kRed(1.0f, 0.0f, 0.0f);
const b2Color kWhite(1.0f, 1.0f, 1.0f);

// Lines given in the arrow's own frame (metres, +x from tail to tip), drawn in the world.
class ArrowPen
{
public:
    ArrowPen(DebugDraw& draw, const b2Transform& frame) : m_draw(draw), m_frame(frame) {}

    void Line(float x1, float y1, float x2, float y2, const b2Color& color)
    {
        m_draw.DrawSegment(b2Mul(m_frame, b2Vec2(x1, y1)), b2Mul(m_frame, b2Vec2(x2, y2)), color);
    }

    // Two feathers at x, sweeping back towards the tail.
    void Fletch(float x, const b2Color& color)
    {
        Line(x, 0.0f, x - 0.1f, 0.1f, color);
        Line(x, 0.0f, x - 0.1f, -0.1f, color);
    }

    // The shaft, red at the head fading to white at the tail.
    void Shaft()
    {
        m_draw.DrawSegment(b2Mul(m_frame, b2Vec2(0.2f, 0.0f)), kRed, b2Mul(m_frame, b2Vec2(-1.4f, 0.0f)),
                           kWhite);
    }

private:
    DebugDraw& m_draw;
    b2Transform m_frame;
};

} // namespace

void StickyProjectilesDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount,
                                                  const b2Color& color)
{
    if (!g_drawArrowGraphics || vertexCount < 4 ||
        !(b2Distance(vertices[1], vertices[3]) < kArrowWidthLimit)) {
        DebugDraw::DrawSolidPolygon(vertices, vertexCount, color);
        return;
    }

    // Vertices 1 and 3 are the side points; their midpoint is the arrow's origin, and the arrow
    // points a quarter turn on from the line from 1 to 3.
    const b2Vec2 side = vertices[3] - vertices[1];
    const float angle = atan2f(side.y, side.x) + 0.5f * b2_pi;
    ArrowPen pen(*this, b2Transform(0.5f * (vertices[1] + vertices[3]), b2Rot(angle)));

    pen.Shaft();
    pen.Line(0.6f, 0.0f, 0.2f, 0.075f, kWhite);
    pen.Line(0.6f, 0.0f, 0.2f, -0.075f, kWhite);
    pen.Line(0.2f, 0.075f, 0.2f, -0.075f, kWhite);
    for (float x : {-1.4f, -1.3f, -1.2f})
        pen.Fletch(x, kWhite);
    for (float x : {-1.35f, -1.25f, -1.15f})
        pen.Fletch(x, kRed);
}
