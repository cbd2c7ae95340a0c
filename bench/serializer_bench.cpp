// Scene-file speed on a 5000-body world (circles, polygons, chains, every joint kind):
// SaveToText against building the same Json::Value and writing it styled, and LoadFromText
// against a raw parse of the same text plus creating the same world directly with the engine.
#include "engine/joint_softness.h"
#include "serialization/world_serializer.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <sstream>

namespace {

const int kBodies = 5000;
const int kJointsPerKind = 100;

// The world, made directly with the engine; the same every time it is called.
b2World* BuildDirect()
{
    b2World* world = new b2World(b2Vec2(0.0f, -10.0f));
    b2BodyDef groundDef;
    b2Body* ground = world->CreateBody(&groundDef);
    std::vector<b2Body*> bodies;
    bodies.reserve(kBodies);
    for (int i = 0; i < kBodies - 1; ++i) {
        b2BodyDef def;
        def.type = i % 10 == 0 ? b2_staticBody : b2_dynamicBody;
        def.position.Set(float(i % 100) * 1.5f, float(i / 100) * 1.5f + 0.37f);
        def.angle = 0.01f * float(i % 31);
        def.awake = true;
        b2Body* body = world->CreateBody(&def);
        b2FixtureDef fixture;
        fixture.density = 1.0f + 0.1f * float(i % 7);
        fixture.friction = 0.3f;
        if (def.type == b2_staticBody) {
            b2ChainShape chain;
            b2Vec2 points[6];
            for (int k = 0; k < 6; ++k)
                points[k].Set(0.2f * float(k), 0.05f * float(k % 2));
            chain.CreateChain(points, 6, points[0] - b2Vec2(0.2f, 0.0f), points[5] + b2Vec2(0.2f, 0.0f));
            fixture.shape = &chain;
            body->CreateFixture(&fixture);
        } else if (i % 2 == 0) {
            b2CircleShape circle;
            circle.m_radius = 0.3f + 0.01f * float(i % 13);
            fixture.shape = &circle;
            body->CreateFixture(&fixture);
        } else {
            b2PolygonShape polygon;
            b2Vec2 points[6];
            for (int k = 0; k < 6; ++k)
                points[k].Set(0.5f * std::cos(1.0472f * float(k)), 0.4f * std::sin(1.0472f * float(k)));
            polygon.Set(points, 3 + i % 4);
            fixture.shape = &polygon;
            body->CreateFixture(&fixture);
        }
        bodies.push_back(body);
    }
    // Joints between dynamic neighbours, every kind; gears join the revolute and prismatic ones.
    std::vector<b2Joint*> revolutes, prismatics;
    int next = 0;
    auto pair = [&](b2Body*& a, b2Body*& b) {
        do {
            a = bodies[next % bodies.size()];
            b = bodies[(next + 1) % bodies.size()];
            next += 2;
        } while (a->GetType() != b2_dynamicBody || b->GetType() != b2_dynamicBody);
    };
    for (int n = 0; n < kJointsPerKind; ++n) {
        b2Body* a;
        b2Body* b;
        pair(a, b);
        b2RevoluteJointDef revolute;
        revolute.Initialize(ground, a, a->GetPosition());
        revolute.enableMotor = true;
        revolute.maxMotorTorque = 10.0f;
        revolutes.push_back(world->CreateJoint(&revolute));
        b2PrismaticJointDef prismatic;
        prismatic.Initialize(ground, b, b->GetPosition(), b2Vec2(1.0f, 0.0f));
        prismatic.enableLimit = true;
        prismatic.lowerTranslation = -1.0f;
        prismatic.upperTranslation = 1.0f;
        prismatics.push_back(world->CreateJoint(&prismatic));
        pair(a, b);
        b2DistanceJointDef distance;
        distance.Initialize(a, b, a->GetPosition(), b->GetPosition());
        SetDistanceJointSpring(distance, distance.length, 4.0f, 0.5f);
        world->CreateJoint(&distance);
        pair(a, b);
        b2PulleyJointDef pulley;
        pulley.Initialize(a, b, a->GetPosition() + b2Vec2(0.0f, 5.0f), b->GetPosition() + b2Vec2(0.0f, 5.0f),
                          a->GetPosition(), b->GetPosition(), 1.5f);
        world->CreateJoint(&pulley);
        pair(a, b);
        b2MouseJointDef mouse;
        mouse.bodyA = ground;
        mouse.bodyB = a;
        mouse.target = a->GetPosition();
        mouse.maxForce = 100.0f;
        JointSoftness soft = LinearSoftness(5.0f, 0.7f, nullptr, a);
        mouse.stiffness = soft.stiffness;
        mouse.damping = soft.damping;
        world->CreateJoint(&mouse);
        b2WheelJointDef wheel;
        wheel.Initialize(a, b, b->GetPosition(), b2Vec2(0.0f, 1.0f));
        soft = LinearSoftness(4.0f, 0.7f, a, b);
        wheel.stiffness = soft.stiffness;
        wheel.damping = soft.damping;
        world->CreateJoint(&wheel);
        pair(a, b);
        b2WeldJointDef weld;
        weld.Initialize(a, b, a->GetPosition());
        world->CreateJoint(&weld);
        b2FrictionJointDef friction;
        friction.Initialize(ground, a, a->GetPosition());
        friction.maxForce = 5.0f;
        friction.maxTorque = 1.0f;
        world->CreateJoint(&friction);
        pair(a, b);
        b2DistanceJointDef rope;
        rope.bodyA = a;
        rope.bodyB = b;
        SetRopeLimit(rope, 3.0f);
        world->CreateJoint(&rope);
    }
    for (int n = 0; n < kJointsPerKind; ++n) {
        b2GearJointDef gear;
        gear.bodyA = revolutes[n]->GetBodyB();
        gear.bodyB = prismatics[n]->GetBodyB();
        gear.joint1 = revolutes[n];
        gear.joint2 = prismatics[n];
        gear.ratio = 2.0f;
        world->CreateJoint(&gear);
    }
    return world;
}

const std::string& SceneText()
{
    static const std::string text = [] {
        std::unique_ptr<b2World> world(BuildDirect());
        WorldSerializer serializer;
        return serializer.SaveToText(world.get());
    }();
    return text;
}

// The reader's notes go nowhere while measuring.
struct Silence
{
    Silence() : saved(std::cout.rdbuf(sink.rdbuf())) {}
    ~Silence() { std::cout.rdbuf(saved); }
    std::ostringstream sink;
    std::streambuf* saved;
};

// jsoncpp's plain parse with its defaults, the reference for reading.
void RawParse(const std::string& text)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::Reader reader;
    Json::Value root;
    benchmark::DoNotOptimize(reader.parse(text, root, true));
#pragma GCC diagnostic pop
}

