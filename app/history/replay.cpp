#include "app/history/replay.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "app/history/recording.h"
#include "framework/random_source.h"
#include "framework/user_messages.h"

namespace {

// The recording played, and how far it has been played and compared.
struct Replay
{
    bool loaded = false;
    bool finished = false;
    bool verdictGiven = false;
    std::string path;
    Recording recording;
    size_t next = 0;
    RecordedState state;
    long firstDifference = -1;
    uint64_t differentHash = 0, recordedHash = 0;
    long hashesCompared = 0;
    // The last frame with a stored hash to compare (frame 0 is never compared); 0 when there is
    // none.
    long lastHashFrame = 0;
    // The last frame played.
    long played = 0;
    // The worlds to save on the way (SetReplaySaves), and whether one could not be.
    long saveAt = -1;
    std::string saveAtPath, mismatchPath;
    std::function<bool(const std::string&, long)> save;
    bool saveFailed = false;
};

Replay g;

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
    return g.path + ": nothing to check: the recording stores no hash after frame 0";
}

std::string Hex(uint64_t hash)
{
    char text[24];
    std::snprintf(text, sizeof(text), "%016" PRIx64, hash);
    return text;
}

std::string Verdict()
{
    if (g.firstDifference >= 0)
        return g.path + ": frame " + std::to_string(g.firstDifference) +
               " differs from the recording (hash " + Hex(g.differentHash) + ", recorded " +
               Hex(g.recordedHash) + ")";
    if (g.hashesCompared == 0)
        return NothingToCheck() + " (" + std::to_string(g.played) + " frames played)";
    return g.path + ": every stored hash matches (" + std::to_string(g.played) + " frames, " +
           std::to_string(g.hashesCompared) + " hashes)";
}

void PrintVerdict()
{
    g.verdictGiven = true;
    std::printf("%s\n", Verdict().c_str());
    std::fflush(stdout);
}

void SaveWorld(const std::string& path, long frame)
{
    if (!path.empty() && g.save && !g.save(path, frame))
        g.saveFailed = true;
}

void Finish()
{
    g.finished = true;
    // A run that matched is a verdict, not a problem.
    if (g.firstDifference < 0 && g.hashesCompared > 0)
        ShowUserNotice(Verdict());
    else
        ShowUserMessage(Verdict());
    PrintVerdict();
}

} // namespace

bool LoadReplay(const std::string& path, std::string* error)
{
    if (!ReadRecordingFile(path, &g.recording, error))
        return false;
    g.path = path;
    g.loaded = true;
    g.lastHashFrame = LastHashFrame(g.recording);
    return true;
}

bool ReplayChecksNothing()
{
    return g.loaded && g.lastHashFrame == 0;
}

int ReportNothingToCheck()
{
    std::printf("%s\n", NothingToCheck().c_str());
    std::fflush(stdout);
    return 1;
}

const Recording& ReplayedRecording()
{
    return g.recording;
}

const SceneDocumentPtr& ReplayedDocument(int number)
{
    return g.recording.documents[static_cast<size_t>(number) - 1];
}

bool StartReplay(int row, std::string* error)
{
    if (row < 0) {
        *error = g.path + ": the recorded scene \"" + g.recording.scene + "\" is not one of this program's";
        g.loaded = false;
        return false;
    }
    if (!g.recording.build.empty() && g.recording.build != ThisBuild()) {
        const std::string note =
            g.path + " was recorded by " + g.recording.build + "; this is " + ThisBuild();
        std::printf("%s\n", note.c_str());
        ShowUserMessage(note);
    }
    SeedRandom(g.recording.seed);
    g.state = g.recording.start;
    g.state.selection = row;
    // A recording of no frames has its verdict at once.
    if (g.recording.endFrame == 0)
        Finish();
    return true;
}

bool ReplayHoldsDocuments()
{
    if (!g.loaded)
        return false;
    if (g.recording.startDocument > 0)
        return true;
    // The data files' documents are not the file row's.
    for (const RecordedEvent& e : g.recording.events) {
        if (e.kind == RecordedKind::Load)
            return true;
    }
    return false;
}

bool ReplayRunning()
{
    return g.loaded && !g.finished;
}

bool ReplayLeadsIn()
{
    return ReplayRunning() && RecordedFrames() + 1 < g.recording.shownFrom;
}

void ReplayBeginFrame(long frame, int (*rows)(), const std::function<void(const RecordedEvent&)>& take)
{
    if (!ReplayRunning())
        return;
    const std::vector<RecordedEvent>& events = g.recording.events;
    for (; g.next < events.size() && events[g.next].frame <= frame; ++g.next) {
        const RecordedEvent& e = events[g.next];
        if (e.kind == RecordedKind::Hash) {
            if (e.frame == frame)
                break; // compared once the frame has run
            continue;
        }
        if (e.kind == RecordedKind::Set)
            SetRecordedSetting(&g.state, e.code, e.x);
        else
            take(e);
    }
    // A row this build lacks: the list's last row, and the difference shows in the hashes.
    const int count = rows();
    if (g.state.selection >= count)
        g.state.selection = count - 1;
}

const RecordedState& ReplayedState()
{
    // Everything tracked, not only what changed: the panel cannot steer a replay.
    return g.state;
}

bool ReplayEndFrame(long frame, uint64_t hash, const RecordedState& live)
{
    if (!ReplayRunning())
        return false;
    const std::vector<RecordedEvent>& events = g.recording.events;
    for (;
         g.next < events.size() && events[g.next].kind == RecordedKind::Hash && events[g.next].frame <= frame;
         ++g.next) {
        if (events[g.next].frame < frame)
            continue;
        ++g.hashesCompared;
        if (events[g.next].hash != hash && g.firstDifference < 0) {
            g.firstDifference = frame;
            g.differentHash = hash;
            g.recordedHash = events[g.next].hash;
            if (!g.finished)
                ShowUserMessage(Verdict());
            // The world as the hash just taken saw it.
            SaveWorld(g.mismatchPath, frame);
        }
    }
    if (frame == g.saveAt)
        SaveWorld(g.saveAtPath, frame);
    g.state = live;
    g.played = frame;
    if (frame < g.recording.endFrame)
        return false;
    Finish();
    return true;
}

void SetReplaySaves(long atFrame, const std::string& atPath, const std::string& mismatchPath,
                    const std::function<bool(const std::string& path, long frame)>& save)
{
    g.saveAt = atFrame;
    g.saveAtPath = atPath;
    g.mismatchPath = mismatchPath;
    g.save = save;
}

int RunReplayCheck(bool wholeRun, const std::function<void()>& stepFrame)
{
    // Frames after the last stored hash can prove nothing, unless they are to be recorded anew
    // or the world of one of them is to be saved.
    const long last = std::max(wholeRun ? g.recording.endFrame : g.lastHashFrame, g.saveAt);
    if (g.saveAt == 0)
        SaveWorld(g.saveAtPath, 0);
    while (ReplayRunning() && g.played < last)
        stepFrame();
    // Stopped at the last hash, or a recording of no frames: the verdict is still to be given.
    if (!g.verdictGiven) {
        g.finished = true;
        PrintVerdict();
    }
    FinishRecording();
    if (g.saveFailed)
        return 3;
    return g.firstDifference >= 0 || g.hashesCompared == 0 ? 1 : 0;
}
