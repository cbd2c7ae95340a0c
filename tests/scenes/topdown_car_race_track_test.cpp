// The race track scene: loading racetrack.json (missing, with notes, the committed track and
// its generator), barrels and water, the following camera, keys and pause, walls that hold
// the car, and a scripted driver lapping the committed track.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/scene_registry.h"
#include "engine/user_data.h"
#include "scenes/topdown_car_race_track.h"
#include "tools/racetrack_generator/race_track_layout.h"

namespace {

const std::string kAssets = PROJECT_SOURCE_DIR "/assets";
constexpr float kDt = 1.0f / 60.0f;

// Runs the scene in a directory and puts the previous working directory back afterwards.
class WorkingDirectory
{
public:
    explicit WorkingDirectory(const std::string& path)
    {
        char* previous = getcwd(nullptr, 0);
        m_previous = previous ? previous : ".";
        std::free(previous);
        EXPECT_EQ(chdir(path.c_str()), 0) << path;
    }
    ~WorkingDirectory() { EXPECT_EQ(chdir(m_previous.c_str()), 0); }

private:
    std::string m_previous;
};

// A fresh empty directory, removed with what it holds at the end.
class TempDirectory
{
public:
    TempDirectory()
    {
        char pattern[] = "/tmp/race_track_test_XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        m_path = made ? made : "/tmp";
    }
    ~TempDirectory() { std::system(("rm -rf '" + m_path + "'").c_str()); }

    std::string File(const std::string& name) const { return m_path + "/" + name; }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(File(name)) << text; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using Scene = dovran_TopdownCarRaceTrack;

// Creates the scene in a directory and returns it with what it printed.
std::unique_ptr<Scene> CreateIn(const std::string& directory, std::string* printed = nullptr)
{
    WorkingDirectory cwd(directory);
    testing::internal::CaptureStdout();
    std::unique_ptr<Scene> scene(static_cast<Scene*>(Scene::Create()));
    const std::string out = testing::internal::GetCapturedStdout();
    if (printed)
        *printed = out;
    return scene;
}

std::vector<b2Body*> CarBodies(const Scene& scene)
{
    std::vector<b2Body*> bodies{scene.m_raceCar->m_chassis};
    for (const CarTire* tire : scene.m_raceCar->m_tires)
        bodies.push_back(tire->m_body);
    return bodies;
}

bool IsCarBody(const Scene& scene, const b2Body* body)
{
    for (const b2Body* b : CarBodies(scene))
        if (b == body)
            return true;
    return false;
}

float ForwardSpeed(const b2Body* body)
{
    return b2Dot(body->GetWorldVector(b2Vec2(0.0f, 1.0f)), body->GetLinearVelocity());
}

// Frames with the given keys held, through the scene's own key handlers.
void Drive(Scene& scene, Settings& settings, const char* keys, int frames)
{
    for (const char* k = keys; *k; ++k)
        scene.OnKeyDown(static_cast<unsigned char>(*k));
    for (int i = 0; i < frames; ++i) {
        scene.m_textLine = 30;
        scene.Step(&settings);
    }
    for (const char* k = keys; *k; ++k)
        scene.OnKeyUp(static_cast<unsigned char>(*k));
}

// Moves the assembled car rigidly so that its chassis is at position with the given angle.
void PlaceCar(Scene& scene, const b2Vec2& position, float angle)
{
    const b2Transform from = scene.m_raceCar->m_chassis->GetTransform();
    const b2Rot turn(angle - scene.m_raceCar->m_chassis->GetAngle());
    for (b2Body* body : CarBodies(scene)) {
        const b2Vec2 local = b2MulT(from.q, body->GetPosition() - from.p);
        body->SetTransform(position + b2Mul(b2Rot(angle), local), body->GetAngle() + turn.GetAngle());
        body->SetLinearVelocity(b2Vec2_zero);
        body->SetAngularVelocity(0.0f);
    }
}

// The loaded walls: the chain loops of static bodies, the larger one outside.
struct Walls
{
    std::vector<b2Vec2> outer, inner;
};

double Area(const std::vector<b2Vec2>& polygon)
{
    double twice = 0.0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const b2Vec2& a = polygon[i];
        const b2Vec2& b = polygon[(i + 1) % polygon.size()];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    return 0.5 * twice;
}

bool Inside(const std::vector<b2Vec2>& polygon, const b2Vec2& p)
{
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const b2Vec2& a = polygon[i];
        const b2Vec2& b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

Walls FindWalls(b2World* world)
{
    std::vector<std::vector<b2Vec2>> loops;
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() != b2_staticBody)
            continue;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            if (f->GetType() != b2Shape::e_chain)
                continue;
            const auto* chain = static_cast<const b2ChainShape*>(f->GetShape());
            std::vector<b2Vec2> loop;
            for (int32 i = 0; i < chain->m_count; ++i)
                loop.push_back(b->GetWorldPoint(chain->m_vertices[i]));
            loops.push_back(loop);
        }
    }
    Walls walls;
    EXPECT_EQ(loops.size(), 2u);
    if (loops.size() == 2) {
        const bool firstOuter = std::fabs(Area(loops[0])) > std::fabs(Area(loops[1]));
        walls.outer = loops[firstOuter ? 0 : 1];
        walls.inner = loops[firstOuter ? 1 : 0];
    }
    return walls;
}

