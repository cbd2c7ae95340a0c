// Sticky projectiles: arrows stick into targets they strike faster than the target's hardness,
// once each, by weld joint or as a new fixture, and the wheel always has a valid loaded arrow.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/scene_registry.h"
#include "tests/scenes/scene_fixture.h"
#include "engine/user_data.h"
#include "scenes/sticky_projectiles.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDt = 1.0f / 60.0f;
// The arrow as the scene describes it: tail, side, tip, side; 2 m long, 0.2 m wide.
const b2Vec2 kArrow[4] = {{-1.4f, 0.0f}, {0.0f, -0.1f}, {0.6f, 0.0f}, {0.0f, 0.1f}};
const b2Vec2 kTip(0.6f, 0.0f);
constexpr float kArrowMass = 0.5f * 2.0f * 0.2f; // kite area (half the product of its diagonals), density 1
// Test bodies outside the room, where nothing of the scene reaches.
const b2Vec2 kOpenSpace(-20.0f, 60.0f);
const b2Vec2 kFarAway(200.0f, 0.0f);

class StickyProjectilesTest : public SceneFixture<dovran_StickyProjectiles>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeScene("Sticky projectiles"));
        m_settings = Settings();
    }

    // Fires with q, then places the arrow at `from`, pointing and flying along `angle`.
    b2Body* Shoot(const b2Vec2& from, float angle, float speed)
    {
        m_scene->OnKeyDown('q');
        b2Body* arrow = m_scene->m_firedArrows.back();
        arrow->SetTransform(from, angle);
        arrow->SetLinearVelocity(speed * b2Vec2(cosf(angle), sinf(angle)));
        return arrow;
    }

    // The target fixture whose box is centred nearest to p.
    b2Fixture* TargetNear(const b2Vec2& p)
    {
        b2Fixture* best = nullptr;
        float bestDistance = 1e9f;
        for (b2Body* b = World()->GetBodyList(); b; b = b->GetNext())
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                if (!FixtureData<float>(f))
                    continue;
                const float d = b2Distance(f->GetAABB(0).GetCenter(), p);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = f;
                }
            }
        EXPECT_LT(bestDistance, 1.0f);
        return best;
    }

    static int WeldCount(b2Body* arrow)
    {
        int n = 0;
        for (b2JointEdge* e = arrow->GetJointList(); e; e = e->next)
            n += e->joint->GetType() == e_weldJoint;
        return n;
    }

    static b2Body* WeldedTo(b2Body* arrow)
    {
        for (b2JointEdge* e = arrow->GetJointList(); e; e = e->next)
            if (e->joint->GetType() == e_weldJoint)
                return e->other;
        return nullptr;
    }

    // Steps until the arrow is welded to something, at most `limit` frames.
    void StepUntilWelded(b2Body* arrow, int limit)
    {
        for (int i = 0; i < limit && WeldCount(arrow) == 0; ++i)
            Step();
    }

    b2Body* AddStaticTarget(const b2Vec2& center, float hx, float hy, float* hardness,
                            b2BodyType type = b2_staticBody)
    {
        b2BodyDef bd;
        bd.type = type;
        bd.gravityScale = 0.0f;
        bd.position = center;
        b2Body* body = World()->CreateBody(&bd);
        b2PolygonShape box;
        box.SetAsBox(hx, hy);
        SetFixtureData(body->CreateFixture(&box, 0.0f), hardness);
        return body;
    }

    static int FixtureCount(const b2Body* body)
    {
        int n = 0;
        for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
            ++n;
        return n;
    }

    bool InWorld(const b2Body* body)
    {
        for (b2Body* b = World()->GetBodyList(); b; b = b->GetNext())
            if (b == body)
                return true;
        return false;
    }
};

struct Shot
{
    const char* name;
    b2Vec2 from;
    float angle;
    float speed;
    b2Vec2 target; // centre of the target fixture's box
    bool sticks;
};

