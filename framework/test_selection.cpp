// The inspector's side of the base scene: which body is selected, its names, and its outline.
#include "framework/test.h"

namespace {

// Drawn over the body's own outline, in a colour no body has.
const b2Color kSelectionColour(1.0f, 1.0f, 0.0f);

// Projects p onto the line through a and b, and keeps the result between the ends. With a = (0,
// 0), b = (4, 0) and p = (6, 0), t is 1.5, clamped to 1, and the distance is 2.
float DistanceToSegment(const b2Vec2& p, const b2Vec2& a, const b2Vec2& b)
{
    const b2Vec2 ab = b - a;
    const float lengthSquared = b2Dot(ab, ab);
    // A segment of no length would divide by zero; t = 0 then measures the distance to a.
    float t = lengthSquared > 0.0f ? b2Dot(p - a, ab) / lengthSquared : 0.0f;
    t = b2Clamp(t, 0.0f, 1.0f);
    return b2Distance(p, a + t * ab);
}

// How far p is from the fixture: 0 inside a shape with area, the distance to the nearest
// segment of an edge or chain, or a negative number when it does not count as a hit.
float HitDistance(const b2Fixture* fixture, const b2Vec2& p, float reach)
{
    const b2Shape* shape = fixture->GetShape();
    if (shape->GetType() == b2Shape::e_circle || shape->GetType() == b2Shape::e_polygon)
        return fixture->TestPoint(p) ? 0.0f : -1.0f;
    // Edge and chain vertices are in the body's frame, so p is taken there once. A transform
    // without scale keeps distances, so reach still holds.
    const b2Vec2 local = b2MulT(fixture->GetBody()->GetTransform(), p);
    float nearest = -1.0f;
    // A chain has one child per segment; an edge shape has a single child, so the loop runs once
    // for it.
    for (int32 i = 0; i < shape->GetChildCount(); ++i) {
        b2EdgeShape edge;
        if (shape->GetType() == b2Shape::e_chain)
            static_cast<const b2ChainShape*>(shape)->GetChildEdge(&edge, i);
        else
            edge = *static_cast<const b2EdgeShape*>(shape);
        const float d = DistanceToSegment(local, edge.m_vertex1, edge.m_vertex2);
        // A negative nearest means nothing found yet, so the first segment within reach is taken
        // whatever its distance.
        if (d <= reach && (nearest < 0.0f || d < nearest))
            nearest = d;
    }
    return nearest;
}

// Collects the best hit: a shape holding the point before a segment near it, then moving
// bodies before the ground they stand on, then the nearest.
class SelectionQuery : public b2QueryCallback
{
public:
    SelectionQuery(const b2Vec2& point, float reach) : m_point(point), m_reach(reach) {}

    bool ReportFixture(b2Fixture* fixture) override
    {
        const float distance = HitDistance(fixture, m_point, m_reach);
        if (distance < 0.0f)
            return true;
        const int typeRank = fixture->GetBody()->GetType() == b2_dynamicBody     ? 0
                             : fixture->GetBody()->GetType() == b2_kinematicBody ? 1
                                                                                 : 2;
        // Ranks 0 to 2 are for distance 0, and 3 to 5 for a segment some way off. A static polygon
        // holding the point (2) therefore beats a dynamic edge 0.01 m away (3).
        const int rank = (distance > 0.0f ? 3 : 0) + typeRank;
        if (!m_body || rank < m_rank || (rank == m_rank && distance < m_distance)) {
            m_body = fixture->GetBody();
            m_rank = rank;
            m_distance = distance;
        }
        // The search goes on after a hit, since a better one may still be reported; on a full tie
        // the earlier one stays.
        return true;
    }

    b2Vec2 m_point;
    float m_reach;
    b2Body* m_body = nullptr;
    // The rank and distance count only once m_body is set.
    int m_rank = 0;
    float m_distance = 0.0f;
};

} // namespace

// Stores each body's position in loaded and the names the two callbacks give. Empty names are left
// out, so a lookup finds no entry for them. The entries of loaded must not be null.
void Test::KeepNames(const std::vector<b2Body*>& loaded, const std::function<std::string(b2Body*)>& bodyName,
                     const std::function<std::string(b2Fixture*)>& fixtureName)
{
    for (size_t i = 0; i < loaded.size(); ++i) {
        b2Body* body = loaded[i];
        m_bodyFileIndices[body] = static_cast<int>(i);
        const std::string name = bodyName(body);
        if (!name.empty())
            m_bodyNames[body] = name;
        for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            const std::string fixturePart = fixtureName(fixture);
            if (!fixturePart.empty())
                m_fixtureNames[fixture] = fixturePart;
        }
    }
}

void Test::SelectBodyAt(const b2Vec2& p, float reach)
{
    // A negative reach would put the box's lower corner above its upper one. At 0, only shapes
    // holding the point and segments passing through it can be hit.
    reach = b2Max(reach, 0.0f);
    SelectionQuery query(p, reach);
    b2AABB box;
    box.lowerBound = p - b2Vec2(reach, reach);
    box.upperBound = p + b2Vec2(reach, reach);
    m_world->QueryAABB(&query, box);
    // Null when nothing was hit, so a click on an empty spot clears the selection.
    m_selectedBody = query.m_body;
}

void Test::DrawSelection()
{
    if (!m_selectedBody)
        return;
    // Shape points are stored in the body's frame; xf takes them to where the body is now, and a
    // circle's radius needs no change.
    const b2Transform& xf = m_selectedBody->GetTransform();
    for (const b2Fixture* fixture = m_selectedBody->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        const b2Shape* shape = fixture->GetShape();
        switch (shape->GetType()) {
        case b2Shape::e_circle: {
            const auto* circle = static_cast<const b2CircleShape*>(shape);
            m_debugDraw.DrawCircle(b2Mul(xf, circle->m_p), circle->m_radius, kSelectionColour);
            break;
        }
        case b2Shape::e_polygon: {
            const auto* polygon = static_cast<const b2PolygonShape*>(shape);
            b2Vec2 vertices[b2_maxPolygonVertices];
            for (int32 i = 0; i < polygon->m_count; ++i)
                vertices[i] = b2Mul(xf, polygon->m_vertices[i]);
            m_debugDraw.DrawPolygon(vertices, polygon->m_count, kSelectionColour);
            break;
        }
        case b2Shape::e_edge: {
            const auto* edge = static_cast<const b2EdgeShape*>(shape);
            m_debugDraw.DrawSegment(b2Mul(xf, edge->m_vertex1), b2Mul(xf, edge->m_vertex2), kSelectionColour);
            break;
        }
        case b2Shape::e_chain: {
            const auto* chain = static_cast<const b2ChainShape*>(shape);
            // Joins neighbouring vertices, so 4 vertices give 3 segments. A closed loop stores its
            // first vertex again at the end and so needs no extra segment.
            for (int32 i = 0; i + 1 < chain->m_count; ++i)
                m_debugDraw.DrawSegment(b2Mul(xf, chain->m_vertices[i]), b2Mul(xf, chain->m_vertices[i + 1]),
                                        kSelectionColour);
            break;
        }
        default:
            break;
        }
    }
}
