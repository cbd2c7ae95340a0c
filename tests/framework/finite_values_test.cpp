// The finite rule: pointer positions, drags, bombs and keys that multiply without limit stop at the
// last value the engine can use, so no input makes any scene's world non-finite.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "app/input.h"
#include "app/scene_registry.h"
#include "app/shell_state.h"
#include "app/view.h"
#include "engine/world_health.h"
#include "framework/finite_values.h"
#include "framework/test.h"

namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Values no pointer position may carry into the engine.
const b2Vec2 kUnusable[] = {{kNaN, 0.0f},    {0.0f, kNaN},    {kInf, 20.0f},   {-kInf, -kInf},
                            {FLT_MAX, 1.0f}, {3.0e15f, 0.0f}, {0.0f, -1.0e30f}};

TEST(FiniteValues, UsableMeansWithinTheLimit)
{
    const struct
    {
        float value;
        bool usable;
    } cases[] = {{0.0f, true},     {-20.0f, true},   {kFiniteLimit, true}, {-kFiniteLimit, true},
                 {1.5e15f, false}, {FLT_MAX, false}, {kInf, false},        {-kInf, false},
                 {kNaN, false},    {FLT_MIN, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsUsable(c.value), c.usable) << c.value;
        EXPECT_EQ(IsUsable(b2Vec2(c.value, 1.0f)), c.usable) << c.value;
        EXPECT_EQ(IsUsable(b2Vec2(1.0f, c.value)), c.usable) << c.value;
    }
}

TEST(FiniteValues, AProductStopsAtItsLastUsableValueAndCanBeTurnedBack)
{
    float speed = 50.0f;
    float last = speed;
    int grew = 0;
    for (int i = 0; i < 5000; ++i) {
        speed = FiniteProduct(speed, 1.02f);
        ASSERT_TRUE(IsUsable(speed));
        if (speed > last)
            ++grew;
        last = speed;
    }
    // It grew as long as it could, and stopped within one step of the limit.
    EXPECT_GT(grew, 1500);
    EXPECT_GT(speed * 1.02f, kFiniteLimit);
    EXPECT_EQ(FiniteProduct(speed, 0.98f), speed * 0.98f);
    EXPECT_EQ(FiniteProduct(3.0f, kInf), 3.0f);
}

TEST(FiniteValues, PositionsStopWhereTheyWere)
{
    const b2Vec2 last(1.0f, 2.0f);
    for (const b2Vec2& p : kUnusable) {
        const b2Vec2 kept = FiniteOr(p, last);
        EXPECT_EQ(kept.x, last.x);
        EXPECT_EQ(kept.y, last.y);
    }
    const b2Vec2 next = FiniteOr(b2Vec2(-3.0f, 4.0f), last);
    EXPECT_EQ(next.x, -3.0f);
    EXPECT_EQ(next.y, 4.0f);
}

TEST(FiniteValues, AVelocityIsShortenedAlongItsDirection)
{
    const struct
    {
        float factor;
        b2Vec2 v;
    } cases[] = {{30.0f, {1.0e15f, 1.0e15f}},
                 {30.0f, {-FLT_MAX, 0.5f * FLT_MAX}},
                 {-2.0f, {3.0e14f, -4.0e14f}},
                 {1.0f, {0.0f, 2.0e15f}},
                 {1.0e30f, {1.0f, 1.0f}}};
    for (const auto& c : cases) {
        const b2Vec2 v = FiniteScaled(c.factor, c.v);
        EXPECT_TRUE(IsUsable(v));
        // As long as the limit, in the direction of factor × v.
        EXPECT_NEAR(v.Length() / kFiniteLimit, 1.0f, 1e-5f);
        const float sx = c.factor * (c.v.x / FLT_MAX), sy = c.factor * (c.v.y / FLT_MAX);
        EXPECT_NEAR(std::atan2(v.y, v.x), std::atan2(sy, sx), 1e-5f);
    }
    const b2Vec2 small = FiniteScaled(30.0f, b2Vec2(1.0f, -2.0f));
    EXPECT_EQ(small.x, 30.0f);
    EXPECT_EQ(small.y, -60.0f);
    for (const b2Vec2& v : {b2Vec2(kNaN, 1.0f), b2Vec2(kInf, 0.0f)}) {
        const b2Vec2 none = FiniteScaled(30.0f, v);
        EXPECT_EQ(none.x, 0.0f);
        EXPECT_EQ(none.y, 0.0f);
    }
}

