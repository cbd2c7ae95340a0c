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

// Every run is recorded in memory, so that the panel can save it; --record also streams it to a file.
std::FILE* g_memory = nullptr;
char* g_memoryText = nullptr;
size_t g_memorySize = 0;
std::FILE* g_file = nullptr;
long g_frames = 0;
long g_lastHashed = -1;
// Between the replay's input and the end of a frame: input now (the panel's Restart) comes after
// this frame's step, so it belongs to the next frame.
bool g_inFrame = false;
RecordedState g_last;

template <typename Write> void ToBoth(Write write)
{
    if (g_memory)
        write(g_memory);
    if (g_file)
        write(g_file);
}

bool Records()
{
    return g_memory != nullptr;
}

uint64_t CurrentHash()
{
    return currentScene ? HashWorld(*currentScene->m_world, currentScene->m_stepCount) : 0;
}

RecordedEvent HashEvent()
{
    RecordedEvent e;
    e.kind = RecordedKind::Hash;
    e.frame = g_frames;
    e.hash = CurrentHash();
    return e;
}

void WriteHash()
{
    const RecordedEvent e = HashEvent();
    ToBoth([&](std::FILE* out) { WriteRecordedEvent(out, e); });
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
    g_memory = open_memstream(&g_memoryText, &g_memorySize);
    if (g_memory == nullptr && g_file == nullptr)
        return;
    Recording header;
    header.build = ThisBuild();
    header.seed = RandomSeed();
    header.scene = currentEntry ? currentEntry->name : "";
    header.start = LiveRecordedState();
    ToBoth([&](std::FILE* out) { WriteRecordingHeader(out, header); });
    g_last = header.start;
    if (g_file)
        std::fflush(g_file);
    std::atexit(FinishRecording);
}

void RecordSceneInput(const RecordedEvent& event)
{
    RecordedEvent e = event;
    e.frame = g_frames + (g_inFrame ? 2 : 1);
    ToBoth([&](std::FILE* out) { WriteRecordedEvent(out, e); });
}

void BeginRecordedFrame()
{
    ReplayBeginFrame(g_frames + 1);
    g_inFrame = true;
    if (!Records())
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
        ToBoth([&](std::FILE* out) { WriteRecordedEvent(out, e); });
    }
}

void EndRecordedFrame()
{
    ++g_frames;
    g_inFrame = false;
    ReplayEndFrame(g_frames, CurrentHash());
    if (!Records())
        return;
    g_last = LiveRecordedState();
    if (g_frames % kDefaultHashInterval == 0)
        WriteHash();
    // A run cut short by a signal still leaves every frame up to the last second readable.
    if (g_file && g_frames % 60 == 0)
        std::fflush(g_file);
}

std::string RecordingSoFar()
{
    if (g_memory == nullptr)
        return "";
    std::fflush(g_memory);
    std::string text(g_memoryText, g_memorySize);
    char* tail = nullptr;
    size_t tailSize = 0;
    if (std::FILE* out = open_memstream(&tail, &tailSize)) {
        if (g_lastHashed != g_frames && g_frames > 0)
            WriteRecordedEvent(out, HashEvent());
        WriteRecordingEnd(out, g_frames);
        std::fclose(out);
        text.append(tail, tailSize);
        std::free(tail);
    }
    return text;
}

void FinishRecording()
{
    if (g_file == nullptr)
        return;
    if (g_lastHashed != g_frames && g_frames > 0) {
        RecordedEvent e = HashEvent();
        WriteRecordedEvent(g_file, e);
    }
    WriteRecordingEnd(g_file, g_frames);
    std::fclose(g_file);
    g_file = nullptr;
}