// Each arrow starts 2 to 5 m from its target, so it arrives within a few frames of the start.
const Shot kShots[] = {
    {"floor", {-20.0f, 5.0f}, -kPi / 2, 50.0f, {0.0f, 0.0f}, true},
    {"ceiling", {-20.0f, 95.0f}, kPi / 2, 50.0f, {0.0f, 100.0f}, true},
    {"right wall", {45.0f, 10.0f}, 0.0f, 50.0f, {50.0f, 50.0f}, true},
    {"static plank", {-4.0f, 5.0f}, 0.0f, 50.0f, {0.0f, 5.0f}, true},
    {"hanging plank", {10.0f, 20.0f}, 0.0f, 50.0f, {15.0f, 20.0f}, true},
    {"moving plank", {35.0f, 50.0f}, 0.0f, 50.0f, {40.0f, 50.0f}, true},
    {"ball", {36.0f, 54.75f}, 0.0f, 50.0f, {40.0f, 54.75f}, true},
    {"left wall", {-45.0f, 10.0f}, kPi, 50.0f, {-50.0f, 50.0f}, false},
    // The speeds after 35 and 36 presses of a: just below and just above the left wall's hardness.
    {"left wall after 35 presses", {-46.0f, 10.0f}, kPi, 99.994f, {-50.0f, 50.0f}, false},
    {"left wall after 36 presses", {-46.0f, 10.0f}, kPi, 101.994f, {-50.0f, 50.0f}, true},
};

TEST_F(StickyProjectilesTest, ArrowsStickIntoTargetsSofterThanTheirSpeed)
{
    for (const Shot& shot : kShots) {
        SCOPED_TRACE(shot.name);
        SetUp();
        b2Fixture* target = TargetNear(shot.target);
        ASSERT_NE(target, nullptr);
        b2Body* arrow = Shoot(shot.from, shot.angle, shot.speed);
        const b2Vec2 flight(cosf(shot.angle), sinf(shot.angle));
        // Where the tip's line of flight enters the target, found before the shot.
        b2RayCastInput ray;
        ray.p1 = arrow->GetWorldPoint(kTip);
        ray.p2 = ray.p1 + 10.0f * flight;
        ray.maxFraction = 1.0f;
        b2RayCastOutput hit;
        ASSERT_TRUE(target->RayCast(&hit, ray, 0));
        const b2Vec2 entry = ray.p1 + hit.fraction * (ray.p2 - ray.p1);
        StepUntilWelded(arrow, 20);
        const float depth = b2Dot(arrow->GetWorldPoint(kTip) - entry, flight);

        if (!shot.sticks) {
            EXPECT_EQ(WeldCount(arrow), 0);
            // Stopped at the surface, not sunk into it.
            EXPECT_NEAR(depth, 0.0f, 0.02f);
            continue;
        }

        ASSERT_EQ(WeldCount(arrow), 1);
        EXPECT_EQ(WeldedTo(arrow), target->GetBody());
        // Sunk in, by at most one frame's flight where the engine stops fast bodies at the surface
        // (static and kinematic targets) and two where it only finds the overlap afterwards.
        const int frames = target->GetBody()->GetType() == b2_dynamicBody ? 2 : 1;
        EXPECT_GT(depth, -0.01f);
        EXPECT_LT(depth, frames * shot.speed * kDt + 0.05f);

        // From then on it keeps its place on the target, wherever the target goes.
        b2Body* body = target->GetBody();
        const b2Vec2 local = body->GetLocalPoint(arrow->GetPosition());
        const float relativeAngle = arrow->GetAngle() - body->GetAngle();
        Step(60);
        EXPECT_LT(b2Distance(body->GetLocalPoint(arrow->GetPosition()), local), 0.02f);
        EXPECT_NEAR(arrow->GetAngle() - body->GetAngle(), relativeAngle, 0.01f);
        EXPECT_EQ(m_scene->m_firedArrows.size(), 1u);
    }
}

