// Scene-file speed on generated worlds of 5,000 and 20,000 bodies (circles, polygons, chains,
// every joint kind). Reading: LoadFromText against jsoncpp's plain parse of the same text, and
// the rapidjson parse of the same text alone against that parse. Writing: SaveToText against
// jsoncpp's styled writer and rapidjson's writers of the same tree. The ratios are printed after
// the table, from the same run.
#include "engine/joint_softness.h"
#include "plain_scene_writer.h"
#include "serialization/rapid_scene_text.h"
#include "io/file_reader.h"
#include "serialization/scene_validation.h"
#include "serialization/world_serializer.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The world of that many bodies, made directly with the engine; the same every time it is
// called. One joint of each kind per 50 bodies.
b2World* BuildDirect(int kBodies)
{
    // 5,000 bodies give 100 rounds and 20,000 give 400. Below 50 the division gives 0 and the
    // world has no joints.
    const int kJointsPerKind = kBodies / 50;
    // The caller owns the world; deleting it frees the bodies, fixtures and joints with it.
    b2World* world = new b2World(b2Vec2(0.0f, -10.0f));
    b2BodyDef groundDef;
    // The ground counts as one of the kBodies, which is why the loop below makes one fewer. It has
    // no fixture, so the text also covers a body without that member.
    b2Body* ground = world->CreateBody(&groundDef);
    std::vector<b2Body*> bodies;
    bodies.reserve(kBodies);
    for (int i = 0; i < kBodies - 1; ++i) {
        b2BodyDef def;
        // Every tenth body is static and gets a chain. Of the other nine in ten, the four with an
        // even i get circles and the five with an odd i get polygons.
        def.type = i % 10 == 0 ? b2_staticBody : b2_dynamicBody;
        // Rows of 100 bodies, 1.5 apart: i = 250 stands at x = 75, y = 3.37.
        def.position.Set(float(i % 100) * 1.5f, float(i / 100) * 1.5f + 0.37f);
        def.angle = 0.01f * float(i % 31);
        def.awake = true;
        b2Body* body = world->CreateBody(&def);
        b2FixtureDef fixture;
        fixture.density = 1.0f + 0.1f * float(i % 7);
        fixture.friction = 0.3f;
        if (def.type == b2_staticBody) {
            // The shapes are locals of their branch. CreateFixture clones the shape it is given,
            // so it need only last until that call returns.
            b2ChainShape chain;
            b2Vec2 points[6];
            for (int k = 0; k < 6; ++k)
                points[k].Set(0.2f * float(k), 0.05f * float(k % 2));
            // The last two arguments are the ghost vertices, set 0.2 beyond each end: (-0.2, 0)
            // before the first point and (1.2, 0.05) after the last.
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
            // 1.0472 is about a third of pi, so the six points go counter-clockwise round an
            // ellipse with half-axes 0.5 and 0.4.
            for (int k = 0; k < 6; ++k)
                points[k].Set(0.5f * std::cos(1.0472f * float(k)), 0.4f * std::sin(1.0472f * float(k)));
            // i is odd in this branch, so i % 4 is 1 or 3 and the polygon takes the first 4 points
            // or the full 6.
            polygon.Set(points, 3 + i % 4);
            fixture.shape = &polygon;
            body->CreateFixture(&fixture);
        }
        bodies.push_back(body);
    }
    // Joints between dynamic neighbours, every kind; gears join the revolute and prismatic ones.
    std::vector<b2Joint*> revolutes, prismatics;
    // Carries on from one call of pair to the next, so the joints spread along the bodies instead
    // of piling up on the first few.
    int next = 0;
    auto pair = [&](b2Body*& a, b2Body*& b) {
        // Moves on two bodies at a time until both are dynamic. Bodies 0 and 1 fail, since 0 is
        // static, so the first pair is 2 and 3. A world large enough to have joints has such
        // pairs, so the loop ends.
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
        // The ground is body A here and in the prismatic joint below, with the moving body as B.
        // The gears rely on that when they take GetBodyB from both.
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
        // Has to follow Initialize, which works out the length passed here from the two anchors.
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
        // The mouse joint pulls a alone, so no first body is given. The wheel joint below links
        // the same a and b and reuses the variable with values worked out for both.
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
        // The rope is a distance joint with a limit, so that kind occurs twice per round. With the
        // gear each round makes ten joints, 1,000 for 5,000 bodies.
        b2DistanceJointDef rope;
        rope.bodyA = a;
        rope.bodyB = b;
        SetRopeLimit(rope, 3.0f);
        world->CreateJoint(&rope);
    }
    // Gears need their two joints to exist already. Made last, they stand at the head of Box2D's
    // joint list, so a writer that numbers joints has to put them after the joints they name.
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

// The world's text, with floats as hex strings (the default) or as decimal numbers.
const std::string& SceneText(int bodies, bool decimalFloats = false)
{
    // Each text is made once per process, for its first user, and kept. A map's entries do not
    // move when others are added, so a caller can hold references to two texts at once.
    static std::map<std::pair<int, bool>, std::string> texts;
    std::string& text = texts[{bodies, decimalFloats}];
    if (text.empty()) {
        std::unique_ptr<b2World> world(BuildDirect(bodies));
        WorldSerializer serializer(decimalFloats);
        text = serializer.SaveToText(world.get());
    }
    return text;
}

// The reader's notes go nowhere while measuring.
struct Silence
{
    // Reads sink's buffer, so sink must be declared before saved: members are initialised in the
    // order of their declaration.
    Silence() : saved(std::cout.rdbuf(sink.rdbuf())) {}
    // Gives std::cout its own buffer back before sink is destroyed; otherwise later output would
    // go to a dead buffer.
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
    // The last argument has the comments collected too, which the scene text has after its body
    // types.
    benchmark::DoNotOptimize(reader.parse(text, root, true));
#pragma GCC diagnostic pop
}

// The same tree as a rapidjson document, for its writers.
void ToRapid(const Json::Value& value, rapidjson::Value& out, rapidjson::Document::AllocatorType& allocator)
{
    switch (value.type()) {
    case Json::nullValue:
        out.SetNull();
        break;
    case Json::booleanValue:
        out.SetBool(value.asBool());
        break;
    case Json::intValue:
        out.SetInt64(value.asInt64());
        break;
    case Json::uintValue:
        out.SetUint64(value.asUInt64());
        break;
    case Json::realValue:
        out.SetDouble(value.asDouble());
        break;
    case Json::stringValue:
        // Copies the text into the allocator's memory, as the keys below are copied, so the result
        // does not depend on the jsoncpp tree staying alive.
        out.SetString(value.asCString(), allocator);
        break;
    case Json::arrayValue:
        out.SetArray();
        for (const Json::Value& element : value) {
            rapidjson::Value item;
            ToRapid(element, item, allocator);
            // PushBack and AddMember move the item rather than copy it and leave it null, so each
            // child is finished before it is handed over.
            out.PushBack(item, allocator);
        }
        break;
    case Json::objectValue:
        out.SetObject();
        for (auto it = value.begin(); it != value.end(); ++it) {
            rapidjson::Value key(it.name().c_str(), allocator);
            rapidjson::Value item;
            ToRapid(*it, item, allocator);
            out.AddMember(key, item, allocator);
        }
        break;
    }
}

void BM_SaveToText(benchmark::State& state)
{
    std::unique_ptr<b2World> world(BuildDirect(int(state.range(0))));
    WorldSerializer serializer;
    for (auto _ : state)
        benchmark::DoNotOptimize(serializer.SaveToText(world.get()));
}

// The floor: the same bytes appended straight from the world, nothing checked.
void BM_SavePlainWriter(benchmark::State& state)
{
    std::unique_ptr<b2World> world(BuildDirect(int(state.range(0))));
    WorldSerializer serializer;
    PlainSceneWriter writer(serializer);
    // Besides comparing the texts, this first call builds the static key lists, so the timed loop
    // does not pay for them.
    if (writer.Write(world.get()) != serializer.SaveToText(world.get())) {
        // SkipWithError only marks the run as failed and does not leave the function, so the
        // return is needed to keep the loop from running.
        state.SkipWithError("the plain writer's text is not SaveToText's");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(writer.Write(world.get()));
}

// How SaveToText wrote before: the jsoncpp tree, the reader's checks on it, its styled text.
void BM_SaveThroughTheTree(benchmark::State& state)
{
    std::unique_ptr<b2World> world(BuildDirect(int(state.range(0))));
    WorldSerializer serializer;
    for (auto _ : state) {
        // The tree is made, checked, written and freed within each iteration, so the figure holds
        // the whole cost of that route.
        Json::Value root = serializer.EncodeWorld(world.get());
        benchmark::DoNotOptimize(ValidateScene(root));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        Json::StyledWriter writer;
        benchmark::DoNotOptimize(writer.write(root));
#pragma GCC diagnostic pop
    }
}

void BM_SaveStyledWriterOfTheTree(benchmark::State& state)
{
    std::unique_ptr<b2World> world(BuildDirect(int(state.range(0))));
    WorldSerializer serializer;
    // Encoded once before the loop, so the figure is for the styled writer alone.
    const Json::Value document = serializer.EncodeWorld(world.get());
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::StyledWriter writer;
    for (auto _ : state)
        benchmark::DoNotOptimize(writer.write(document));
#pragma GCC diagnostic pop
}

template <typename Writer> void WriteRapid(benchmark::State& state)
{
    std::unique_ptr<b2World> world(BuildDirect(int(state.range(0))));
    WorldSerializer serializer;
    rapidjson::Document document;
    // The encoded tree is a temporary that ends with this statement; the document holds copies of
    // its strings.
    ToRapid(serializer.EncodeWorld(world.get()), document, document.GetAllocator());
    for (auto _ : state) {
        // A fresh buffer and writer each time: the writer keeps the nesting state of one document,
        // and the buffer's growth is part of what is timed.
        rapidjson::StringBuffer buffer;
        Writer writer(buffer);
        document.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
}

void BM_SaveRapidPrettyWriterOfTheTree(benchmark::State& state)
{
    WriteRapid<rapidjson::PrettyWriter<rapidjson::StringBuffer>>(state);
}

void BM_SaveRapidWriterOfTheTree(benchmark::State& state)
{
    WriteRapid<rapidjson::Writer<rapidjson::StringBuffer>>(state);
}

void BM_LoadFromText(benchmark::State& state)
{
    // Fetched before the loop, so building and saving the world for the text is not timed.
    const std::string& text = SceneText(int(state.range(0)));
    Silence silence;
    WorldSerializer serializer;
    for (auto _ : state) {
        b2World* world = serializer.LoadFromText(text);
        benchmark::DoNotOptimize(world);
        // Destroying the world is no part of loading, so the clock stands still for it.
        state.PauseTiming();
        delete world;
        state.ResumeTiming();
    }
    // Total bytes read, from which the library prints a throughput beside the time.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_ParseJsoncpp(benchmark::State& state)
{
    const std::string& text = SceneText(int(state.range(0)));
    for (auto _ : state)
        RawParse(text);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// What LoadFromText parses with today: the strict pass, then jsoncpp.
void BM_ParseSceneText(benchmark::State& state)
{
    const std::string& text = SceneText(int(state.range(0)));
    for (auto _ : state) {
        // Made anew in each iteration, so freeing the parsed tree is timed as well, as it is in
        // RawParse.
        Json::Value root;
        SceneTextError error;
        benchmark::DoNotOptimize(ParseSceneText(text.data(), text.data() + text.size(), root, false, error));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The strict pass alone: the text with one character more fails at its very end, before
// jsoncpp runs.
void BM_StrictPassOnly(benchmark::State& state)
{
    // A copy of its own, since the cached text is shared with the other runs and must stay valid.
    const std::string text = SceneText(int(state.range(0))) + "x";
    for (auto _ : state) {
        Json::Value root;
        SceneTextError error;
        benchmark::DoNotOptimize(ParseSceneText(text.data(), text.data() + text.size(), root, false, error));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_ParseJsoncppDecimal(benchmark::State& state)
{
    const std::string& text = SceneText(int(state.range(0)), true);
    for (auto _ : state)
        RawParse(text);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_ParseRapidDecimal(benchmark::State& state)
{
    const std::string& text = SceneText(int(state.range(0)), true);
    // One parser serves all iterations, so constructing it is left out of the figure.
    RapidSceneText rapid;
    for (auto _ : state) {
        SceneTextError error;
        benchmark::DoNotOptimize(rapid.Parse(text.data(), text.data() + text.size(), error));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_ParseRapid(benchmark::State& state)
{
    const std::string& text = SceneText(int(state.range(0)));
    RapidSceneText rapid;
    for (auto _ : state) {
        SceneTextError error;
        benchmark::DoNotOptimize(rapid.Parse(text.data(), text.data() + text.size(), error));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_LoadReference_ParseAndBuildDirectly(benchmark::State& state)
{
    const std::string& text = SceneText(int(state.range(0)));
    for (auto _ : state) {
        // The parsed tree is dropped and the world comes from BuildDirect, which makes the same
        // one the text was saved from. The two costs simply add up.
        RawParse(text);
        b2World* world = BuildDirect(int(state.range(0)));
        benchmark::DoNotOptimize(world);
        state.PauseTiming();
        delete world;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The least a load can cost: rapidjson's in-place parse of the text into its own document,
// then the same world built straight with the engine.
void BM_LoadFloor_RapidInsituAndBuild(benchmark::State& state)
{
    const std::string& text = SceneText(int(state.range(0)));
    // One byte more for the terminating zero that marks the end of the text for the in-place
    // parse.
    std::vector<char> buffer(text.size() + 1);
    for (auto _ : state) {
        state.PauseTiming();
        // The in-place parse writes into its input, so each iteration needs a fresh copy, made
        // with the clock stopped.
        std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
        state.ResumeTiming();
        rapidjson::Document document;
        // The comments after the body types are not standard JSON and would stop the parse without
        // this flag. The document's strings may point into buffer, which therefore has to outlive
        // it.
        document.ParseInsitu<rapidjson::kParseCommentsFlag>(buffer.data());
        benchmark::DoNotOptimize(document.HasParseError());
        b2World* world = BuildDirect(int(state.range(0)));
        benchmark::DoNotOptimize(world);
        state.PauseTiming();
        delete world;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// LoadFromText when documents of the other size were loaded before it in the same process:
// a load must not cost more for what came before it.
void BM_LoadFromTextAfterOthers(benchmark::State& state)
{
    const int bodies = int(state.range(0));
    const std::string& text = SceneText(bodies);
    // The 5,000 run loads the 20,000 text first and the other way round, so each size is measured
    // straight after the other.
    const std::string& other = SceneText(bodies == 5000 ? 20000 : 5000);
    Silence silence;
    WorldSerializer serializer;
    for (auto _ : state) {
        state.PauseTiming();
        delete serializer.LoadFromText(other);
        state.ResumeTiming();
        b2World* world = serializer.LoadFromText(text);
        benchmark::DoNotOptimize(world);
        state.PauseTiming();
        delete world;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The console table, then each measured figure over its reference at every size.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // The usual table comes first; the loop below only gathers the times that Finalize needs.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            // With repetitions, the median stands for the figure: a shared machine's outliers
            // fall on one side.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            // Gives a key such as "BM_SaveToText/5000", the same form Finalize looks up.
            std::string name = run.run_name.function_name + "/" + run.run_name.args;
            // A later entry replaces an earlier one of the same name, so a median takes the place
            // of the single runs reported before it. The benchmarks here share one unit, so the
            // times can be divided directly.
            m_times[name] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const std::pair<const char*, const char*> kRatios[] = {
            {"BM_LoadFromText", "BM_LoadFloor_RapidInsituAndBuild"},
            {"BM_LoadFromTextAfterOthers", "BM_LoadFloor_RapidInsituAndBuild"},
            {"BM_LoadFromText", "BM_ParseJsoncpp"},
            {"BM_ParseRapid", "BM_ParseJsoncpp"},
            {"BM_ParseSceneText", "BM_ParseJsoncpp"},
            {"BM_StrictPassOnly", "BM_ParseJsoncpp"},
            {"BM_ParseRapidDecimal", "BM_ParseJsoncppDecimal"},
            {"BM_SaveToText", "BM_SavePlainWriter"},
            {"BM_SaveThroughTheTree", "BM_SavePlainWriter"},
            {"BM_SaveStyledWriterOfTheTree", "BM_SavePlainWriter"},
            {"BM_SaveRapidPrettyWriterOfTheTree", "BM_SavePlainWriter"},
            {"BM_SaveToText", "BM_SaveStyledWriterOfTheTree"},
            {"BM_SaveToText", "BM_SaveRapidPrettyWriterOfTheTree"},
            {"BM_SaveToText", "BM_SaveRapidWriterOfTheTree"},
        };
        std::printf("\nratios (same run):\n");
        // These have to match the Arg values of the registrations below, or the lookup finds
        // nothing.
        for (const char* size : {"5000", "20000"})
            for (const auto& ratio : kRatios) {
                const auto measured = m_times.find(std::string(ratio.first) + "/" + size);
                const auto reference = m_times.find(std::string(ratio.second) + "/" + size);
                // A benchmark left out by a filter or ended by an error has no time, and its ratio
                // is passed over. The last test avoids dividing by zero.
                if (measured == m_times.end() || reference == m_times.end() || reference->second <= 0)
                    continue;
                std::printf("  %6s bodies: %-33s / %-34s = %.2f\n", size, ratio.first, ratio.second,
                            measured->second / reference->second);
            }
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

// Each Arg reaches the function as state.range(0) and ends up in the name under which the ratio is
// looked up.
BENCHMARK(BM_LoadFromText)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromTextAfterOthers)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFloor_RapidInsituAndBuild)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseJsoncpp)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSceneText)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrictPassOnly)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseJsoncppDecimal)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseRapidDecimal)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseRapid)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
// Appears in the table alone; no ratio pair names it.
BENCHMARK(BM_LoadReference_ParseAndBuildDirectly)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveToText)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePlainWriter)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveThroughTheTree)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveStyledWriterOfTheTree)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveRapidPrettyWriterOfTheTree)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveRapidWriterOfTheTree)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The largest resident size, in bytes, of a child process that runs job: a child's peak
// starts from its parent's size at the fork, so the parent stays small until then.
template <typename Job> long PeakResident(Job job)
{
    // A process's peak never goes down, so each job runs in a child of its own and cannot hide
    // behind the peak of an earlier one.
    const pid_t child = ::fork();
    if (child == 0) {
        Silence silence;
        // _exit then ends the child without flushing the stdio buffers copied from the parent,
        // which could otherwise print their content twice.
        job();
        ::_exit(0);
    }
    int status = 0;
    struct rusage usage;
    ::wait4(child, &status, 0, &usage);
    // Linux reports ru_maxrss in units of 1,024 bytes.
    return usage.ru_maxrss * 1024L;
}

// --write-scene N PATH: the generated world of N bodies as a scene file.
// --peak N PATH: peak resident sizes of reading that file (N its bodies), against the floor of
// its bytes held while the same world is built directly.
int MemoryMode(int argc, char** argv)
{
    // main has already checked that this argument exists.
    const std::string mode = argv[1];
    // The program's name, the mode, N and PATH make four; another count ends with exit status 2.
    if (argc != 4)
        return 2;
    const int bodies = std::atoi(argv[2]);
    const char* path = argv[3];
    if (mode == "--write-scene") {
        std::unique_ptr<b2World> world(BuildDirect(bodies));
        WorldSerializer serializer;
        return serializer.SaveToFile(world.get(), path) ? 0 : 1;
    }
    // A child that does nothing shows what the process takes up by itself, to be subtracted in the
    // last ratio.
    const long idle = PeakResident([] {});
    const long floor = PeakResident([&] {
        std::string bytes;
        // The limit is 2 GiB, the same as the load below is given. bytes is declared before the
        // world, so both are held at the peak.
        ReadRegularFile(path, size_t(1) << 31, bytes);
        std::unique_ptr<b2World> world(BuildDirect(bodies));
        benchmark::DoNotOptimize(world.get());
    });
    const long load = PeakResident([&] {
        WorldSerializer serializer;
        serializer.m_maxFileBytes = size_t(1) << 31;
        std::unique_ptr<b2World> world(serializer.LoadFromFile(path));
        if (!world)
            ::_exit(1);
    });
    // With idle 10, floor 60 and load 90 MiB, the load is 90 / 60 = 1.50 of the floor and, over
    // idle, 80 / 50 = 1.60.
    std::printf(
        "idle %.1f MiB; bytes + world built directly %.1f MiB; LoadFromFile %.1f MiB: %.2f of the floor "
        "(over idle: %.2f)\n",
        idle / 1048576.0, floor / 1048576.0, load / 1048576.0, double(load) / double(floor),
        double(load - idle) / double(floor - idle));
    return 0;
}

int main(int argc, char** argv)
{
    // Decided before the benchmark library starts, so it does not see these arguments, and nothing
    // has yet enlarged the process that will fork.
    if (argc > 1 && (std::string(argv[1]) == "--write-scene" || std::string(argv[1]) == "--peak"))
        return MemoryMode(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has taken its own flags out of argv by now, so whatever remains is unknown and
    // ends the program with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    // The library calls the reporter's Finalize at the end of the run, which is when the ratios
    // are printed.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