// Every corner of the car's chassis and tires lies between the walls.
bool CarOnTrack(const Scene& scene, const Walls& walls)
{
    for (const b2Body* body : CarBodies(scene)) {
        const auto* shape = static_cast<const b2PolygonShape*>(body->GetFixtureList()->GetShape());
        for (int32 i = 0; i < shape->m_count; ++i) {
            const b2Vec2 p = body->GetWorldPoint(shape->m_vertices[i]);
            if (!Inside(walls.outer, p) || Inside(walls.inner, p))
                return false;
        }
    }
    return true;
}

bool CarTouchesStatic(const Scene& scene)
{
    for (b2Contact* c = scene.m_world->GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching() || c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor())
            continue;
        const b2Body* a = c->GetFixtureA()->GetBody();
        const b2Body* b = c->GetFixtureB()->GetBody();
        if ((IsCarBody(scene, a) && b->GetType() == b2_staticBody) ||
            (IsCarBody(scene, b) && a->GetType() == b2_staticBody))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Loading

TEST(RaceTrackLoad, MissingFilePrintsTheMessageAndLeavesTheCarAlone)
{
    TempDirectory empty;
    std::string printed;
    std::unique_ptr<Scene> scene = CreateIn(empty.Path(), &printed);
    EXPECT_EQ(printed, "Could not open file racetrack.json for reading\n");
    b2World* world = scene->m_world;
    EXPECT_EQ(world->GetBodyCount(), 6); // ground, chassis, four tires
    EXPECT_EQ(world->GetJointCount(), 4);
    EXPECT_EQ(world->GetGravity(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(scene->m_raceCar->m_chassis->GetPosition(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(scene->m_controlState, 0);

    // The car drives on the empty field.
    Settings settings;
    Drive(*scene, settings, "w", 60);
    EXPECT_GT(ForwardSpeed(scene->m_raceCar->m_chassis), 20.0f);
}

TEST(RaceTrackLoad, UnreadableFileIsReportedAndTheCarRunsAlone)
{
    TempDirectory dir;
    dir.Write("racetrack.json", "{ \"body\": [ { \"type\": 2, ");
    std::string printed;
    std::unique_ptr<Scene> scene = CreateIn(dir.Path(), &printed);
    EXPECT_EQ(printed.rfind("Failed to parse racetrack.json\n", 0), 0u) << printed;
    EXPECT_EQ(scene->m_world->GetBodyCount(), 6);
    EXPECT_EQ(scene->m_world->GetGravity(), b2Vec2(0.0f, 0.0f));
}

TEST(RaceTrackLoad, WorldNotesArePrintedOnEveryCreationRestartIncluded)
{
    TempDirectory dir;
    dir.Write("racetrack.json", R"({ "gravity": { "x": 0, "y": -10 }, "autoClearForces": true,
        "warmStarting": true, "continuousPhysics": true })");
    const std::string notes = "Note: world is set to use warm starting.\n"
                              "Note: world is set to use continuous physics.\n"
                              "Recreated behaviour may differ from original.\n";
    // Through the registry row, as the shell creates it on start and on restart.
    const TestEntry* entry = nullptr;
    for (const TestEntry* e = sceneRegistry; e->name; ++e)
        if (std::string(e->name) == "Top-down car")
            entry = e;
    ASSERT_NE(entry, nullptr);
    WorkingDirectory cwd(dir.Path());
    for (int creation = 0; creation < 2; ++creation) {
        testing::internal::CaptureStdout();
        std::unique_ptr<::Test> scene(entry->factory());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), notes) << creation;
        // The file's gravity is dropped.
        EXPECT_EQ(scene->m_world->GetGravity(), b2Vec2(0.0f, 0.0f));
    }
}

TEST(RaceTrackLoad, NamedBodiesAndFixturesGetTheirJointsAndAreaData)
{
    // A barrel, a body not named barrel, a water fixture and a fixture with another name.
    TempDirectory dir;
    dir.Write("racetrack.json", R"({ "autoClearForces": true, "body": [
        { "type": 2, "name": "barrel", "position": { "x": 20, "y": 0 }, "massData-mass": 2, "massData-I": 1,
          "fixture": [ { "density": 1, "circle": { "radius": 1, "center": 0 } } ] },
        { "type": 2, "name": "crate", "position": { "x": -20, "y": 0 },
          "fixture": [ { "density": 1, "circle": { "radius": 1, "center": 0 } } ] },
        { "type": 0, "fixture": [
          { "name": "water", "sensor": true, "polygon": { "vertices": { "x": [30, 40, 40, 30], "y": [-5, -5, 5, 5] } } },
          { "name": "sand", "sensor": true, "polygon": { "vertices": { "x": [50, 60, 60, 50], "y": [-5, -5, 5, 5] } } } ] }
        ] })");
    std::string printed;
    std::unique_ptr<Scene> scene = CreateIn(dir.Path(), &printed);
    EXPECT_EQ(printed, "");
    b2World* world = scene->m_world;

    int frictionJoints = 0;
    for (b2Joint* j = world->GetJointList(); j; j = j->GetNext()) {
        if (j->GetType() != e_frictionJoint)
            continue;
        ++frictionJoints;
        auto* friction = static_cast<b2FrictionJoint*>(j);
        EXPECT_EQ(j->GetBodyA(), scene->m_groundBody);
        EXPECT_FLOAT_EQ(j->GetBodyB()->GetMass(), 2.0f);
        EXPECT_FLOAT_EQ(friction->GetMaxForce(), 400.0f);
        EXPECT_FLOAT_EQ(friction->GetMaxTorque(), 400.0f);
        EXPECT_TRUE(j->GetCollideConnected());
    }
    EXPECT_EQ(frictionJoints, 1);

    // The new ground body: static, at the origin, without fixtures.
    EXPECT_EQ(scene->m_groundBody->GetType(), b2_staticBody);
    EXPECT_EQ(scene->m_groundBody->GetPosition(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(scene->m_groundBody->GetFixtureList(), nullptr);

    int areas = 0, others = 0;
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            FixtureUserDataR* data = FixtureData<FixtureUserDataR>(f);
            if (!data || data->GetKind() != kGroundArea) {
                others += IsCarBody(*scene, b) ? 0 : 1;
                continue;
            }
            ++areas;
            const auto* area = static_cast<GroundAreaFUDR*>(data);
            EXPECT_FLOAT_EQ(area->m_tractionFactor, 1.0f);
            EXPECT_FLOAT_EQ(area->m_dragFactor, 30.0f);
            EXPECT_LT(b2Abs(f->GetAABB(0).GetCenter().x - 35.0f), 0.1f);
        }
    }
    EXPECT_EQ(areas, 1);
    EXPECT_EQ(others, 3); // the two circles and the sand
}