TEST_F(StickyProjectilesTest, SlowArrowsStickNowhere)
{
    struct SlowShot
    {
        const char* name;
        bool intoBall; // else the static plank; both have the lowest hardness, 1 m/s
        float speed;
        bool sticks;
    };
    const SlowShot kSlowShots[] = {
        {"plank, 0.9 m/s", false, 0.9f, false},
        {"plank, 1.5 m/s", false, 1.5f, true},
        {"ball, 0.9 m/s", true, 0.9f, false},
        {"ball, 1.5 m/s", true, 1.5f, true},
    };
    for (const SlowShot& shot : kSlowShots) {
        SCOPED_TRACE(shot.name);
        SetUp();
        b2Body* target = TargetNear(shot.intoBall ? b2Vec2(40.0f, 54.75f) : b2Vec2(0.0f, 5.0f))->GetBody();
        b2Vec2 from(-1.35f, 5.0f); // tip 0.1 m from the plank's left face
        if (shot.intoBall) {
            // The ball held still in the open, so only the arrow's speed counts.
            target->SetTransform(kOpenSpace, 0.0f);
            target->SetGravityScale(0.0f);
            from = kOpenSpace - b2Vec2(0.75f + 0.7f, 0.0f);
        }
        b2Body* arrow = Shoot(from, 0.0f, shot.speed);
        arrow->SetGravityScale(0.0f); // a constant speed up to the target
        Step(30);
        EXPECT_EQ(WeldCount(arrow), shot.sticks ? 1 : 0);
        if (shot.sticks) {
            EXPECT_EQ(WeldedTo(arrow), target);
        }
    }
}

TEST_F(StickyProjectilesTest, ArrowsNeverStickToEachOtherOrToTheWheel)
{
    // Into the top of the wheel.
    b2Body* arrow = Shoot(m_scene->m_launcher->GetPosition() + b2Vec2(0.0f, 5.0f), -kPi / 2, 50.0f);
    Step(15);
    EXPECT_EQ(WeldCount(arrow), 0);
    EXPECT_GT(arrow->GetPosition().y, m_scene->m_launcher->GetPosition().y);

    // Into the middle of an arrow hanging still in the open, and the other way round.
    SetUp();
    b2Body* resting = Shoot(kOpenSpace, 0.0f, 0.0f);
    resting->SetGravityScale(0.0f);
    b2Body* striking = Shoot(kOpenSpace + b2Vec2(-0.4f, 3.0f), -kPi / 2, 50.0f);
    Step(15);
    EXPECT_EQ(WeldCount(resting), 0);
    EXPECT_EQ(WeldCount(striking), 0);
    EXPECT_LT(resting->GetPosition().y, kOpenSpace.y); // it was hit
    EXPECT_EQ(World()->GetJointCount(), 3);            // the wheel's axle and the two hangers only
}

TEST_F(StickyProjectilesTest, AnArrowTouchingTwoTargetsInOneStepSticksOnce)
{
    for (bool weld : {true, false}) {
        SCOPED_TRACE(weld ? "weld joint" : "new fixture");
        SetUp();
        m_scene->m_stickWithWeldJoint = weld;
        // Two targets side by side; a level arrow drops onto both at once.
        b2Body* left = AddStaticTarget(kFarAway + b2Vec2(-1.0f, 0.0f), 0.5f, 0.5f, &m_scene->m_hardnessLow);
        b2Body* right = AddStaticTarget(kFarAway + b2Vec2(1.0f, 0.0f), 0.5f, 0.5f, &m_scene->m_hardnessLow);
        b2Body* arrow = Shoot(kFarAway + b2Vec2(0.2f, 0.65f), 0.0f, 0.0f);
        arrow->SetLinearVelocity(b2Vec2(0.0f, -10.0f));
        const int joints = World()->GetJointCount();
        Step(1);
        // Both contacts were reported in that one step.
        if (weld) {
            EXPECT_EQ(WeldCount(arrow), 1);
            EXPECT_EQ(World()->GetJointCount(), joints + 1);
            EXPECT_EQ(m_scene->m_firedArrows.size(), 1u);
        } else {
            EXPECT_EQ(FixtureCount(left) + FixtureCount(right), 3);
            EXPECT_TRUE(m_scene->m_firedArrows.empty());
            EXPECT_FALSE(InWorld(arrow));
        }
        EXPECT_TRUE(m_scene->m_pendingSticks.empty());
        Step(30);
        EXPECT_EQ(World()->GetJointCount(), joints + (weld ? 1 : 0));
    }
}

