// Picking and dragging with the mouse joint, and what happens when the world destroys joints.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/test.h"

namespace {

// Calls a scene's mouse methods directly with world points, so no window or view is involved. A
// press on a dynamic body creates the mouse joint, moves shift its target and the release destroys
// it. Other tests destroy bodies in mid-drag to check that the scene drops its joint pointer and
// reports only the other joints. The last two step the world and compare the motion with a damped
// spring and with the force limit.
constexpr float kPi = 3.14159265f;

// A scene with one body of each type side by side, recording implicit joint deaths.
class PickScene : public Test
{
public:
    // The boxes are 1 by 1 with gaps of two units or more, so a test point can hit one box at
    // most.
    PickScene()
    {
        m_dynamic = MakeBox(b2_dynamicBody, b2Vec2(0.0f, 10.0f), 1.0f);
        m_otherDynamic = MakeBox(b2_dynamicBody, b2Vec2(3.0f, 10.0f), 2.0f);
        m_static = MakeBox(b2_staticBody, b2Vec2(-3.0f, 10.0f), 0.0f);
        m_kinematic = MakeBox(b2_kinematicBody, b2Vec2(-6.0f, 10.0f), 0.0f);
    }

    // With an area of 1 the density is also the mass of a dynamic box: 1 and 2 here.
    b2Body* MakeBox(b2BodyType type, const b2Vec2& position, float density)
    {
        b2BodyDef bd;
        bd.type = type;
        bd.position = position;
        b2Body* body = m_world->CreateBody(&bd);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        body->CreateFixture(&box, density);
        return body;
    }

    // The joints are freed right after this call, so the stored pointers serve only for comparing
    // addresses.
    void OnJointDestroyed(b2Joint* joint) override { m_destroyedJoints.push_back(joint); }