TEST(RaceTrackLoad, CommittedTrackLoadsWithBarrelsAndWaterAndNoMessages)
{
    std::string printed;
    std::unique_ptr<Scene> scene = CreateIn(kAssets, &printed);
    // Only the reader's notes on world switches would be acceptable; the track sets none.
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.rfind("Note: ", 0) == 0 || line == "Recreated behaviour may differ from original.")
            << line;

    b2World* world = scene->m_world;
    EXPECT_EQ(world->GetGravity(), b2Vec2(0.0f, 0.0f));
    int barrels = 0;
    for (b2Joint* j = world->GetJointList(); j; j = j->GetNext()) {
        if (j->GetType() != e_frictionJoint)
            continue;
        ++barrels;
        const b2Body* barrel = j->GetBodyB();
        EXPECT_EQ(barrel->GetType(), b2_dynamicBody);
        // Mass members in the file: a real mass and rotational inertia, not the 1 and 0 of a bare body.
        EXPECT_NE(barrel->GetMass(), 1.0f);
        EXPECT_GT(barrel->GetInertia(), 0.0f);
    }
    EXPECT_GE(barrels, 8);

    int water = 0;
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            FixtureUserDataR* data = FixtureData<FixtureUserDataR>(f);
            if (data && data->GetKind() == kGroundArea) {
                ++water;
                EXPECT_TRUE(f->IsSensor());
            }
        }
    EXPECT_GE(water, 2);

    // The start is free: the car's place at the origin touches nothing but its own parts.
    const Walls walls = FindWalls(world);
    EXPECT_TRUE(Inside(walls.outer, b2Vec2(0.0f, 0.0f)));
    EXPECT_FALSE(Inside(walls.inner, b2Vec2(0.0f, 0.0f)));
}

