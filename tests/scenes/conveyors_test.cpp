// Conveyor belts: belts carry boxes both ways, bodies under a belt go the other way, the actors
// drive on their undersides only, and the range bounds are strict.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "app/scene_registry.h"
#include "tests/scenes/scene_fixture.h"
#include "engine/user_data.h"
#include "scenes/conveyors.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kGravity = 10.0f;

class ConveyorsTest : public SceneFixture<dovran_Conveyors>
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(MakeScene("Conveyor belts")); }

    // The scene's pile of boxes would get in the way of a test's own bodies.
    void RemoveBoxes()
    {
        std::vector<b2Body*> boxes;
        for (b2Body* b = World()->GetBodyList(); b; b = b->GetNext())
            if (b->GetType() == b2_dynamicBody && b->GetFixtureList()->GetFriction() == 0.9f)
                boxes.push_back(b);
        ASSERT_EQ(boxes.size(), 25u);
        for (b2Body* b : boxes)
            World()->DestroyBody(b);
    }

    b2Body* Trapezoid()
    {
        for (b2Body* b = World()->GetBodyList(); b; b = b->GetNext())
            if (b->GetFixtureList() &&
                FixtureData<ConveyorData>(b->GetFixtureList()) == &m_scene->m_polygonConveyor)
                return b;
        return nullptr;
    }

    // The room's fixture whose box contains the point.
    b2Fixture* RoomFixtureAt(const b2Vec2& p)
    {
        for (b2Body* b = World()->GetBodyList(); b; b = b->GetNext())
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
                if (b->GetType() == b2_staticBody && f->GetType() == b2Shape::e_polygon && f->TestPoint(p))
                    return f;
        return nullptr;
    }

    b2Body* AddBox(const b2Vec2& position, float gravityScale = 1.0f)
    {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position = position;
        bd.gravityScale = gravityScale;
        bd.allowSleep = false;
        b2Body* body = World()->CreateBody(&bd);
        b2PolygonShape shape;
        shape.SetAsBox(0.4f, 0.5f);
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.friction = 0.9f;
        fd.density = 3.0f;
        body->CreateFixture(&fd);
        return body;
    }

    // The body's speed along a belt it touches, positive in the direction of the tangent that the
    // engine drives for a positive tangent speed; false when it touches no belt.
    bool SpeedAlongBelt(b2Body* body, float* speed)
    {
        for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) {
            b2Contact* c = ce->contact;
            if (!c->IsTouching() || !c->IsEnabled())
                continue;
            const bool beltIsA = c->GetFixtureA()->GetType() == b2Shape::e_edge;
            const bool beltIsB = c->GetFixtureB()->GetType() == b2Shape::e_edge;
            if (!beltIsA && !beltIsB)
                continue;
            b2WorldManifold wm;
            c->GetWorldManifold(&wm);
            const b2Vec2 beltToBody = beltIsA ? wm.normal : -wm.normal;
            *speed = b2Dot(body->GetLinearVelocity(), b2Cross(beltToBody, 1.0f));
            return true;
        }
        return false;
    }

    static float Median(std::vector<float> values)
    {
        if (values.empty())
            return NAN;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

    ConveyorData m_record{0.0f, 0.0f, 0.0f};
};

TEST(ConveyorsRegistry, IsTheSeventhRowAfterTrajectories)
{
    // Scenes added later come after it.
    ASSERT_NE(sceneRegistry[6].factory, nullptr);
    EXPECT_STREQ(sceneRegistry[5].name, "Trajectories");
    EXPECT_STREQ(sceneRegistry[6].name, "Conveyor belts");
}

TEST_F(ConveyorsTest, BoxRidesTheUpperBeltRightThenTheLowerBeltLeftToTheFloor)
{
    RemoveBoxes();
    b2Body* box = AddBox(b2Vec2(-15.0f, 32.0f));
    // Speeds along each belt while touching it, away from the belts' ends.
    std::vector<float> upper, lower;
    float maxX = -100.0f;
    bool reachedLowerBelt = false;
    for (int i = 0; i < 1200; ++i) {
        Step();
        const b2Vec2 p = box->GetPosition();
        maxX = std::fmax(maxX, p.x);
        float speed;
        if (p.x > -12.0f && p.x < 8.0f && SpeedAlongBelt(box, &speed)) {
            if (p.y > 27.0f)
                upper.push_back(speed);
            else if (p.y > 18.0f)
                lower.push_back(speed);
        }
        if (p.y < 23.0f && p.y > 19.0f && p.x > 9.0f)
            reachedLowerBelt = true;
    }
    // Off the upper belt's right end (x = 10), back along the lower one, off its left end (x = -9).
    EXPECT_GT(maxX, 10.0f);
    EXPECT_TRUE(reachedLowerBelt);
    EXPECT_LT(box->GetPosition().x, -9.0f);
    EXPECT_NEAR(box->GetPosition().y, 1.5f, 0.1f); // resting on the floor
    ASSERT_GT(upper.size(), 50u);
    ASSERT_GT(lower.size(), 50u);
    // The belt's tangent for a body on top points toward +x: +6 carries right, -4 left. At 6 m/s
    // the box flies off the crests of the upper belt (v^2 times the curvature 0.5 exceeds g), so
    // it touches down now and then and only comes near the belt's speed.
    EXPECT_GT(Median(upper), 4.5f);
    EXPECT_LT(Median(upper), 6.5f);
    EXPECT_NEAR(Median(lower), -4.0f, 0.4f);
}

