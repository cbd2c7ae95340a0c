// The engine's debug-draw interface, plus points and screen text, on OpenGL 1.1 vertex arrays.
// Within a frame every primitive is recorded and the frame is drawn in a few calls at its end;
// outside a frame (tests, tools) each primitive is drawn at once. Either way the picture is the
// one drawing the primitives one by one in order gives.
#pragma once

#include <box2d/box2d.h>

class DebugDraw : public b2Draw
{
public:
    // Long enough for every line the program formats; longer text is cut, never overrun.
    static constexpr int kTextBufferSize = 256;
    static constexpr int kGlyphWidth = 8;

    // The frame: primitives from BeginFrame on are held and drawn by EndFrame. There is one
    // frame for every drawer of the process, since they all draw into the one window.
    static void BeginFrame();
    static void EndFrame();

    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                         const b2Color& color) override;
    // A colour with alpha below 1 blends with what is beneath it.
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& xf) override;
    // Size is in pixels whatever the zoom.
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

    // A segment whose colour runs from color1 at p1 to color2 at p2.
    void DrawSegment(const b2Vec2& p1, const b2Color& color1, const b2Vec2& p2, const b2Color& color2);

    // While on, what is drawn goes beneath everything else of the frame (in its own order), as if
    // drawn before the world.
    static void SetUnderlay(bool underlay);
    // While on, every drawer of the process draws nothing: a scene re-simulated out of sight
    // steps exactly as shown, with its drawing skipped.
    static void SetMuted(bool muted);
    static bool Muted();
    // With no display (a check run without a window or GL context): from now on nothing reaches
    // GL or GLUT. The scenes draw as ever, every primitive is discarded, and the shell skips its
    // own drawing; set before the first scene is built.
    static void SetNoDisplay(bool noDisplay);
    static bool NoDisplay();
    // Points are drawn round from now on, for the rest of the run.
    static void EnablePointSmoothing();

    // printf-style text at pixel (x, y) from the window's top-left corner (start of the baseline).
    void DrawString(int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5)));
    // Segments of the outline of a circle of this radius in metres, in the current projection.
    static int CircleSegments(float radius);
    // Characters of the text font that fit between window column x and the drawing area's right edge.
    static int TextColumns(int x);
    // The window's size in pixels; call on every reshape (text is laid out in window pixels).
    static void SetWindowSize(int width, int height);
};
