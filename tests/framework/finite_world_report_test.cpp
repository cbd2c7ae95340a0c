// With DEMO_CHECK_FINITE set, the first input event that finds a body no longer finite says so on
// standard output, once, for the random-input tests to see. A program of its own: the switch is read
// once, at the first event.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>

#include "app/frame_loop.h"
#include "app/input.h"
#include "app/shell_state.h"
#include "framework/test.h"

namespace {

TEST(FiniteWorldReport, TheFirstEventAfterABodyWentNonFiniteSaysSoOnce)
{
    setenv("DEMO_CHECK_FINITE", "1", 1);
    ChooseStartScene();
    testing::internal::CaptureStdout();
    KeyboardUpCallback('k', 0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    b2Body* body = currentScene->m_world->CreateBody(&bd);
    body->SetLinearVelocity(b2Vec2(std::numeric_limits<float>::quiet_NaN(), 0.0f));
    testing::internal::CaptureStdout();
    KeyboardUpCallback('k', 0, 0);
    MouseWheelCallback(0, 1, 10, 10);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Non-finite world in \"" + std::string(currentEntry->name) + "\": body "), 0u) << out;
    EXPECT_EQ(out.find('\n'), out.size() - 1) << "reported more than once: " << out;

    // A fresh scene is finite again: nothing to report.
    RecreateScene();
    testing::internal::CaptureStdout();
    KeyboardUpCallback('k', 0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

} // namespace
