// --check: a recording replayed through the program's own frames with no display: no window, no
// GLUT, no GL context, no panel, and whatever the scenes draw is discarded. On the way it can
// save the replayed world as a scene file.
#pragma once

#include "app/command_line.h"

// Before the first scene is built: from here on nothing reaches GL or GLUT.
void LeaveDisplayAlone();
// The saves the arguments ask for, checked against the loaded recording and the disk before a
// frame runs: the exit status 2, with the reason on standard error, when one cannot be made;
// otherwise -1, and the saves are set up.
int PrepareCheckSaves(const char* program, const CommandLine& line);
// Runs the check (the whole recording when it is recorded anew) and answers the exit status.
int CheckWithoutDisplay(bool wholeRun);