// Every scene of the registry, driven through the base's mouse operations.
class SceneInputTest : public testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        m_scene.reset(sceneRegistry[GetParam()].factory());
        m_settings.hz = 60.0f;
    }

    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            m_scene->m_textLine = 30;
            m_scene->Step(&m_settings);
            const NonFiniteBody broken = FindNonFiniteBody(*m_scene->m_world);
            ASSERT_EQ(broken.body, nullptr) << "body " << broken.index << " after frame " << i;
        }
    }

    b2Body* SomeDynamicBody() const
    {
        for (b2Body* b = m_scene->m_world->GetBodyList(); b; b = b->GetNext())
            if (b->GetType() == b2_dynamicBody && b->GetFixtureList() != nullptr)
                return b;
        return nullptr;
    }

    std::unique_ptr<::Test> m_scene;
    Settings m_settings;
};

TEST_P(SceneInputTest, ADragTowardUnusablePointsHoldsAtTheLastUsableOne)
{
    b2Body* body = SomeDynamicBody();
    ASSERT_NE(body, nullptr);
    const b2Vec2 grab = body->GetWorldCenter();
    // A point of a shape, so that the press picks it.
    b2Vec2 onShape = grab;
    if (!body->GetFixtureList()->TestPoint(onShape))
        onShape = body->GetPosition();
    m_scene->OnMouseDown(onShape);
    const b2Vec2 inView(onShape.x + 3.0f, onShape.y + 2.0f);
    m_scene->OnMouseMove(inView);
    for (const b2Vec2& p : kUnusable) {
        m_scene->OnMouseMove(p);
        EXPECT_EQ(m_scene->m_mouseWorld.x, inView.x);
        EXPECT_EQ(m_scene->m_mouseWorld.y, inView.y);
        if (m_scene->m_mouseJoint) {
            EXPECT_EQ(m_scene->m_mouseJoint->GetTarget().x, inView.x);
            EXPECT_EQ(m_scene->m_mouseJoint->GetTarget().y, inView.y);
        }
        Run(5);
    }
    // A press at an unusable point acts where the pointer last was.
    m_scene->OnMouseUp(kUnusable[0]);
    m_scene->OnMouseDown(kUnusable[2]);
    EXPECT_EQ(m_scene->m_mouseWorld.x, inView.x);
    m_scene->OnMouseUp(kUnusable[3]);
    Run(30);
}

TEST_P(SceneInputTest, BombsFromUnusableDragsStayFinite)
{
    const b2Vec2 spawn(2.0f, 25.0f);
    for (const b2Vec2& release : kUnusable) {
        m_scene->OnShiftMouseDown(spawn);
        m_scene->OnMouseUp(release);
        ASSERT_NE(m_scene->m_bomb, nullptr);
        EXPECT_TRUE(IsUsable(m_scene->m_bomb->GetPosition()));
        EXPECT_TRUE(IsUsable(m_scene->m_bomb->GetLinearVelocity()));
        Run(3);
    }
    // The longest drag the rule lets through: from one end of the usable range to the other.
    m_scene->OnShiftMouseDown(b2Vec2(kFiniteLimit, kFiniteLimit));
    m_scene->OnMouseUp(b2Vec2(-kFiniteLimit, -kFiniteLimit));
    ASSERT_NE(m_scene->m_bomb, nullptr);
    EXPECT_TRUE(IsUsable(m_scene->m_bomb->GetLinearVelocity()));
    EXPECT_NEAR(m_scene->m_bomb->GetLinearVelocity().Length(), kFiniteLimit, 1e-3f * kFiniteLimit);
    Run(30);

    // A spawn at an unusable point starts where the pointer last was.
    m_scene->OnShiftMouseDown(spawn);
    m_scene->OnMouseUp(spawn);
    m_scene->OnShiftMouseDown(kUnusable[4]);
    EXPECT_EQ(m_scene->m_bombSpawnPoint.x, spawn.x);
    m_scene->OnMouseUp(b2Vec2(spawn.x + 1.0f, spawn.y));
    Run(10);
}

