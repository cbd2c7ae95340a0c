#include "render/frame_batch.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <cmath>
#include <cstring>

namespace {

// Depths are steps of 2^-20 up from -1 (z, drawn nearer as it grows); the underlay takes the
// first 2^18 of them and the rest of the frame the remaining ones up to +1.
constexpr float kDepthStep = 1.0f / (1 << 20);
constexpr int kUnderlayCapacity = 1 << 18;
constexpr int kFrameCapacity = (1 << 21) - kUnderlayCapacity - 1;

} // namespace

void FrameBatch::EndFrame()
{
    Draw();
    m_frameOpen = false;
    m_underlay = false;
}

void FrameBatch::Capture()
{
    if (m_captured)
        return;
    if (!m_depthChecked) {
        GLint bits = 0;
        glGetIntegerv(GL_DEPTH_BITS, &bits);
        m_depthAvailable = bits > 0;
        m_depthChecked = true;
    }
    glGetFloatv(GL_PROJECTION_MATRIX, m_projection);
    // The frame's depths pass through unchanged: z maps to depth (1 - z) / 2 as in a 2-D ortho
    // projection, whatever the projection does with z.
    m_projection[2] = m_projection[6] = m_projection[14] = 0.0f;
    m_projection[10] = -1.0f;
    glGetIntegerv(GL_VIEWPORT, m_viewport);
    KnowWindowSize();
    m_captured = true;
}

void FrameBatch::SetWindowSize(int width, int height)
{
    m_windowWidth = width;
    m_windowHeight = height;
}

void FrameBatch::KnowWindowSize()
{
    if (m_windowWidth > 0 && m_windowHeight > 0)
        return;
    m_windowWidth = glutGet(GLUT_WINDOW_WIDTH);
    m_windowHeight = glutGet(GLUT_WINDOW_HEIGHT);
}

float FrameBatch::PixelsPerMetre()
{
    Capture();
    return std::fabs(m_projection[0]) * 0.5f * static_cast<float>(m_viewport[2]);
}

bool FrameBatch::OutsideView(float minX, float minY, float maxX, float maxY)
{
    Capture();
    const float* m = m_projection;
    // The view is a 2-D orthographic one: x and y map on their own, perhaps mirrored.
    if (m[1] != 0.0f || m[4] != 0.0f || !(m_viewport[2] > 0 && m_viewport[3] > 0))
        return false;
    const float x0 = m[0] * minX + m[12], x1 = m[0] * maxX + m[12];
    const float y0 = m[5] * minY + m[13], y1 = m[5] * maxY + m[13];
    const float marginX = 1.0f + 2.0f / static_cast<float>(m_viewport[2]);
    const float marginY = 1.0f + 2.0f / static_cast<float>(m_viewport[3]);
    return std::fmin(x0, x1) > marginX || std::fmax(x0, x1) < -marginX || std::fmin(y0, y1) > marginY ||
           std::fmax(y0, y1) < -marginY;
}

int FrameBatch::TextColumns(int x)
{
    // Text positions are window pixels mapped onto the viewport; glyphs keep their size.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    KnowWindowSize();
    const float width = static_cast<float>(viewport[2]);
    const float start = m_windowWidth > 0 ? x * width / m_windowWidth : 0.0f;
    return static_cast<int>((width - start) / kGlyphWidth);
}

void FrameBatch::NoteGeometry()
{
    m_geometryFirst = std::fmin(m_geometryFirst, m_depth);
    m_geometryLast = std::fmax(m_geometryLast, m_depth);
}

FrameBatch::Vertex* FrameBatch::Grow(std::vector<Vertex>& vertices, int count)
{
    Capture();
    NoteGeometry();
    const size_t at = vertices.size();
    vertices.resize(at + static_cast<size_t>(count));
    return vertices.data() + at;
}

FrameBatch::Vertex* FrameBatch::Mesh::Grow(int count, int indexCount, GLuint** added, GLuint* first)
{
    *first = static_cast<GLuint>(vertices.size());
    vertices.resize(vertices.size() + static_cast<size_t>(count));
    const size_t at = indices.size();
    indices.resize(at + static_cast<size_t>(indexCount));
    *added = indices.data() + at;
    return vertices.data() + *first;
}

