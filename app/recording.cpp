#include "app/recording.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/recorded_state.h"
#include "app/replay.h"
#include "app/scene_registry.h"
#include "app/shell_state.h"
#include "framework/test.h"
#include "framework/world_hash.h"
#include "scenes/scene_file.h"

namespace {

// Every run is recorded in memory, so that the panel can save it and the user can step back
// through it; --record also streams it to a file.
bool g_recording = false;
RunHistory g_history;
std::string g_path;
std::FILE* g_file = nullptr;
std::unique_ptr<RecordingWriter> g_writer;
long g_frames = 0;
long g_lastHashed = -1;
// Between the replay's input and the end of a frame: input now comes after this frame's step,
// so it belongs to the next frame.
bool g_inFrame = false;
// Re-simulation missed a frame since the last scene start.
bool g_tainted = false;
// The tracked values as a replay holds them: after the last step, with the changes recorded since.
RecordedState g_last;
// The scene file's document as a replay holds it: the last one recorded.
SceneDocumentPtr g_lastDocument;
// Events of a frame that has not begun: they join the history (and the file) when it begins, so
// that events stay in the order of their frames, after the hash of the frame before.
std::vector<RecordedEvent> g_pending;

uint64_t CurrentHash()
{
    return currentScene ? HashWorld(*currentScene->m_world, currentScene->m_stepCount) : 0;
}

RecordedEvent HashEvent()
{
    RecordedEvent e;
    e.kind = RecordedKind::Hash;
    e.frame = g_frames;
    // From the history: while an earlier frame is shown the scene is not the newest frame's.
    e.hash = g_history.hashes.empty() ? CurrentHash() : g_history.hashes.back();
    return e;
}

void Commit(const RecordedEvent& e)
{
    g_history.recording.events.push_back(e);
    if (g_writer)
        g_writer->Event(g_history.recording, e);
}

void Add(const RecordedEvent& e)
{
    if (e.frame > g_frames + (g_inFrame ? 1 : 0))
        g_pending.push_back(e);
    else
        Commit(e);
}

// The frame after the last one has begun: its input so far joins the history.
void CommitPending()
{
    const long frame = g_frames + 1;
    size_t kept = 0;
    for (const RecordedEvent& e : g_pending) {
        if (e.frame <= frame)
            Commit(e);
        else
            g_pending[kept++] = e;
    }
    g_pending.resize(kept);
}

void WriteSetChanges(int firstRow, int lastRow)
{
    const RecordedState now = LiveRecordedState();
    for (int row = firstRow; row <= lastRow; ++row) {
        const float value = GetRecordedSetting(now, row);
        if (value == GetRecordedSetting(g_last, row))
            continue;
        SetRecordedSetting(&g_last, row, value);
        RecordedEvent e;
        e.kind = RecordedKind::Set;
        e.frame = g_frames + 1;
        e.code = row;
        e.x = value;
        Add(e);
    }
}

int SelectionRow()
{
    return static_cast<int>(RecordedSettings().size()) - 1;
}

void WriteWholeFile()
{
    if (g_file == nullptr)
        return;
    std::FILE* file = std::freopen(g_path.c_str(), "w", g_file);
    g_file = file;
    g_writer.reset();
    if (g_file == nullptr)
        return;
    g_writer = std::make_unique<RecordingWriter>(g_file);
    g_writer->Header(g_history.recording);
    for (const RecordedEvent& e : g_history.recording.events)
        g_writer->Event(g_history.recording, e);
    std::fflush(g_file);
}

} // namespace

bool OpenRecording(const std::string& path, std::string* error)
{
    g_file = std::fopen(path.c_str(), "w");
    if (g_file == nullptr) {
        *error = "could not write the recording " + path;
        return false;
    }
    g_path = path;
    return true;
}

void BeginRecording()
{
    g_recording = true;
    Recording& header = g_history.recording;
    header.build = ThisBuild();
    header.seed = RandomSeed();
    header.scene = currentEntry ? currentEntry->name : "";
    header.start = LiveRecordedState();
    g_last = header.start;
    // A scene file in the list at the start: the world its row shows is part of the run.
    if (FindRegistryRow(dovran_SceneFile::Create) >= 0 && dovran_SceneFile::Document()) {
        g_lastDocument = dovran_SceneFile::Document();
        header.documents.push_back(g_lastDocument);
        header.startDocument = 1;
    }
    if (g_file) {
        g_writer = std::make_unique<RecordingWriter>(g_file);
        g_writer->Header(header);
        std::fflush(g_file);
    }
    // The start scene was built from the freshly seeded source.
    const RandomState now = SaveRandomState();
    SeedRandom(header.seed);
    SceneStart start;
    start.random = SaveRandomState();
    RestoreRandomState(now);
    start.row = sceneIndex;
    start.state = g_last;
    start.document = g_lastDocument;
    g_history.starts.push_back(start);
    g_history.hashes.push_back(CurrentHash());
    std::atexit(FinishRecording);
}

void RecordSceneInput(const RecordedEvent& event)
{
    if (!g_recording)
        return;
    RecordedEvent e = event;
    e.frame = g_frames + (g_inFrame ? 2 : 1);
    Add(e);
}