TEST_F(StickyProjectilesTest, WeldModeKeepsTheArrowCountAndNewFixtureModeLowersIt)
{
    for (bool weld : {true, false}) {
        SCOPED_TRACE(weld ? "weld joint" : "new fixture");
        SetUp();
        if (!weld)
            m_scene->OnKeyDown('m');
        EXPECT_EQ(m_scene->m_stickWithWeldJoint, weld);
        const int bodies = World()->GetBodyCount();
        const int groundFixtures = FixtureCount(m_scene->m_groundBody);
        for (int i = 0; i < 3; ++i) {
            Shoot(b2Vec2(-20.0f + 3.0f * i, 5.0f), -kPi / 2, 50.0f);
            EXPECT_EQ(m_scene->m_firedArrows.size(), weld ? static_cast<size_t>(i + 1) : 1u);
            Step(10);
            EXPECT_EQ(m_scene->m_firedArrows.size(), weld ? static_cast<size_t>(i + 1) : 0u);
        }
        EXPECT_EQ(World()->GetBodyCount(), bodies + (weld ? 3 : 0));
        EXPECT_EQ(FixtureCount(m_scene->m_groundBody), groundFixtures + (weld ? 0 : 3));
    }
}

TEST_F(StickyProjectilesTest, TogglingTheModeAffectsOnlyLaterSticks)
{
    b2Body* welded = Shoot(b2Vec2(-20.0f, 5.0f), -kPi / 2, 50.0f);
    Step(10);
    ASSERT_EQ(WeldCount(welded), 1);
    m_scene->OnKeyDown('m');
    Shoot(b2Vec2(-15.0f, 5.0f), -kPi / 2, 50.0f);
    Step(10);
    EXPECT_TRUE(InWorld(welded));
    EXPECT_EQ(WeldCount(welded), 1);
    ASSERT_EQ(m_scene->m_firedArrows.size(), 1u);
    EXPECT_EQ(m_scene->m_firedArrows[0], welded);
}

// The same shot into a hanging plank in both modes: the copied shape lies where the welded arrow lies.
TEST_F(StickyProjectilesTest, TheCopiedShapeIsTheArrowWhereItStruckAndMovesWithItsTarget)
{
    const b2Vec2 plankCentre(15.0f, 20.0f);
    std::vector<b2Vec2> weldedPoints;
    for (bool weld : {true, false}) {
        SCOPED_TRACE(weld ? "weld joint" : "new fixture");
        SetUp();
        m_scene->m_stickWithWeldJoint = weld;
        b2Body* plank = TargetNear(plankCentre)->GetBody();
        const float plankMass = plank->GetMass();
        b2Body* arrow = Shoot(b2Vec2(10.0f, 20.0f), 0.0f, 50.0f);
        int frames = 0;
        while (frames < 20 && (weld ? WeldCount(arrow) == 0 : FixtureCount(plank) == 1)) {
            Step();
            ++frames;
        }
        ASSERT_LT(frames, 20);
        if (weld) {
            for (const b2Vec2& p : kArrow)
                weldedPoints.push_back(plank->GetLocalPoint(arrow->GetWorldPoint(p)));
            continue;
        }

        ASSERT_EQ(FixtureCount(plank), 2);
        const b2Fixture* copy = plank->GetFixtureList(); // newest first
        ASSERT_EQ(copy->GetType(), b2Shape::e_polygon);
        EXPECT_EQ(FixtureData<float>(copy), nullptr);
        const b2PolygonShape* kite = static_cast<const b2PolygonShape*>(copy->GetShape());
        ASSERT_EQ(kite->m_count, 4);
        for (const b2Vec2& expected : weldedPoints) {
            float nearest = 1e9f;
            for (int i = 0; i < 4; ++i)
                nearest = std::min(nearest, b2Distance(kite->m_vertices[i], expected));
            EXPECT_LT(nearest, 1e-4f);
        }
        EXPECT_NEAR(plank->GetMass(), plankMass + kArrowMass, 1e-3f);

        // The plank swings; the shape stays on it.
        const b2Vec2 start = plank->GetPosition();
        const b2Vec2 local = kite->m_centroid;
        plank->ApplyLinearImpulseToCenter(b2Vec2(20.0f, 0.0f), true);
        Step(30);
        EXPECT_GT(b2Distance(plank->GetPosition(), start), 0.05f);
        b2AABB box;
        kite->ComputeAABB(&box, plank->GetTransform(), 0);
        EXPECT_LT(b2Distance(box.GetCenter(), plank->GetWorldPoint(local)), 0.3f);
        EXPECT_FALSE(InWorld(arrow));
    }
}

