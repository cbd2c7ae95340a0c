#include "serialization/shape_checks.h"

#include <cmath>
#include <cstring>

namespace {

// The hull b2PolygonShape::Set keeps, computed in float exactly as it does: points closer than
// the weld distance merged, then gift wrapping from the rightmost point, lowest on ties. The
// number of corners, or 0 when the wrap does not close (numerically degenerate points).
int EngineHull(const b2Vec2* points, int count, b2Vec2* out)
{
    b2Vec2 ps[b2_maxPolygonVertices];
    int n = 0;
    const float weld = 0.5f * b2_linearSlop;
    for (int i = 0; i < count; ++i) {
        bool unique = true;
        for (int j = 0; j < n; ++j)
            if (b2DistanceSquared(points[i], ps[j]) < weld * weld) {
                unique = false;
                break;
            }
        if (unique)
            ps[n++] = points[i];
    }
    if (n < 3)
        return n;

    int i0 = 0;
    float x0 = ps[0].x;
    for (int i = 1; i < n; ++i) {
        float x = ps[i].x;
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y)) {
            i0 = i;
            x0 = x;
        }
    }
    int hull[b2_maxPolygonVertices];
    int m = 0;
    int ih = i0;
    for (;;) {
        if (m >= n)
            return 0;
        hull[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; ++j) {
            if (ie == ih) {
                ie = j;
                continue;
            }
            b2Vec2 r = ps[ie] - ps[hull[m]];
            b2Vec2 v = ps[j] - ps[hull[m]];
            float c = b2Cross(r, v);
            if (c < 0.0f)
                ie = j;
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared())
                ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0)
            break;
    }
    for (int i = 0; i < m; ++i)
        out[i] = ps[hull[i]];
    return m;
}

} // namespace

namespace {

// Twice the signed area of a hull, summed as the area below sums it.
float TwiceHullArea(const b2Vec2* hull, int m)
{
    float twice = 0.0f;
    for (int i = 0; i < m; ++i)
        twice += b2Cross(hull[i] - hull[0], hull[i + 1 < m ? i + 1 : 0] - hull[0]);
    return twice;
}

} // namespace

bool PolygonHullIsSound(const b2Vec2* points, int count, float* area)
{
    if (count < 3 || count > b2_maxPolygonVertices)
        return false;
    for (int i = 0; i < count; ++i)
        if (!points[i].IsValid())
            return false;

    b2Vec2 hullPoints[b2_maxPolygonVertices];
    const int m = EngineHull(points, count, hullPoints);
    if (m < 3)
        return false;
    for (int i = 0; i < m; ++i) {
        b2Vec2 edge = hullPoints[i + 1 < m ? i + 1 : 0] - hullPoints[i];
        if (!(edge.LengthSquared() > b2_epsilon * b2_epsilon))
            return false;
    }

    // The engine asserts an area above b2_epsilon twice, for the centroid and for the mass,
    // each summed in float its own way: both sums are repeated here as it forms them.
    const b2Vec2 s = hullPoints[0];
    float centroidArea = 0.0f;
    float massArea = 0.0f;
    for (int i = 0; i < m; ++i) {
        const b2Vec2 p1 = hullPoints[0] - s;
        const b2Vec2 p2 = hullPoints[i] - s;
        const b2Vec2 p3 = i + 1 < m ? hullPoints[i + 1] - s : hullPoints[0] - s;
        centroidArea += 0.5f * b2Cross(p2 - p1, p3 - p1);
        massArea += 0.5f * b2Cross(p2, p3);
    }
    if (!(centroidArea > b2_epsilon && massArea > b2_epsilon))
        return false;

    // The engine keeps the hull, and a saved world gives it back as the polygon's points. Slivers
    // a few millimetres wide and kilometres long wrap differently from another starting order, so
    // the hull must wrap to itself, or the saved world could not be read again. Points that are
    // already their hull, bit for bit and in its order (as a saved world's are), wrap to it again.
    const bool isOwnHull = m == count && std::memcmp(hullPoints, points, sizeof(b2Vec2) * m) == 0;
    if (!isOwnHull) {
        b2Vec2 again[b2_maxPolygonVertices];
        if (EngineHull(hullPoints, m, again) != m)
            return false;
        for (int i = 0; i < m; ++i)
            if (!(again[i] == hullPoints[i]))
                return false;
    }
    if (area)
        *area = 0.5f * std::fabs(TwiceHullArea(hullPoints, m));
    return true;
}

int FirstCloseVertexPair(const std::vector<b2Vec2>& vertices, bool closed)
{
    const int count = static_cast<int>(vertices.size());
    for (int i = 1; i < count; ++i)
        if (!(b2DistanceSquared(vertices[i - 1], vertices[i]) > b2_linearSlop * b2_linearSlop))
            return i;
    if (closed && count > 1 &&
        !(b2DistanceSquared(vertices[count - 1], vertices[0]) > b2_linearSlop * b2_linearSlop))
        return count;
    return -1;
}

b2Vec2 StraightPrevVertex(const b2Vec2* vertices, int count)
{
    return count >= 2 ? 2.0f * vertices[0] - vertices[1] : b2Vec2(0.0f, 0.0f);
}

b2Vec2 StraightNextVertex(const b2Vec2* vertices, int count)
{
    return count >= 2 ? 2.0f * vertices[count - 1] - vertices[count - 2] : b2Vec2(0.0f, 0.0f);
}

b2Vec2 StraightPrevVertex(const std::vector<b2Vec2>& vertices)
{
    return StraightPrevVertex(vertices.data(), static_cast<int>(vertices.size()));
}

b2Vec2 StraightNextVertex(const std::vector<b2Vec2>& vertices)
{
    return StraightNextVertex(vertices.data(), static_cast<int>(vertices.size()));
}

float PolygonHullArea(const b2Vec2* points, int count)
{
    if (count < 3 || count > b2_maxPolygonVertices)
        return 0.0f;
    b2Vec2 hull[b2_maxPolygonVertices];
    const int m = EngineHull(points, count, hull);
    // Fewer than three corners left after welding: the hull is not written and has no area.
    if (m < 3)
        return 0.0f;
    return 0.5f * std::fabs(TwiceHullArea(hull, m));
}