void RecordSceneBuilt(const RandomState& before)
{
    if (!g_recording)
        return;
    SceneStart start;
    // Before this frame's step a restart leaves the previous frame complete; at its end a switch
    // completes this one.
    start.frame = g_inFrame ? g_frames + 1 : g_frames;
    // Between frames, input so far went to the scene before this one.
    start.nextEvent = g_history.recording.events.size() + (g_inFrame ? 0 : g_pending.size());
    start.row = sceneIndex;
    start.random = before;
    start.state = g_last;
    start.document = g_lastDocument;
    if (g_tainted) {
        g_tainted = false;
        g_history.rebuildableFrom = g_inFrame ? start.frame : start.frame + 1;
    }
    g_history.starts.push_back(start);
}

void RecordSceneDocument(const SceneDocumentPtr& document)
{
    if (!g_recording || !document || document == g_lastDocument)
        return;
    std::vector<SceneDocumentPtr>& documents = g_history.recording.documents;
    size_t number = 0;
    while (number < documents.size() && documents[number] != document &&
           !documents[number]->SameContent(*document))
        ++number;
    if (number == documents.size()) {
        // More versions than a reader takes: from here on the run is not recorded exactly.
        if (documents.size() >= static_cast<size_t>(kMaxRecordingDocuments)) {
            NoteUnrecordedChange();
            return;
        }
        documents.push_back(document);
    }
    g_lastDocument = documents[number];
    RecordedEvent e;
    e.kind = RecordedKind::Load;
    // Before the frame it is built in: a restart is built before the next frame's step, a
    // switch at the end of this one.
    e.frame = g_frames + 1;
    e.code = static_cast<int>(number) + 1;
    Add(e);
}

void NoteUnrecordedChange()
{
    if (!g_recording)
        return;
    g_tainted = true;
    g_history.rebuildableFrom = kMaxRecordingFrame;
}

void BeginRecordedFrame()
{
    ReplayBeginFrame(g_frames + 1);
    g_inFrame = true;
    if (!g_recording)
        return;
    CommitPending();
    WriteSetChanges(0, SelectionRow() - 1);
}

void AfterRecordedStep()
{
    // The step's own changes (a single step clearing its switch) happen in a replay alike.
    if (!g_recording)
        return;
    const int selection = g_last.selection;
    g_last = LiveRecordedState();
    g_last.selection = selection;
}

void RecordSceneSelection()
{
    // The switch comes at the end of this frame, so the change belongs to it.
    if (g_recording)
        WriteSetChanges(SelectionRow(), SelectionRow());
}

void EndRecordedFrame()
{
    ++g_frames;
    g_inFrame = false;
    const uint64_t hash = CurrentHash();
    ReplayEndFrame(g_frames, hash);
    if (!g_recording)
        return;
    g_history.hashes.push_back(hash);
    g_history.recording.endFrame = g_frames;
    if (g_frames % kDefaultHashInterval == 0) {
        Add(HashEvent());
        g_lastHashed = g_frames;
    }
    // A run cut short by a signal still leaves every frame up to the last second readable.
    if (g_file && g_frames % 60 == 0)
        std::fflush(g_file);
}

const RunHistory& History()
{
    return g_history;
}

const RecordedState& RecordedStateNow()
{
    return g_last;
}

const SceneDocumentPtr& RecordedDocumentNow()
{
    return g_lastDocument;
}

long RecordedFrames()
{
    return g_frames;
}

void TruncateRecording(long frame, const RecordedState& state)
{
    if (!g_recording || frame >= g_frames)
        return;
    std::vector<RecordedEvent>& events = g_history.recording.events;
    while (!events.empty() && events.back().frame > frame)
        events.pop_back();
    g_pending.clear();
    std::vector<SceneStart>& starts = g_history.starts;
    while (starts.size() > 1 && (starts.back().frame > frame || starts.back().nextEvent > events.size()))
        starts.pop_back();
    // The documents only the dropped frames loaded go too, so that the file names the rest.
    Recording& recording = g_history.recording;
    int lastLoaded = recording.startDocument;
    g_lastDocument = lastLoaded > 0 ? recording.documents[0] : nullptr;
    for (const RecordedEvent& e : events) {
        if (e.kind == RecordedKind::Load) {
            lastLoaded = std::max(lastLoaded, e.code);
            g_lastDocument = recording.documents[static_cast<size_t>(e.code) - 1];
        }
    }
    recording.documents.resize(static_cast<size_t>(lastLoaded));
    g_history.hashes.resize(static_cast<size_t>(frame) + 1);
    g_frames = frame;
    g_history.recording.endFrame = frame;
    g_lastHashed = frame - frame % kDefaultHashInterval;
    g_last = state;
    g_last.selection = sceneIndex;
    WriteWholeFile();
}

std::string RecordingSoFar(long lastFrames)
{
    if (!g_recording)
        return "";
    Recording copy = g_history.recording;
    const long from = lastFrames > 0 && g_frames > lastFrames ? g_frames - lastFrames : 0;
    if (from > 0) {
        copy.shownFrom = from;
        copy.events.clear();
        for (const RecordedEvent& e : g_history.recording.events) {
            if (e.kind != RecordedKind::Hash || e.frame > from)
                copy.events.push_back(e);
        }
    }
    if (g_lastHashed != g_frames && g_frames > 0)
        copy.events.push_back(HashEvent());
    copy.endFrame = g_frames;
    return RecordingText(copy);
}

void FinishRecording()
{
    if (g_file == nullptr)
        return;
    if (g_writer) {
        if (g_lastHashed != g_frames && g_frames > 0)
            g_writer->Event(g_history.recording, HashEvent());
        g_writer->End(g_history.recording, g_frames);
    }
    g_writer.reset();
    std::fclose(g_file);
    g_file = nullptr;
}
