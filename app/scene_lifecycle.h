// Building the running scene: the first one, a new one from its registry row, and the program's end.
#pragma once

// Counts the registry and creates the first scene; runs before any window exists.
void ChooseStartScene();
// Recreates the running scene from its registry row, keeping the view.
void RecreateScene();
// Ends the program with the given status, leaving the running scene alive.
[[noreturn]] void QuitProgram(int status);
