#include "app/frame_loop.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/control_panel.h"
#include "app/data_file_reads.h"
#include "app/file_row.h"
#include "app/frame_cost.h"
#include "app/history/recording.h"
#include "app/history/replay.h"
#include "app/history/step_back.h"
#include "app/level/scene_file.h"
#include "app/level/scene_file_reload.h"
#include "app/panel_layout.h"
#include "app/panels/files_panel.h"
#include "app/panels/section_context.h"
#include "app/run_history.h"
#include "app/scene_input.h"
#include "app/shell_state.h"
#include "app/view.h"
#include "app/view_framing.h"
#include "engine/world_health.h"
#include "framework/random_source.h"
#include "framework/test.h"
#include "framework/user_messages.h"
#include "render/debug_draw.h"

namespace {

void SwitchToSelectedScene()
{
    sceneIndex = sceneSelection;
    currentEntry = sceneRegistry + sceneIndex;
    ReadSceneFileForBuild(sceneIndex);
    ReadDataFileForBuild(sceneIndex);
    const RandomState before = SaveRandomState();
    RecreateScene();
    RecordSceneBuilt(sceneIndex, before);
    viewZoom = 1.0f;
    settings.viewCenter.Set(0.0f, 20.0f);
    ReshapeCallback(windowWidth, windowHeight);
    // A scene file's world lies wherever its author put it: it is framed as End frames it.
    if (currentEntry->factory == dovran_SceneFile::Create) {
        FrameWholeWorld();
        ReshapeCallback(windowWidth, windowHeight);
    }
}

// Window tests wait for the program rather than for the clock: with DEMO_FRAME_REPORT naming a
// file, each drawn frame appends "frame N scene-name" to it, flushed at once.
FILE* OpenFrameReport()
{
    const char* path = std::getenv("DEMO_FRAME_REPORT");
    if (path == nullptr || *path == '\0')
        return nullptr;
    FILE* file = std::fopen(path, "w");
    if (file == nullptr)
        std::fprintf(stderr, "Could not open %s for the frame report\n", path);
    return file;
}

void ReportFrame(const char* sceneName)
{
    static FILE* const report = OpenFrameReport();
    static long frame = 0;
    ++frame;
    if (report != nullptr) {
        std::fprintf(report, "frame %ld %s\n", frame, sceneName);
        std::fflush(report);
    }
}

} // namespace

namespace {

// Spare time per frame for the parked scenes of stepping back: a twentieth of a frame while
// playing, a frame being the timer's period or, when the frame itself took longer, that time,
// so that a heavy world keeps its frame rate; more while paused, when the frame costs little.
constexpr double kParkingShare = 0.05;
constexpr double kPausedParkingSeconds = 0.012;

double PlayingParkingSeconds(std::chrono::steady_clock::time_point frameBegan)
{
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - frameBegan).count();
    const double period = settings.hz > 0.0f ? 1.0 / settings.hz : 0.0;
    return kParkingShare * std::max(took, period);
}

// A world that went non-finite is not stepped again, only drawn.
void StepOrDrawScene()
{
    if (currentScene->IsStopped())
        currentScene->DrawStopped(&settings);
    else
        currentScene->Step(&settings);
}

// The running scene's step at the panel's rate, timed for the frame's cost.
void StepRunningScene()
{
    currentScene->m_textLine = 30;
    settings.hz = panelHertz;
    TimeSceneStep(*currentScene, StepOrDrawScene);
}

// The simulation's part of a frame: the recorded input and settings, the scene's step.
void StepFrame()
{
    BeginHistoryFrame();
    const b2Vec2 oldCenter = settings.viewCenter;
    StepRunningScene();
    AfterHistoryStep();
    // A scene following a body that went non-finite keeps the last sound view.
    if (!IsFiniteVector(settings.viewCenter))
        settings.viewCenter = oldCenter;

    // A scene that follows an actor moved the view: the next frame draws with it.
    if (oldCenter.x != settings.viewCenter.x || oldCenter.y != settings.viewCenter.y)
        ReshapeCallback(windowWidth, windowHeight);
}

