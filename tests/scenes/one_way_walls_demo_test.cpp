// One-way walls demo: the player's steering and jumping, one-way planks sized by their divisor,
// and the flipping platform's cycle, driven through the scene's own Step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "app/scene_registry.h"
#include "tests/scenes/scene_fixture.h"
#include "engine/user_data.h"
#include "scenes/one_way_walls_demo.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kGravity = 10.0f;
// Plank 12 of the level lies at (-2.5, 5), top surface at y = 5.5, with clear floor below it.
constexpr float kUnderPlankX = -2.5f;
constexpr float kPlankTop = 5.5f;

class OneWayWallsDemoTest : public SceneFixture<dovran_OneWayWalls_demo>
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(MakeScene("One-way walls demo")); }

    b2Body* Player() { return m_scene->m_playerBody; }
    b2Body* Foot() { return m_scene->m_footBody; }

    // Moves the player, standing upright, so that its foot's lowest point is at (x, bottom).
    void PlacePlayer(float x, float bottom, const b2Vec2& velocity = b2Vec2(0.0f, 0.0f))
    {
        Player()->SetTransform(b2Vec2(x, bottom + 1.25f), 0.0f);
        Foot()->SetTransform(b2Vec2(x, bottom + 0.5f), 0.0f);
        Player()->SetLinearVelocity(velocity);
        Foot()->SetLinearVelocity(velocity);
    }

    float Momentum() const
    {
        return m_scene->m_playerBody->GetMass() * m_scene->m_playerBody->GetLinearVelocity().x +
               m_scene->m_footBody->GetMass() * m_scene->m_footBody->GetLinearVelocity().x;
    }
};

TEST(OneWayWallsDemoRegistry, IsTheFirstRowSoTheProgramStartsWithIt)
{
    ASSERT_NE(sceneRegistry[0].factory, nullptr);
    EXPECT_STREQ(sceneRegistry[0].name, "One-way walls demo");
    EXPECT_STREQ(sceneRegistry[1].name, "One-way walls");
}

TEST_F(OneWayWallsDemoTest, PlayerStartsOnTheFloorOneMetreFromTheLeftWall)
{
    Step(30);
    // Floor top at y = 0, foot radius 0.5, box half-height 0.75 above the ankle.
    EXPECT_NEAR(Foot()->GetPosition().y, 0.5f, 0.02f);
    EXPECT_NEAR(Player()->GetPosition().y, 1.25f, 0.02f);
    // The room's inside starts at x = -19; the box is 1 m wide.
    EXPECT_NEAR(Player()->GetPosition().x - 0.5f - (-19.0f), 1.0f, 0.01f);
    EXPECT_EQ(m_scene->m_numFootContacts, 1);
}

struct RunCase
{
    unsigned char key;
    float startX; // with free floor ahead in the key's direction
    float sign;
};

TEST_F(OneWayWallsDemoTest, HoldingAKeyChangesSpeedByAtMostHalfAMetrePerSecondUpToFive)
{
    const RunCase cases[] = {{'d', -17.5f, 1.0f}, {'a', kUnderPlankX, -1.0f}};
    for (const RunCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key);
        SetUp();
        PlacePlayer(c.startX, 0.0f);
        Step(10);
        m_scene->OnKeyDown(c.key);
        float previous = c.sign * Player()->GetLinearVelocity().x;
        for (int i = 0; i < 40; ++i) {
            Step();
            const float v = c.sign * Player()->GetLinearVelocity().x;
            EXPECT_LE(v - previous, 0.5f + 1e-4f) << "step " << i;
            EXPECT_LE(v, 5.0f + 1e-3f) << "step " << i;
            if (v < 4.5f) {
                EXPECT_GT(v, previous) << "step " << i;
            }
            previous = v;
        }
        EXPECT_GT(previous, 4.5f);
        m_scene->OnKeyUp(c.key);
        Step(10);
        EXPECT_NEAR(Player()->GetLinearVelocity().x, 0.0f, 0.05f);
    }
}

