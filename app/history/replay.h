// Plays a recording (--replay in the window, --check without showing one): the recorded start,
// the recorded input on its frames, and a comparison with every stored hash.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/history/recording_file.h"

// Reads and checks the file; false with "FILE:LINE: what" in `error`.
bool LoadReplay(const std::string& path, std::string* error);
// The recording loaded, and its scene file document number `number` (from 1).
const Recording& ReplayedRecording();
const SceneDocumentPtr& ReplayedDocument(int number);
// Starts the replay on registry row `row`, the one of the recorded scene's name, and puts the
// recorded seed in place; call before the start scene is built. False, with the reason, if this
// build has no scene of that name (`row` below 0).
bool StartReplay(int row, std::string* error);

// The recording holds the scene file documents its run showed: a scene file named on the command
// line has no part in it. (A recording without one shows the file named there.)
bool ReplayHoldsDocuments();
// True from loading until the recording's last frame has run.
bool ReplayRunning();
// True while the next frame is one before the first the recording shows (its shown-from line).
bool ReplayLeadsIn();

// The frame loop's hooks. Before frame `frame` steps: hands its recorded input (and the loads of
// documents) to `take` in their order, and keeps its settings changes; `rows` answers how many
// rows the list has once they are taken. ReplayedState is then what the shell's tracked values
// are to be.
void ReplayBeginFrame(long frame, int (*rows)(), const std::function<void(const RecordedEvent&)>& take);
const RecordedState& ReplayedState();
// After the frame has run, with its world's hash and the tracked values it left; true when that
// was the recording's last frame, which stays on screen paused.
bool ReplayEndFrame(long frame, uint64_t hash, const RecordedState& live);

// Whether the recording stores no hash a replay could compare: none after frame 0.
bool ReplayChecksNothing();
// --check of such a recording: says so and returns the exit status, 1.
int ReportNothingToCheck();

// The worlds --check saves: after frame `atFrame` has run (0: as built, before frame 1; -1: none)
// to `atPath`, and at the first frame that differs to `mismatchPath` (empty: none). `save` writes
// the running world to a path, prints what it did and answers whether it could. Call after
// LoadReplay, with `atFrame` at most the recording's last frame.
void SetReplaySaves(long atFrame, const std::string& atPath, const std::string& mismatchPath,
                    const std::function<bool(const std::string& path, long frame)>& save);

// --check: runs the recording through `stepFrame`, which runs one frame of the program, up to its
// last stored hash (to its end when `wholeRun`, for recording it anew), prints the verdict and
// returns the exit status: 0 when every stored hash matches, 1 naming the first frame that differs
// or when no hash was compared, 3 when a world asked for by SetReplaySaves could not be saved.
// It plays on to the frame to save, if that comes after the last hash.
int RunReplayCheck(bool wholeRun, const std::function<void()>& stepFrame);