TEST_F(ConveyorsTest, BodyPressedToEitherSideOfABeltRidesAtTheBeltsSpeed)
{
    // A box pressed to a belt with four times its weight stays on it over the crests; below a belt
    // it "falls" upward. The tangent seen from below points the other way, so the same belt speed
    // carries it toward the other end.
    struct Case
    {
        const char* name;
        b2Vec2 start;
        float gravityScale;
        float beltSpeed;
        float direction; // expected sign of the box's x motion
    };
    const Case cases[] = {
        {"on the upper belt", {-12.0f, 31.0f}, 4.0f, 6.0f, 1.0f},
        {"under the upper belt", {-5.0f, 29.4f}, -4.0f, 6.0f, -1.0f},
        {"on the lower belt", {5.0f, 21.2f}, 4.0f, -4.0f, -1.0f},
        {"under the lower belt", {5.0f, 19.4f}, -4.0f, -4.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        RemoveBoxes();
        b2Body* box = AddBox(c.start, c.gravityScale);
        Step(30); // lands and picks up speed
        std::vector<float> speeds;
        for (int i = 0; i < 60; ++i) {
            Step();
            float speed;
            if (SpeedAlongBelt(box, &speed))
                speeds.push_back(speed);
        }
        // The rigid box rocks over the belt's kinks and slips a little: within a tenth of the speed.
        EXPECT_GT(speeds.size(), 40u);
        EXPECT_NEAR(Median(speeds), c.beltSpeed, 0.1f * std::fabs(c.beltSpeed));
        EXPECT_GT(c.direction * (box->GetPosition().x - c.start.x), 3.0f);
    }
}

TEST_F(ConveyorsTest, TrapezoidDrivesOnlyOnItsUnderside)
{
    struct Case
    {
        const char* name;
        float angle;
        unsigned char key;
        float expected; // sign of the motion, 0 for none
    };
    const Case cases[] = {{"upright, d", 0.0f, 'd', 1.0f},
                          {"upright, a", 0.0f, 'a', -1.0f},
                          {"on its left side, d", kPi / 2, 'd', 0.0f},
                          {"on its right side, a", -kPi / 2, 'a', 0.0f},
                          {"upside down, d", kPi, 'd', 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        RemoveBoxes();
        b2Body* trapezoid = Trapezoid();
        ASSERT_NE(trapezoid, nullptr);
        trapezoid->SetTransform(b2Vec2(5.0f, 4.0f), c.angle);
        Step(90);
        const float x0 = trapezoid->GetPosition().x;
        m_scene->OnKeyDown(c.key);
        Step(60);
        const float dx = trapezoid->GetPosition().x - x0;
        if (c.expected == 0.0f) {
            EXPECT_NEAR(dx, 0.0f, 0.05f);
        } else {
            EXPECT_GT(c.expected * dx, 2.0f);
        }
    }
}

TEST_F(ConveyorsTest, RangeBoundsAreStrict)
{
    // A box resting on the floor touches it along (0, 1), at pi/2 in the room's frame; a box
    // pressed to the right wall by sideways gravity touches it along (-1, 0), at pi.
    struct Case
    {
        const char* name;
        bool onWall;
        ConveyorData record;
        bool useBeltRecord;
        bool moves;
    };
    const Case cases[] = {
        {"floor, at the lower bound", false, {kPi / 2, kPi, 5.0f}, false, false},
        {"floor, at the upper bound", false, {0.0f, kPi / 2, 5.0f}, false, false},
        {"floor, inside", false, {kPi / 2 - 0.01f, kPi / 2 + 0.01f, 5.0f}, false, true},
        {"wall, belt's range at pi", true, {}, true, false},
        {"wall, range past pi", true, {-3.15f, 3.15f, 6.0f}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        RemoveBoxes();
        m_record = c.record;
        ConveyorData* record = c.useBeltRecord ? &m_scene->m_upperBelt : &m_record;
        b2Body* box;
        if (c.onWall) {
            World()->SetGravity(b2Vec2(kGravity, 0.0f));
            SetFixtureData(RoomFixtureAt(b2Vec2(20.0f, 20.0f)), record);
            box = AddBox(b2Vec2(18.6f, 35.0f));
        } else {
            SetFixtureData(RoomFixtureAt(b2Vec2(0.0f, 0.0f)), record);
            box = AddBox(b2Vec2(0.0f, 1.5f));
        }
        const b2Vec2 start = box->GetPosition();
        Step(40);
        const b2Vec2 moved = box->GetPosition() - start;
        const float along = c.onWall ? moved.y : moved.x;
        if (c.moves) {
            EXPECT_GT(std::fabs(along), 0.5f);
        } else {
            EXPECT_NEAR(along, 0.0f, 0.01f);
        }
    }
}

TEST_F(ConveyorsTest, EachWAddsAboutTwelveMetresPerSecondUpward)
{
    // Impulse 150 on a circle of radius 2 and density 1; one step of gravity acts as well.
    const float expected = 150.0f / (kPi * 2.0f * 2.0f) - kGravity * kDt;
    struct Case
    {
        const char* name;
        b2Vec2 start;
        int settle;
    };
    for (const Case& c : {Case{"in the air", {-5.0f, 25.0f}, 1}, Case{"on the floor", {-5.0f, 3.0f}, 90}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        RemoveBoxes();
        b2Body* circle = m_scene->m_circleBody;
        circle->SetTransform(c.start, 0.0f);
        Step(c.settle);
        for (int press = 0; press < 2; ++press) {
            const float before = circle->GetLinearVelocity().y;
            m_scene->OnKeyDown('w');
            Step();
            m_scene->OnKeyUp('w');
            EXPECT_NEAR(circle->GetLinearVelocity().y - before, expected, 0.02f) << "press " << press;
        }
    }
    EXPECT_NEAR(expected + kGravity * kDt, 11.94f, 0.01f);
}

TEST_F(ConveyorsTest, KeysSetTheActorsSpeedsAndTheLatestEventWins)
{
    struct Case
    {
        unsigned char key;
        ConveyorData* (*record)(dovran_Conveyors*);
        float speed;
    };
    auto circle = [](dovran_Conveyors* s) { return &s->m_circleConveyor; };
    auto polygon = [](dovran_Conveyors* s) { return &s->m_polygonConveyor; };
    const Case cases[] = {
        {'q', circle, -5.0f}, {'e', circle, 5.0f}, {'a', polygon, -5.0f}, {'d', polygon, 5.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key);
        m_scene->OnKeyDown(c.key);
        EXPECT_EQ(c.record(m_scene.get())->speed, c.speed);
        m_scene->OnKeyUp(c.key);
        EXPECT_EQ(c.record(m_scene.get())->speed, 0.0f);
    }
    // Releasing q while e is still held stops the circle's drive.
    m_scene->OnKeyDown('e');
    m_scene->OnKeyDown('q');
    m_scene->OnKeyUp('q');
    EXPECT_EQ(m_scene->m_circleConveyor.speed, 0.0f);

    // Upper case does nothing, not even W.
    const b2Vec2 velocity = m_scene->m_circleBody->GetLinearVelocity();
    for (unsigned char key : {'Q', 'E', 'A', 'D', 'W'}) {
        m_scene->OnKeyDown(key);
        EXPECT_EQ(m_scene->m_circleConveyor.speed, 0.0f);
        EXPECT_EQ(m_scene->m_polygonConveyor.speed, 0.0f);
    }
    EXPECT_EQ(m_scene->m_circleBody->GetLinearVelocity(), velocity);
}

TEST_F(ConveyorsTest, CircleDrivesWithQAndE)
{
    for (const auto& c : {std::make_pair('e', 1.0f), std::make_pair('q', -1.0f), std::make_pair('x', 0.0f)}) {
        SCOPED_TRACE(testing::Message() << "key " << c.first);
        SetUp();
        RemoveBoxes();
        Step(90); // lands on the floor
        const float x0 = m_scene->m_circleBody->GetPosition().x;
        m_scene->OnKeyDown(static_cast<unsigned char>(c.first));
        Step(40);
        const float dx = m_scene->m_circleBody->GetPosition().x - x0;
        if (c.second == 0.0f) {
            EXPECT_NEAR(dx, 0.0f, 0.01f); // the room gives no speed of its own
        } else {
            EXPECT_GT(c.second * dx, 1.5f);
        }
    }
}

TEST_F(ConveyorsTest, RecordsNoContactPoints)
{
    m_settings.drawContactPoints = 1;
    Step(60);
    int touching = 0;
    for (b2Contact* c = World()->GetContactList(); c; c = c->GetNext())
        touching += c->IsTouching() ? 1 : 0;
    EXPECT_GT(touching, 10);
    EXPECT_EQ(m_scene->m_pointCount, 0);
}

} // namespace
