// Runs the real shell without GLUT's main loop: a window, the panel, one frame at a time.
#pragma once

#include <box2d/box2d.h>

#include <cstddef>

// Opens the 640 x 480 window with its GL context and builds the panel; counts the registry.
void OpenShellWindow(int* argc, char** argv);

// Puts the shell in the state of a fresh start on registry row `index`: default settings and
// view, the engine's random numbers restarted, a new scene.
void StartShellOn(int index);

// One frame exactly as the display callback runs it (step, draw, panel, swap, maybe a switch).
void RunShellFrame();

class Test;

// False, with a description in `what` naming the body (its index in the body list and the
// scene's name for it), if any body's position, angle or velocity is not finite.
bool WorldIsFinite(Test& scene, char* what, std::size_t size);

// Resident set size of this process in KiB.
long ResidentKiB();

// Bytes the C++ heap has handed out and not taken back, in KiB.
long HeapInUseKiB();
