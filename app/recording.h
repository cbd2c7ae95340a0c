// Records a run to a file from start to exit (--record): the start, every input that reaches the
// scene, every change of the tracked settings, and the world's hash every few frames.
#pragma once

#include <string>

struct RecordedEvent;

// Opens the file; false with the reason if it cannot be written.
bool OpenRecording(const std::string& path, std::string* error);
// Writes the header from the running scene, the seed and the settings; call once the start scene exists.
void BeginRecording();

// An input the scene took, on the frame about to be stepped.
void RecordSceneInput(const RecordedEvent& event);

// The frame loop's hooks: before a frame steps (settings changes), after it has run (hash).
void BeginRecordedFrame();
void EndRecordedFrame();
// The whole run so far as a complete recording (the panel's "Save recording"); call between frames.
std::string RecordingSoFar();
// Writes the last hash and the end line to the --record file; also run at exit.
void FinishRecording();