// Any fast body but a circle can strike a target. Only arrows become fixtures: a plank is welded
// in either mode, and the moving plank in particular stays the scene's moving plank.
TEST_F(StickyProjectilesTest, APlankStrikingATargetIsWeldedInEitherMode)
{
    for (bool weld : {true, false}) {
        SCOPED_TRACE(weld ? "weld joint" : "new fixture");
        SetUp();
        m_scene->m_stickWithWeldJoint = weld;
        b2Body* moving = m_scene->m_movingTarget;
        // A soft, weightless target touching the moving plank's side, which the plank slides past
        // faster than 1 m/s (a kinematic body meets dynamic bodies only).
        b2Body* side = AddStaticTarget(b2Vec2(41.0f - 0.02f, 46.0f), 0.5f, 1.0f, &m_scene->m_hardnessLow,
                                       b2_dynamicBody);
        const int bodies = World()->GetBodyCount();
        Step(120);
        EXPECT_TRUE(InWorld(moving));
        EXPECT_EQ(World()->GetBodyCount(), bodies);
        EXPECT_EQ(FixtureCount(side), 1);
        EXPECT_EQ(FixtureCount(moving), 1);
        EXPECT_EQ(WeldedTo(moving), side);
        EXPECT_NEAR(moving->GetPosition().x, 40.0f, 1e-3f);
        EXPECT_GT(moving->GetPosition().y, 50.0f + 5.0f); // still on its way up its path
    }
}

TEST_F(StickyProjectilesTest, LaunchSpeedKeys)
{
    struct Presses
    {
        char key;
        int count;
        float speed;
        const char* shown;
    };
    const Presses kPresses[] = {
        {'a', 1, 51.0f, "51.0"},
        {'a', 35, 99.994f, "100.0"},
        {'a', 36, 101.994f, "102.0"},
        {'s', 1, 49.0f, "49.0"},
    };
    for (const Presses& p : kPresses) {
        SCOPED_TRACE(testing::Message() << p.count << " x " << p.key);
        SetUp();
        EXPECT_EQ(m_scene->m_launchSpeed, 50.0f);
        for (int i = 0; i < p.count; ++i)
            m_scene->OnKeyDown(static_cast<unsigned char>(p.key));
        EXPECT_NEAR(m_scene->m_launchSpeed, p.speed, 5e-4f);
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", m_scene->m_launchSpeed);
        EXPECT_STREQ(text, p.shown);
    }
}

TEST_F(StickyProjectilesTest, ModeAndDrawingKeysToggleAndOtherKeysDoNothing)
{
    const bool graphics = g_drawArrowGraphics;
    for (unsigned char key : {'Q', 'A', 'S', 'M', 'W', 'e', 'd', '1'})
        m_scene->OnKeyDown(key);
    EXPECT_EQ(m_scene->m_launchSpeed, 50.0f);
    EXPECT_TRUE(m_scene->m_stickWithWeldJoint);
    EXPECT_EQ(g_drawArrowGraphics, graphics);
    EXPECT_TRUE(m_scene->m_firedArrows.empty());

    m_scene->OnKeyDown('m');
    EXPECT_FALSE(m_scene->m_stickWithWeldJoint);
    m_scene->OnKeyDown('w');
    EXPECT_EQ(g_drawArrowGraphics, !graphics);

    // A new scene starts over, but the drawing switch is the program's.
    SetUp();
    EXPECT_TRUE(m_scene->m_stickWithWeldJoint);
    EXPECT_EQ(g_drawArrowGraphics, !graphics);
    m_scene->OnKeyDown('w');
    EXPECT_EQ(g_drawArrowGraphics, graphics);
}

