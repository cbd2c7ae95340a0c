// A run of Top-down car whose racetrack.json is edited, removed and put back between restarts
// and switches. The recording holds every version of the track a build read, so that the run
// checks with the file gone, and stepping back crosses each change exactly without reading the
// disk. One process per test, since the shell's run and its history are the program's own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/frame_loop.h"
#include "app/history/recording.h"
#include "app/history/recording_file.h"
#include "app/history/step_back.h"
#include "app/run_history.h"
#include "app/scene_input.h"
#include "app/scene_lifecycle.h"
#include "app/scene_registry.h"
#include "app/shell_state.h"
#include "app/view.h"
#include "framework/data_files.h"
#include "framework/test.h"
#include "framework/world_hash.h"
#include "scenes/topdown_car_race_track.h"
#include "tests/replay/program_run.h"

namespace {

// A barrel ahead of the car at `x` and a pool of water: each version makes another world.
std::string Track(float x)
{
    char text[1024];
    std::snprintf(text, sizeof(text),
                  "{\"autoClearForces\": true, \"body\": [\n"
                  " {\"type\": 2, \"name\": \"barrel\", \"position\": {\"x\": %g, \"y\": 6},\n"
                  "  \"fixture\": [{\"density\": 1, \"circle\": {\"radius\": 1, \"center\": 0}}]},\n"
                  " {\"type\": 0, \"fixture\": [{\"name\": \"water\", \"sensor\": true, \"polygon\":\n"
                  "  {\"vertices\": {\"x\": [-4, 4, 4, -4], \"y\": [2, 2, 4, 4]}}}]}]}\n",
                  x);
    return text;
}

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class RaceTrackRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = ::testing::TempDir() + "/race-track-run-" + std::to_string(::getpid());
        ASSERT_EQ(std::system(("mkdir -p '" + m_folder + "'").c_str()), 0);
        m_track = m_folder + "/racetrack.json";
        Write(m_track, Track(0.5f));
        SetDataFolders({m_folder});
        m_row = FindRegistryRow(dovran_TopdownCarRaceTrack::Create);
        ASSERT_GE(m_row, 0);
        sceneIndex = m_row;
        ChooseStartScene();
        BeginRecording();
        ReshapeCallback(windowWidth, windowHeight);
        settings.pause = 0;
    }

    void TearDown() override
    {
        SetDataFolders({});
        std::system(("rm -rf '" + m_folder + "'").c_str());
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            DisplayCallback();
    }

    // Driving ahead while the track changes under restarts and a switch; the track on disk at
    // the end is none of the versions the run read.
    void PlayChanges()
    {
        SceneKeyDown('w');
        Frames(40);
        Write(m_track, Track(-0.5f));
        SceneRestart();
        SceneKeyDown('w');
        Frames(40);
        std::remove(m_track.c_str());
        SceneRestart();
        SceneKeyDown('w');
        Frames(30);
        // Away and back: the switch back reads the track put back as it first was.
        sceneSelection = 0;
        Frames(20);
        Write(m_track, Track(0.5f));
        sceneSelection = m_row;
        Frames(2);
        SceneKeyDown('w');
        Frames(40);
        Write(m_track, Track(7.0f));
    }

    uint64_t Shown() const { return HashWorld(*currentScene->m_world, currentScene->m_stepCount); }

    std::string m_folder, m_track;
    int m_row = -1;
};

TEST_F(RaceTrackRun, TheRecordingHoldsEveryTrackReadAndChecksWithoutIt)
{
    PlayChanges();
    Recording run;
    std::string error;
    const std::string text = RecordingSoFar();
    ASSERT_TRUE(ParseRecording(text, "run", &run, &error)) << error;
    // The first track, the edit, the file gone; putting the first back reads document 1 again.
    ASSERT_EQ(run.documents.size(), 3u);
    EXPECT_EQ(run.startDataFiles, std::vector<int>{1});
    EXPECT_EQ(run.documents[0]->name, "racetrack.json");
    EXPECT_EQ(run.documents[0]->text, Track(0.5f));
    EXPECT_EQ(run.documents[1]->text, Track(-0.5f));
    EXPECT_FALSE(run.documents[2]->readable);
    std::vector<int> reads;
    for (const RecordedEvent& e : run.events)
        if (e.kind == RecordedKind::Read)
            reads.push_back(e.code);
    EXPECT_EQ(reads, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(text.find(m_folder), std::string::npos);

    // Checked where no racetrack.json is in the working folder and the data folders hold another.
    std::remove(m_track.c_str());
    const std::string path = m_folder + "/run.rec";
    Write(path, text);
    int status = -1;
    const std::string output = RunDemoProgram("--data '" + m_folder + "' --check '" + path + "'", &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("every stored hash matches (" + std::to_string(RecordedFrames()) + " frames"),
              std::string::npos)
        << output;
}

TEST_F(RaceTrackRun, SteppingBackCrossesEveryChangeWithoutReadingTheDisk)
{
    PlayChanges();
    // A re-simulation that read the disk would build this track and miss the recorded hashes.
    settings.pause = 1;
    DisplayCallback();
    const long newest = RecordedFrames();
    while (ShownFrame() > 1) {
        const long before = ShownFrame();
        StepBackOneFrame();
        ASSERT_LT(ShownFrame(), before);
        ASSERT_EQ(Shown(), History().hashes[static_cast<size_t>(ShownFrame())]) << "back to " << ShownFrame();
        DisplayCallback();
    }
    std::remove(m_track.c_str());
    while (SteppingBack()) {
        const long before = ShownFrame();
        StepForwardOneFrame();
        ASSERT_GT(ShownFrame(), before);
        ASSERT_EQ(Shown(), History().hashes[static_cast<size_t>(ShownFrame())])
            << "forward to " << ShownFrame();
        DisplayCallback();
    }
    EXPECT_EQ(ShownFrame(), newest + 1);
}

} // namespace
