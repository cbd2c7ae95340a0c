#include "app/history/replay.h"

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
    std::string path;
    Recording recording;
    size_t next = 0;
    RecordedState state;
    long firstDifference = -1;
    uint64_t differentHash = 0, recordedHash = 0;
    long hashesCompared = 0;
};

Replay g;

std::string Verdict()
{
    char text[256];
    if (g.firstDifference >= 0)
        std::snprintf(text, sizeof(text),
                      "%s: frame %ld differs from the recording (hash %016" PRIx64 ", recorded %016" PRIx64
                      ")",
                      g.path.c_str(), g.firstDifference, g.differentHash, g.recordedHash);
    else
        std::snprintf(text, sizeof(text), "%s: every stored hash matches (%ld frames, %ld hashes)",
                      g.path.c_str(), g.recording.endFrame, g.hashesCompared);
    return text;
}

void Finish()
{
    g.finished = true;
    ShowUserMessage(Verdict());
    std::printf("%s\n", Verdict().c_str());
    std::fflush(stdout);
}

} // namespace

bool LoadReplay(const std::string& path, std::string* error)
{
    if (!ReadRecordingFile(path, &g.recording, error))
        return false;
    g.path = path;
    g.loaded = true;
    return true;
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
    g.finished = g.recording.endFrame == 0;
    return true;
}

bool ReplayHoldsDocuments()
{
    return g.loaded && !g.recording.documents.empty();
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
        }
    }
    g.state = live;
    if (frame < g.recording.endFrame)
        return false;
    Finish();
    return true;
}

int RunReplayCheck(const std::function<void()>& stepFrame)
{
    while (ReplayRunning())
        stepFrame();
    FinishRecording();
    return g.firstDifference >= 0 ? 1 : 0;
}
