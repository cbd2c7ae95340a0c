// One frame's primitives, held in vertex and index arrays and handed to the driver in a few draws:
// opaque lines, points of each size and text rows in any order, then the translucent primitives in
// the order they came. A shape's outline and fill give each of its corners once. Every primitive
// carries its place in the frame as its depth, so with a depth buffer the picture is the one
// drawing them one by one in order would give.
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
    // Pairs of vertices, each a segment.
    Vertex* AddOpaqueLines(int count);
    // A closed outline through `count` vertices.
    Vertex* AddOpaqueLoop(int count);
    Vertex* AddPoints(float size, int count);
    // Pairs of vertices, each a segment that blends.
    Vertex* AddTranslucentLines(int count);
    // A convex polygon filled as a fan from its first vertex.
    Vertex* AddTranslucentFan(int count);
    char* AddText(int x, int y, const float rgb[3]);
    void Finish();

    // World metres to pixels in the projection of the frame.
    float PixelsPerMetre();
    // Whether a box in world metres lies wholly outside the drawing area, more than a pixel away.
    bool OutsideView(float minX, float minY, float maxX, float maxY);
    // Characters of the 8-pixel font that fit between window column x and the viewport's right edge.
    int TextColumns(int x);
    // The window's size in pixels, told by whoever handles its reshapes. Asking GLUT instead costs
    // a round trip to the X server, which it pays only once if nobody tells.
    void SetWindowSize(int width, int height);
    static constexpr int kGlyphWidth = 8;

private:
    // The vertices of a pass and the indices that make its primitives of them.
    struct Mesh
    {
        std::vector<Vertex> vertices;
        std::vector<GLuint> indices;

        bool Empty() const { return indices.empty(); }
        void Clear()
        {
            vertices.clear();
            indices.clear();
        }
        // Room for `count` vertices and `indexCount` indices for the caller to fill; *first is the
        // index of the first new vertex.
        Vertex* Grow(int count, int indexCount, GLuint** indices, GLuint* first);
    };
    struct Run
    {
        GLenum mode;
        int first, count; // indices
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
    // Text rows come in three groups: before all of the frame's other primitives, after all of
    // them, and among them; only the last needs the depth test.
    enum class TextGroup
    {
        kBefore,
        kAmong,
        kAfter
    };
    TextGroup GroupOf(const TextRow& row) const;
    int CountText(TextGroup group) const;
    void DrawText(TextGroup group) const;
    // Widens the depth range of the frame's primitives other than text by the latest one.
    void NoteGeometry();
    Vertex* Grow(std::vector<Vertex>& vertices, int count);
    Mesh& Translucent() { return m_underlay ? m_underlayTranslucent : m_translucent; }
    void AddRun(GLenum mode, int count);
    static void DrawMesh(GLenum mode, const Mesh& mesh, int first, int count);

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
    // The depths of the first and the last primitive other than text (none yet: first > last).
    float m_geometryFirst = 2.0f, m_geometryLast = -2.0f;

    Mesh m_lines;
    std::vector<PointRun> m_points;
    int m_pointRuns = 0;
    Mesh m_translucent;
    std::vector<Run> m_runs;
    Mesh m_underlayTranslucent;
    std::vector<Run> m_underlayRuns;
    std::vector<TextRow> m_text;
    int m_textRows = 0;
};
