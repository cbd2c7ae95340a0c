#include "app/recording.h"

#include <cstdio>
#include <cstdlib>

#include "app/recorded_state.h"
#include "app/recording_file.h"
#include "app/replay.h"
#include "app/shell_state.h"
#include "framework/random_source.h"
#include "framework/test.h"
#include "framework/world_hash.h"

namespace {

std::FILE* g_file = nullptr;
long g_frames = 0;
long g_lastHashed = -1;
RecordedState g_last;

uint64_t CurrentHash()
{
    return currentScene ? HashWorld(*currentScene->m_world, currentScene->m_stepCount) : 0;
}

void WriteHash()
{
    RecordedEvent e;
    e.kind = RecordedKind::Hash;
    e.frame = g_frames;
    e.hash = CurrentHash();
    WriteRecordedEvent(g_file, e);
    g_lastHashed = g_frames;
}

} // namespace

bool OpenRecording(const std::string& path, std::string* error)
{
    g_file = std::fopen(path.c_str(), "w");
    if (g_file == nullptr) {
        *error = "could not write the recording " + path;
        return false;
    }
    return true;
}

void BeginRecording()
{
    if (g_file == nullptr)
        return;
    Recording header;
    header.build = ThisBuild();
    header.seed = RandomSeed();
    header.scene = currentEntry ? currentEntry->name : "";
    header.start = LiveRecordedState();
    WriteRecordingHeader(g_file, header);
    g_last = header.start;
    std::fflush(g_file);
    std::atexit(FinishRecording);
}

bool RecordingRuns()
{
    return g_file != nullptr;
}

void RecordSceneInput(const RecordedEvent& event)
{
    if (g_file == nullptr)
        return;
    RecordedEvent e = event;
    e.frame = g_frames + 1;
    WriteRecordedEvent(g_file, e);
}

long FramesRun()
{
    return g_frames;
}

void BeginRecordedFrame()
{
    ReplayBeginFrame(g_frames + 1);
    if (g_file == nullptr)
        return;
    const RecordedState now = LiveRecordedState();
    for (int row = 0; row < static_cast<int>(RecordedSettings().size()); ++row) {
        const float value = GetRecordedSetting(now, row);
        if (value == GetRecordedSetting(g_last, row))
            continue;
        RecordedEvent e;
        e.kind = RecordedKind::Set;
        e.frame = g_frames + 1;
        e.code = row;
        e.x = value;
        WriteRecordedEvent(g_file, e);
    }
}

void EndRecordedFrame()
{
    ++g_frames;
    ReplayEndFrame(g_frames, CurrentHash());
    if (g_file == nullptr)
        return;
    g_last = LiveRecordedState();
    if (g_frames % kDefaultHashInterval == 0)
        WriteHash();
    // A run cut short by a signal still leaves every frame up to the last second readable.
    if (g_frames % 60 == 0)
        std::fflush(g_file);
}

void FinishRecording()
{
    if (g_file == nullptr)
        return;
    if (g_lastHashed != g_frames && g_frames > 0)
        WriteHash();
    WriteRecordingEnd(g_file, g_frames);
    std::fclose(g_file);
    g_file = nullptr;
}
