// The base step: time step from the rate, pause and single step, the step counter,
// the profile bookkeeping and the text lines it draws.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "framework/test.h"
#include "tests/gl_frame.h"

namespace {

// Kept positive as a magnitude, so the expectations below subtract it. It has to equal the
// downward gravity of the world the base class sets up.
constexpr float kGravity = 10.0f;
constexpr float kStartHeight = 20.0f;

// A scene with one free body, optionally writing a help line before the base step.
class FallingScene : public Test
{
public:
    // There is no ground or second body, so the box falls freely and its motion can be worked out
    // by hand. SetAsBox takes half sizes, which makes it one unit wide and high.
    FallingScene()
    {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position.Set(0.0f, kStartHeight);
        m_body = m_world->CreateBody(&bd);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        m_body->CreateFixture(&box, 1.0f);
    }

    // The help line must be drawn and m_textLine moved on before the base step, which continues
    // from there. Starting at 30, the help sits at 30 and the first base line at 45.
    void Step(Settings* settings) override
    {
        if (m_helpLine) {
            m_debugDraw.DrawString(5, m_textLine, "scene help");
            m_textLine += 15;
        }
        Test::Step(settings);
    }

    // The world owns the body; this pointer is only for reading its state and is valid as long as
    // the scene lives.
    b2Body* m_body;
    bool m_helpLine = false;
};

// Settings that draw nothing but text, so the frame holds only the lines under test.
Settings TextOnlySettings()
{
    // Everything else keeps its default, so the tests rely on the default rate and on statistics
    // and profile being off unless they turn them on.
    Settings s;
    s.drawShapes = 0;
    s.drawJoints = 0;
    return s;
}

// Counts pixels, not bytes: the three colour bytes are joined into one yes or no, so a pixel that
// differs in two channels adds 1. Both frames must have the same size, a multiple of three bytes.
int DifferentPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    int n = 0;
    for (size_t i = 0; i < a.size(); i += 3)
        n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return n;
}

// Draws the expected lines at x = 5 from row 30, 15 pixels apart, on a clean frame.
std::vector<unsigned char> ExpectedFrame(const std::vector<std::string>& lines)
{
    BeginTestFrame();
    DebugDraw writer;
    int row = 30;
    for (const std::string& line : lines) {
        // Passing the line through "%s" keeps a percent sign in it from being read as a format.
        writer.DrawString(5, row, "%s", line.c_str());
        row += 15;
    }
    return ReadTestFrame();
}

// Draws one step of the scene into a fresh frame. The text row is set back to 30 each time because
// a step moves it down, and ExpectedFrame starts at the same row. Afterwards m_textLine still
// shows how far the step got.
std::vector<unsigned char> SceneFrame(Test& scene, Settings& settings)
{
    BeginTestFrame();
    scene.m_textLine = 30;
    scene.Step(&settings);
    return ReadTestFrame();
}

// Pointers to members let the tests sum and compare the times in a loop. The order does not matter
// here, unlike in ProfileLines.
float b2Profile::*const kProfileFields[] = {
    &b2Profile::step,          &b2Profile::collide,       &b2Profile::solve,      &b2Profile::solveInit,
    &b2Profile::solveVelocity, &b2Profile::solvePosition, &b2Profile::broadphase, &b2Profile::solveTOI};

// The rows must follow the order in which the base step draws them, with solveTOI before
// broad-phase, and the format must match to the space, since the result is compared pixel by
// pixel. A step of 0.1 with average 0 and maximum 0.1 ends in " 0.10 [  0.00] (  0.10)".
std::vector<std::string> ProfileLines(const b2Profile& p, const b2Profile& average, const b2Profile& max)
{
    const struct
    {
        const char* label;
        float b2Profile::*field;
    } rows[] = {
        {"step", &b2Profile::step},
        {"collide", &b2Profile::collide},
        {"solve", &b2Profile::solve},
        {"solve init", &b2Profile::solveInit},
        {"solve velocity", &b2Profile::solveVelocity},
        {"solve position", &b2Profile::solvePosition},
        {"solveTOI", &b2Profile::solveTOI},
        {"broad-phase", &b2Profile::broadphase},
    };
    std::vector<std::string> lines;
    for (const auto& row : rows) {
        char text[160];
        snprintf(text, sizeof(text), "%s [ave] (max) = %5.2f [%6.2f] (%6.2f)", row.label, p.*row.field,
                 average.*row.field, max.*row.field);
        lines.push_back(text);
    }
    return lines;
}

// Reads the world as it is now, so call it after the step whose lines are being checked and before
// the next one.
std::vector<std::string> StatisticsLines(b2World* world)
{
    char first[160], second[160];
    snprintf(first, sizeof(first), "bodies/contacts/joints = %d/%d/%d", world->GetBodyCount(),
             world->GetContactCount(), world->GetJointCount());
    snprintf(second, sizeof(second), "proxies/height/balance/quality = %d/%d/%d/%g", world->GetProxyCount(),
             world->GetTreeHeight(), world->GetTreeBalance(), world->GetTreeQuality());
    return {first, second};
}

