// A run of Top-down car whose racetrack.json is edited, removed and put back between restarts
// and switches. The recording holds every version of the track a build read, so that the run
// checks with the file gone, and stepping back crosses each change exactly without reading the
// disk. One process per test, since the shell's run and its history are the program's own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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
#include "tests/replay/shell_run.h"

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

class RaceTrackRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = ::testing::TempDir() + "/race-track-run-" + std::to_string(::getpid());
        ASSERT_EQ(std::system(("mkdir -p '" + m_folder + "'").c_str()), 0);
        m_track = m_folder + "/racetrack.json";
        WriteWholeFile(m_track, Track(0.5f));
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

    // Driving ahead while the track changes under restarts and a switch; the track on disk at
    // the end is none of the versions the run read.
    void PlayChanges()
    {
        SceneKeyDown('w');
        PlayFrames(40);
        WriteWholeFile(m_track, Track(-0.5f));
        SceneRestart();
        SceneKeyDown('w');
        PlayFrames(40);
        std::remove(m_track.c_str());
        SceneRestart();
        SceneKeyDown('w');
        PlayFrames(30);
        // Away and back: the switch back reads the track put back as it first was.
        sceneSelection = 0;
        PlayFrames(20);
        WriteWholeFile(m_track, Track(0.5f));
        sceneSelection = m_row;
        PlayFrames(2);
        SceneKeyDown('w');
        PlayFrames(40);
        WriteWholeFile(m_track, Track(7.0f));
    }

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
    WriteWholeFile(path, text);
    ExpectTheProgramChecksEveryFrame("--data '" + m_folder + "' ", path);
}

TEST_F(RaceTrackRun, SteppingBackCrossesEveryChangeWithoutReadingTheDisk)
{
    PlayChanges();
    // A re-simulation that read the disk would build this track and miss the recorded hashes.
    settings.pause = 1;
    DisplayCallback();
    const long newest = RecordedFrames();
    ASSERT_NO_FATAL_FAILURE(StepBackToTheFirstFrame());
    std::remove(m_track.c_str());
    ASSERT_NO_FATAL_FAILURE(StepForwardToTheNewestFrame());
    EXPECT_EQ(ShownFrame(), newest + 1);
}

} // namespace
