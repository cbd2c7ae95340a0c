// The guard after every step: a world whose body went non-finite is stopped and named in the
// window's messages, the shell keeps responding, and nothing thrown leaves a callback.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "app/callback_guard.h"
#include "app/frame_loop.h"
#include "app/input.h"
#include "app/shell_state.h"
#include "app/view.h"
#include "framework/test.h"
#include "framework/user_messages.h"

namespace {

constexpr unsigned char kReturn = 13;
// The ball's velocity turns non-finite before this step; the guard reports the step after it.
constexpr int kBreakBeforeStep = 2;

// A ball the view follows; before step 3 its velocity becomes NaN.
class BreakingScene : public Test
{
public:
    BreakingScene()
    {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position.Set(0.0f, 10.0f);
        m_ball = m_world->CreateBody(&bd);
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        m_ball->CreateFixture(&circle, 1.0f);
        m_bodyNames[m_ball] = "ball";
        // Created last, so first in the body list: the ball is body 1.
        bd.position.Set(5.0f, 10.0f);
        m_world->CreateBody(&bd)->CreateFixture(&circle, 1.0f);
    }

    void Step(Settings* settings) override
    {
        ++m_sceneSteps;
        if (m_stepCount == kBreakBeforeStep)
            m_ball->SetLinearVelocity(b2Vec2(std::nanf(""), 0.0f));
        Test::Step(settings);
        settings->viewCenter = m_ball->GetPosition();
    }

    b2Body* m_ball;
    int m_sceneSteps = 0;
};

bool HasMessage(const std::string& part)
{
    for (const UserMessage& message : UserMessages()) {
        if (message.text.find(part) != std::string::npos)
            return true;
    }
    return false;
}

Test* ThrowingFactory()
{
    throw std::runtime_error("basic_filebuf::underflow error reading the file: Is a directory");
}

class WorldGuardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (currentEntry == nullptr)
            ChooseStartScene();
        delete currentScene;
        currentScene = m_scene = new BreakingScene;
        sceneIndex = sceneSelection = 0;
        currentEntry = sceneRegistry;
        settings = Settings();
        DismissUserMessages();
        ReshapeCallback(640, 480);
    }

    BreakingScene* m_scene;
};

TEST_F(WorldGuardTest, NonFiniteBodyStopsTheWorldAndIsNamedWithItsStep)
{
    for (int frame = 0; frame < 2; ++frame)
        DisplayCallback();
    EXPECT_FALSE(m_scene->IsStopped());
    EXPECT_TRUE(UserMessages().empty());

    DisplayCallback();
    ASSERT_TRUE(m_scene->IsStopped());
    EXPECT_TRUE(HasMessage("after step 3, body 1 \"ball\" is no longer finite")) << UserMessages()[0].text;

    // Later frames neither step the world nor call the scene's step; the view stays where it was.
    const int sceneSteps = m_scene->m_sceneSteps;
    for (int frame = 0; frame < 5; ++frame)
        DisplayCallback();
    EXPECT_EQ(m_scene->m_sceneSteps, sceneSteps);
    EXPECT_EQ(m_scene->m_stepCount, 3);
    EXPECT_TRUE(std::isfinite(settings.viewCenter.x) && std::isfinite(settings.viewCenter.y));
}

TEST_F(WorldGuardTest, StoppedSceneTakesNoSceneInputButTheShellStillResponds)
{
    for (int frame = 0; frame < 3; ++frame)
        DisplayCallback();
    ASSERT_TRUE(m_scene->IsStopped());
    const int bodies = m_scene->m_world->GetBodyCount();
    KeyboardCallback(' ', 0, 0);
    MouseCallback(GLUT_LEFT_BUTTON, GLUT_DOWN, 100, 100);
    MouseCallback(GLUT_LEFT_BUTTON, GLUT_UP, 100, 100);
    EXPECT_EQ(m_scene->m_world->GetBodyCount(), bodies);
    EXPECT_EQ(m_scene->m_mouseJoint, nullptr);

    // r builds the scene anew: running, and the stopped scene's message is gone.
    KeyboardCallback('r', 0, 0);
    ASSERT_NE(currentScene, nullptr);
    EXPECT_FALSE(currentScene->IsStopped());
    EXPECT_FALSE(HasMessage("no longer finite"));
    DisplayCallback();
    EXPECT_EQ(currentScene->m_stepCount, 1);
}

TEST_F(WorldGuardTest, ReturnDismissesTheMessages)
{
    ShowUserMessage("racetrack.json: could not be read");
    KeyboardCallback(kReturn, 0, 0);
    EXPECT_TRUE(UserMessages().empty());
}

TEST_F(WorldGuardTest, ThrowingSceneFactoryLeavesTheFirstSceneRunningAndSaysWhy)
{
    TestEntry throwing = {"Throwing", ThrowingFactory, "throws"};
    currentEntry = &throwing;
    GuardedCallback<KeyboardCallback>::Call('r', 0, 0);
    ASSERT_NE(currentScene, nullptr);
    EXPECT_EQ(currentEntry, sceneRegistry);
    EXPECT_EQ(sceneIndex, 0);
    EXPECT_TRUE(HasMessage("Is a directory"));
    GuardedCallback<DisplayCallback>::Call();
    EXPECT_EQ(currentScene->m_stepCount, 1);
}

} // namespace
