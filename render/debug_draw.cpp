#include "render/debug_draw.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "render/frame_batch.h"

namespace {

using Vertex = FrameBatch::Vertex;

// Circles up to a few pixels across get 8 segments, which stay within a third of a pixel of the
// true circle and look the same there; others 16, or as many more as keep the outline within
// this many pixels of the true circle when zoomed in.
constexpr float kCircleTolerancePixels = 0.4f;
constexpr float kSmallCirclePixels = 4.5f;
constexpr int kSmallCircleSegments = 8;
constexpr int kCircleSegments = 16;
constexpr int kMaxCircleSegments = 128;
constexpr float kAxisScale = 0.4f;
constexpr float kTextColor[3] = {0.9f, 0.6f, 0.6f};

static_assert(DebugDraw::kTextBufferSize == FrameBatch::kTextBufferSize, "one text size");
static_assert(DebugDraw::kGlyphWidth == FrameBatch::kGlyphWidth, "one font");

bool g_muted = false;
bool g_noDisplay = false;
// The window's width as last told, for laying out text when there is no GL viewport to ask.
int g_windowWidth = 0;

// Whether a primitive goes nowhere: muted, or no display to draw on.
bool Discarded()
{
    return g_muted || g_noDisplay;
}

// The one window's frame, shared by every drawer.
FrameBatch& Batch()
{
    static FrameBatch batch;
    return batch;
}

unsigned char Channel(float c)
{
    return static_cast<unsigned char>(b2Clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void Put(Vertex* v, const b2Vec2& p, float z, const b2Color& c)
{
    *v = {p.x, p.y, z, {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}};
}

// The unit circle in n steps, θ accumulated in float from 0 as the outline is walked.
const b2Vec2* UnitCircle(int n)
{
    static b2Vec2 tables[kMaxCircleSegments + 1][kMaxCircleSegments];
    static bool made[kMaxCircleSegments + 1];
    if (!made[n]) {
        const float increment = 2.0f * b2_pi / n;
        float theta = 0.0f;
        for (int i = 0; i < n; ++i) {
            tables[n][i].Set(cosf(theta), sinf(theta));
            theta += increment;
        }
        made[n] = true;
    }
    return tables[n];
}

int SegmentsFor(float radius, float pixelsPerMetre)
{
    const float pixels = radius * pixelsPerMetre;
    if (!(pixels > kSmallCirclePixels))
        return kSmallCircleSegments;
    // A chord of angle 2π/n lies r (1 - cos(π/n)) inside the circle at its middle.
    const float n = b2_pi / acosf(1.0f - kCircleTolerancePixels / pixels);
    if (!(n < kMaxCircleSegments))
        return kMaxCircleSegments;
    return b2Max(kCircleSegments, static_cast<int>(ceilf(n)));
}

// Primitives wholly outside the drawing area would give no pixels; the driver is spared them.
bool OutsideView(const b2Vec2* vertices, int32 count)
{
    b2Vec2 lower = vertices[0], upper = vertices[0];
    for (int32 i = 1; i < count; ++i) {
        lower = b2Min(lower, vertices[i]);
        upper = b2Max(upper, vertices[i]);
    }
    return Batch().OutsideView(lower.x, lower.y, upper.x, upper.y);
}

void Outline(const b2Vec2* vertices, int32 count, const b2Color& color)
{
    if (count < 2 || OutsideView(vertices, count))
        return;
    FrameBatch& batch = Batch();
    const float z = batch.NextDepth();
    Vertex* v = batch.AddOpaqueLoop(count);
    for (int32 i = 0; i < count; ++i)
        Put(v++, vertices[i], z, color);
    batch.Finish();
}

// Filled shapes are translucent: half the colour at alpha 0.5, as a fan from the first vertex.
void Fill(const b2Vec2* vertices, int32 count, const b2Color& color)
{
    if (count < 3 || OutsideView(vertices, count))
        return;
    FrameBatch& batch = Batch();
    const b2Color fill(0.5f * color.r, 0.5f * color.g, 0.5f * color.b, 0.5f);
    const float z = batch.NextDepth();
    Vertex* v = batch.AddTranslucentFan(count);
    for (int32 i = 0; i < count; ++i)
        Put(v++, vertices[i], z, fill);
    batch.Finish();
}

// The circle's outline points, in a buffer that lasts until the next call.
const b2Vec2* CirclePoints(const b2Vec2& center, float radius, int* count)
{
    static b2Vec2 points[kMaxCircleSegments];
    const int n = SegmentsFor(radius, Batch().PixelsPerMetre());
    const b2Vec2* unit = UnitCircle(n);
    for (int i = 0; i < n; ++i)
        points[i] = center + radius * unit[i];
    *count = n;
    return points;
}

} // namespace

void DebugDraw::BeginFrame()
{
    if (!g_noDisplay)
        Batch().BeginFrame();
}

void DebugDraw::EndFrame()
{
    if (!g_noDisplay)
        Batch().EndFrame();
}

void DebugDraw::SetUnderlay(bool underlay)
{
    Batch().SetUnderlay(underlay);
}

void DebugDraw::SetMuted(bool muted)
{
    g_muted = muted;
}

bool DebugDraw::Muted()
{
    return g_muted;
}

void DebugDraw::SetNoDisplay(bool noDisplay)
{
    g_noDisplay = noDisplay;
}

bool DebugDraw::NoDisplay()
{
    return g_noDisplay;
}

void DebugDraw::EnablePointSmoothing()
{
    if (!g_noDisplay)
        glEnable(GL_POINT_SMOOTH);
}

int DebugDraw::CircleSegments(float radius)
{
    if (g_noDisplay)
        return SegmentsFor(radius, 0.0f);
    // The projection as it is now, not the one a frame in progress was recorded with.
    GLfloat projection[16];
    GLint viewport[4];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    return SegmentsFor(radius, std::fabs(projection[0]) * 0.5f * static_cast<float>(viewport[2]));
}

int DebugDraw::TextColumns(int x)
{
    if (g_noDisplay)
        return b2Max(0, g_windowWidth - x) / kGlyphWidth;
    return Batch().TextColumns(x);
}

void DebugDraw::SetWindowSize(int width, int height)
{
    g_windowWidth = width;
    Batch().SetWindowSize(width, height);
}

void DebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color)
{
    if (Discarded())
        return;
    Outline(vertices, vertexCount, color);
}

void DebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color)
{
    if (Discarded())
        return;
    Fill(vertices, vertexCount, color);
    Outline(vertices, vertexCount, color);
}

void DebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color)
{
    if (Discarded())
        return;
    int n = 0;
    const b2Vec2* points = CirclePoints(center, radius, &n);
    Outline(points, n, color);
}

void DebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color)
{
    if (Discarded())
        return;
    int n = 0;
    const b2Vec2* points = CirclePoints(center, radius, &n);
    Fill(points, n, color);
    Outline(points, n, color);
    DrawSegment(center, center + radius * axis, b2Color(color.r, color.g, color.b, 1.0f));
}

void DebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color)
{
    const b2Vec2 ends[] = {p1, p2};
    if (Discarded() || OutsideView(ends, 2))
        return;
    FrameBatch& batch = Batch();
    const float z = batch.NextDepth();
    Vertex* v = color.a < 1.0f ? batch.AddTranslucentLines(2) : batch.AddOpaqueLines(2);
    Put(v, p1, z, color);
    Put(v + 1, p2, z, color);
    batch.Finish();
}

void DebugDraw::DrawSegment(const b2Vec2& p1, const b2Color& color1, const b2Vec2& p2, const b2Color& color2)
{
    const b2Vec2 ends[] = {p1, p2};
    if (Discarded() || OutsideView(ends, 2))
        return;
    FrameBatch& batch = Batch();
    const float z = batch.NextDepth();
    Vertex* v = batch.AddOpaqueLines(2);
    Put(v, p1, z, color1);
    Put(v + 1, p2, z, color2);
    batch.Finish();
}

void DebugDraw::DrawTransform(const b2Transform& xf)
{
    if (Discarded())
        return;
    // The x axis red, the y axis green.
    FrameBatch& batch = Batch();
    const float z = batch.NextDepth();
    Vertex* v = batch.AddOpaqueLines(4);
    const b2Color red(1.0f, 0.0f, 0.0f), green(0.0f, 1.0f, 0.0f);
    Put(v, xf.p, z, red);
    Put(v + 1, xf.p + kAxisScale * xf.q.GetXAxis(), z, red);
    Put(v + 2, xf.p, z, green);
    Put(v + 3, xf.p + kAxisScale * xf.q.GetYAxis(), z, green);
    batch.Finish();
}

void DebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color)
{
    if (Discarded())
        return;
    FrameBatch& batch = Batch();
    const float z = batch.NextDepth();
    Put(batch.AddPoints(size, 1), p, z, b2Color(color.r, color.g, color.b, 1.0f));
    batch.Finish();
}

void DebugDraw::DrawString(int x, int y, const char* format, ...)
{
    if (Discarded())
        return;
    FrameBatch& batch = Batch();
    batch.NextDepth();
    char* text = batch.AddText(x, y, kTextColor);
    va_list args;
    va_start(args, format);
    // vsnprintf cuts text that does not fit and always terminates it.
    vsnprintf(text, kTextBufferSize, format, args);
    va_end(args);
    batch.Finish();
}