namespace {

void Pairs(GLuint* indices, GLuint first, int count)
{
    for (int i = 0; i < count; ++i)
        indices[i] = first + static_cast<GLuint>(i);
}

} // namespace

FrameBatch::Vertex* FrameBatch::AddOpaqueLines(int count)
{
    Capture();
    NoteGeometry();
    GLuint* indices;
    GLuint first;
    Vertex* v = m_lines.Grow(count, count, &indices, &first);
    Pairs(indices, first, count);
    return v;
}

FrameBatch::Vertex* FrameBatch::AddOpaqueLoop(int count)
{
    Capture();
    NoteGeometry();
    GLuint* indices;
    GLuint first;
    Vertex* v = m_lines.Grow(count, 2 * count, &indices, &first);
    for (int i = 0; i < count; ++i) {
        *indices++ = first + static_cast<GLuint>(i);
        *indices++ = first + static_cast<GLuint>(i + 1 < count ? i + 1 : 0);
    }
    return v;
}

FrameBatch::Vertex* FrameBatch::AddPoints(float size, int count)
{
    int run = 0;
    while (run < m_pointRuns && m_points[run].size != size)
        ++run;
    if (run == m_pointRuns) {
        if (m_pointRuns == static_cast<int>(m_points.size()))
            m_points.emplace_back();
        m_points[run].size = size;
        m_points[run].vertices.clear();
        ++m_pointRuns;
    }
    return Grow(m_points[run].vertices, count);
}

void FrameBatch::AddRun(GLenum mode, int count)
{
    std::vector<Run>& runs = m_underlay ? m_underlayRuns : m_runs;
    // Runs keep their order: translucent primitives blend with the ones before them.
    if (runs.empty() || runs.back().mode != mode)
        runs.push_back({mode, static_cast<int>(Translucent().indices.size()), 0});
    runs.back().count += count;
}

FrameBatch::Vertex* FrameBatch::AddTranslucentLines(int count)
{
    Capture();
    NoteGeometry();
    AddRun(GL_LINES, count);
    GLuint* indices;
    GLuint first;
    Vertex* v = Translucent().Grow(count, count, &indices, &first);
    Pairs(indices, first, count);
    return v;
}

FrameBatch::Vertex* FrameBatch::AddTranslucentFan(int count)
{
    Capture();
    NoteGeometry();
    const int triangles = count - 2;
    AddRun(GL_TRIANGLES, 3 * triangles);
    GLuint* indices;
    GLuint first;
    Vertex* v = Translucent().Grow(count, 3 * triangles, &indices, &first);
    for (int i = 1; i <= triangles; ++i) {
        *indices++ = first;
        *indices++ = first + static_cast<GLuint>(i);
        *indices++ = first + static_cast<GLuint>(i + 1);
    }
    return v;
}

void FrameBatch::DrawMesh(GLenum mode, const Mesh& mesh, int first, int count)
{
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &mesh.vertices.data()->x);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), mesh.vertices.data()->rgba);
    // The range spares the driver a pass over the indices to find it.
    glDrawRangeElements(mode, 0, static_cast<GLuint>(mesh.vertices.size() - 1), count, GL_UNSIGNED_INT,
                        mesh.indices.data() + first);
}

char* FrameBatch::AddText(int x, int y, const float rgb[3])
{
    Capture();
    if (m_textRows == static_cast<int>(m_text.size()))
        m_text.emplace_back();
    TextRow& row = m_text[m_textRows++];
    row.x = x;
    row.y = y;
    row.z = m_depth;
    std::memcpy(row.rgb, rgb, sizeof(row.rgb));
    row.text[0] = '\0';
    return row.text;
}

float FrameBatch::NextDepth()
{
    if (m_underlay && m_underlaySequence < kUnderlayCapacity)
        m_depth = -1.0f + kDepthStep * ++m_underlaySequence;
    else
        m_depth = -1.0f + kDepthStep * (kUnderlayCapacity + ++m_sequence);
    return m_depth;
}

void FrameBatch::Finish()
{
    if (!m_frameOpen || !m_depthAvailable || m_sequence >= kFrameCapacity)
        Draw();
}

