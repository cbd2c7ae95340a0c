// The world hash: equal for worlds stepped alike, different for the smallest change of any body.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/world_hash.h"

namespace {

// Builds identical piles of five boxes on a flat edge and hashes them together with a step count.
// Two such worlds take the same steps, then either stay alike or have one body edited in just one
// of them, so that a differing hash can come only from that edit. The count has to match on both
// sides, since it feeds the hash too.
struct World
{
    b2World world{b2Vec2(0.0f, -10.0f)};
    World()
    {
        b2BodyDef ground;
        b2Body* g = world.CreateBody(&ground);
        b2EdgeShape edge;
        edge.SetTwoSided(b2Vec2(-20.0f, 0.0f), b2Vec2(20.0f, 0.0f));
        g->CreateFixture(&edge, 0.0f);
        for (int i = 0; i < 5; ++i) {
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            // Leaves a gap of 0.5 under the first box and 0.1 between boxes one unit high, so the
            // pile falls and collides before it rests.
            bd.position.Set(0.1f * i, 1.0f + 1.1f * i);
            b2Body* b = world.CreateBody(&bd);
            b2PolygonShape box;
            box.SetAsBox(0.5f, 0.5f);
            b->CreateFixture(&box, 1.0f);
        }
    }
    void Run(int steps)
    {
        for (int i = 0; i < steps; ++i)
            world.Step(1.0f / 60.0f, 8, 3);
    }
    // Box2D puts new bodies at the head of its list, so this is the top box, created at (0.4,
    // 5.4).
    b2Body* Last() { return world.GetBodyList(); }
};

TEST(WorldHash, WorldsSteppedAlikeHashAlike)
{
    World a, b;
    a.Run(120);
    b.Run(120);
    EXPECT_EQ(HashWorld(a.world, 120), HashWorld(b.world, 120));
    EXPECT_NE(HashWorld(a.world, 120), HashWorld(a.world, 121)) << "the step count is part of it";
}

// Each change is the smallest of its kind; every one must change the hash.
TEST(WorldHash, TheSmallestChangeOfAnyBodyChangesIt)
{
    struct Case
    {
        const char* what;
        void (*change)(b2Body*);
    };
    const Case cases[] = {
        {"x by one ulp",
         [](b2Body* b) {
             b2Vec2 p = b->GetPosition();
             p.x = std::nextafter(p.x, 1e9f);
             b->SetTransform(p, b->GetAngle());
         }},
        {"angle by one ulp",
         [](b2Body* b) { b->SetTransform(b->GetPosition(), std::nextafter(b->GetAngle(), 1.0f)); }},
        {"velocity by one ulp",
         [](b2Body* b) {
             b2Vec2 v = b->GetLinearVelocity();
             v.y = std::nextafter(v.y, 1e9f);
             b->SetLinearVelocity(v);
         }},
        {"spin", [](b2Body* b) { b->SetAngularVelocity(std::nextafter(b->GetAngularVelocity(), 1.0f)); }},
        {"asleep", [](b2Body* b) { b->SetAwake(!b->IsAwake()); }},
        {"type", [](b2Body* b) { b->SetType(b2_kinematicBody); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World a, b;
        a.Run(30);
        b.Run(30);
        c.change(b.Last());
        EXPECT_NE(HashWorld(a.world, 30), HashWorld(b.world, 30));
    }
}

TEST(WorldHash, NegativeZeroIsNotZero)
{
    World a, b;
    // The two zeros compare equal as floats and differ only in the sign bit, so the hash has to
    // look at the bits, not the value.
    a.Last()->SetAngularVelocity(0.0f);
    b.Last()->SetAngularVelocity(-0.0f);
    EXPECT_NE(HashWorld(a.world, 0), HashWorld(b.world, 0));
}

} // namespace
