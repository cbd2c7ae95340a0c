// The panel's buttons, and the restart they and a reload of the scene file ask for.
#pragma once

void PauseCallback(int id);
void SingleStepCallback(int id);
void RestartCallback(int id);
void QuitCallback(int id);

// The panel's Restart, and a reload of the scene file: done before the next frame steps, as the
// r key's restart is, so that the frame it belongs to is the same live and in a replay; then
// `afterwards`, if given.
void RequestRestart(void (*afterwards)() = nullptr);
// The frame loop's side: true once when a restart was asked for, with what follows it.
bool TakeRestartRequest(void (**afterwards)());
