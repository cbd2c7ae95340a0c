// What the tests of the shell's own run share: files written whole, frames played, the frame
// shown checked against the hash the run kept of it on every press of `,` and `.`, and the
// program's --check of a saved run.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "app/frame_loop.h"
#include "app/history/recording.h"
#include "app/history/step_back.h"
#include "app/shell_state.h"
#include "framework/test.h"
#include "framework/world_hash.h"
#include "tests/replay/program_run.h"

inline void WriteWholeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline void PlayFrames(int count)
{
    for (int i = 0; i < count; ++i)
        DisplayCallback();
}

inline uint64_t ShownWorldHash()
{
    return HashWorld(*currentScene->m_world, currentScene->m_stepCount);
}

// Presses `,` until frame 1 shows, a paused frame after each; every press goes back and shows
// the frame the run kept. Counts the presses in `presses` when given.
inline void StepBackToTheFirstFrame(long* presses = nullptr)
{
    while (ShownFrame() > 1) {
        const long before = ShownFrame();
        StepBackOneFrame();
        ASSERT_LT(ShownFrame(), before);
        ASSERT_EQ(ShownWorldHash(), History().hashes[static_cast<size_t>(ShownFrame())])
            << "back to " << ShownFrame();
        if (presses)
            ++*presses;
        DisplayCallback();
    }
}

// Presses `.` until stepping back ends at the newest frame, checking every frame on the way.
inline void StepForwardToTheNewestFrame()
{
    while (SteppingBack()) {
        const long before = ShownFrame();
        StepForwardOneFrame();
        ASSERT_GT(ShownFrame(), before);
        ASSERT_EQ(ShownWorldHash(), History().hashes[static_cast<size_t>(ShownFrame())])
            << "forward to " << ShownFrame();
        DisplayCallback();
    }
}

// The program's --check (with `arguments` before it) of the recording at `path` passes and
// matches the hash of every frame this run recorded.
inline void ExpectTheProgramChecksEveryFrame(const std::string& arguments, const std::string& path)
{
    int status = -1;
    const std::string output = RunDemoProgram(arguments + "--check '" + path + "'", &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("every stored hash matches (" + std::to_string(RecordedFrames()) + " frames"),
              std::string::npos)
        << output;
}