void BM_SaveToText(benchmark::State& state)
{
    std::unique_ptr<b2World> world(BuildDirect());
    WorldSerializer serializer;
    for (auto _ : state)
        benchmark::DoNotOptimize(serializer.SaveToText(world.get()));
}

void BM_SaveReference_BuildValueAndStyledWrite(benchmark::State& state)
{
    // The document's value, rebuilt by copying it node by node, then written as SaveToText does.
    std::unique_ptr<b2World> world(BuildDirect());
    WorldSerializer serializer;
    const Json::Value document = serializer.EncodeWorld(world.get());
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::StyledWriter writer;
    for (auto _ : state) {
        Json::Value built = document;
        benchmark::DoNotOptimize(writer.write(built));
    }
#pragma GCC diagnostic pop
}

void BM_LoadFromText(benchmark::State& state)
{
    const std::string& text = SceneText();
    Silence silence;
    WorldSerializer serializer;
    for (auto _ : state) {
        b2World* world = serializer.LoadFromText(text);
        benchmark::DoNotOptimize(world);
        state.PauseTiming();
        delete world;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_LoadReference_ParseAndBuildDirectly(benchmark::State& state)
{
    const std::string& text = SceneText();
    for (auto _ : state) {
        RawParse(text);
        b2World* world = BuildDirect();
        benchmark::DoNotOptimize(world);
        state.PauseTiming();
        delete world;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_ParseOnly(benchmark::State& state)
{
    const std::string& text = SceneText();
    for (auto _ : state) {
        RawParse(text);
    }
}

} // namespace

BENCHMARK(BM_SaveToText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveReference_BuildValueAndStyledWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadReference_ParseAndBuildDirectly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
