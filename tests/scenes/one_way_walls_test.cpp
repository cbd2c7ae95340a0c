// One-way walls: planks hold bodies coming down onto them and let through bodies moving up,
// and keep that decision for the whole life of the contact.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/user_data.h"
#include "scenes/one_way_walls.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kGravity = 10.0f;
// Test bodies live far outside the room, where nothing of the scene reaches.
constexpr float kTestX = 200.0f;

// An upright plank, and the same plank turned over with gravity reversed: the mirror image.
struct Orientation
{
    const char* name;
    float angle;
    float up; // +1: the plank's top faces +y; -1: it faces -y
};
const Orientation kOrientations[] = {{"upright", 0.0f, 1.0f}, {"upside down", kPi, -1.0f}};

class OneWayWallsTest : public testing::Test
{
protected:
    void SetUp() override { m_scene.reset(static_cast<dovran_OneWayWalls*>(dovran_OneWayWalls::Create())); }

    b2World* World() { return m_scene->m_world; }

    // A plank with the scene's own shape and marker, at the origin of the test area.
    b2Body* AddPlank(float angle)
    {
        const b2Fixture* model = nullptr;
        for (b2Body* b = World()->GetBodyList(); b && !model; b = b->GetNext())
            for (b2Fixture* f = b->GetFixtureList(); f && !model; f = f->GetNext())
                if (FixtureTag(f) != 0)
                    model = f;
        EXPECT_NE(model, nullptr);
        b2BodyDef bd;
        bd.position.Set(kTestX, 0.0f);
        bd.angle = angle;
        b2Body* plank = World()->CreateBody(&bd);
        b2Fixture* f = plank->CreateFixture(model->GetShape(), 0.0f);
        SetFixtureTag(f, FixtureTag(model));
        return plank;
    }

    b2Body* AddBox(float y, float vy, float gravityScale)
    {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position.Set(kTestX, y);
        bd.linearVelocity.Set(0.0f, vy);
        bd.gravityScale = gravityScale;
        bd.allowSleep = false;
        b2Body* box = World()->CreateBody(&bd);
        b2PolygonShape shape;
        shape.SetAsBox(0.5f, 0.5f);
        box->CreateFixture(&shape, 1.0f);
        return box;
    }

    void Step(int frames)
    {
        for (int i = 0; i < frames; ++i)
            m_scene->Step(&m_settings);
    }

    b2Contact* ContactBetween(const b2Body* a, const b2Body* b)
    {
        for (b2Contact* c = World()->GetContactList(); c; c = c->GetNext()) {
            const b2Body* ba = c->GetFixtureA()->GetBody();
            const b2Body* bb = c->GetFixtureB()->GetBody();
            if ((ba == a && bb == b) || (ba == b && bb == a))
                return c;
        }
        return nullptr;
    }

    std::unique_ptr<dovran_OneWayWalls> m_scene;
    Settings m_settings;
};

// Centre height of a box of half-size 0.5 resting on the top surface (0.5 above the plank's centre).
constexpr float kRestHeight = 1.0f;
constexpr float kRestTolerance = 0.03f; // polygon skins and the engine's slop

TEST_F(OneWayWallsTest, TheScenesBoxSettlesOnTheFirstPlank)
{
    b2Body* box = nullptr;
    for (b2Body* b = World()->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody && FixtureTag(b->GetFixtureList()) == 0)
            box = b;
    ASSERT_NE(box, nullptr);
    // Before the ellipse plank comes round (about a second in), the box sits on plank 1 at y = 7.55.
    Step(50);
    EXPECT_NEAR(box->GetPosition().y, 7.55f + kRestHeight, kRestTolerance);
    EXPECT_NEAR(box->GetLinearVelocity().y, 0.0f, 0.05f);
}

TEST_F(OneWayWallsTest, ABoxDroppedOnAPlankRestsOnIt)
{
    for (const Orientation& o : kOrientations) {
        for (float height : {1.05f, 2.0f, 4.0f, 8.0f}) {
            SCOPED_TRACE(testing::Message() << o.name << ", dropped from " << height);
            SetUp();
            b2Body* plank = AddPlank(o.angle);
            b2Body* box = AddBox(o.up * height, 0.0f, o.up);
            Step(180);
            EXPECT_NEAR(o.up * box->GetPosition().y, kRestHeight, kRestTolerance);
            EXPECT_NEAR(box->GetPosition().x, kTestX, 0.01f);
            EXPECT_NEAR(box->GetLinearVelocity().Length(), 0.0f, 0.01f);

            // The contact points of the resting box are still recorded for the overlay.
            bool recorded = false;
            for (int32 i = 0; i < m_scene->m_pointCount; ++i) {
                const ContactPoint& cp = m_scene->m_points[i];
                recorded |= cp.fixtureA->GetBody() == plank || cp.fixtureB->GetBody() == plank;
            }
            EXPECT_TRUE(recorded);
        }
    }
}

TEST_F(OneWayWallsTest, ABoxThrownUpThroughAPlankPassesAndLandsOnIt)
{
    for (const Orientation& o : kOrientations) {
        for (float speed : {10.0f, 15.0f}) {
            SCOPED_TRACE(testing::Message() << o.name << ", thrown at " << speed);
            SetUp();
            AddPlank(o.angle);
            const float start = -3.0f;
            b2Body* box = AddBox(o.up * start, o.up * speed, o.up);
            float apex = start;
            for (int i = 0; i < 360; ++i) {
                Step(1);
                apex = b2Max(apex, o.up * box->GetPosition().y);
            }
            // It rose as in free flight, the plank taking nothing from it (within one step's travel).
            const float freeApex = start + speed * speed / (2.0f * kGravity);
            EXPECT_NEAR(apex, freeApex, speed / 60.0f);
            EXPECT_NEAR(o.up * box->GetPosition().y, kRestHeight, kRestTolerance);
            EXPECT_NEAR(box->GetLinearVelocity().Length(), 0.0f, 0.01f);
        }
    }
}

