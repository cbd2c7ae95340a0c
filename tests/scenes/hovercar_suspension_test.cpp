// Hovercar suspension: the car floats 3 m above whatever is under the middle of its underside,
// falls when nothing is in reach, and is steered and lifted by held keys.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/scene_registry.h"
#include "tests/scenes/scene_fixture.h"
#include "scenes/hovercar_suspension.h"
#include "tests/gl_frame.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kGravity = 10.0f;
constexpr float kCarMass = 4.0f;    // 4 m by 1 m at density 1
constexpr float kHalfHeight = 0.5f; // centre to underside
// Test bodies live far to the right of the terrain, which ends at x = 59.
constexpr float kTestX = 200.0f;
constexpr float kPlatformTop = 10.0f;

// What the two help lines should look like, drawn on a clean frame.
std::vector<unsigned char> ExpectedText(const std::string& distanceLine)
{
    BeginTestFrame();
    DebugDraw writer;
    writer.DrawString(5, 30, "Press a/d to move left/right, w to fly upwards");
    writer.DrawString(5, 45, "%s", distanceLine.c_str());
    return ReadTestFrame();
}

class HovercarTest : public SceneFixture<dovran_HovercarSuspension>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeScene("Hovercar suspension"));
        // Only the text and the ray are drawn, so frames can be compared with plain text.
        m_settings.drawShapes = 0;
        m_settings.drawJoints = 0;
    }

    b2Body* Car() { return m_scene->m_car; }

    // One frame through the scene, read back.
    std::vector<unsigned char> Frame()
    {
        BeginTestFrame();
        Step();
        return ReadTestFrame();
    }

    // The car's underside `height` above `ground`, at rest unless told otherwise.
    void PlaceCar(float x, float ground, float height, const b2Vec2& velocity = b2Vec2(0.0f, 0.0f))
    {
        Car()->SetTransform(b2Vec2(x, ground + height + kHalfHeight), 0.0f);
        Car()->SetLinearVelocity(velocity);
    }

    // A wide static slab whose top is at kPlatformTop.
    void AddPlatform()
    {
        b2BodyDef bd;
        bd.position.Set(kTestX, kPlatformTop - 0.5f);
        b2PolygonShape slab;
        slab.SetAsBox(100.0f, 0.5f);
        World()->CreateBody(&bd)->CreateFixture(&slab, 0.0f);
    }

    // The ten loose boxes would fall on the car or under it.
    void RemoveBoxes()
    {
        std::vector<b2Body*> boxes;
        for (b2Body* b = World()->GetBodyList(); b; b = b->GetNext())
            if (b->GetType() == b2_dynamicBody && b != Car())
                boxes.push_back(b);
        ASSERT_EQ(boxes.size(), 10u);
        for (b2Body* b : boxes)
            World()->DestroyBody(b);
    }

    // Height of the highest terrain edge over x, from the edges' own vertices.
    float TerrainHeight(float x)
    {
        float height = -1.0f;
        for (b2Body* b = World()->GetBodyList(); b; b = b->GetNext())
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                if (f->GetType() != b2Shape::e_edge)
                    continue;
                const b2EdgeShape* e = static_cast<const b2EdgeShape*>(f->GetShape());
                const bool forward = e->m_vertex1.x < e->m_vertex2.x;
                const b2Vec2 a = forward ? e->m_vertex1 : e->m_vertex2;
                const b2Vec2 c = forward ? e->m_vertex2 : e->m_vertex1;
                if (a.x <= x && x <= c.x)
                    height = std::max(height, a.y + (c.y - a.y) * (x - a.x) / (c.x - a.x));
            }
        EXPECT_GE(height, 0.0f);
        return height;
    }

    float Underside() { return Car()->GetPosition().y - kHalfHeight; }

    // After ten seconds the car stays within a few centimetres of 3 m above `ground`: just above,
    // its weight is no longer cancelled, so it keeps bobbing by about one step of gravity.
    template <typename Ground> void ExpectSettlesAt(Ground ground)
    {
        Step(540);
        float low = 1e9f, high = -1e9f;
        for (int i = 0; i < 60; ++i) {
            Step();
            low = std::min(low, Underside() - ground());
            high = std::max(high, Underside() - ground());
        }
        EXPECT_NEAR(low, 3.0f, 0.05f);
        EXPECT_NEAR(high, 3.0f, 0.05f);
    }
};

std::string DistanceLine(float d)
{
    char text[64];
    snprintf(text, sizeof(text), "Distance above ground: %.3f", d);
    return text;
}

