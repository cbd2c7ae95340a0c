#include "app/replay.h"

#include <GL/freeglut.h>
#include <cinttypes>
#include <cstdio>

#include "app/frame_loop.h"
#include "app/recorded_state.h"
#include "app/recording.h"
#include "app/recording_file.h"
#include "app/scene_file_loading.h"
#include "app/scene_input.h"
#include "app/shell_state.h"
#include "framework/random_source.h"
#include "framework/user_messages.h"

namespace {

bool g_loaded = false;
bool g_finished = false;
bool g_verdictGiven = false;
std::string g_path;
Recording g_recording;
size_t g_next = 0;
RecordedState g_state;
long g_firstDifference = -1;
uint64_t g_differentHash = 0, g_recordedHash = 0;
long g_hashesCompared = 0;
// The last frame with a stored hash to compare (frame 0 is never compared); 0 when there is none.
long g_lastHashFrame = 0;
// The last frame played.
long g_played = 0;

long LastHashFrame(const Recording& recording)
{
    long last = 0;
    for (const RecordedEvent& e : recording.events)
        if (e.kind == RecordedKind::Hash && e.frame > last)
            last = e.frame;
    return last;
}

std::string NothingToCheck()
{
    return g_path + ": nothing to check: the recording stores no hash after frame 0";
}

std::string Hex(uint64_t hash)
{
    char text[24];
    std::snprintf(text, sizeof(text), "%016" PRIx64, hash);
    return text;
}

std::string Verdict()
{
    if (g_firstDifference >= 0)
        return g_path + ": frame " + std::to_string(g_firstDifference) +
               " differs from the recording (hash " + Hex(g_differentHash) + ", recorded " +
               Hex(g_recordedHash) + ")";
    if (g_hashesCompared == 0)
        return NothingToCheck() + " (" + std::to_string(g_played) + " frames played)";
    return g_path + ": every stored hash matches (" + std::to_string(g_played) + " frames, " +
           std::to_string(g_hashesCompared) + " hashes)";
}

void PrintVerdict()
{
    g_verdictGiven = true;
    std::printf("%s\n", Verdict().c_str());
    std::fflush(stdout);
}

void Finish()
{
    g_finished = true;
    // The last frame stays on screen; the user's input drives the scene from here.
    settings.pause = 1;
    ShowUserMessage(Verdict());
    PrintVerdict();
}

} // namespace

bool LoadReplay(const std::string& path, std::string* error)
{
    if (!ReadRecordingFile(path, &g_recording, error))
        return false;
    g_path = path;
    g_loaded = true;
    g_lastHashFrame = LastHashFrame(g_recording);
    return true;
}

bool ReplayChecksNothing()
{
    return g_loaded && g_lastHashFrame == 0;
}

int ReportNothingToCheck()
{
    std::printf("%s\n", NothingToCheck().c_str());
    std::fflush(stdout);
    return 1;
}

bool PrepareReplayStart(std::string* error)
{
    // The scene file's row, as the run had it at its start.
    if (g_recording.startDocument > 0)
        UseRecordedDocument(g_recording.documents[static_cast<size_t>(g_recording.startDocument) - 1]);
    int row = -1;
    for (int i = 0; sceneRegistry[i].factory != nullptr; ++i) {
        if (g_recording.scene == sceneRegistry[i].name) {
            row = i;
            break;
        }
    }
    if (row < 0) {
        *error = g_path + ": the recorded scene \"" + g_recording.scene + "\" is not one of this program's";
        g_loaded = false;
        return false;
    }
    if (!g_recording.build.empty() && g_recording.build != ThisBuild()) {
        const std::string note =
            g_path + " was recorded by " + g_recording.build + "; this is " + ThisBuild();
        std::printf("%s\n", note.c_str());
        ShowUserMessage(note);
    }
    SeedRandom(g_recording.seed);
    SetLiveRecordedState(g_recording.start);
    settings.hz = g_recording.start.hertz;
    sceneIndex = row;
    sceneSelection = row;
    g_state = g_recording.start;
    g_state.selection = row;
    // A recording of no frames has its verdict at once.
    if (g_recording.endFrame == 0)
        Finish();
    return true;
}

bool ReplayHoldsDocuments()
{
    return g_loaded && !g_recording.documents.empty();
}

bool ReplayRunning()
{
    return g_loaded && !g_finished;
}

bool ReplayLeadsIn()
{
    // With shownFrom at 100, this holds while RecordedFrames() is at most 98, as the next frame is
    // then 99 or earlier.
    return ReplayRunning() && RecordedFrames() + 1 < g_recording.shownFrom;
}

void ReplayBeginFrame(long frame)
{
    if (!ReplayRunning())
        return;
    const std::vector<RecordedEvent>& events = g_recording.events;
    for (; g_next < events.size() && events[g_next].frame <= frame; ++g_next) {
        const RecordedEvent& e = events[g_next];
        if (e.kind == RecordedKind::Hash) {
            // For Set 5, Hash 5, KeyDown 6, the call for frame 5 applies the Set and stops here;
            // ReplayEndFrame then consumes the hash and leaves the cursor on the KeyDown.
            if (e.frame == frame)
                break; // compared once the frame has run
            continue;
        }
        if (e.kind == RecordedKind::Set)
            SetRecordedSetting(&g_state, e.code, e.x);
        else if (e.kind == RecordedKind::Load)
            UseRecordedDocument(g_recording.documents[static_cast<size_t>(e.code) - 1]);
        else
            ApplySceneInput(e);
    }
    // A row this build lacks: the list's last row, and the difference shows in the hashes.
    if (g_state.selection >= sceneCount)
        g_state.selection = sceneCount - 1;
    // Everything tracked, not only what changed: the panel cannot steer a replay.
    SetLiveRecordedState(g_state);
}

void ReplayEndFrame(long frame, uint64_t hash)
{
    if (!ReplayRunning())
        return;
    const std::vector<RecordedEvent>& events = g_recording.events;
    for (;
         g_next < events.size() && events[g_next].kind == RecordedKind::Hash && events[g_next].frame <= frame;
         ++g_next) {
        if (events[g_next].frame < frame)
            continue;
        ++g_hashesCompared;
        if (events[g_next].hash != hash && g_firstDifference < 0) {
            g_firstDifference = frame;
            g_differentHash = hash;
            g_recordedHash = events[g_next].hash;
            if (!g_finished)
                ShowUserMessage(Verdict());
        }
    }
    g_state = LiveRecordedState();
    g_played = frame;
    if (frame >= g_recording.endFrame)
        Finish();
}

int RunReplayCheck(bool wholeRun)
{
    // The scenes draw as they step, so a GL context is needed; the window is never shown.
    glutSetWindow(mainWindow);
    glutHideWindow();
    // Frames after the last stored hash can prove nothing, unless they are to be recorded anew.
    const long last = wholeRun ? g_recording.endFrame : g_lastHashFrame;
    while (ReplayRunning() && g_played < last)
        DisplayCallback();
    // Stopped at the last hash, or a recording of no frames: the verdict is still to be given.
    if (!g_verdictGiven) {
        g_finished = true;
        PrintVerdict();
    }
    FinishRecording();
    return g_firstDifference >= 0 || g_hashesCompared == 0 ? 1 : 0;
}
