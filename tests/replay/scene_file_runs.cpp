// A run of the scene file's row whose file changes under it: restarts that read it again,
// switches back to it, the panel loading another file, a file gone and a file that does not
// load. The recording holds every document the row was built from, so that the run checks to
// every hash with the files gone, and stepping back crosses each change exactly. One process per
// test, since the shell's run and its history are the program's own, once per process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/frame_loop.h"
#include "app/history/recording.h"
#include "app/run_history.h"
#include "app/history/recording_file.h"
#include "app/history/replay.h"
#include "app/scene_file_loading.h"
#include "app/level/scene_file_reload.h"
#include "app/scene_input.h"
#include "app/scene_registry.h"
#include "app/shell_state.h"
#include "app/history/step_back.h"
#include "app/view.h"
#include "framework/test.h"
#include "framework/world_hash.h"
#include "app/level/scene_file.h"
#include "tests/replay/shell_run.h"

namespace {

// A ground and a box dropped at `x`: each version of the file makes another world.
std::string Level(float x)
{
    char text[1024];
    std::snprintf(
        text, sizeof(text),
        "{\"autoClearForces\": true, \"gravity\": {\"x\": 0, \"y\": -10},\n"
        " \"body\": [\n"
        "  {\"name\": \"ground\", \"type\": 0, \"position\": {\"x\": 0, \"y\": 0},\n"
        "   \"fixture\": [{\"polygon\": {\"vertices\": {\"x\": [-20, 20, 20, -20], \"y\": [-1, -1, 1, "
        "1]}}}]},\n"
        "  {\"name\": \"box\", \"type\": 2, \"position\": {\"x\": %g, \"y\": 8}, \"angle\": 0.3,\n"
        "   \"fixture\": [{\"density\": 1, \"polygon\": {\"vertices\": {\"x\": [-1, 1, 1, -1], \"y\": [-1, "
        "-1, 1, 1]}}}]}]}\n",
        x);
    return text;
}

// The shell's run, recorded from its first frame, playing.
class ShellRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = ::testing::TempDir() + "/scene-file-run-" + std::to_string(::getpid());
        ASSERT_EQ(std::system(("mkdir -p '" + m_folder + "'").c_str()), 0);
        m_path = m_folder + "/level.json";
        m_other = m_folder + "/other level.json";
        WriteWholeFile(m_path, Level(-6));
        // The saves below reach the world through restarts and switches only, on the frames
        // chosen; the watch's reload is a restart too, and the window tests drive it.
        SceneFileWatchEnabled() = false;
    }

    void Start()
    {
        ChooseStartScene();
        BeginRecording();
        ReshapeCallback(windowWidth, windowHeight);
        settings.pause = 0;
    }

    void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }

    // The file row's world at each change, 40 frames apart; the files are gone at the end.
    void PlayChanges()
    {
        PlayFrames(40);
        // Restarting reads the file again.
        WriteWholeFile(m_path, Level(4));
        SceneRestart();
        PlayFrames(40);
        // Away and back while the file changes: the switch back reads it.
        sceneSelection = 0;
        PlayFrames(40);
        WriteWholeFile(m_path, Level(-2));
        sceneSelection = m_row;
        PlayFrames(40);
        // The panel loads another file over the running row.
        WriteWholeFile(m_other, Level(9));
        ASSERT_TRUE(LoadSceneFile(m_other.c_str()));
        PlayFrames(40);
        // Gone, then back with text that does not load: both build an empty world.
        std::remove(m_other.c_str());
        SceneRestart();
        PlayFrames(20);
        WriteWholeFile(m_other, "{\"body\": [");
        SceneRestart();
        PlayFrames(20);
        // And the other file's first content again, which the recording holds once.
        WriteWholeFile(m_other, Level(9));
        SceneRestart();
        PlayFrames(40);
        std::remove(m_path.c_str());
        std::remove(m_other.c_str());
    }

    std::string SaveRun(const char* name)
    {
        const std::string path = m_folder + "/" + name;
        WriteWholeFile(path, RecordingSoFar());
        return path;
    }

    std::string m_folder, m_path, m_other;
    int m_row = -1;
};

// Started on the file's row.
class SceneFileRun : public ShellRun
{
protected:
    void SetUp() override
    {
        ShellRun::SetUp();
        std::string message;
        ASSERT_TRUE(OpenSceneFile(m_path.c_str(), &message)) << message;
        m_row = FindRegistryRow(dovran_SceneFile::Create);
        ASSERT_GE(m_row, 0);
        sceneIndex = m_row;
        Start();
    }
};

// Started on the first scene, with no file in the list.
class RunWithoutAFile : public ShellRun
{
protected:
    void SetUp() override
    {
        ShellRun::SetUp();
        Start();
    }
};

// A golden replay playing.
class ReplayRun : public ShellRun
{
protected:
    void SetUp() override
    {
        ShellRun::SetUp();
        std::string error;
        const std::string golden = std::string(PROJECT_SOURCE_DIR) + "/tests/data/replays/conveyor_belts.rec";
        ASSERT_TRUE(LoadReplay(golden, &error)) << error;
        ASSERT_TRUE(PrepareReplayStart(&error)) << error;
        Start();
    }
};

