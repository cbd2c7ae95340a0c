// The program's clock: one world step and one drawing per 16 ms tick, and the scene operations.
#pragma once

constexpr int kTimerPeriodMs = 16;

// Counts the registry and creates the first scene; runs before any window exists.
void ChooseStartScene();

// Steps and draws one frame; with DEMO_FRAME_REPORT naming a file, appends a line for it there.
void DisplayCallback();
void TimerCallback(int value);

// The panel's buttons.
void PauseCallback(int id);
void SingleStepCallback(int id);
void RestartCallback(int id);
void QuitCallback(int id);

// The panel's Restart, and a reload of the scene file: done before the next frame steps, as the
// r key's restart is, so that the frame it belongs to is the same live and in a replay; then
// `afterwards`, if given.
void RequestRestart(void (*afterwards)() = nullptr);

// Recreates the running scene from its registry row, keeping the view.
void RecreateScene();
// Ends the program with the given status, leaving the running scene alive.
[[noreturn]] void QuitProgram(int status);