// A negative rate must not run the world backwards, nor may zero lead to a division. The
// comparisons are exact because a body at rest that gets no time does not change at all.
TEST(BaseStep, NonPositiveRateStepsWithZeroTime)
{
    for (float hz : {0.0f, -30.0f}) {
        SCOPED_TRACE(hz);
        FallingScene scene;
        Settings settings = TextOnlySettings();
        settings.hz = hz;
        for (int i = 0; i < 10; ++i)
            scene.Step(&settings);
        EXPECT_EQ(scene.m_body->GetPosition(), b2Vec2(0.0f, kStartHeight));
        EXPECT_EQ(scene.m_body->GetLinearVelocity(), b2Vec2_zero);
        EXPECT_EQ(scene.m_stepCount, 0);
    }
}

// At 60 Hz the speed becomes -0.16667 and the height 20 - 10/3600 = 19.99722. Updating the
// position with the old speed would leave it at 20, which is off by 0.0028 and far outside the
// tolerance. Even at 200 Hz the drop of 0.00025 is 25 times the tolerance.
TEST(BaseStep, OneFrameIsOneStepOfOneOverHz)
{
    // Semi-implicit Euler from rest: v = -g h, y = y0 - g h^2.
    for (float hz : {60.0f, 30.0f, 200.0f}) {
        SCOPED_TRACE(hz);
        FallingScene scene;
        Settings settings = TextOnlySettings();
        settings.hz = hz;
        scene.Step(&settings);
        const float h = 1.0f / hz;
        EXPECT_NEAR(scene.m_body->GetLinearVelocity().y, -kGravity * h, 1e-5f);
        EXPECT_NEAR(scene.m_body->GetPosition().y, kStartHeight - kGravity * h * h, 1e-5f);
        EXPECT_EQ(scene.m_stepCount, 1);
    }
}

TEST(BaseStep, PauseHoldsTheWorldAndSingleStepAdvancesOnce)
{
    FallingScene scene;
    Settings settings = TextOnlySettings();
    settings.pause = 1;
    for (int i = 0; i < 5; ++i)
        scene.Step(&settings);
    EXPECT_EQ(scene.m_body->GetPosition(), b2Vec2(0.0f, kStartHeight));
    EXPECT_EQ(scene.m_stepCount, 0);

    settings.singleStep = 1;
    scene.Step(&settings);
    // The settings leave hz alone, so this counts on a default rate of 60.
    const float h = 1.0f / 60.0f;
    EXPECT_NEAR(scene.m_body->GetPosition().y, kStartHeight - kGravity * h * h, 1e-5f);
    EXPECT_EQ(scene.m_stepCount, 1);
    // The step uses up the single-step request by clearing it in the caller's settings, while
    // pause stays set. Without the clearing, each of the five frames below would advance the
    // world.
    EXPECT_EQ(settings.singleStep, 0);
    EXPECT_EQ(settings.pause, 1);

    // Still paused afterwards.
    const b2Vec2 held = scene.m_body->GetPosition();
    for (int i = 0; i < 5; ++i)
        scene.Step(&settings);
    EXPECT_EQ(scene.m_body->GetPosition(), held);
    EXPECT_EQ(scene.m_stepCount, 1);
}

// The last column says whether the frame should count. Over the seven frames the expected total
// runs 1, 1, 2, 2, 2, 3, 3, so a pause, a zero rate and a negative rate each leave it alone, while
// a single step during a pause adds one.
TEST(BaseStep, StepCountCountsOnlyPositiveSteps)
{
    FallingScene scene;
    Settings settings = TextOnlySettings();
    const struct
    {
        float hz;
        int pause;
        int singleStep;
        int counts;
    } frames[] = {
        {60, 0, 0, 1}, {60, 1, 0, 0}, {60, 1, 1, 1}, {0, 0, 0, 0},
        {-5, 0, 0, 0}, {30, 0, 0, 1}, {60, 1, 0, 0},
    };
    int expected = 0;
    for (const auto& frame : frames) {
        settings.hz = frame.hz;
        settings.pause = frame.pause;
        settings.singleStep = frame.singleStep;
        scene.Step(&settings);
        expected += frame.counts;
        EXPECT_EQ(scene.m_stepCount, expected);
    }
}

