// Plays a recording (--replay in the window, --check without showing one): the recorded start,
// the recorded input on its frames, and a comparison with every stored hash.
#pragma once

#include <cstdint>
#include <string>

// Reads and checks the file; false with "FILE:LINE: what" in `error`.
bool LoadReplay(const std::string& path, std::string* error);
// Puts the recorded seed, settings and scene in place; call before the start scene is built.
// False, with the reason, if this build has no scene of the recorded name.
bool PrepareReplayStart(std::string* error);

// The recording holds the scene file documents its run showed: a scene file named on the command
// line has no part in it. (A recording without one shows the file named there.)
bool ReplayHoldsDocuments();
// True from loading until the recording's last frame has run.
bool ReplayRunning();
// True while the next frame is one before the first the recording shows (its shown-from line).
bool ReplayLeadsIn();

// The frame loop's hooks (through the recording's): input and settings of `frame` before it
// steps, and the state's hash after it has run.
void ReplayBeginFrame(long frame);
void ReplayEndFrame(long frame, uint64_t hash);

// Whether the recording stores no hash a replay could compare: none after frame 0.
bool ReplayChecksNothing();
// --check of such a recording: says so and returns the exit status, 1.
int ReportNothingToCheck();

// --check: runs the recording in a hidden window up to its last stored hash (to its end when
// `wholeRun`, for recording it anew), prints the verdict and returns the exit status: 0 when every
// stored hash matches, 1 naming the first frame that differs or when no hash was compared.
int RunReplayCheck(bool wholeRun);
