// Records every run in memory, and to a file from start to exit with --record: the start, every
// input that reaches the scene, every change of the tracked settings, and the world's hash.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/history/recording_file.h"
#include "framework/random_source.h"

// Where the running scene was built anew by recorded input (the start, a restart, a switch), so
// that a re-simulation can begin there instead of at the start of the run.
struct SceneStart
{
    // Frames complete when it was built: a restart comes before its frame's step, a switch after.
    long frame = 0;
    // The first event that reaches the new scene.
    size_t nextEvent = 0;
    int row = 0;
    RandomState random{};
    RecordedState state;
    // What the scene file's row is built from there, and the data files a build reads.
    SceneDocumentPtr document;
    DataFiles dataFiles;
};

// The run so far: the recording's text as data, the hash after every frame ([0] is the start
// scene as built) and the scene starts.
struct RunHistory
{
    Recording recording;
    std::vector<uint64_t> hashes;
    // The running scene's world steps after every frame, beside its hash: a paused frame leaves
    // it as it was, even where the scene's own forces still move the world.
    std::vector<long> stepCounts;
    std::vector<SceneStart> starts;
    // Frames before this cannot be rebuilt: re-simulating the run missed one of them.
    long rebuildableFrom = 0;
};

// Opens the file; false with the reason if it cannot be written.
bool OpenRecording(const std::string& path, std::string* error);
// Starts the history with the start scene just built: its name and registry row, the tracked
// values, the scene file's document when the list shows one, and the world's hash.
void StartRecording(const char* scene, int row, const RecordedState& state, const SceneDocumentPtr& document,
                    uint64_t hash);

// An input the scene took, on the frame about to be stepped.
void RecordSceneInput(const RecordedEvent& event);
// The running scene, of registry row `row`, was just built by recorded input; `before` is the
// random source's state before it was built.
void RecordSceneBuilt(int row, const RandomState& before);
// The scene file's row is about to be built from `document` (a restart of it, a switch to it):
// recorded when it is another than the last one recorded.
void RecordSceneDocument(const SceneDocumentPtr& document);
// A scene that reads the data file of `document`'s name is about to be built from it (at the
// start, by a restart, by a switch): recorded when it is another than the last one recorded.
// Before the recording starts it becomes a data file of the start.
void RecordDataFile(const SceneDocumentPtr& document);
// Re-simulating the run did not reach a frame as recorded: frames up to here can no longer be
// rebuilt exactly.
void NoteUnrecordedChange();

// The frame loop's hooks, each with the tracked values as they stand: before a frame steps
// (settings changes), after its step (what the step itself changed, which a replay's step changes
// alike), before the end-of-frame scene switch, and after the frame has run (its world's hash and
// step count).
void BeginRecordedFrame(const RecordedState& live);
void AfterRecordedStep(const RecordedState& live);
void RecordSceneSelection(const RecordedState& live);
void EndRecordedFrame(uint64_t hash, long stepCount);

const RunHistory& History();
// The tracked values as a replay of the run so far holds them.
const RecordedState& RecordedStateNow();
// The document the scene file's row is built from, as a replay of the run so far holds it.
const SceneDocumentPtr& RecordedDocumentNow();
// The data files a build reads, as a replay of the run so far holds them.
const DataFiles& RecordedDataFilesNow();
// Frames the run has drawn so far.
long RecordedFrames();
// Drops the frames after `frame` (stepping back, then carrying on from there); `state` is the
// tracked values after that frame and `row` the registry row shown there. The --record file is
// written anew to match.
void TruncateRecording(long frame, const RecordedState& state, int row);

// The run so far as a complete recording (the panel's "Save recording"); call between frames.
// With `lastFrames` above 0 only the last frames are shown when played: the input from the start
// stays, since it is what reaches their state, and their hashes alone are kept.
std::string RecordingSoFar(long lastFrames = 0);
// Writes the last hash and the end line to the --record file; also run at exit.
void FinishRecording();