// Keeps its own sum and maximum beside the scene's. The world holds only the latest step's times,
// so they must be read after every frame, paused or not. Adding them in the same order keeps the
// float rounding alike.
TEST(BaseStep, ProfileMaxAndSumIncludePausedFrames)
{
    FallingScene scene;
    Settings settings = TextOnlySettings();
    b2Profile sum{}, max{};
    for (int frame = 0; frame < 40; ++frame) {
        settings.pause = (frame / 5) % 2; // alternating runs of running and paused frames
        scene.Step(&settings);
        const b2Profile& p = scene.m_world->GetProfile();
        for (float b2Profile::*field : kProfileFields) {
            sum.*field += p.*field;
            max.*field = b2Max(max.*field, p.*field);
        }
    }
    // Frames 0 to 4 run, 5 to 9 pause and so on, so four of the eight runs advance the world: 4 *
    // 5 = 20.
    EXPECT_EQ(scene.m_stepCount, 20);
    for (float b2Profile::*field : kProfileFields) {
        EXPECT_FLOAT_EQ(scene.m_totalProfile.*field, sum.*field);
        EXPECT_FLOAT_EQ(scene.m_maxProfile.*field, max.*field);
    }
    // Paused frames still take time to collide, so they did add to the sum.
    EXPECT_GT(sum.step, 0.0f);
}

TEST(BaseStep, TextLinesComeInOrderFifteenPixelsApart)
{
    // Paused from the start: the averages print as zero before the first positive step.
    FallingScene scene;
    scene.m_helpLine = true;
    Settings settings = TextOnlySettings();
    settings.pause = 1;
    settings.drawStatistics = 1;
    settings.drawProfile = 1;

    const std::vector<unsigned char> drawn = SceneFrame(scene, settings);
    // Twelve lines: one of help, one for the pause, two of statistics and eight of profile. The
    // next free row is therefore 30 + 180 = 210.
    EXPECT_EQ(scene.m_textLine, 30 + 12 * 15);

    std::vector<std::string> lines = {"scene help", "****PAUSED****"};
    for (const std::string& line : StatisticsLines(scene.m_world))
        lines.push_back(line);
    const b2Profile zero{};
    // After a single frame the maximum is that frame's own time, so the same profile serves as
    // both current value and maximum.
    for (const std::string& line :
         ProfileLines(scene.m_world->GetProfile(), zero, scene.m_world->GetProfile()))
        lines.push_back(line);
    const std::vector<unsigned char> expected = ExpectedFrame(lines);

    // Two blank frames would also be equal, so this makes sure that there is text to compare.
    EXPECT_GT(LitPixels(expected), 2000);
    EXPECT_EQ(DifferentPixels(drawn, expected), 0);
}

TEST(BaseStep, ProfileLinesShowTheAverageOverPositiveSteps)
{
    FallingScene scene;
    Settings settings = TextOnlySettings();
    settings.drawProfile = 1;
    b2Profile sum{}, max{};
    int positive = 0;
    for (int frame = 0; frame < 12; ++frame) {
        // Frames 0, 3, 6 and 9 are paused, which covers both a pause before the first positive
        // step and pauses between later ones.
        settings.pause = frame % 3 == 0;
        positive += settings.pause ? 0 : 1;
        const std::vector<unsigned char> drawn = SceneFrame(scene, settings);
        const b2Profile p = scene.m_world->GetProfile();
        b2Profile average{};
        for (float b2Profile::*field : kProfileFields) {
            sum.*field += p.*field;
            max.*field = b2Max(max.*field, p.*field);
            // The sum takes in paused frames but the divisor counts only positive steps. In frame
            // 1 the times of frames 0 and 1 are divided by 1, and in frame 3 those of four frames
            // by 2. In frame 0 the average stays zero, which avoids dividing by zero.
            if (positive > 0)
                average.*field = (1.0f / positive) * sum.*field;
        }
        std::vector<std::string> lines;
        if (settings.pause)
            lines.push_back("****PAUSED****");
        for (const std::string& line : ProfileLines(p, average, max))
            lines.push_back(line);
        const std::vector<unsigned char> expected = ExpectedFrame(lines);
        EXPECT_EQ(DifferentPixels(drawn, expected), 0) << "frame " << frame;
    }
}

// The unchanged text row shows that no line was even reserved, which an empty frame alone would
// not prove.
TEST(BaseStep, NoTextWhenRunningWithoutStatisticsOrProfile)
{
    FallingScene scene;
    Settings settings = TextOnlySettings();
    const std::vector<unsigned char> drawn = SceneFrame(scene, settings);
    EXPECT_EQ(LitPixels(drawn), 0);
    EXPECT_EQ(scene.m_textLine, 30);
}

TEST(DrawString, LongTextIsCutToTheBuffer)
{
    // Far longer than the buffer: drawn without overrun (the sanitizer build checks),
    // and the visible start equals the same text cut short.
    const std::string longText(5000, 'W');
    BeginTestFrame();
    DebugDraw writer;
    writer.DrawString(5, 30, "%s", longText.c_str());
    const std::vector<unsigned char> drawn = ReadTestFrame();
    // The frames can match only if nothing beyond the hundredth letter is visible, so the check
    // depends on the width of the test frame.
    const std::vector<unsigned char> expected = ExpectedFrame({longText.substr(0, 100)});
    EXPECT_GT(LitPixels(drawn), 1000);
    EXPECT_EQ(DifferentPixels(drawn, expected), 0);
}

} // namespace