TEST_F(OneWayWallsTest, ABodyThatStopsInsideAPlankIsNotPushedOut)
{
    for (const Orientation& o : kOrientations) {
        for (float depth : {-0.6f, 0.0f, 0.4f}) {
            SCOPED_TRACE(testing::Message() << o.name << ", stopped at " << depth);
            SetUp();
            b2Body* plank = AddPlank(o.angle);
            b2Body* box = AddBox(o.up * -2.5f, o.up * 3.0f, 0.0f);
            int guard = 0;
            while (o.up * box->GetPosition().y < depth && ++guard < 200)
                Step(1);
            ASSERT_LT(guard, 200);
            box->SetLinearVelocity(b2Vec2_zero);
            const b2Vec2 stopped = box->GetPosition();

            Step(120);
            EXPECT_NEAR(box->GetPosition().x, stopped.x, 1e-5f);
            EXPECT_NEAR(box->GetPosition().y, stopped.y, 1e-5f);
            EXPECT_NEAR(box->GetAngle(), 0.0f, 1e-5f);
            EXPECT_EQ(box->GetLinearVelocity(), b2Vec2_zero);

            // It does overlap the plank, through a contact held disabled.
            b2Contact* contact = ContactBetween(box, plank);
            ASSERT_NE(contact, nullptr);
            EXPECT_TRUE(contact->IsTouching());
            EXPECT_FALSE(contact->IsEnabled());
        }
    }
}

TEST_F(OneWayWallsTest, ABoxThatDoesNotClearAPlankFallsBackThroughInFreeFlight)
{
    // Thrown so that it stops with its bottom still inside the plank: the contact never ends,
    // so the plank stays open and the box moves exactly as if the plank were not there.
    for (const Orientation& o : kOrientations) {
        SCOPED_TRACE(o.name);
        SetUp();
        AddPlank(o.angle);
        const float h = 1.0f / 60.0f;
        float y = -3.0f, v = 9.0f;
        b2Body* box = AddBox(o.up * y, o.up * v, o.up);
        float apex = y;
        for (int i = 0; i < 120; ++i) {
            Step(1);
            v -= kGravity * h;
            y += v * h;
            apex = b2Max(apex, o.up * box->GetPosition().y);
            ASSERT_NEAR(o.up * box->GetPosition().y, y, 1e-3f) << "step " << i;
            ASSERT_NEAR(o.up * box->GetLinearVelocity().y, v, 1e-3f) << "step " << i;
        }
        EXPECT_LT(apex, kRestHeight); // never clear of the top surface
        EXPECT_LT(o.up * box->GetPosition().y, -3.0f);
    }
}

TEST_F(OneWayWallsTest, TheUpsideDownPlankLetsFallingBodiesThroughAndStopsRisingOnes)
{
    // Ordinary gravity: the turned plank is the scene's plank 6 after it has flipped.
    AddPlank(kPi);
    b2Body* falling = AddBox(3.0f, 0.0f, 1.0f);
    int frames = 0;
    while (falling->GetPosition().y > -3.0f && frames < 120) {
        Step(1);
        ++frames;
    }
    const float t = frames / 60.0f;
    EXPECT_LT(falling->GetPosition().y, -2.9f);
    EXPECT_NEAR(falling->GetLinearVelocity().y, -kGravity * t, 0.02f * kGravity * t);

    SetUp();
    AddPlank(kPi);
    b2Body* rising = AddBox(-3.0f, 12.0f, 1.0f);
    float top = -3.0f;
    for (int i = 0; i < 120; ++i) {
        Step(1);
        top = b2Max(top, rising->GetPosition().y);
    }
    // Stopped at the turned plank's top surface, now facing down at y = -0.5.
    EXPECT_LT(top, -kRestHeight + kRestTolerance);
    EXPECT_GT(top, -kRestHeight - 0.2f);
    EXPECT_LT(rising->GetPosition().y, -3.0f); // and fell back
}

TEST_F(OneWayWallsTest, ContactsWithoutAPlankAreNeverDisabled)
{
    // Bombs come and go, so contacts are made and freed all the time.
    int plankContactsDisabled = 0;
    int otherContactsTouching = 0;
    int otherContactsDisabled = 0;
    m_settings.drawContactPoints = 1;
    for (int frame = 0; frame < 1200; ++frame) {
        if (frame % 25 == 0)
            m_scene->LaunchBomb();
        if (frame % 40 == 10)
            m_scene->LaunchBomb(b2Vec2(-5.0f + frame % 11, 2.5f), b2Vec2(0.0f, 25.0f));
        Step(1);
        for (b2Contact* c = World()->GetContactList(); c; c = c->GetNext()) {
            if (!c->IsTouching())
                continue;
            const bool plank = FixtureTag(c->GetFixtureA()) != 0 || FixtureTag(c->GetFixtureB()) != 0;
            if (plank) {
                plankContactsDisabled += !c->IsEnabled();
            } else {
                ++otherContactsTouching;
                otherContactsDisabled += !c->IsEnabled();
            }
        }
    }
    EXPECT_EQ(otherContactsDisabled, 0);
    EXPECT_GT(otherContactsTouching, 1000);
    EXPECT_GT(plankContactsDisabled, 0);
}

} // namespace