// The end of a frame: the scene switch the list or the keys asked for, then the frame's hash.
void ReselectAfterReload()
{
    SelectAgainAfterReload(currentScene);
}

// A save of the file shown rebuilds its scene as a restart does, before the next frame steps,
// where a replay rebuilds it.
void PollSceneFile()
{
    const bool shown = currentEntry && currentEntry->factory == dovran_SceneFile::Create;
    if (PollSceneFileWatch(currentScene, shown))
        RequestRestart(ReselectAfterReload);
}

void EndFrame()
{
    RecordSelectionChange();
    if (sceneSelection != sceneIndex)
        SwitchToSelectedScene();
    PollSceneFile();
    EndHistoryFrame();
}

void DrawTitleAndPanel()
{
    currentScene->DrawTitle(5, 15, currentEntry->name);
    TimeDrawing(DebugDraw::EndFrame);
    // A check without a display: no panel, no picture, nothing to swap.
    if (DebugDraw::NoDisplay()) {
        ReportFrame(currentEntry->name);
        return;
    }

    TimePanel(PanelDraw);
    int x, y, width, height;
    GetViewportArea(&x, &y, &width, &height);
    CaptureRequestedScreenshot(PanelSections(), x, y, width, height);
    glutSwapBuffers();
    RecordFrameCost();
    ReportFrame(currentEntry->name);
}

// While an earlier frame is shown, frames draw it paused; the run's history stays as it was.
void DrawEarlierFrame()
{
    StepRunningScene();
    NoteStepBackFrameDrawn();
    currentScene->DrawTextLine("Frame %ld of %ld: p plays on from here", ShownStep(), NewestStep());
    DrawTitleAndPanel();
    // The saved recording is the run's, up to its newest frame.
    SaveRequestedRecording(PanelSections());
    ApplyQueuedEdits();
    // A save of the file shown says at once what became of it: a bad one in the message box, a
    // good one rebuilt by the restart, which plays on paused from the frame shown.
    PollSceneFile();
    MaintainStepBack(kPausedParkingSeconds);
}

} // namespace

void DisplayCallback()
{
    const std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();
    // A recording's frames before the ones it shows run first, out of sight.
    while (ReplayLeadsIn()) {
        DebugDraw::SetMuted(true);
        StepFrame();
        EndFrame();
        DebugDraw::SetMuted(false);
    }
    StepBackFrameBegins();
    void (*afterwards)() = nullptr;
    if (TakeRestartRequest(&afterwards)) {
        RestartCallback(0);
        if (afterwards)
            afterwards();
    }
    if (SteppingBack()) {
        // Single Step goes forward through the frames shown before.
        if (settings.singleStep) {
            settings.singleStep = 0;
            StepForwardOneFrame();
        }
        if (!settings.pause || sceneSelection != sceneIndex)
            LeaveStepBack();
    }

    // The drawer clears the depth buffer itself, and only when it needs it.
    if (!DebugDraw::NoDisplay()) {
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // The scene's drawing and the title are held and drawn together after the title.
    DebugDraw::BeginFrame();

    if (SteppingBack()) {
        DrawEarlierFrame();
        return;
    }
    StepFrame();
    DrawTitleAndPanel();
    EndFrame();
    SaveRequestedRecording(PanelSections());
    // After the frame's hash, before any input of the next frame: where a replay makes them.
    ApplyQueuedEdits();
    MaintainStepBack(settings.pause ? kPausedParkingSeconds : PlayingParkingSeconds(began));
}

void TimerCallback(int)
{
    glutSetWindow(mainWindow);
    glutPostRedisplay();
    glutTimerFunc(kTimerPeriodMs, TimerCallback, 0);
}