TEST_F(StickyProjectilesTest, TheWheelHoldsItsArrowAndFiresAlongItsAxis)
{
    const float angle = 0.3f;
    b2Body* wheel = m_scene->m_launcher;
    const b2Vec2 centre = wheel->GetPosition();
    wheel->SetTransform(centre, angle);
    const b2Vec2 axis(cosf(angle), sinf(angle));
    Step(1);
    b2Body* loaded = m_scene->m_loadedArrow;
    EXPECT_LT(b2Distance(loaded->GetPosition(), centre + 3.5f * axis), 1e-3f);
    EXPECT_NEAR(loaded->GetAngle(), angle, 1e-3f);
    EXPECT_EQ(loaded->GetGravityScale(), 0.0f);

    m_scene->OnKeyDown('q');
    EXPECT_LT(b2Distance(loaded->GetPosition(), wheel->GetWorldPoint(b2Vec2(3.0f, 0.0f))), 1e-4f);
    EXPECT_LT(b2Distance(loaded->GetLinearVelocity(), 50.0f * wheel->GetWorldVector(b2Vec2(1.0f, 0.0f))),
              1e-3f);
    EXPECT_EQ(loaded->GetGravityScale(), 1.0f);
    EXPECT_EQ(loaded->GetAngularVelocity(), 0.0f);
    ASSERT_EQ(m_scene->m_firedArrows.size(), 1u);
    EXPECT_EQ(m_scene->m_firedArrows[0], loaded);
    EXPECT_NE(m_scene->m_loadedArrow, loaded);
    EXPECT_EQ(m_scene->m_loadedArrow->GetGravityScale(), 0.0f);
    EXPECT_EQ(m_scene->m_loadedArrow->GetAngularDamping(), 3.0f);
    EXPECT_NEAR(m_scene->m_loadedArrow->GetMass(), kArrowMass, 1e-4f);

    // The arrow leaves along the axis; the next one, once settled, waits at the wheel.
    Step(5);
    const b2Vec2 travelled = loaded->GetPosition() - wheel->GetWorldPoint(b2Vec2(3.0f, 0.0f));
    EXPECT_GT(b2Dot(travelled, axis), 3.5f);
    // The shot nudges the wheel and the next arrow on its way out; once they are still again:
    b2Body* next = m_scene->m_loadedArrow;
    next->SetLinearVelocity(b2Vec2_zero);
    next->SetAngularVelocity(0.0f);
    wheel->SetAngularVelocity(0.0f);
    const float turned = wheel->GetAngle();
    Step(1);
    EXPECT_LT(b2Distance(next->GetPosition(), centre + 3.5f * b2Vec2(cosf(turned), sinf(turned))), 1e-3f);
    EXPECT_NEAR(next->GetAngle(), turned, 1e-3f);
}

// One frame of drag on an arrow in still, weightless air: dv = (1 − cos θ)·0.1·v²·dt against the flight.
TEST_F(StickyProjectilesTest, TailDragSlowsAnArrowByHowFarItFliesFromPointFirst)
{
    const float v = 10.0f;
    for (float offset : {0.0f, kPi / 2, kPi}) {
        SCOPED_TRACE(testing::Message() << "flight " << offset << " rad off the point");
        SetUp();
        World()->SetGravity(b2Vec2_zero);
        b2Body* arrow = Shoot(kOpenSpace, 0.0f, 0.0f);
        const b2Vec2 flight(cosf(offset), sinf(offset));
        arrow->SetLinearVelocity(v * flight);
        Step(1);
        const float expected = v - (1.0f - cosf(offset)) * 0.1f * v * v * kDt;
        EXPECT_NEAR(b2Dot(arrow->GetLinearVelocity(), flight), expected, 1e-3f);
        EXPECT_NEAR(b2Cross(arrow->GetLinearVelocity(), flight), 0.0f, 1e-3f);
    }
}