TEST_F(HovercarTest, TerrainIs121EdgesOfRandomHeightsFromMinus61To59)
{
    int edges = 0;
    float minX = 1e9f, maxX = -1e9f;
    for (b2Body* b = World()->GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            if (f->GetType() != b2Shape::e_edge)
                continue;
            ++edges;
            const b2EdgeShape* edge = static_cast<const b2EdgeShape*>(f->GetShape());
            EXPECT_FALSE(edge->m_oneSided);
            for (const b2Vec2& v : {edge->m_vertex1, edge->m_vertex2}) {
                EXPECT_GE(v.y, 0.0f);
                EXPECT_LE(v.y, 2.0f);
                minX = std::min(minX, v.x);
                maxX = std::max(maxX, v.x);
            }
        }
    EXPECT_EQ(edges, 121);
    EXPECT_EQ(minX, -61.0f);
    EXPECT_EQ(maxX, 59.0f);
}

TEST_F(HovercarTest, OutOfRangeIsShownAndTheCarFalls)
{
    PlaceCar(kTestX, 0.0f, 30.0f);
    const float start = Car()->GetPosition().y;
    const std::vector<unsigned char> expected = ExpectedText("Distance above ground: (out of range)");
    EXPECT_EQ(Frame(), expected);
    const int n = 30;
    Step(n - 1);
    // Free fall with the engine's integration: velocity first, then position.
    EXPECT_NEAR(Car()->GetLinearVelocity().y, -kGravity * kDt * n, 1e-4f);
    EXPECT_NEAR(Car()->GetPosition().y, start - kGravity * kDt * kDt * (n * (n + 1) / 2), 1e-3f);
    EXPECT_FLOAT_EQ(Car()->GetLinearVelocity().x, 0.0f);
}

TEST_F(HovercarTest, BetweenThreeAndFourAndAHalfMetresTheRawDistanceShowsAndNoForceActs)
{
    AddPlatform();
    for (float height : {3.0f, 3.25f, 3.742f, 4.25f}) {
        SCOPED_TRACE(height);
        PlaceCar(kTestX, kPlatformTop, height);
        const std::vector<unsigned char> expected = ExpectedText(DistanceLine(height));
        EXPECT_EQ(Frame(), expected);
        EXPECT_NEAR(Car()->GetLinearVelocity().y, -kGravity * kDt, 1e-5f);
    }
}

TEST_F(HovercarTest, BelowThreeMetresTheSpringLiftsAndTheShownDistanceCountsTheVerticalSpeed)
{
    AddPlatform();
    const struct
    {
        float height, vy, shown;
    } cases[] = {{2.0f, 0.0f, 2.0f}, {2.0f, -4.0f, 1.0f}, {1.5f, 2.0f, 2.0f}, {2.5f, 4.0f, 3.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " m at " << c.vy << " m/s");
        PlaceCar(kTestX, kPlatformTop, c.height, b2Vec2(0.0f, c.vy));
        const std::vector<unsigned char> expected = ExpectedText(DistanceLine(c.shown));
        EXPECT_EQ(Frame(), expected);
        // Weight cancelled; 50 N per metre the speed-adjusted height is short of 3 m (negative above).
        const float lift = 50.0f * (3.0f - c.shown);
        EXPECT_NEAR(Car()->GetLinearVelocity().y, c.vy + lift / kCarMass * kDt, 1e-4f);
    }
}

TEST_F(HovercarTest, TheCarComesToRestThreeMetresAboveTheGroundUnderItsMiddle)
{
    RemoveBoxes();
    // Over the scene's own bumps, let go 4 m up so that it does not land and skid sideways. The
    // places are between vertices: a ray exactly through one can slip between its two edges.
    for (float x : {-30.5f, 0.37f, 17.25f}) {
        SCOPED_TRACE(x);
        const float ground = TerrainHeight(x);
        PlaceCar(x, ground, 4.0f);
        ExpectSettlesAt([ground] { return ground; });
        EXPECT_EQ(Car()->GetPosition().x, x);
    }

    // And over a flat platform, from a drop of 4 m.
    AddPlatform();
    PlaceCar(kTestX, kPlatformTop, 4.0f);
    ExpectSettlesAt([] { return kPlatformTop; });
}