TEST_F(OneWayWallsDemoTest, SteeringInTheAirIsOneTenthOfTheGroundStrength)
{
    const float boxMass = Player()->GetMass();
    const float footMass = Foot()->GetMass();
    // No horizontal force but the steering acts on the pair in the air: its momentum grows
    // by exactly the steering impulse, a tenth of box mass times the commanded change.
    PlacePlayer(-17.5f, 20.0f);
    Step();
    ASSERT_EQ(m_scene->m_numFootContacts, 0);
    m_scene->OnKeyDown('d');
    for (int i = 0; i < 10; ++i) {
        const float before = Momentum();
        const float vx = Player()->GetLinearVelocity().x;
        Step();
        const float commanded = std::fmin(vx + 0.5f, 5.0f) - vx;
        EXPECT_NEAR(Momentum() - before, 0.1f * boxMass * commanded, 1e-4f) << "step " << i;
    }

    // On the ground the full impulse acts, less at most the foot's sliding friction.
    SetUp();
    Step(10);
    ASSERT_EQ(m_scene->m_numFootContacts, 1);
    m_scene->OnKeyDown('d');
    const float before = Momentum();
    Step();
    const float friction = std::sqrt(0.2f * 0.8f) * (boxMass + footMass) * kGravity * kDt;
    EXPECT_LE(Momentum() - before, boxMass * 0.5f + 1e-4f);
    EXPECT_GE(Momentum() - before, boxMass * 0.5f - friction - 1e-4f);
}

TEST_F(OneWayWallsDemoTest, HoldingAAndDTogetherBrakesLikeNoKey)
{
    auto run = [&](bool bothKeys) {
        SetUp();
        Step(10);
        PlacePlayer(-17.5f, 0.0f, b2Vec2(3.0f, 0.0f));
        if (bothKeys) {
            m_scene->OnKeyDown('a');
            m_scene->OnKeyDown('d');
        }
        std::vector<float> speeds;
        for (int i = 0; i < 6; ++i) {
            Step();
            speeds.push_back(Player()->GetLinearVelocity().x);
        }
        return speeds;
    };
    const std::vector<float> none = run(false);
    const std::vector<float> both = run(true);
    EXPECT_EQ(none, both);
    // Friction alone would take about 1.5 s to stop 3 m/s; the brake does it in a few steps.
    EXPECT_LT(std::fabs(both[2]), 0.5f);
}

TEST_F(OneWayWallsDemoTest, JumpLiftsThePlayerSixMetres)
{
    Step(10);
    const float startY = Player()->GetPosition().y;
    m_scene->OnKeyDown('w');
    Step();
    m_scene->OnKeyUp('w');
    // One step of gravity has already acted on the launch speed.
    EXPECT_NEAR(Player()->GetLinearVelocity().y + kGravity * kDt, 11.04f, 0.01f);
    EXPECT_NEAR(Foot()->GetLinearVelocity().y, Player()->GetLinearVelocity().y, 1e-3f);

    float peak = startY;
    for (int i = 0; i < 90; ++i) {
        Step();
        peak = std::fmax(peak, Player()->GetPosition().y);
    }
    EXPECT_NEAR(peak - startY, 6.0f, 0.03f);
}

TEST_F(OneWayWallsDemoTest, JumpIsBlockedForFifteenCallsAndTimeoutCountsWhilePaused)
{
    Step(10);
    ASSERT_EQ(m_scene->m_numFootContacts, 1);
    // Paused, the world stands still and the foot keeps its footing; each call shows whether it jumped.
    m_settings.pause = 1;
    m_scene->OnKeyDown('w');
    const b2Vec2 position = Player()->GetPosition();
    std::vector<int> jumps;
    for (int call = 1; call <= 40; ++call) {
        Player()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        Foot()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        Step();
        if (Player()->GetLinearVelocity().y > 10.0f)
            jumps.push_back(call);
    }
    EXPECT_EQ(jumps, (std::vector<int>{1, 17, 33}));
    EXPECT_EQ(m_scene->m_jumpTimeout, 15 - (40 - 33));
    EXPECT_EQ(Player()->GetPosition(), position);
}

