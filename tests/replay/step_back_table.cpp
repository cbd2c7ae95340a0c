// Stepping back and forward through a scene's golden replay, one world step at a time: every
// frame reached is bit for bit the recorded one (the stored hashes and the hash the run kept of
// every frame), also after carrying on from an earlier frame. One process per row, since the
// shell's run and its history are the program's own, once per process.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>
#include <map>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/history/recording.h"
#include "app/run_history.h"
#include "app/history/recording_file.h"
#include "app/history/replay.h"
#include "app/scene_registry.h"
#include "app/scene_input.h"
#include "app/shell_state.h"
#include "app/history/step_back.h"
#include "app/view.h"
#include "framework/test.h"
#include "framework/world_hash.h"
#include "serialization/scene_tables.h"
#include "tests/replay/scene_rows.h"
#include "tests/replay/shell_run.h"

namespace {

// The program's --check passes on `text`, saved at `path` for it and removed after; what it
// printed in `output`.
void ExpectTheProgramAccepts(const std::string& path, const std::string& text, std::string* output)
{
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(text.c_str(), file);
    std::fclose(file);
    int status = -1;
    *output = RunDemoProgram("--check '" + path + "'", &status);
    EXPECT_EQ(status, 0) << *output;
    std::remove(path.c_str());
}

class StepBack : public ::testing::TestWithParam<SceneRow>
{
protected:
    void SetUp() override
    {
        m_path = GoldenReplayPath(GetParam());
        std::string error;
        ASSERT_TRUE(ReadRecordingFile(m_path, &m_golden, &error)) << error;
        for (const RecordedEvent& e : m_golden.events)
            if (e.kind == RecordedKind::Hash)
                m_stored[e.frame] = e.hash;
        ASSERT_TRUE(LoadReplay(m_path, &error)) << error;
        ASSERT_TRUE(PrepareReplayStart(&error)) << error;
        ChooseStartScene();
        BeginRecording();
        ReshapeCallback(windowWidth, windowHeight);
        while (ReplayRunning())
            DisplayCallback();
        ASSERT_EQ(settings.pause, 1) << "a finished replay stays paused";
    }

    // The scene shows its frame as the run had it, and as the golden file stored it.
    void ExpectExact(const char* how)
    {
        const long frame = ShownFrame();
        EXPECT_EQ(ShownWorldHash(), History().hashes[static_cast<size_t>(frame)])
            << how << " to frame " << frame;
        const auto stored = m_stored.find(frame);
        if (stored != m_stored.end() && frame <= m_goldenUpTo) {
            EXPECT_EQ(ShownWorldHash(), stored->second) << how << " to frame " << frame << " (golden)";
        }
    }

    // `presses` of `,`, a paused frame after each: every press goes back, to an exact frame.
    void StepBackFrames(int presses, const char* how)
    {
        for (int i = 0; i < presses; ++i) {
            const long before = ShownFrame();
            StepBackOneFrame();
            ASSERT_LT(ShownFrame(), before) << how;
            ExpectExact(how);
            DisplayCallback();
        }
    }

    // `.` until the newest frame, a paused frame after each: every press goes forward, to an
    // exact frame.
    void StepForwardToTheNewestFrame(const char* how)
    {
        while (SteppingBack()) {
            const long before = ShownFrame();
            StepForwardOneFrame();
            ASSERT_GT(ShownFrame(), before) << how;
            ExpectExact(how);
            DisplayCallback();
        }
    }