#ifdef RACETRACK_GENERATOR
TEST(RaceTrackFile, CommittedTrackIsTheGeneratorsOutput)
{
    TempDirectory dir;
    const std::string fresh = dir.File("racetrack.json");
    const std::string command = std::string("'") + RACETRACK_GENERATOR + "' '" + fresh + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    const std::string committed = ReadFile(kAssets + "/racetrack.json");
    ASSERT_FALSE(committed.empty());
    EXPECT_TRUE(ReadFile(fresh) == committed)
        << "assets/racetrack.json differs from the generator's output: regenerate it";
}
#endif

TEST(RaceTrackFile, TrackIsLongAndWide)
{
    // The measures of the track the file holds: lap along the middle and width between the walls.
    std::unique_ptr<Scene> scene = CreateIn(kAssets);
    const Walls walls = FindWalls(scene->m_world);
    double outerLength = 0.0, innerLength = 0.0;
    for (size_t i = 0; i < walls.outer.size(); ++i)
        outerLength += (walls.outer[(i + 1) % walls.outer.size()] - walls.outer[i]).Length();
    for (size_t i = 0; i < walls.inner.size(); ++i)
        innerLength += (walls.inner[(i + 1) % walls.inner.size()] - walls.inner[i]).Length();
    EXPECT_GE(0.5 * (outerLength + innerLength), 300.0);
    // Nowhere closer than 15 m: every inner vertex is that far from every outer segment.
    double narrowest = 1e9;
    for (const b2Vec2& p : walls.inner)
        for (size_t i = 0; i < walls.outer.size(); ++i) {
            const b2Vec2 a = walls.outer[i], b = walls.outer[(i + 1) % walls.outer.size()];
            const b2Vec2 ab = b - a;
            const float t = b2Clamp(b2Dot(p - a, ab) / b2Dot(ab, ab), 0.0f, 1.0f);
            narrowest = std::fmin(narrowest, (a + t * ab - p).Length());
        }
    EXPECT_GE(narrowest, 15.0);
}

// ---------------------------------------------------------------------------------------------
// Driving

class RaceTrackTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_scene = CreateIn(kAssets);
        m_walls = FindWalls(m_scene->m_world);
    }

    b2Body* Chassis() { return m_scene->m_raceCar->m_chassis; }

    std::unique_ptr<Scene> m_scene;
    Settings m_settings;
    Walls m_walls;
};