TEST_F(HovercarTest, ABoxUnderTheCarIsHoveredOverAndNotPushed)
{
    // A weightless box in mid-air: any push from the hover force would set it moving.
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position.Set(kTestX, 10.5f);
    bd.gravityScale = 0.0f;
    b2Body* box = World()->CreateBody(&bd);
    b2PolygonShape square;
    square.SetAsBox(0.5f, 0.5f);
    box->CreateFixture(&square, 1.0f);
    const float boxTop = 11.0f;

    PlaceCar(kTestX, boxTop, 2.0f);
    Step(600);
    EXPECT_NEAR(Underside() - boxTop, 3.0f, 0.05f);
    EXPECT_EQ(box->GetPosition(), b2Vec2(kTestX, 10.5f));
    EXPECT_EQ(box->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
}

TEST_F(HovercarTest, HeldKeysSteerUpToTenMetresPerSecond)
{
    AddPlatform();
    const struct
    {
        const char* keys;
        float force;
    } cases[] = {{"", 0.0f}, {"a", -50.0f}, {"d", 50.0f}, {"ad", 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        SetUp();
        AddPlatform();
        PlaceCar(kTestX, kPlatformTop, 3.0f);
        for (const char* k = c.keys; *k; ++k)
            m_scene->OnKeyDown(static_cast<unsigned char>(*k));
        const int n = 30;
        Step(n);
        EXPECT_NEAR(Car()->GetLinearVelocity().x, c.force / kCarMass * kDt * n, 1e-4f);
        // Held long enough, the speed stops growing one step past 10 m/s.
        Step(120);
        const float limit = 10.0f + 50.0f / kCarMass * kDt + 1e-4f;
        EXPECT_LE(std::fabs(Car()->GetLinearVelocity().x), limit);
        if (c.force != 0.0f)
            EXPECT_GE(std::fabs(Car()->GetLinearVelocity().x), 10.0f);
        else
            EXPECT_EQ(Car()->GetLinearVelocity().x, 0.0f);
    }
}

TEST_F(HovercarTest, LiftActsOnlyBelowTenMetresPerSecondUpward)
{
    // Nothing in reach below, so gravity and the lift are the only forces.
    const struct
    {
        float vy, expected;
    } cases[] = {{0.0f, (100.0f / kCarMass - kGravity) * kDt},
                 {9.0f, 9.0f + (100.0f / kCarMass - kGravity) * kDt},
                 {10.0f, 10.0f - kGravity * kDt},
                 {12.0f, 12.0f - kGravity * kDt}};
    m_scene->OnKeyDown('w');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vy);
        PlaceCar(kTestX, 0.0f, 30.0f, b2Vec2(0.0f, c.vy));
        Step();
        EXPECT_NEAR(Car()->GetLinearVelocity().y, c.expected, 1e-4f);
    }
    m_scene->OnKeyUp('w');
    PlaceCar(kTestX, 0.0f, 30.0f, b2Vec2(0.0f, 5.0f));
    Step();
    EXPECT_NEAR(Car()->GetLinearVelocity().y, 5.0f - kGravity * kDt, 1e-4f);
}

TEST_F(HovercarTest, UpperCaseKeysDoNothing)
{
    for (unsigned char key : {'A', 'D', 'W', ' ', 'q'})
        m_scene->OnKeyDown(key);
    EXPECT_EQ(m_scene->m_keyState, 0);
    PlaceCar(kTestX, 0.0f, 30.0f);
    Step();
    EXPECT_EQ(Car()->GetLinearVelocity().x, 0.0f);
    EXPECT_NEAR(Car()->GetLinearVelocity().y, -kGravity * kDt, 1e-5f);

    // Releasing the upper-case key leaves a held lower-case one held.
    m_scene->OnKeyDown('d');
    m_scene->OnKeyUp('D');
    EXPECT_EQ(m_scene->m_keyState, 2);
    m_scene->OnKeyDown('d');
    EXPECT_EQ(m_scene->m_keyState, 2);
    m_scene->OnKeyUp('d');
    EXPECT_EQ(m_scene->m_keyState, 0);
}

TEST_F(HovercarTest, EachNewSceneGetsFreshTerrain)
{
    auto heights = [](b2World* world) {
        std::vector<float> ys;
        for (b2Body* b = world->GetBodyList(); b; b = b->GetNext())
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
                if (f->GetType() == b2Shape::e_edge)
                    ys.push_back(static_cast<const b2EdgeShape*>(f->GetShape())->m_vertex2.y);
        return ys;
    };
    const std::vector<float> first = heights(World());
    SetUp();
    EXPECT_NE(heights(World()), first);
}

} // namespace