    std::string m_path;
    Recording m_golden;
    std::map<long, uint64_t> m_stored;
    // Frames after this one are a new run's, not the golden file's.
    long m_goldenUpTo = kMaxRecordingFrame;
};

TEST_P(StepBack, BackThenForwardIsTheRecordedRun)
{
    const long newest = RecordedFrames();
    ASSERT_EQ(newest, m_golden.endFrame);
    const int32 steps = currentScene->m_stepCount;
    // A paused frame between presses, as in the window: it runs on the scene shown, and the next
    // press builds its frame afresh.
    for (int i = 0; i < 100; ++i) {
        const long before = ShownFrame();
        StepBackOneFrame();
        ASSERT_LT(ShownFrame(), before);
        ASSERT_TRUE(SteppingBack());
        ExpectExact("back");
        DisplayCallback();
    }
    EXPECT_LT(ShownFrame(), newest);
    EXPECT_LE(currentScene->m_stepCount, steps);
    ASSERT_NO_FATAL_FAILURE(StepForwardToTheNewestFrame("forward"));
    // The last press reached the newest frame; the paused frame after it is a new one.
    EXPECT_EQ(ShownFrame(), newest + 1);
    EXPECT_EQ(ShownWorldHash(), History().hashes.back());
}

TEST_P(StepBack, AHeldKeyCrossesManyParkedScenesExactly)
{
    // A held key's repeats come faster than frames: three presses a frame, with the frame's spare
    // time for the parked scenes, back across many of their places, and every frame drawn is the
    // recorded one.
    const long newest = RecordedFrames();
    long drawn = 0;
    while (ShownFrame() > newest - 8 * kStepBackSpacing && ShownFrame() > 1) {
        const long before = ShownFrame();
        for (int press = 0; press < 3; ++press)
            StepBackOneFrame();
        // The next frame builds the frame the repeats asked for, then draws it.
        StepBackFrameBegins();
        // Three world steps back: paused frames are passed over.
        ASSERT_LE(ShownFrame(), before - 3);
        ExpectExact("held back");
        DisplayCallback();
        ++drawn;
    }
    EXPECT_GT(drawn, 50);
    // And forward again in the same way, to the newest frame.
    while (SteppingBack()) {
        const long before = ShownFrame();
        for (int press = 0; press < 3; ++press)
            StepForwardOneFrame();
        StepBackFrameBegins();
        ASSERT_GT(ShownFrame(), before);
        ExpectExact("held forward");
        DisplayCallback();
    }
    EXPECT_EQ(ShownFrame(), newest + 1);
}

TEST_P(StepBack, TheCounterCountsWorldStepsNotPausedFrames)
{
    // Paused frames at the newest frame add frames to the run; past the first, which may still
    // settle the world's contacts, they change nothing and count as no step.
    DisplayCallback();
    const long steps = NewestStep();
    const long frames = RecordedFrames();
    for (int i = 0; i < 30; ++i)
        DisplayCallback();
    ASSERT_EQ(RecordedFrames(), frames + 30);
    ASSERT_EQ(NewestStep(), steps);
    ASSERT_EQ(ShownStep(), steps);
    StepBackOneFrame();
    ASSERT_TRUE(SteppingBack());
    EXPECT_EQ(ShownStep(), steps - 1);
    EXPECT_EQ(NewestStep(), steps);
    DisplayCallback();
    StepBackOneFrame();
    EXPECT_EQ(ShownStep(), steps - 2);
    DisplayCallback();
    StepForwardOneFrame();
    EXPECT_EQ(ShownStep(), steps - 1);
}

TEST_P(StepBack, CarryingOnFromAnEarlierFrameDropsTheFramesAfterIt)
{
    // A bomb drawn from the random source in the frames that are dropped below.
    const long golden = RecordedFrames();
    settings.pause = 0;
    SceneLaunchBomb();
    for (int i = 0; i < 20; ++i)
        DisplayCallback();
    settings.pause = 1;
    DisplayCallback();
    // Sixty presses within one frame, as a held key's repeats queue while a slow rebuild runs: the
    // first acts at once, the others move the frame asked for, which the next frame builds once.
    const long start = ShownFrame();
    StepBackOneFrame();
    const long first = ShownFrame();
    ASSERT_LT(first, start);
    for (int i = 1; i < 60; ++i) {
        StepBackOneFrame();
        ASSERT_EQ(ShownFrame(), first);
    }
    StepBackFrameBegins();
    const long from = ShownFrame();
    ASSERT_LE(from, start - 60);
    ASSERT_LT(from, golden);
    ExpectExact("back");
    m_goldenUpTo = from;
    // Playing on keeps the frames up to the one shown and records the new ones after it; a bomb
    // from above draws from the random source as it stood after that frame.
    settings.pause = 0;
    for (int i = 0; i < 90; ++i) {
        if (i == 30)
            SceneLaunchBomb();
        DisplayCallback();
    }
    EXPECT_FALSE(SteppingBack());
    EXPECT_EQ(RecordedFrames(), from + 90);
    ASSERT_EQ(History().hashes.size(), static_cast<size_t>(from + 91));
    for (long f = 1; f <= from; ++f) {
        if (m_stored.count(f)) {
            EXPECT_EQ(History().hashes[static_cast<size_t>(f)], m_stored[f]) << "kept frame " << f;
        }
    }
    // The new frames are as exact as the old: back through them and forward again.
    settings.pause = 1;
    ASSERT_NO_FATAL_FAILURE(StepBackFrames(40, "back over new frames"));
    ASSERT_NO_FATAL_FAILURE(StepForwardToTheNewestFrame("forward over new frames"));
}

TEST_P(StepBack, ParkedScenesFollowThePlay)
{
    // Spare time between frames has parked scenes near the newest frame; stepping back uses them.
    for (int i = 0; i < 50; ++i)
        MaintainStepBack(0.01);
    EXPECT_GT(ParkedScenes(), 0);
    EXPECT_LE(ParkedScenes(), kStepBackLevels);
}

TEST_P(StepBack, ASavedStretchOfTheRunChecksFromTheStart)
{
    // The last 600 frames in view: the input from the start stays, the hashes before them go.
    const std::string text = RecordingSoFar(600);
    Recording cut;
    std::string error;
    ASSERT_TRUE(ParseRecording(text, "cut", &cut, &error)) << error;
    EXPECT_EQ(cut.shownFrom, m_golden.endFrame - 600);
    for (const RecordedEvent& e : cut.events) {
        if (e.kind == RecordedKind::Hash) {
            EXPECT_GT(e.frame, cut.shownFrom);
        }
    }
    // The process id keeps two suites run at once (a sanitizer build beside) off each other's file.
    const std::string path =
        ::testing::TempDir() + "/cut-" + GetParam().stem + "-" + std::to_string(::getpid()) + ".rec";
    // The program re-simulates the frames before the stretch out of sight and checks the rest.
    std::string output;
    ASSERT_NO_FATAL_FAILURE(ExpectTheProgramAccepts(path, text, &output));
    EXPECT_NE(output.find("every stored hash matches (1500 frames, 60 hashes)"), std::string::npos) << output;
}

TEST_P(StepBack, AnInspectorEditIsPartOfTheRun)
{
    // The panel's edits of the first dynamic body: a push upwards and a new mass, while playing.
    int index = 0;
    const b2Body* body = currentScene->m_world->GetBodyList();
    for (; body && body->GetType() != b2_dynamicBody; body = body->GetNext())
        ++index;
    ASSERT_NE(body, nullptr);
    const long before = RecordedFrames();
    settings.pause = 0;
    DisplayCallback();
    for (const auto& [field, value] : {std::pair{"velocity-y", 12.5f}, {"mass", 3.0f}}) {
        RecordedEvent edit;
        edit.kind = RecordedKind::Edit;
        edit.body = index;
        edit.code = EditableMemberNamed(field);
        edit.x = value;
        SceneEdit(edit);
    }
    for (int i = 0; i < 40; ++i)
        DisplayCallback();
    settings.pause = 1;
    DisplayCallback();
    m_goldenUpTo = before;
    // Stepping back over the edits and forward again rebuilds them too.
    ASSERT_NO_FATAL_FAILURE(StepBackFrames(45, "back over the edits"));
    EXPECT_LT(ShownFrame(), before + 2);
    ASSERT_NO_FATAL_FAILURE(StepForwardToTheNewestFrame("forward over the edits"));
    // And the recording of the run checks, the edits on the frames that follow them.
    const std::string text = RecordingSoFar();
    EXPECT_NE(text.find(" edit " + std::to_string(index) + " -1 velocity-y 12.5\n"), std::string::npos);
    std::string output;
    ASSERT_NO_FATAL_FAILURE(
        ExpectTheProgramAccepts(::testing::TempDir() + "/edited-" + GetParam().stem + ".rec", text, &output));
}

TEST_P(StepBack, InputDuringAFrameIsRecordedAfterThatFramesHash)
{
    // Input that comes after a frame's step (the panel's, inside the frame) belongs to the next
    // frame; a recording holds its events in the order of their frames, so it lands after the
    // hash of the frame it came in.
    settings.pause = 0;
    while ((RecordedFrames() + 1) % kDefaultHashInterval != 0)
        DisplayCallback();
    BeginHistoryFrame();
    RecordedEvent key;
    key.kind = RecordedKind::KeyDown;
    key.code = 'w';
    RecordSceneInput(key);
    EndHistoryFrame();
    Recording run;
    std::string error;
    ASSERT_TRUE(ParseRecording(RecordingSoFar(), "run", &run, &error)) << error;
    DisplayCallback();
    ASSERT_TRUE(ParseRecording(RecordingSoFar(), "run", &run, &error)) << error;
    // The press is in the frame after the one it came in.
    long pressed = -1;
    for (const RecordedEvent& e : run.events)
        if (e.kind == RecordedKind::KeyDown && e.code == 'w')
            pressed = e.frame;
    EXPECT_EQ(pressed, RecordedFrames());
}

INSTANTIATE_TEST_SUITE_P(EveryScene, StepBack, ::testing::ValuesIn(SceneRows()), SceneRowName);

} // namespace
