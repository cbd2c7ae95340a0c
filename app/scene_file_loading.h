// Scene files shown as the scene list's file row, from the command line or the Files panel.
#pragma once

#include <string>

#include "scenes/scene_document.h"

// Checks the file and makes it the file row's (adding the row the first time). False when it
// does not load, with the reader's message in `message`. Before the rows are counted at
// start-up, or between frames.
bool OpenSceneFile(const char* path, std::string* message);

// At run time: opens the file and switches to its row (re-reading it if the row is running).
// A file that does not load leaves the running scene and shows the reader's message.
bool LoadSceneFile(const char* path);

// Before the user builds the given row anew (a restart, a switch to it): if it is the file's,
// the file is read again, as a restart of it promises, and the recording gets the document the
// build will use. Nothing while a replay drives the run: its documents are the recorded ones.
void ReadSceneFileForBuild(int row);

// A replay's document: the file row shows it from now on, named after it; the row is added to
// the list if it had none.
void UseRecordedDocument(const SceneDocumentPtr& document);
