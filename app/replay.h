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

// --check: runs the whole recording in a hidden window, prints the verdict and returns the exit
// status: 0 when every stored hash matches, 1 naming the first frame that differs.
int RunReplayCheck();