TEST_P(SceneInputTest, ThroughTheShellAfterTheWheelWentFarOutDragsAndBombsStayFinite)
{
    // The shell's own callbacks, with the scene as the running one.
    ::Test* const previous = currentScene;
    currentScene = m_scene.get();
    viewZoom = 1.0f;
    settings.viewCenter.Set(0.0f, 20.0f);
    ReshapeCallback(640, 480);

    // Grab a body at the default view (9.6 pixels per metre about (0, 20)), then turn the wheel far
    // out while the button is down and drag across the view and beyond the window.
    const b2Vec2 grab = SomeDynamicBody()->GetPosition();
    const int gx = b2Clamp(static_cast<int>(220.0f + 9.6f * grab.x), 0, 439);
    const int gy = b2Clamp(static_cast<int>(240.0f - 9.6f * (grab.y - 20.0f)), 0, 479);
    MouseCallback(GLUT_LEFT_BUTTON, GLUT_DOWN, gx, gy);
    for (int i = 0; i < 2000; ++i)
        MouseWheelCallback(0, -1, gx, gy);
    for (const auto& p :
         {std::make_pair(430, 10), std::make_pair(32000, -32000), std::make_pair(-32000, 479)}) {
        MotionCallback(p.first, p.second);
        EXPECT_TRUE(IsUsable(m_scene->m_mouseWorld));
        Run(20);
    }
    MouseCallback(GLUT_LEFT_BUTTON, GLUT_UP, -32000, 479);

    // A bomb pulled from corner to corner of the far view, and from a corner to far outside it.
    for (const auto& release : {std::make_pair(10, 470), std::make_pair(32000, 32000)}) {
        m_scene->OnShiftMouseDown(ScreenToWorld(430, 10));
        MotionCallback(release.first, release.second);
        MouseCallback(GLUT_LEFT_BUTTON, GLUT_UP, release.first, release.second);
        ASSERT_NE(m_scene->m_bomb, nullptr);
        EXPECT_TRUE(IsUsable(m_scene->m_bomb->GetLinearVelocity()));
        Run(30);
    }

    currentScene = previous;
    viewZoom = 1.0f;
    ReshapeCallback(640, 480);
}

INSTANTIATE_TEST_SUITE_P(EveryScene, SceneInputTest,
                         testing::Range(0,
                                        [] {
                                            int n = 0;
                                            while (sceneRegistry[n].factory)
                                                ++n;
                                            return n;
                                        }()),
                         [](const testing::TestParamInfo<int>& info) {
                             std::string name = sceneRegistry[info.param].name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// Keys that multiply a launch speed "without limit": held for thousands of presses, then fired.
class LaunchSpeedTest : public testing::TestWithParam<const char*>
{
};

TEST_P(LaunchSpeedTest, FiveThousandPressesOfAThenAShotLeaveTheWorldFinite)
{
    const TestEntry* entry = sceneRegistry;
    while (entry->factory && std::strcmp(entry->name, GetParam()) != 0)
        ++entry;
    ASSERT_NE(entry->factory, nullptr) << GetParam();
    std::unique_ptr<::Test> scene(entry->factory());
    Settings settings;
    for (int i = 0; i < 5000; ++i)
        scene->OnKeyDown('a');
    scene->OnKeyDown('q');
    for (int i = 0; i < 240; ++i) {
        scene->m_textLine = 30;
        scene->Step(&settings);
        const NonFiniteBody broken = FindNonFiniteBody(*scene->m_world);
        ASSERT_EQ(broken.body, nullptr) << "body " << broken.index << " after frame " << i;
        if (i == 120)
            scene->OnKeyDown('q');
    }
    // And the speed comes back down with s.
    for (int i = 0; i < 5000; ++i)
        scene->OnKeyDown('s');
    scene->OnKeyDown('q');
    for (int i = 0; i < 60; ++i) {
        scene->m_textLine = 30;
        scene->Step(&settings);
        ASSERT_EQ(FindNonFiniteBody(*scene->m_world).body, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(SpeedKeys, LaunchSpeedTest, testing::Values("Sticky projectiles", "Trajectories"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param[0] == 'S' ? "StickyProjectiles" : "Trajectories");
                         });

} // namespace