// The plank trails its path by a second: y(k+1) = y(k) + (50 + 25 sin(0.01 k) − y(k)) / 60.
TEST_F(StickyProjectilesTest, TheMovingPlankFollowsItsPathWithALag)
{
    double y = 50.0;
    for (int k = 0; k < 300; ++k)
        y += (50.0 + 25.0 * std::sin(0.01 * k) - y) / 60.0;
    Step(300);
    EXPECT_NEAR(m_scene->m_movingTarget->GetPosition().x, 40.0f, 1e-3f);
    EXPECT_NEAR(m_scene->m_movingTarget->GetPosition().y, y, 2e-3);
}

TEST_F(StickyProjectilesTest, TheLoadedArrowStaysValidWhenItSticksItself)
{
    for (bool weld : {true, false}) {
        SCOPED_TRACE(weld ? "weld joint" : "new fixture");
        SetUp();
        m_scene->m_stickWithWeldJoint = weld;
        // The wheel turned point-up under the static plank, laid flat so that the held arrow's
        // tip is in it; then the arrow is dragged up hard with the mouse.
        b2Body* wheel = m_scene->m_launcher;
        wheel->SetTransform(wheel->GetPosition(), kPi / 2);
        b2Body* plank = TargetNear(b2Vec2(0.0f, 5.0f))->GetBody();
        plank->SetTransform(wheel->GetPosition() + b2Vec2(0.0f, 4.1f + 0.5f - 0.1f), kPi / 2);
        b2Body* first = m_scene->m_loadedArrow;
        Step(1);
        m_scene->OnMouseDown(first->GetPosition());
        ASSERT_NE(m_scene->m_mouseJoint, nullptr);
        m_scene->OnMouseMove(first->GetPosition() + b2Vec2(0.0f, 10.0f));
        first->SetLinearVelocity(b2Vec2(0.0f, 30.0f));
        for (int i = 0; i < 5 && m_scene->m_loadedArrow == first; ++i)
            Step(1);

        b2Body* loaded = m_scene->m_loadedArrow;
        ASSERT_TRUE(InWorld(loaded));
        EXPECT_EQ(loaded->GetGravityScale(), 0.0f);
        EXPECT_EQ(loaded->GetJointList(), nullptr);
        if (weld) {
            // It left the wheel, so it counts as fired.
            EXPECT_NE(loaded, first);
            EXPECT_EQ(WeldedTo(first), plank);
            ASSERT_EQ(m_scene->m_firedArrows.size(), 1u);
            EXPECT_EQ(m_scene->m_firedArrows[0], first);
        } else {
            EXPECT_EQ(FixtureCount(plank), 2);
            EXPECT_TRUE(m_scene->m_firedArrows.empty());
            EXPECT_EQ(m_scene->m_mouseJoint, nullptr); // went with the arrow
        }
        m_scene->OnMouseUp(b2Vec2_zero);

        // The new arrow is held and fired like any other.
        wheel->SetTransform(wheel->GetPosition(), 0.0f);
        loaded->SetLinearVelocity(b2Vec2_zero);
        Step(2);
        EXPECT_LT(b2Distance(loaded->GetPosition(), wheel->GetWorldPoint(b2Vec2(3.5f, 0.0f))), 1e-3f);
        m_scene->OnKeyDown('q');
        Step(30);
        EXPECT_EQ(m_scene->m_firedArrows.back(), loaded);
        EXPECT_GT(loaded->GetPosition().x, wheel->GetPosition().x + 10.0f);
    }
}

TEST_F(StickyProjectilesTest, SevenTextLinesAndNoContactPoints)
{
    m_settings.drawContactPoints = 1;
    m_settings.drawContactNormals = 1;
    Shoot(b2Vec2(-45.0f, 10.0f), kPi, 50.0f); // against the left wall, which holds it off
    for (int i = 0; i < 20; ++i) {
        m_scene->m_textLine = 30;
        m_scene->Step(&m_settings);
        EXPECT_EQ(m_scene->m_textLine, 30 + 7 * 15);
        EXPECT_EQ(m_scene->m_pointCount, 0);
    }
    EXPECT_GT(World()->GetContactCount(), 0);
}

// Draws one polygon through the scene's drawer into the test window and counts pixels.
class ArrowDrawingTest : public testing::Test
{
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr float kHalfHeight = 1.5f; // metres shown above and below the origin