TEST_F(OneWayWallsDemoTest, JumpCarriesTheSpeedReadBeforeTheSteering)
{
    Step(10);
    PlacePlayer(-17.5f, 0.0f, b2Vec2(2.0f, 0.0f));
    Step(); // contacts settle with the new velocity
    const float vx = Player()->GetLinearVelocity().x;
    m_scene->OnKeyDown('d');
    m_scene->OnKeyDown('w');
    Step();
    // The jump replaced the velocity after the steering impulse: only the velocity read
    // before it remains, and in the air nothing else acts horizontally on the pair.
    const float total = Player()->GetMass() + Foot()->GetMass();
    EXPECT_NEAR(Momentum() / total, vx, 1e-3f);
}

TEST_F(OneWayWallsDemoTest, PlayerJumpsUpThroughAPlankAndLandsOnTop)
{
    PlacePlayer(kUnderPlankX, 0.0f);
    Step(10);
    m_scene->OnKeyDown('w');
    Step();
    m_scene->OnKeyUp('w');
    bool passedThrough = false;
    for (int i = 0; i < 150; ++i) {
        Step();
        const float y = Foot()->GetPosition().y;
        if (y > kPlankTop + 0.6f)
            passedThrough = true;
    }
    EXPECT_TRUE(passedThrough);
    EXPECT_NEAR(Foot()->GetPosition().y, kPlankTop + 0.5f, 0.02f);
    EXPECT_NEAR(Player()->GetLinearVelocity().y, 0.0f, 0.01f);
    EXPECT_EQ(m_scene->m_numFootContacts, 1);
}

TEST_F(OneWayWallsDemoTest, CannotJumpFromInsideAPlank)
{
    PlacePlayer(kUnderPlankX, 0.0f);
    Step(10);
    // w held all the way: the timeout runs out while the foot is still passing through the plank.
    m_scene->OnKeyDown('w');
    Step();
    int stepsInside = 0;
    float previousVy = Player()->GetLinearVelocity().y;
    for (int i = 0; i < 100; ++i) {
        Step();
        const float y = Foot()->GetPosition().y;
        const float vy = Player()->GetLinearVelocity().y;
        // The foot (radius 0.5) overlaps the plank, whose under side reaches down to y = 4.25.
        if (y > 4.25f - 0.5f && y < kPlankTop + 0.4f) {
            ++stepsInside;
            EXPECT_EQ(m_scene->m_numFootContacts, 0) << "step " << i;
            EXPECT_LT(vy, previousVy) << "step " << i;
            EXPECT_LT(m_scene->m_jumpTimeout, 0) << "step " << i;
        }
        previousVy = vy;
    }
    EXPECT_GT(stepsInside, 5);
}