TEST_F(RaceTrackTest, PushedBarrelSlidesToRestUnderItsFrictionJoint)
{
    b2Body* barrel = nullptr;
    for (b2Joint* j = m_scene->m_world->GetJointList(); j && !barrel; j = j->GetNext())
        if (j->GetType() == e_frictionJoint)
            barrel = j->GetBodyB();
    ASSERT_NE(barrel, nullptr);
    const b2Vec2 start = barrel->GetPosition();
    const float mass = barrel->GetMass();
    const float v0 = 10.0f;
    // The joint takes at most 400 N: constant deceleration 400 / m until the barrel stops.
    const float deceleration = 400.0f / mass;
    const b2Vec2 direction = (b2Vec2(0.0f, 0.0f) - start);
    b2Vec2 unit = direction;
    unit.Normalize();
    barrel->SetLinearVelocity(v0 * unit);
    barrel->SetAngularVelocity(6.0f);
    barrel->SetAwake(true);

    Drive(*m_scene, m_settings, "", 2);
    EXPECT_NEAR(barrel->GetLinearVelocity().Length(), v0 - 2.0f * deceleration * kDt, 0.05f);

    const int stopFrames = static_cast<int>(std::ceil(v0 / (deceleration * kDt)));
    Drive(*m_scene, m_settings, "", stopFrames);
    EXPECT_LT(barrel->GetLinearVelocity().Length(), 1e-3f);
    EXPECT_LT(std::fabs(barrel->GetAngularVelocity()), 1e-3f);
    // Distance of a uniform deceleration, v0^2 / 2a, give or take a frame's travel.
    const float slid = (barrel->GetPosition() - start).Length();
    EXPECT_NEAR(slid, v0 * v0 / (2.0f * deceleration), v0 * kDt);
    const b2Vec2 rest = barrel->GetPosition();
    Drive(*m_scene, m_settings, "", 60);
    EXPECT_LT((barrel->GetPosition() - rest).Length(), 1e-4f);
}

TEST_F(RaceTrackTest, CameraMovesATenthOfTheWayToAQuarterSecondAheadOfTheCar)
{
    m_settings.viewCenter.Set(0.0f, 20.0f);
    m_scene->OnKeyDown('w');
    for (int frame = 0; frame < 90; ++frame) {
        const b2Vec2 before = m_settings.viewCenter;
        m_scene->m_textLine = 30;
        m_scene->Step(&m_settings);
        const b2Vec2 p = Chassis()->GetPosition();
        const b2Vec2 v = Chassis()->GetLinearVelocity();
        const b2Vec2 expected(0.9f * before.x + 0.1f * (p.x + 0.25f * v.x),
                              0.9f * before.y + 0.1f * (p.y + 0.25f * v.y));
        ASSERT_NEAR(m_settings.viewCenter.x, expected.x, 1e-4f) << frame;
        ASSERT_NEAR(m_settings.viewCenter.y, expected.y, 1e-4f) << frame;
        // The two help lines come after the base's (none with these settings).
        ASSERT_EQ(m_scene->m_textLine, 60);
    }
    EXPECT_GT(m_settings.viewCenter.y, 20.0f);
}

