// Loading a scene file while the program runs, from the Files section.
#pragma once

#include "app/file_row.h"

// Opens the file and switches to its row (re-reading it if the row is running). A file that
// does not load leaves the running scene and shows the reader's message.
bool LoadSceneFile(const char* path);