void FrameBatch::Draw()
{
    const bool empty = m_lines.Empty() && m_pointRuns == 0 && m_translucent.Empty() &&
                       m_underlayTranslucent.Empty() && m_textRows == 0;
    if (empty) {
        m_captured = false;
        return;
    }
    // Each draw keeps the order of its own primitives, so the depth buffer (and clearing it) is
    // only needed when more than one draw has something in it. Text before or after all the rest
    // is drawn before or after it and takes no part in that.
    const int among = CountText(TextGroup::kAmong);
    const int draws = (m_lines.Empty() ? 0 : 1) + m_pointRuns + (among == 0 ? 0 : 1) +
                      (m_translucent.Empty() && m_underlayTranslucent.Empty() ? 0 : 1);
    const bool depth = m_depthAvailable && draws > 1;

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadMatrixf(m_projection);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    DrawText(TextGroup::kBefore);
    if (depth) {
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);

    // Opaque primitives first: the depth test lets the latest one show wherever they overlap.
    auto drawArrays = [](GLenum mode, const Vertex* v, int first, int count) {
        glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &v->x);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), v->rgba);
        glDrawArrays(mode, first, count);
    };
    glDisable(GL_BLEND);
    if (!m_lines.Empty())
        DrawMesh(GL_LINES, m_lines, 0, static_cast<int>(m_lines.indices.size()));
    for (int i = 0; i < m_pointRuns; ++i) {
        glPointSize(m_points[i].size);
        drawArrays(GL_POINTS, m_points[i].vertices.data(), 0, static_cast<int>(m_points[i].vertices.size()));
    }
    glPointSize(1.0f);
    glDisableClientState(GL_COLOR_ARRAY);
    DrawText(TextGroup::kAmong);
    glEnableClientState(GL_COLOR_ARRAY);

    // Translucent ones last and in order, each blending only where nothing later covers it.
    if (!m_translucent.Empty() || !m_underlayTranslucent.Empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Run& run : m_underlayRuns)
            DrawMesh(run.mode, m_underlayTranslucent, run.first, run.count);
        for (const Run& run : m_runs)
            DrawMesh(run.mode, m_translucent, run.first, run.count);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (depth)
        glDisable(GL_DEPTH_TEST);
    DrawText(TextGroup::kAfter);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    m_lines.Clear();
    for (int i = 0; i < m_pointRuns; ++i)
        m_points[i].vertices.clear();
    m_pointRuns = 0;
    m_translucent.Clear();
    m_runs.clear();
    m_underlayTranslucent.Clear();
    m_underlayRuns.clear();
    m_textRows = 0;
    m_sequence = 0;
    m_underlaySequence = 0;
    m_geometryFirst = 2.0f;
    m_geometryLast = -2.0f;
    m_captured = false;
}

FrameBatch::TextGroup FrameBatch::GroupOf(const TextRow& row) const
{
    if (row.z < m_geometryFirst)
        return TextGroup::kBefore;
    return row.z > m_geometryLast ? TextGroup::kAfter : TextGroup::kAmong;
}

int FrameBatch::CountText(TextGroup group) const
{
    int count = 0;
    for (int i = 0; i < m_textRows; ++i)
        count += GroupOf(m_text[i]) == group ? 1 : 0;
    return count;
}

void FrameBatch::DrawText(TextGroup group) const
{
    if (CountText(group) == 0)
        return;
    // Pixel coordinates with the origin at the top-left and y downwards, on the viewport.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, m_windowWidth, m_windowHeight, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (int i = 0; i < m_textRows; ++i) {
        const TextRow& row = m_text[i];
        if (GroupOf(row) != group)
            continue;
        // The raster colour is taken when the position is set.
        glColor3f(row.rgb[0], row.rgb[1], row.rgb[2]);
        // A start outside the viewport leaves the position invalid: the row is not drawn.
        glRasterPos3f(static_cast<float>(row.x), static_cast<float>(row.y), row.z);
        if (std::strchr(row.text, '\n')) {
            // The string call would start a new line there; the text is drawn as it stands.
            for (const char* c = row.text; *c; ++c)
                glutBitmapCharacter(GLUT_BITMAP_8_BY_13, static_cast<unsigned char>(*c));
        } else {
            glutBitmapString(GLUT_BITMAP_8_BY_13, reinterpret_cast<const unsigned char*>(row.text));
        }
    }
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(m_projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
