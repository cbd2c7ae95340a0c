// Bombs: the Shift-drag slingshot, the random bomb of the space bar, one bomb at a time.
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/random_source.h"
#include "framework/test.h"

namespace {

// Each test drives a scene through its mouse handlers or LaunchBomb and then inspects the Box2D
// body left in the world. CountBombs searches the world itself, so it also finds a bomb that
// m_bomb no longer points to, while ExpectIsBomb checks one body in full. The random tests seed
// std::rand and the program's source alike and predict each position, so a draw made anywhere
// between seeding and launching would shift the results.
constexpr float kPi = 3.14159265f;

int CountBombs(b2World* world)
{
    int n = 0;
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        const b2Fixture* f = b->GetFixtureList();
        // A body without fixtures adds 0, because f is tested before it is used. Only the first
        // fixture is looked at, which is enough for a bomb, as it has just one.
        n += f && f->GetType() == b2Shape::e_circle && f->GetShape()->m_radius == 0.3f;
    }
    return n;
}

void ExpectIsBomb(const b2Body* bomb, const b2Vec2& position, const b2Vec2& velocity)
{
    // A failed ASSERT leaves this helper only; the calling test carries on after it.
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->GetType(), b2_dynamicBody);
    EXPECT_TRUE(bomb->IsBullet());
    EXPECT_NEAR(bomb->GetPosition().x, position.x, 1e-5f);
    EXPECT_NEAR(bomb->GetPosition().y, position.y, 1e-5f);
    EXPECT_NEAR(bomb->GetLinearVelocity().x, velocity.x, 1e-3f);
    EXPECT_NEAR(bomb->GetLinearVelocity().y, velocity.y, 1e-3f);

    const b2Fixture* f = bomb->GetFixtureList();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetNext(), nullptr);
    ASSERT_EQ(f->GetType(), b2Shape::e_circle);
    const auto* circle = static_cast<const b2CircleShape*>(f->GetShape());
    EXPECT_FLOAT_EQ(circle->m_radius, 0.3f);
    EXPECT_EQ(circle->m_p, b2Vec2_zero);
    EXPECT_FLOAT_EQ(f->GetDensity(), 20.0f);
    EXPECT_FLOAT_EQ(f->GetFriction(), 0.2f);
    EXPECT_FLOAT_EQ(f->GetRestitution(), 0.0f);
    EXPECT_FALSE(f->IsSensor());
    // Mass is density times the circle's area: 20 * pi * 0.3 * 0.3, about 5.65 kg.
    EXPECT_NEAR(bomb->GetMass(), 20.0f * kPi * 0.09f, 1e-4f);
}

TEST(Bombs, ShiftDragLaunchesFromTheSpawnPointAwayFromTheRelease)
{
    const struct
    {
        b2Vec2 spawn, release;
    } cases[] = {
        {{0.0f, 10.0f}, {-2.0f, 8.0f}},
        {{5.0f, 20.0f}, {5.0f, 21.5f}},
        {{-12.0f, 3.0f}, {-11.0f, 3.25f}},
    };
    for (const auto& c : cases) {
        ::Test scene;
        scene.OnShiftMouseDown(c.spawn);
        EXPECT_TRUE(scene.m_bombSpawning);
        EXPECT_EQ(scene.m_bombSpawnPoint, c.spawn);
        EXPECT_EQ(scene.m_bomb, nullptr);
        // A stop halfway shows that the release point alone sets the speed, not the path to it.
        scene.OnMouseMove(0.5f * (c.spawn + c.release));
        scene.OnMouseMove(c.release);
        EXPECT_EQ(scene.m_mouseWorld, c.release);
        scene.OnMouseUp(c.release);
        EXPECT_FALSE(scene.m_bombSpawning);
        // The first case pulls from (0, 10) to (-2, 8), so the bomb leaves at 30 * (2, 2) = (60,
        // 60).
        ExpectIsBomb(scene.m_bomb, c.spawn, 30.0f * (c.spawn - c.release));
    }
}

