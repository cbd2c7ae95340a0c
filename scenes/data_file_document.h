// A shipped data file read into a document, so that the run can keep the bytes a scene was built
// from and build the same scene again without the disk.
#pragma once

#include "scenes/scene_document.h"

// Reads `name` from the first data folder that has it (a regular file, within the scene reader's
// limit). A file that cannot be read gives an unreadable document with the reader's message.
SceneDocumentPtr ReadDataFileDocument(const char* name);