TEST_F(RaceTrackTest, KeysSetAndClearTheirBitsOnly)
{
    struct Case
    {
        unsigned char key;
        int bit;
    };
    const Case cases[] = {{'a', kControlLeft},
                          {'d', kControlRight},
                          {'w', kControlUp},
                          {'s', kControlDown},
                          {'A', 0},
                          {'W', 0},
                          {'q', 0},
                          {' ', 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        m_scene->m_controlState = kControlDown | kControlLeft;
        const int before = m_scene->m_controlState;
        m_scene->OnKeyDown(c.key);
        EXPECT_EQ(m_scene->m_controlState, before | c.bit);
        m_scene->OnKeyUp(c.key);
        EXPECT_EQ(m_scene->m_controlState, before & ~c.bit);
        // A key-up without its key-down changes nothing more.
        m_scene->OnKeyUp(c.key);
        EXPECT_EQ(m_scene->m_controlState, before & ~c.bit);
    }
}

TEST_F(RaceTrackTest, KeysHeldWhilePausedBuildTheTiresVelocitiesUp)
{
    Drive(*m_scene, m_settings, "", 60); // let the joints assemble the car
    m_settings.pause = 1;
    const b2Vec2 parked = Chassis()->GetPosition();
    std::vector<float> start;
    for (const CarTire* tire : m_scene->m_raceCar->m_tires)
        start.push_back(ForwardSpeed(tire->m_body));

    // Nothing moves while paused, but every frame adds the drive impulse: 9 on a rear tire
    // (950 / 60 capped), 400 / 60 on a front one, on a 2.5 kg tire.
    const int frames = 10;
    Drive(*m_scene, m_settings, "w", frames);
    const float perFrame[] = {9.0f, 9.0f, 400.0f / 60.0f, 400.0f / 60.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(ForwardSpeed(m_scene->m_raceCar->m_tires[i]->m_body) - start[i],
                    frames * perFrame[i] / 2.5f, 0.05f)
            << i;
    EXPECT_LT((Chassis()->GetPosition() - parked).Length(), 1e-5f);

    // Resumed, the joints share the stored momentum with the chassis and the car shoots off
    // at the speed of all those impulses on the whole car's mass.
    m_settings.pause = 0;
    Drive(*m_scene, m_settings, "", 2);
    const float carMass = 4.0f * 2.5f + 0.1f * 45.75f;
    const float stored = frames * (perFrame[0] + perFrame[1] + perFrame[2] + perFrame[3]);
    EXPECT_NEAR(ForwardSpeed(Chassis()), stored / carMass, 0.05f * stored / carMass);
}

TEST_F(RaceTrackTest, ReplacingADraggedBombEndsTheDrag)
{
    m_scene->LaunchBomb(b2Vec2(0.0f, -20.0f), b2Vec2_zero);
    const b2Vec2 bomb = m_scene->m_bomb->GetPosition();
    m_scene->OnMouseDown(bomb);
    ASSERT_NE(m_scene->m_mouseJoint, nullptr);
    m_scene->LaunchBomb(b2Vec2(0.0f, -25.0f), b2Vec2_zero); // destroys the dragged bomb
    EXPECT_EQ(m_scene->m_mouseJoint, nullptr);
    m_scene->OnMouseMove(bomb + b2Vec2(1.0f, 0.0f));
    m_scene->OnMouseUp(bomb);
    Drive(*m_scene, m_settings, "", 2);
}

// Full throttle with no steering, from the start and across the track: the walls stop the car.
TEST_F(RaceTrackTest, WallsHoldTheCar)
{
    struct Case
    {
        const char* name;
        b2Vec2 position;
        float angle;
        int frames;
    };
    const Case cases[] = {
        {"straight on into the hairpin", {0.0f, -20.0f}, 0.0f, 240},
        {"across into the outer wall", {3.0f, 0.0f}, 0.5f * race_track::kPi, 120},
        {"across into the inner wall", {-3.0f, 0.0f}, -0.5f * race_track::kPi, 120},
        {"backward into the outer wall", {-3.0f, 0.0f}, -0.5f * race_track::kPi, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_scene = CreateIn(kAssets);
        Drive(*m_scene, m_settings, "", 30);
        PlaceCar(*m_scene, c.position, c.angle);
        const bool backward = std::string(c.name).find("backward") != std::string::npos;
        bool touched = false;
        for (int i = 0; i < c.frames; ++i) {
            Drive(*m_scene, m_settings, backward ? "s" : "w", 1);
            touched = touched || CarTouchesStatic(*m_scene);
            ASSERT_TRUE(CarOnTrack(*m_scene, m_walls)) << "frame " << i;
        }
        EXPECT_TRUE(touched);
    }
}

TEST_F(RaceTrackTest, WaterDragsTheTiresWhileTheyTouchIt)
{
    // A tire crossing a water patch has drag 30 and traction 1, and drag 1 again once out.
    // 15 m before the patch across the straight down from the hairpin.
    const race_track::Pose start = race_track::PoseAt(235.0);
    PlaceCar(*m_scene, b2Vec2(float(start.x), float(start.y)), float(start.heading - 0.5 * race_track::kPi));
    Drive(*m_scene, m_settings, "", 1);
    bool wet = false;
    for (int i = 0; i < 120 && !(wet && m_scene->m_raceCar->m_tires[2]->m_drag == 1.0f); ++i) {
        Drive(*m_scene, m_settings, "w", 1);
        for (const CarTire* tire : m_scene->m_raceCar->m_tires) {
            EXPECT_FLOAT_EQ(tire->m_traction, 1.0f);
            EXPECT_TRUE(tire->m_drag == 1.0f || tire->m_drag == 30.0f);
            wet = wet || tire->m_drag == 30.0f;
        }
    }
    EXPECT_TRUE(wet);
    Drive(*m_scene, m_settings, "w", 30);
    for (const CarTire* tire : m_scene->m_raceCar->m_tires) {
        EXPECT_FLOAT_EQ(tire->m_drag, 1.0f);
        EXPECT_TRUE(tire->m_touchedAreas.empty());
    }
}

// A driver that looks down the middle of the road and steers toward it, holding a speed that
// suits the bends ahead.
class ScriptedDriver
{
public:
    int Keys(const Scene& scene)
    {
        const b2Body* chassis = scene.m_raceCar->m_chassis;
        const b2Vec2 middle = chassis->GetWorldCenter();
        // Progress: the nearest point of the middle line a little ahead of the last one.
        double best = 1e9;
        double bestS = m_s;
        for (double s = m_s - 5.0; s < m_s + 30.0; s += 0.5) {
            const double d = (race_track::PointAt(s, 0.0) - middle).LengthSquared();
            if (d < best) {
                best = d;
                bestS = s;
            }
        }
        m_s = bestS;

        const b2Vec2 target = race_track::PointAt(m_s + kLookAhead, 0.0) - middle;
        const float heading = chassis->GetAngle() + 0.5f * race_track::kPi;
        float error = std::atan2(target.y, target.x) - heading;
        while (error > race_track::kPi)
            error -= 2.0f * race_track::kPi;
        while (error < -race_track::kPi)
            error += 2.0f * race_track::kPi;

        int keys = 0;
        if (error > kDeadBand)
            keys |= kControlLeft;
        else if (error < -kDeadBand)
            keys |= kControlRight;

        const float speed = ForwardSpeed(chassis);
        const float limit = SpeedLimit();
        if (speed < limit)
            keys |= kControlUp;
        else if (speed > limit + 5.0f)
            keys |= kControlDown;
        return keys;
    }

    double Progress() const { return m_s; }

private:
    static constexpr double kLookAhead = 14.0;
    static constexpr float kDeadBand = 0.03f;

    // Slow for the tightest bend in the next stretch of road.
    float SpeedLimit() const
    {
        float limit = 45.0f;
        for (double s = m_s; s < m_s + 50.0; s += 5.0) {
            const double turn =
                std::fabs(race_track::PoseAt(s + 1.0).heading - race_track::PoseAt(s).heading);
            if (turn > 1e-6)
                limit = std::fmin(limit, static_cast<float>(std::sqrt(1.0 / turn) * 5.0));
        }
        return limit;
    }

    double m_s = 40.0; // the car starts at the origin, 40 m down the start straight
};

TEST_F(RaceTrackTest, ScriptedDriverLapsTheTrackWithoutLeavingIt)
{
    ScriptedDriver driver;
    const double lap = race_track::LapLength();
    int frames = 0;
    bool crossedWater = false;
    bool touchedWall = false;
    int lastKeys = 0;
    while (driver.Progress() < 40.0 + lap && frames < 60 * 120) {
        const int keys = driver.Keys(*m_scene);
        // Through the scene's own key handlers, as the shell delivers them.
        for (const unsigned char k : {'a', 'd', 'w', 's'}) {
            const int bit = k == 'a'   ? kControlLeft
                            : k == 'd' ? kControlRight
                            : k == 'w' ? kControlUp
                                       : kControlDown;
            if ((keys & bit) && !(lastKeys & bit))
                m_scene->OnKeyDown(k);
            if (!(keys & bit) && (lastKeys & bit))
                m_scene->OnKeyUp(k);
        }
        lastKeys = keys;
        m_scene->m_textLine = 30;
        m_scene->Step(&m_settings);
        ++frames;
        for (const CarTire* tire : m_scene->m_raceCar->m_tires)
            crossedWater = crossedWater || tire->m_drag == 30.0f;
        touchedWall = touchedWall || CarTouchesStatic(*m_scene);
        ASSERT_TRUE(CarOnTrack(*m_scene, m_walls)) << "left the track at " << driver.Progress() << " m";
    }
    EXPECT_GE(driver.Progress(), 40.0 + lap);
    EXPECT_TRUE(crossedWater);
    EXPECT_FALSE(touchedWall);
    std::printf("lap of %.1f m in %d frames: %.2f s at 60 Hz\n", lap, frames, frames / 60.0);
}

} // namespace