TEST(Bombs, ZeroLengthDragLaunchesABombAtRest)
{
    ::Test scene;
    const b2Vec2 p(2.0f, 6.0f);
    scene.OnShiftMouseDown(p);
    scene.OnMouseUp(p);
    ExpectIsBomb(scene.m_bomb, p, b2Vec2_zero);
    EXPECT_FALSE(scene.m_bombSpawning);

    // It then falls like any body from rest.
    Settings settings;
    scene.Step(&settings);
    EXPECT_NEAR(scene.m_bomb->GetLinearVelocity().y, -10.0f / 60.0f, 1e-4f);
}

TEST(Bombs, ReleaseWithoutASpawnLaunchesNothing)
{
    ::Test scene;
    scene.OnMouseDown(b2Vec2(1.0f, 1.0f));
    scene.OnMouseUp(b2Vec2(4.0f, 4.0f));
    // Called directly as well, since finishing has to do nothing unless a Shift press began a
    // spawn.
    scene.FinishBombSpawn(b2Vec2(4.0f, 4.0f));
    EXPECT_EQ(scene.m_bomb, nullptr);
    EXPECT_EQ(CountBombs(scene.m_world), 0);
}

TEST(Bombs, OnlyOneBombExists)
{
    ::Test scene;
    const int bodies = scene.m_world->GetBodyCount();
    scene.LaunchBomb(b2Vec2(0.0f, 10.0f), b2Vec2(1.0f, 0.0f));
    b2Body* first = scene.m_bomb;
    scene.OnShiftMouseDown(b2Vec2(3.0f, 10.0f));
    scene.OnMouseUp(b2Vec2(3.0f, 9.0f));
    EXPECT_NE(scene.m_bomb, nullptr);
    scene.LaunchBomb();
    scene.LaunchBomb();
    EXPECT_EQ(CountBombs(scene.m_world), 1);
    EXPECT_EQ(scene.m_world->GetBodyCount(), bodies + 1);
    bool firstStillThere = false;
    for (b2Body* b = scene.m_world->GetBodyList(); b; b = b->GetNext())
        firstStillThere |= b == first && b != scene.m_bomb;
    EXPECT_FALSE(firstStillThere);
}

TEST(Bombs, RandomBombStartsAboveTheSceneAimedBelow)
{
    // The program's source draws as the C library's generator does: x = 30 r - 15 with r = (rand() & 0x7FFF)
    // / 32767.
    for (unsigned seed : {1u, 7u, 12345u, 99u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        const float r = static_cast<float>(std::rand() & 0x7FFF) / 32767.0f;
        const float x = 30.0f * r - 15.0f;
        SeedRandom(seed);
        ::Test scene;
        scene.LaunchBomb();
        // With r = 0.25, x is -7.5 and the velocity (37.5, -150): 30 m down takes 0.2 s, in which
        // the bomb moves 7.5 m across, towards the origin.
        ExpectIsBomb(scene.m_bomb, b2Vec2(x, 30.0f), b2Vec2(-5.0f * x, -150.0f));
        EXPECT_GE(scene.m_bomb->GetPosition().x, -15.0f);
        EXPECT_LE(scene.m_bomb->GetPosition().x, 15.0f);
    }
}

TEST(Bombs, RandomBombsFollowTheGeneratorsSequence)
{
    // Consecutive bombs take consecutive numbers, so every run throws the same bombs.
    std::srand(42);
    float expected[5];
    for (float& x : expected)
        x = 30.0f * (static_cast<float>(std::rand() & 0x7FFF) / 32767.0f) - 15.0f;
    SeedRandom(42);
    ::Test scene;
    // The later positions match only if each launch takes exactly one number from the source.
    for (float x : expected) {
        scene.LaunchBomb();
        EXPECT_NEAR(scene.m_bomb->GetPosition().x, x, 1e-5f);
    }
}

} // namespace