    b2Body* m_dynamic;
    b2Body* m_otherDynamic;
    b2Body* m_static;
    b2Body* m_kinematic;
    std::vector<b2Joint*> m_destroyedJoints;
};

TEST(Picking, PressOnADynamicBodyStartsADrag)
{
    PickScene scene;
    // Put to sleep so that the check for an awake body below proves the press woke it.
    scene.m_dynamic->SetAwake(false);
    const b2Vec2 p(0.2f, 10.3f);
    scene.OnMouseDown(p);
    ASSERT_NE(scene.m_mouseJoint, nullptr);
    EXPECT_EQ(scene.m_mouseJoint->GetBodyA(), scene.m_groundBody);
    EXPECT_EQ(scene.m_mouseJoint->GetBodyB(), scene.m_dynamic);
    EXPECT_EQ(scene.m_mouseJoint->GetTarget(), p);
    EXPECT_FALSE(scene.m_mouseJoint->GetCollideConnected());
    // Mass 1 gives a limit of 1000 here. The limit follows the mass, so heavy and light bodies
    // drag alike.
    EXPECT_FLOAT_EQ(scene.m_mouseJoint->GetMaxForce(), 1000.0f * scene.m_dynamic->GetMass());
    EXPECT_TRUE(scene.m_dynamic->IsAwake());
    EXPECT_EQ(scene.m_mouseWorld, p);
}

TEST(Picking, StaticKinematicAndEmptySpaceAreNotPicked)
{
    // The last point is a near miss: the dynamic box ends at y = 10.5, 0.7 below it.
    const b2Vec2 points[] = {{-3.0f, 10.0f}, {-6.0f, 10.0f}, {10.0f, 30.0f}, {0.0f, 11.2f}};
    for (const b2Vec2& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        PickScene scene;
        scene.OnMouseDown(p);
        EXPECT_EQ(scene.m_mouseJoint, nullptr);
        EXPECT_EQ(scene.m_world->GetJointCount(), 0);
        // The pointer position is stored even when nothing is picked.
        EXPECT_EQ(scene.m_mouseWorld, p);
    }
}

TEST(Picking, OneDragAtATime)
{
    PickScene scene;
    scene.OnMouseDown(b2Vec2(0.0f, 10.0f));
    b2MouseJoint* first = scene.m_mouseJoint;
    ASSERT_NE(first, nullptr);

    scene.OnMouseDown(b2Vec2(3.0f, 10.0f));
    // The second press hits another dynamic box, yet the first joint stays; only the stored
    // pointer position changes.
    EXPECT_EQ(scene.m_mouseJoint, first);
    EXPECT_EQ(scene.m_mouseJoint->GetBodyB(), scene.m_dynamic);
    EXPECT_EQ(scene.m_mouseWorld, b2Vec2(3.0f, 10.0f));

    scene.OnShiftMouseDown(b2Vec2(5.0f, 5.0f));
    // A shift press during a drag starts no bomb either, which is why the release below launches
    // none.
    EXPECT_FALSE(scene.m_bombSpawning);
    EXPECT_EQ(scene.m_mouseWorld, b2Vec2(5.0f, 5.0f));
    EXPECT_EQ(scene.m_world->GetJointCount(), 1);

    scene.OnMouseMove(b2Vec2(1.0f, 12.0f));
    EXPECT_EQ(scene.m_mouseJoint->GetTarget(), b2Vec2(1.0f, 12.0f));

    scene.OnMouseUp(b2Vec2(1.0f, 12.0f));
    EXPECT_EQ(scene.m_mouseJoint, nullptr);
    EXPECT_EQ(scene.m_world->GetJointCount(), 0);
    EXPECT_EQ(scene.m_bomb, nullptr);

    // Released, the next press picks again.
    scene.OnMouseDown(b2Vec2(3.0f, 10.0f));
    ASSERT_NE(scene.m_mouseJoint, nullptr);
    EXPECT_EQ(scene.m_mouseJoint->GetBodyB(), scene.m_otherDynamic);
}

TEST(Picking, DestroyingTheDraggedBodyEndsTheDragSilently)
{
    PickScene scene;
    scene.OnMouseDown(b2Vec2(0.0f, 10.0f));
    ASSERT_NE(scene.m_mouseJoint, nullptr);
    // Box2D destroys a body's joints along with it. A pointer kept past this line would make the
    // later move and release touch freed memory.
    scene.m_world->DestroyBody(scene.m_dynamic);
    EXPECT_EQ(scene.m_mouseJoint, nullptr);
    // The scene clears its own mouse joint without passing it to OnJointDestroyed.
    EXPECT_TRUE(scene.m_destroyedJoints.empty());

    // The release and further steps find no stale joint.
    scene.OnMouseMove(b2Vec2(1.0f, 1.0f));
    scene.OnMouseUp(b2Vec2(1.0f, 1.0f));
    Settings settings;
    scene.Step(&settings);
    EXPECT_EQ(scene.m_world->GetJointCount(), 0);
}

TEST(Picking, DraggedBombReplacedByTheNextBomb)
{
    PickScene scene;
    scene.LaunchBomb(b2Vec2(8.0f, 10.0f), b2Vec2_zero);
    scene.OnMouseDown(b2Vec2(8.0f, 10.0f));
    ASSERT_NE(scene.m_mouseJoint, nullptr);
    EXPECT_EQ(scene.m_mouseJoint->GetBodyB(), scene.m_bomb);
    // Launching again removes the old bomb, and the joint dragging it goes too.
    scene.LaunchBomb();
    EXPECT_EQ(scene.m_mouseJoint, nullptr);
    EXPECT_TRUE(scene.m_destroyedJoints.empty());
    scene.OnMouseUp(b2Vec2(8.0f, 10.0f));
}

TEST(Picking, OtherJointsDestroyedWithABodyAreReported)
{
    PickScene scene;
    b2RevoluteJointDef rd;
    rd.Initialize(scene.m_dynamic, scene.m_otherDynamic, b2Vec2(1.5f, 10.0f));
    b2Joint* hinge = scene.m_world->CreateJoint(&rd);
    b2DistanceJointDef dd;
    dd.Initialize(scene.m_static, scene.m_dynamic, b2Vec2(-3.0f, 10.0f), b2Vec2(0.0f, 10.0f));
    b2Joint* rod = scene.m_world->CreateJoint(&dd);
    b2WeldJointDef wd;
    wd.Initialize(scene.m_static, scene.m_kinematic, b2Vec2(-4.5f, 10.0f));
    scene.m_world->CreateJoint(&wd); // not attached to the destroyed body

    scene.OnMouseDown(b2Vec2(0.0f, 10.0f));
    ASSERT_NE(scene.m_mouseJoint, nullptr);

    scene.m_world->DestroyBody(scene.m_dynamic);
    EXPECT_EQ(scene.m_mouseJoint, nullptr);
    ASSERT_EQ(scene.m_destroyedJoints.size(), 2u);
    // Either order is accepted, so the test does not depend on how Box2D walks a body's joint
    // list.
    EXPECT_TRUE((scene.m_destroyedJoints[0] == hinge && scene.m_destroyedJoints[1] == rod) ||
                (scene.m_destroyedJoints[0] == rod && scene.m_destroyedJoints[1] == hinge));
    // Of four joints, the hinge, the rod and the mouse joint went with the body; the weld between
    // the other two remains.
    EXPECT_EQ(scene.m_world->GetJointCount(), 1);
}

// A damped spring of 5 Hz and ratio 0.7 pulling from rest towards a target `d` away.
// Picks the free box at its origin in a weightless world, the box at the given density.
b2Vec2 PickWeightless(PickScene& scene, float density)
{
    scene.m_world->SetGravity(b2Vec2_zero);
    scene.m_dynamic->GetFixtureList()->SetDensity(density);
    // SetDensity alone leaves the mass as it was. This must also come before the press, which
    // derives the force limit from the mass.
    scene.m_dynamic->ResetMassData();
    const b2Vec2 start = scene.m_dynamic->GetPosition();
    // Grabbing the box at its centre keeps the pull from turning it, so the motion stays in a
    // straight line.
    scene.OnMouseDown(start);
    return start;
}

// Closed-form position after t seconds, valid only for a ratio below 1. At t = 0 the bracket is 1
// - 1 = 0, and as the exponential dies out the result tends to d.
float SpringResponse(float d, float t)
{
    const float omega = 2.0f * kPi * 5.0f;
    const float zeta = 0.7f;
    const float omegaD = omega * std::sqrt(1.0f - zeta * zeta);
    return d *
           (1.0f - std::exp(-zeta * omega * t) *
                       (std::cos(omegaD * t) + zeta / std::sqrt(1.0f - zeta * zeta) * std::sin(omegaD * t)));
}

TEST(Picking, TheDragFollowsAFiveHertzSpringWithRatioPointSeven)
{
    // Small steps so the engine's integration stays close to the continuous spring.
    for (float density : {1.0f, 7.0f}) {
        SCOPED_TRACE(density);
        PickScene scene;
        const b2Vec2 start = PickWeightless(scene, density);
        ASSERT_NE(scene.m_mouseJoint, nullptr);
        // Short enough to stay under the force limit: the spring first asks for omega squared
        // times 0.5, about 493 per unit of mass, against 1000 allowed.
        const float d = 0.5f;
        scene.OnMouseMove(start + b2Vec2(d, 0.0f));

        Settings settings;
        // A thousand steps at this rate cover 0.5 s. The peak falls at about 0.14 s, well inside
        // that time.
        settings.hz = 2000.0f;
        float peak = 0.0f;
        for (int i = 1; i <= 1000; ++i) {
            scene.Step(&settings);
            const float x = scene.m_dynamic->GetPosition().x - start.x;
            peak = b2Max(peak, x);
            // Compares every 0.05 s, to within 0.01 units.
            if (i % 100 == 0) {
                EXPECT_NEAR(x, SpringResponse(d, i / settings.hz), 0.02f * d) << "t = " << i / settings.hz;
            }
        }
        // Ratio 0.7 overshoots by exp(-0.7 pi / sqrt(1 - 0.49)), about 4.6 %.
        EXPECT_NEAR(peak / d, 1.046f, 0.01f);
    }
}

TEST(Picking, TheDragForceIsLimitedToAThousandTimesTheMass)
{
    // A target far away asks for far more force than the limit: the acceleration is 1000 m/s^2
    // whatever the mass.
    for (float density : {1.0f, 10.0f}) {
        SCOPED_TRACE(density);
        PickScene scene;
        const b2Vec2 start = PickWeightless(scene, density);
        scene.OnMouseMove(start + b2Vec2(1000.0f, 0.0f));

        Settings settings;
        settings.enableWarmStarting = 0;
        scene.Step(&settings);
        // One step of 1/60 s at 1000 m/s^2 gives about 16.67 m/s for both densities, as force and
        // mass grow together.
        EXPECT_NEAR(scene.m_dynamic->GetLinearVelocity().x, 1000.0f / 60.0f, 0.01f);
        EXPECT_NEAR(scene.m_dynamic->GetLinearVelocity().y, 0.0f, 1e-4f);
    }
}

} // namespace
