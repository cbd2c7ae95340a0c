// The shell's side of the run's history: the live values the history records, the scenes it
// re-simulates, and the frames of a replay, handed to the modules of app/history and app/level.
#pragma once

#include <string>

struct SceneMaker;

// Starts the history (and stepping back) with the running start scene, the seed and the
// settings; call once the start scene exists.
void BeginRecording();
// Puts the loaded replay's seed, settings, scene and scene file in place; call before the start
// scene is built. False, with the reason, if this build has no scene of the recorded name.
bool PrepareReplayStart(std::string* error);

// The frame loop's hooks: before a frame steps (the replay's input and settings, the recorded
// changes), after its step, before the end-of-frame scene switch, and once the frame has run.
void BeginHistoryFrame();
void AfterHistoryStep();
void RecordSelectionChange();
void EndHistoryFrame();

// How re-simulations build the registry's scenes and deliver their input.
const SceneMaker& ShellSceneMaker();