TEST_F(SceneFileRun, TheRecordingHoldsEveryDocumentAndChecksWithTheFilesGone)
{
    PlayChanges();
    Recording run;
    std::string error;
    ASSERT_TRUE(ParseRecording(RecordingSoFar(), "run", &run, &error)) << error;
    // -6, 4, -2, 9 (another name), gone, not loading; then 9 again.
    ASSERT_EQ(run.documents.size(), 6u);
    EXPECT_EQ(run.startDocument, 1);
    EXPECT_EQ(run.documents[0]->name, "level.json");
    EXPECT_EQ(run.documents[0]->text, Level(-6));
    EXPECT_EQ(run.documents[1]->text, Level(4));
    EXPECT_EQ(run.documents[3]->name, "other level.json");
    EXPECT_FALSE(run.documents[4]->readable);
    EXPECT_EQ(run.documents[5]->text, "{\"body\": [");
    EXPECT_EQ(run.events.back().kind, RecordedKind::Hash);
    int lastLoad = 0;
    for (const RecordedEvent& e : run.events)
        if (e.kind == RecordedKind::Load)
            lastLoad = e.code;
    EXPECT_EQ(lastLoad, 4);
    // The paths stay on this machine: a recording names a file only by its name.
    EXPECT_EQ(RecordingSoFar().find(m_folder), std::string::npos);

    ExpectTheProgramChecksEveryFrame("", SaveRun("run.rec"));
}

TEST_F(SceneFileRun, SteppingBackCrossesEveryChangeExactly)
{
    PlayChanges();
    settings.pause = 1;
    DisplayCallback();
    const long newest = RecordedFrames();
    long crossed = 0;
    ASSERT_NO_FATAL_FAILURE(StepBackToTheFirstFrame(&crossed));
    EXPECT_GT(crossed, 200);
    ASSERT_NO_FATAL_FAILURE(StepForwardToTheNewestFrame());
    EXPECT_EQ(ShownFrame(), newest + 1);
}

TEST_F(SceneFileRun, PlayingOnFromBeforeAChangeDropsItsDocument)
{
    PlayFrames(40);
    WriteWholeFile(m_path, Level(4));
    SceneRestart();
    PlayFrames(40);
    settings.pause = 1;
    DisplayCallback();
    // Back to before the restart that read the second version.
    for (int i = 0; i < 60; ++i) {
        StepBackOneFrame();
        DisplayCallback();
    }
    ASSERT_LT(ShownFrame(), 40);
    // Playing on: the second version is no longer part of the run, until a restart reads the
    // file (now a third version) again.
    settings.pause = 0;
    PlayFrames(10);
    Recording run;
    std::string error;
    ASSERT_TRUE(ParseRecording(RecordingSoFar(), "run", &run, &error)) << error;
    EXPECT_EQ(run.documents.size(), 1u);
    WriteWholeFile(m_path, Level(12));
    SceneRestart();
    PlayFrames(30);
    ASSERT_TRUE(ParseRecording(RecordingSoFar(), "run", &run, &error)) << error;
    ASSERT_EQ(run.documents.size(), 2u) << RecordingSoFar();
    EXPECT_EQ(run.documents[1]->text, Level(12));
    std::remove(m_path.c_str());
    int status = -1;
    const std::string output = RunDemoProgram("--check '" + SaveRun("carried-on.rec") + "'", &status);
    EXPECT_EQ(status, 0) << output;
}

TEST_F(RunWithoutAFile, AFileLoadedIntoTheRunAddsItsRowInTheReplay)
{
    ASSERT_LT(FindRegistryRow(dovran_SceneFile::Create), 0);
    const int scenes = sceneCount;
    PlayFrames(30);
    ASSERT_TRUE(LoadSceneFile(m_path.c_str()));
    PlayFrames(40);
    ASSERT_EQ(sceneCount, scenes + 1);
    ASSERT_EQ(sceneIndex, FindRegistryRow(dovran_SceneFile::Create));
    SceneRestart();
    PlayFrames(20);
    std::remove(m_path.c_str());
    Recording run;
    std::string error;
    ASSERT_TRUE(ParseRecording(RecordingSoFar(), "run", &run, &error)) << error;
    EXPECT_EQ(run.startDocument, 0);
    ASSERT_EQ(run.documents.size(), 1u);
    int status = -1;
    const std::string output = RunDemoProgram("--check '" + SaveRun("loaded.rec") + "'", &status);
    EXPECT_EQ(status, 0) << output;
    // And back across the load to the first scene, exactly.
    settings.pause = 1;
    DisplayCallback();
    while (ShownFrame() > 20) {
        StepBackOneFrame();
        ASSERT_EQ(ShownWorldHash(), History().hashes[static_cast<size_t>(ShownFrame())])
            << "back to " << ShownFrame();
        DisplayCallback();
    }
    EXPECT_EQ(sceneIndex, 0);
}

TEST_F(ReplayRun, TheRecordingAloneDecidesWhatAReplayShows)
{
    PlayFrames(20);
    ASSERT_TRUE(ReplayRunning());
    // The panel's Load is refused while the replay runs: no file row comes into the list.
    EXPECT_FALSE(LoadSceneFile(m_path.c_str()));
    EXPECT_LT(FindRegistryRow(dovran_SceneFile::Create), 0);
    EXPECT_EQ(sceneSelection, sceneIndex);
}

} // namespace
