// Stepping back and forward through the run while paused (the , and . keys). The engine keeps
// no exact copy of a world, so a frame is reached by re-simulation: parked scenes, each built
// and fed the recorded input out of sight, wait at frames spaced closely near the frame shown and
// more widely further back; the nearest one at or before the frame asked for is run up to it.
#pragma once

#include <cstddef>

#include "app/history/scene_rerun.h"

struct Settings;

// Spacing of the parked scenes: the nearest every kStepBackSpacing frames, each further one
// twice as far apart, kStepBackLevels in all.
constexpr long kStepBackSpacing = 32;
constexpr int kStepBackLevels = 9;

// The running program as stepping back sees it, handed in by the shell before the first frame.
struct StepBackHost
{
    SceneMaker maker;
    // The running scene and its registry row.
    Test* (*scene)() = nullptr;
    int (*row)() = nullptr;
    // The shell's settings: the pause and single-step switches, the view centre.
    Settings* settings = nullptr;
    // Runs `scene`, of registry row `row`, in the place of the running one, which stepping back
    // has taken over or deleted; `viewMoved` when the settings' view centre was changed for it.
    void (*show)(Test* scene, int row, bool viewMoved) = nullptr;
};
void SetStepBackHost(const StepBackHost& host);

// True while an earlier frame than the newest is shown.
bool SteppingBack();
// The frame shown: the newest one unless stepping back.
long ShownFrame();
// The world steps taken up to the frame shown and up to the newest frame: paused frames, which
// step nothing, are not counted, so one press of , or . moves the first by one.
long ShownStep();
long NewestStep();

// One world step back or forward while paused. At the newest frame forward is a single step.
void StepBackOneFrame();
void StepForwardOneFrame();

// The start of every frame: builds the frame the presses since the last one asked for.
void StepBackFrameBegins();

// Anything that changes the simulation while an earlier frame is shown carries on from that
// frame: the frames after it are dropped, as an editor's undo drops what was undone.
void LeaveStepBack();

// A paused frame ran on the scene shown, which is no longer exactly its frame's.
void NoteStepBackFrameDrawn();

// The frame loop's spare time: moves the parked scenes toward the frames stepping back will ask
// for, for `seconds` on average: a frame of re-simulation that overran its time is paid back by
// the calls after it, so that a world whose one step takes longer than a call's share still
// moves, at that share of the time.
void MaintainStepBack(double seconds);
// Parked scenes, and the wall time spent moving them so far, for the benchmark.
int ParkedScenes();
double ParkingSeconds();
// Drops every parked scene.
void ForgetParkedScenes();
