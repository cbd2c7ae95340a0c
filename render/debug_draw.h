// The engine's debug-draw interface on OpenGL 1.1 immediate mode, plus points and screen text.
#pragma once

#include <box2d/box2d.h>

class DebugDraw : public b2Draw
{
public:
    // Long enough for every line the program formats; longer text is cut, never overrun.
    static constexpr int kTextBufferSize = 256;

    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                         const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& xf) override;
    // Size is in pixels whatever the zoom.
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;
    // Puts the GL point size back to 1 after a run of DrawPoint calls, so that points drawn by
    // other code are one pixel; the base step and the frame loop call it.
    static void RestorePointSize();

    // printf-style text at pixel (x, y) from the window's top-left corner (start of the baseline).
    void DrawString(int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5)));

private:
    static constexpr float kPointSizeUnknown = -1.0f;
    // The point size last set through DrawPoint; GL state is shared by every drawer.
    static float s_pointSize;
};