TEST_F(OneWayWallsDemoTest, TwoOneWayFixturesNeverCollide)
{
    // Plank 19 lies at (6.5, 27), top at 27.5. Drop a full-size plank onto it, and the same shape
    // without the one-way marker.
    struct Case
    {
        const char* name;
        bool oneWay;
    };
    for (const Case& c : {Case{"one-way plank", true}, Case{"ordinary body", false}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        b2Body* dropped = m_scene->MakeOneWayWall(b2_dynamicBody, 6.5f, 30.0f, 0.0f, 1);
        if (!c.oneWay)
            SetFixtureTag(dropped->GetFixtureList(), 0);
        Step(60);
        if (c.oneWay) {
            EXPECT_LT(dropped->GetPosition().y, 26.0f);
        } else {
            EXPECT_GT(dropped->GetPosition().y, 27.5f);
        }
    }
}

TEST_F(OneWayWallsDemoTest, SmallPlanksAreSolidWithinFiveCentimetresOfTheirTop)
{
    // A slow body sunk into a plank: the contact point lies midway between the box's bottom and
    // the plank's top, and the plank is solid if that is less than 0.05 below the top, whatever
    // the divisor; so solid for a sinking of less than 0.1.
    struct Case
    {
        int divisor;
        float depth; // how far the box's bottom starts below the plank's top surface
        bool solid;
    };
    const Case cases[] = {{1, 0.02f, true},  {1, 0.08f, true}, {1, 0.2f, false}, {4, 0.02f, true},
                          {4, 0.15f, false}, {5, 0.02f, true}, {5, 0.15f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "divisor " << c.divisor << ", depth " << c.depth);
        SetUp();
        // Far right of the room, where nothing else is: the plank hangs in the air.
        b2Body* plank = m_scene->MakeOneWayWall(b2_staticBody, 100.0f, 0.0f, 0.0f, c.divisor);
        const float top = 0.5f / c.divisor;
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position.Set(100.0f, top - c.depth + 0.1f);
        b2Body* box = m_scene->m_world->CreateBody(&bd);
        b2PolygonShape shape;
        shape.SetAsBox(0.1f, 0.1f);
        box->CreateFixture(&shape, 1.0f);
        Step(30);
        if (c.solid) {
            EXPECT_NEAR(box->GetPosition().y, plank->GetPosition().y + top + 0.1f, 0.03f);
        } else {
            EXPECT_LT(box->GetPosition().y, top - 1.0f);
        }
    }
}

TEST_F(OneWayWallsDemoTest, FlippingPlatformTurnsHalfARevolutionEvery181Calls)
{
    b2Body* platform = m_scene->m_rotatingPlatform;
    float previous = 0.0f;
    for (int call = 1; call <= 400; ++call) {
        Step();
        const float angle = platform->GetAngle();
        // The snap may take back a rounding error of the turn.
        EXPECT_GE(angle, previous - 1e-5f) << "call " << call;
        previous = angle;
        // Rests until call 111, turns from call 112, lands on pi at call 172; again 181 calls later.
        if (call == 111) {
            EXPECT_EQ(angle, 0.0f);
        } else if (call == 142) {
            EXPECT_NEAR(angle, kPi / 2.0f, 0.06f);
        } else if (call >= 172 && call <= 292) {
            EXPECT_FLOAT_EQ(angle, kPi) << "call " << call;
        } else if (call >= 353) {
            EXPECT_FLOAT_EQ(angle, 2.0f * kPi) << "call " << call;
        }
        if (call == 200 || call == 380) {
            EXPECT_EQ(platform->GetAngularVelocity(), 0.0f);
        }
    }
}

TEST_F(OneWayWallsDemoTest, WhilePausedTheFlippingCycleStandsStillButTheJumpTimeoutCounts)
{
    b2Body* platform = m_scene->m_rotatingPlatform;
    Step(130); // halfway through the first turn
    const float angle = platform->GetAngle();
    ASSERT_GT(angle, 0.1f);
    const int32 timer = m_scene->m_rotateTimer;
    const int32 jumpTimeout = m_scene->m_jumpTimeout;
    m_settings.pause = 1;
    Step(30);
    EXPECT_EQ(platform->GetAngle(), angle);
    EXPECT_EQ(m_scene->m_rotateTimer, timer);
    EXPECT_EQ(m_scene->m_jumpTimeout, jumpTimeout - 30);
    // Unpaused, the turn picks up where it stopped and ends on pi at the same point of the cycle.
    m_settings.pause = 0;
    Step(172 - 130);
    EXPECT_FLOAT_EQ(platform->GetAngle(), kPi);
}

TEST_F(OneWayWallsDemoTest, UpperCaseKeysDoNothing)
{
    uint32 keyState = 0;
    auto run = [&](const char* keys) {
        SetUp();
        for (const char* k = keys; *k; ++k)
            m_scene->OnKeyDown(static_cast<unsigned char>(*k));
        keyState = m_scene->m_keyState;
        Step(60);
        return Player()->GetPosition();
    };
    const b2Vec2 still = run("");
    EXPECT_EQ(run("ADW"), still);
    EXPECT_EQ(keyState, 0u);
    // The same run with a lower-case key does move: the comparison can see a difference.
    EXPECT_NE(run("d"), still);
}

} // namespace
