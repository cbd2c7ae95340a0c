#include "render/debug_draw.h"

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

constexpr int kCircleSegments = 16;
constexpr float kCircleIncrement = 2.0f * b2_pi / kCircleSegments;
constexpr float kAxisScale = 0.4f;

// The same θ sequence (accumulated in float) for every circle primitive.
void EmitCircleVertices(const b2Vec2& center, float radius)
{
    float theta = 0.0f;
    for (int i = 0; i < kCircleSegments; ++i) {
        const b2Vec2 v = center + radius * b2Vec2(cosf(theta), sinf(theta));
        glVertex2f(v.x, v.y);
        theta += kCircleIncrement;
    }
}

void BeginTranslucentFill(const b2Color& color)
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.5f * color.r, 0.5f * color.g, 0.5f * color.b, 0.5f);
}

} // namespace

void DebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color)
{
    glColor3f(color.r, color.g, color.b);
    glBegin(GL_LINE_LOOP);
    for (int32 i = 0; i < vertexCount; ++i)
        glVertex2f(vertices[i].x, vertices[i].y);
    glEnd();
}

void DebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color)
{
    BeginTranslucentFill(color);
    glBegin(GL_TRIANGLE_FAN);
    for (int32 i = 0; i < vertexCount; ++i)
        glVertex2f(vertices[i].x, vertices[i].y);
    glEnd();
    glDisable(GL_BLEND);

    glColor4f(color.r, color.g, color.b, 1.0f);
    glBegin(GL_LINE_LOOP);
    for (int32 i = 0; i < vertexCount; ++i)
        glVertex2f(vertices[i].x, vertices[i].y);
    glEnd();
}

void DebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color)
{
    glColor3f(color.r, color.g, color.b);
    glBegin(GL_LINE_LOOP);
    EmitCircleVertices(center, radius);
    glEnd();
}

void DebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color)
{
    BeginTranslucentFill(color);
    glBegin(GL_TRIANGLE_FAN);
    EmitCircleVertices(center, radius);
    glEnd();
    glDisable(GL_BLEND);

    glColor4f(color.r, color.g, color.b, 1.0f);
    glBegin(GL_LINE_LOOP);
    EmitCircleVertices(center, radius);
    glEnd();

    const b2Vec2 p = center + radius * axis;
    glBegin(GL_LINES);
    glVertex2f(center.x, center.y);
    glVertex2f(p.x, p.y);
    glEnd();
}

void DebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color)
{
    glColor3f(color.r, color.g, color.b);
    glBegin(GL_LINES);
    glVertex2f(p1.x, p1.y);
    glVertex2f(p2.x, p2.y);
    glEnd();
}

void DebugDraw::DrawTransform(const b2Transform& xf)
{
    const b2Vec2 p1 = xf.p;
    glBegin(GL_LINES);
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex2f(p1.x, p1.y);
    const b2Vec2 px = p1 + kAxisScale * xf.q.GetXAxis();
    glVertex2f(px.x, px.y);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex2f(p1.x, p1.y);
    const b2Vec2 py = p1 + kAxisScale * xf.q.GetYAxis();
    glVertex2f(py.x, py.y);
    glEnd();
}

float DebugDraw::s_pointSize = kPointSizeUnknown;

void DebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color)
{
    // Changing the point size makes the driver flush, so runs of points of one size (the two
    // ends of every edge) share one change; RestorePointSize puts it back to 1 afterwards.
    if (size != s_pointSize) {
        glPointSize(size);
        s_pointSize = size;
    }
    glBegin(GL_POINTS);
    glColor3f(color.r, color.g, color.b);
    glVertex2f(p.x, p.y);
    glEnd();
}

void DebugDraw::RestorePointSize()
{
    glPointSize(1.0f);
    // Other code may change the size behind our back: set it again at the next point.
    s_pointSize = kPointSizeUnknown;
}

void DebugDraw::DrawString(int x, int y, const char* format, ...)
{
    char buffer[kTextBufferSize];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts text that does not fit and always terminates it.
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);

    const int width = glutGet(GLUT_WINDOW_WIDTH);
    const int height = glutGet(GLUT_WINDOW_HEIGHT);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0, width, height, 0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    glColor3f(0.9f, 0.6f, 0.6f);
    glRasterPos2i(x, y);
    for (const char* c = buffer; *c; ++c)
        glutBitmapCharacter(GLUT_BITMAP_8_BY_13, static_cast<unsigned char>(*c));

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}
