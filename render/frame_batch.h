// One frame's primitives, held in vertex arrays and handed to the driver in a few draws: opaque
// lines, points of each size and text rows in any order, then the translucent primitives in the
// order they came. Every primitive carries its place in the frame as its depth, so with a depth
// buffer the picture is the one drawing them one by one in order would give.
#pragma once

#include <GL/gl.h>

#include <vector>

class FrameBatch
{
public:
    // Text is cut to this many bytes, terminator included.
    static constexpr int kTextBufferSize = 256;

    struct Vertex
    {
        float x, y, z;
        unsigned char rgba[4];
    };

    // Primitives recorded before the first draw of a frame, or outside a frame, go straight to the
    // driver; within a frame they wait for EndFrame (or Draw).
    void BeginFrame() { m_frameOpen = true; }
    void EndFrame();

    // Whether a primitive drawn now goes beneath everything else of the frame.
    void SetUnderlay(bool underlay) { m_underlay = underlay; }

    // A primitive: NextDepth gives its z, then the Add calls give room for its vertices (or its
    // text, at pixel (x, y) from the window's top-left corner, start of the baseline), then Finish
    // ends it, drawing it at once when no frame is open or nothing could keep the order.
    float NextDepth();
    Vertex* AddOpaqueLines(int count);
    Vertex* AddPoints(float size, int count);
    Vertex* AddTranslucent(GLenum mode, int count);
    char* AddText(int x, int y, const float rgb[3]);
    void Finish();

    // World metres to pixels in the projection of the frame.
    float PixelsPerMetre();
    // Characters of the 8-pixel font that fit between window column x and the viewport's right edge.
    int TextColumns(int x);
    // The window's size in pixels, told by whoever handles its reshapes. Asking GLUT instead costs
    // a round trip to the X server, which it pays only once if nobody tells.
    void SetWindowSize(int width, int height);
    static constexpr int kGlyphWidth = 8;

private:
    struct Run
    {
        GLenum mode;
        int first, count;
    };
    struct PointRun
    {
        float size;
        std::vector<Vertex> vertices;
    };
    struct TextRow
    {
        int x, y;
        float z;
        float rgb[3];
        char text[kTextBufferSize];
    };

    void Capture();
    void Draw();
    void DrawText() const;
    Vertex* Grow(std::vector<Vertex>& vertices, int count);

    bool m_frameOpen = false;
    bool m_underlay = false;
    // Set from the GL state at the first primitive after a draw.
    bool m_captured = false;
    bool m_depthAvailable = false;
    bool m_depthChecked = false;
    float m_projection[16];
    int m_viewport[4];
    int m_windowWidth = 0, m_windowHeight = 0;
    void KnowWindowSize();

    int m_sequence = 0;
    int m_underlaySequence = 0;
    float m_depth = 0.0f;

    std::vector<Vertex> m_lines;
    std::vector<PointRun> m_points;
    int m_pointRuns = 0;
    std::vector<Vertex> m_translucent;
    std::vector<Run> m_runs;
    std::vector<Vertex> m_underlayTranslucent;
    std::vector<Run> m_underlayRuns;
    std::vector<TextRow> m_text;
    int m_textRows = 0;
};