    void SetUp() override { m_graphics = g_drawArrowGraphics; }
    void TearDown() override { g_drawArrowGraphics = m_graphics; }

    void Draw(const b2PolygonShape& shape, const b2Transform& xf)
    {
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const float halfWidth = kHalfHeight * kWidth / kHeight;
        gluOrtho2D(-halfWidth, halfWidth, -kHalfHeight, kHalfHeight);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        b2Vec2 vertices[b2_maxPolygonVertices];
        for (int i = 0; i < shape.m_count; ++i)
            vertices[i] = b2Mul(xf, shape.m_vertices[i]);
        g_stickyProjectilesDebugDraw.DrawSolidPolygon(vertices, shape.m_count, b2Color(0.0f, 0.0f, 1.0f));
        glFinish();
        m_pixels.resize(3 * kWidth * kHeight);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, m_pixels.data());
    }

    int Count(bool (*test)(int r, int g, int b)) const
    {
        int n = 0;
        for (size_t i = 0; i < m_pixels.size(); i += 3)
            n += test(m_pixels[i], m_pixels[i + 1], m_pixels[i + 2]);
        return n;
    }

    // Whether anything is drawn within 4 pixels of world point p.
    bool LitNear(const b2Vec2& p) const
    {
        const float scale = kHeight / (2.0f * kHalfHeight);
        const int cx = static_cast<int>(std::lround(kWidth / 2 + p.x * scale));
        const int cy = static_cast<int>(std::lround(kHeight / 2 + p.y * scale));
        for (int y = cy - 4; y <= cy + 4; ++y)
            for (int x = cx - 4; x <= cx + 4; ++x) {
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
                    continue;
                const size_t i = 3 * (static_cast<size_t>(y) * kWidth + x);
                if (m_pixels[i] + m_pixels[i + 1] + m_pixels[i + 2] > 60)
                    return true;
            }
        return false;
    }

    static bool Red(int r, int g, int b) { return r > 200 && g < 80 && b < 80; }
    static bool Blue(int r, int g, int b) { return b > 100 && r < 60 && g < 60; }

    bool m_graphics = true;
    std::vector<unsigned char> m_pixels;
};

TEST_F(ArrowDrawingTest, ArrowsAreDrawnAsArrowsPointingTheirWay)
{
    b2PolygonShape kite;
    kite.Set(kArrow, 4);
    const float angle = 0.7f;
    const b2Transform xf(b2Vec2(0.3f, 0.0f), b2Rot(angle));
    g_drawArrowGraphics = true;
    Draw(kite, xf);
    EXPECT_GT(Count(Red), 20);
    EXPECT_EQ(Count(Blue), 0);                            // the colour argument is not used
    EXPECT_TRUE(LitNear(b2Mul(xf, b2Vec2(0.5f, 0.0f))));  // head
    EXPECT_TRUE(LitNear(b2Mul(xf, b2Vec2(-0.6f, 0.0f)))); // shaft
    EXPECT_TRUE(LitNear(b2Mul(xf, b2Vec2(-1.4f, 0.0f)))); // tail
    EXPECT_FALSE(LitNear(b2Mul(xf, b2Vec2(0.8f, 0.0f))));
    EXPECT_FALSE(LitNear(b2Mul(xf, b2Vec2(-1.75f, 0.0f))));
}

TEST_F(ArrowDrawingTest, OtherPolygonsAndSwitchedOffArrowsArePlainPolygons)
{
    b2PolygonShape kite;
    kite.Set(kArrow, 4);
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    b2PolygonShape thinBox; // its opposite corners are far apart, however thin it is
    thinBox.SetAsBox(1.0f, 0.05f);
    struct Case
    {
        const char* name;
        const b2PolygonShape* shape;
        bool graphics;
    };
    const Case kCases[] = {
        {"arrow, switched off", &kite, false}, {"box", &box, true}, {"thin box", &thinBox, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        g_drawArrowGraphics = c.graphics;
        Draw(*c.shape, b2Transform(b2Vec2_zero, b2Rot(0.2f)));
        EXPECT_EQ(Count(Red), 0);
        EXPECT_GT(Count(Blue), 10);
    }
}

} // namespace
