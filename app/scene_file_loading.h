// Scene files shown as the scene list's file row, from the command line or the Files panel.
#pragma once

#include <string>

// Checks the file and makes it the file row's (adding the row the first time). False when it
// does not load, with the reader's message in `message`. Before the rows are counted at
// start-up, or between frames.
bool OpenSceneFile(const char* path, std::string* message);

// At run time: opens the file and switches to its row (re-reading it if the row is running).
// A file that does not load leaves the running scene and shows the reader's message.
bool LoadSceneFile(const char* path);
