#include "scenes/sticky_projectiles_debug_draw.h"

#include <GL/gl.h>
#include <cmath>
#include <initializer_list>

StickyProjectilesDebugDraw g_stickyProjectilesDebugDraw;
bool g_drawArrowGraphics = true;

namespace {

constexpr float kDegreesPerRadian = 57.29578f;
// An arrow's side points are 0.2 m apart; a box's opposite corners never come this close.
constexpr float kArrowWidthLimit = 0.25f;

void Line(float x1, float y1, float x2, float y2)
{
    glVertex2f(x1, y1);
    glVertex2f(x2, y2);
}

// Two feathers at x, sweeping back towards the tail.
void Fletch(float x)
{
    Line(x, 0.0f, x - 0.1f, 0.1f);
    Line(x, 0.0f, x - 0.1f, -0.1f);
}

} // namespace

void StickyProjectilesDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount,
                                                  const b2Color& color)
{
    if (!g_drawArrowGraphics || vertexCount < 4 ||
        !(b2Distance(vertices[1], vertices[3]) < kArrowWidthLimit)) {
        DebugDraw::DrawSolidPolygon(vertices, vertexCount, color);
        return;
    }

    // Vertices 1 and 3 are the side points; their midpoint is the arrow's origin.
    const b2Vec2 side = vertices[3] - vertices[1];
    const float angle = atan2f(side.y, side.x);
    const b2Vec2 origin = 0.5f * (vertices[1] + vertices[3]);

    glPushMatrix();
    glTranslatef(origin.x, origin.y, 0.0f);
    glRotatef(angle * kDegreesPerRadian + 90.0f, 0.0f, 0.0f, 1.0f);

    glBegin(GL_LINES);
    // Shaft, red at the head fading to white at the tail.
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex2f(0.2f, 0.0f);
    glColor3f(1.0f, 1.0f, 1.0f);
    glVertex2f(-1.4f, 0.0f);

    Line(0.6f, 0.0f, 0.2f, 0.075f);
    Line(0.6f, 0.0f, 0.2f, -0.075f);
    Line(0.2f, 0.075f, 0.2f, -0.075f);

    for (float x : {-1.4f, -1.3f, -1.2f})
        Fletch(x);
    glColor3f(1.0f, 0.0f, 0.0f);
    for (float x : {-1.35f, -1.25f, -1.15f})
        Fletch(x);
    glEnd();

    glPopMatrix();
}
