// The scene list's file row: the scene file shown, from the command line, the Files section or a
// replay's recording.
#pragma once

#include <string>

#include "scenes/scene_document.h"

// Checks the file and makes it the file row's (adding the row the first time). False when it
// does not load, with the reader's message in `message`. Before the rows are counted at
// start-up, or between frames.
bool OpenSceneFile(const char* path, std::string* message);

// Selects the file row, if the list has one: the frame loop switches to it, framed, at the end
// of the frame.
void SelectFileRow();

// Before the user builds the given row anew (a restart, a switch to it): if it is the file's,
// the file is read again, as a restart of it promises, and the recording gets the document the
// build will use. Nothing while a replay drives the run: its documents are the recorded ones.
void ReadSceneFileForBuild(int row);

// A replay's document: the file row shows it from now on, named after it; the row is added to
// the list if it had none.
void UseRecordedDocument(const SceneDocumentPtr& document);
