#include "app/run_history.h"

#include <iostream>

#include "app/data_file_reads.h"
#include "app/file_row.h"
#include "app/history/recording.h"
#include "app/history/replay.h"
#include "app/history/scene_rerun.h"
#include "app/history/step_back.h"
#include "app/level/scene_file.h"
#include "app/recorded_state.h"
#include "app/scene_input.h"
#include "app/scene_registry.h"
#include "app/shell_state.h"
#include "app/view.h"
#include "framework/test.h"
#include "framework/world_hash.h"

namespace {

uint64_t CurrentHash()
{
    return currentScene ? HashWorld(*currentScene->m_world, currentScene->m_stepCount) : 0;
}

// Standard output is dropped while a scene is built again out of sight: what its build prints
// (a missing track) was printed when the scene was shown.
class MutedStandardOutput
{
public:
    MutedStandardOutput() : m_saved(std::cout.rdbuf(nullptr)) {}
    ~MutedStandardOutput() { std::cout.rdbuf(m_saved); }
    MutedStandardOutput(const MutedStandardOutput&) = delete;
    MutedStandardOutput& operator=(const MutedStandardOutput&) = delete;

private:
    std::streambuf* m_saved;
};

// The file row's scene is built from the rerun's own document, a scene that reads a data file
// from the rerun's copy of it; every other row as the list builds it.
Test* BuildRow(int row, const SceneDocumentPtr& document, const DataFiles& dataFiles)
{
    if (sceneRegistry[row].factory == dovran_SceneFile::Create)
        return dovran_SceneFile::CreateOutOfSight(document);
    const MutedStandardOutput muted;
    return BuildRegistryScene(sceneRegistry[row], dataFiles);
}

int Rows()
{
    return sceneCount;
}

Test* LiveScene()
{
    return currentScene;
}

int LiveRow()
{
    return sceneIndex;
}

void ShowScene(Test* scene, int row, bool viewMoved)
{
    sceneIndex = row;
    sceneSelection = row;
    currentEntry = sceneRegistry + row;
    if (viewMoved)
        ReshapeCallback(windowWidth, windowHeight);
    currentScene = scene;
}

// A replay's input reaches the scene as the user's does; a load changes the file row's document.
void TakeReplayedEvent(const RecordedEvent& e)
{
    if (e.kind == RecordedKind::Load)
        UseRecordedDocument(ReplayedDocument(e.code));
    else if (e.kind == RecordedKind::Read)
        UseRecordedDataFile(ReplayedDocument(e.code));
    else
        ApplySceneInput(e);
}

} // namespace

const SceneMaker& ShellSceneMaker()
{
    static const SceneMaker maker{BuildRow, Rows, DeliverSceneInput};
    return maker;
}

void BeginRecording()
{
    // A scene file in the list at the start: the world its row shows is part of the run.
    const bool fileRow = FindRegistryRow(dovran_SceneFile::Create) >= 0;
    StartRecording(currentEntry ? currentEntry->name : "", sceneIndex, LiveRecordedState(),
                   fileRow ? dovran_SceneFile::Document() : nullptr, CurrentHash());
    StepBackHost host;
    host.maker = ShellSceneMaker();
    host.scene = LiveScene;
    host.row = LiveRow;
    host.settings = &settings;
    host.show = ShowScene;
    SetStepBackHost(host);
}

bool PrepareReplayStart(std::string* error)
{
    const Recording& recording = ReplayedRecording();
    // The scene file's row, as the run had it at its start.
    if (recording.startDocument > 0)
        UseRecordedDocument(ReplayedDocument(recording.startDocument));
    for (int number : recording.startDataFiles)
        UseRecordedDataFile(ReplayedDocument(number));
    int row = -1;
    for (int i = 0; sceneRegistry[i].factory != nullptr; ++i) {
        if (recording.scene == sceneRegistry[i].name) {
            row = i;
            break;
        }
    }
    if (!StartReplay(row, error))
        return false;
    SetLiveRecordedState(recording.start);
    settings.hz = recording.start.hertz;
    sceneIndex = row;
    sceneSelection = row;
    // A recording of no frames has had its verdict: it stays paused, as a finished one does.
    if (!ReplayRunning())
        settings.pause = 1;
    return true;
}

void BeginHistoryFrame()
{
    if (ReplayRunning()) {
        ReplayBeginFrame(RecordedFrames() + 1, Rows, TakeReplayedEvent);
        SetLiveRecordedState(ReplayedState());
    }
    BeginRecordedFrame(LiveRecordedState());
}

void AfterHistoryStep()
{
    AfterRecordedStep(LiveRecordedState());
}

void RecordSelectionChange()
{
    RecordSceneSelection(LiveRecordedState());
}

void EndHistoryFrame()
{
    const uint64_t hash = CurrentHash();
    EndRecordedFrame(hash, currentScene ? currentScene->m_stepCount : 0);
    // The last frame stays on screen; the user's input drives the scene from here.
    if (ReplayEndFrame(RecordedFrames(), hash, LiveRecordedState()))
        settings.pause = 1;
}
