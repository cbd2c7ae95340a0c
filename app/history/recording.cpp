#include "app/history/recording.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Every run is recorded in memory, so that the panel can save it and the user can step back
// through it; --record also streams it to a file.
struct Recorder
{
    bool recording = false;
    RunHistory history;
    std::string path;
    std::FILE* file = nullptr;
    std::unique_ptr<RecordingWriter> writer;
    long frames = 0;
    long lastHashed = -1;
    // Between the replay's input and the end of a frame: input now comes after this frame's step,
    // so it belongs to the next frame.
    bool inFrame = false;
    // Re-simulation missed a frame since the last scene start.
    bool tainted = false;
    // The tracked values as a replay holds them: after the last step, with the changes recorded
    // since.
    RecordedState last;
    // The scene file's document as a replay holds it: the last one recorded.
    SceneDocumentPtr lastDocument;
    // The data files as a replay holds them: the last ones recorded, one per name.
    DataFiles lastDataFiles;
    // Events of a frame that has not begun: they join the history (and the file) when it begins,
    // so that events stay in the order of their frames, after the hash of the frame before.
    std::vector<RecordedEvent> pending;
};

Recorder g;

RecordedEvent HashEvent()
{
    RecordedEvent e;
    e.kind = RecordedKind::Hash;
    e.frame = g.frames;
    // From the history: while an earlier frame is shown the scene is not the newest frame's.
    e.hash = g.history.hashes.empty() ? 0 : g.history.hashes.back();
    return e;
}

void Commit(const RecordedEvent& e)
{
    g.history.recording.events.push_back(e);
    if (g.writer)
        g.writer->Event(g.history.recording, e);
}

void Add(const RecordedEvent& e)
{
    if (e.frame > g.frames + (g.inFrame ? 1 : 0))
        g.pending.push_back(e);
    else
        Commit(e);
}

// The frame after the last one has begun: its input so far joins the history.
void CommitPending()
{
    const long frame = g.frames + 1;
    size_t kept = 0;
    for (const RecordedEvent& e : g.pending) {
        if (e.frame <= frame)
            Commit(e);
        else
            g.pending[kept++] = e;
    }
    g.pending.resize(kept);
}

void WriteSetChanges(const RecordedState& now, int firstRow, int lastRow)
{
    for (int row = firstRow; row <= lastRow; ++row) {
        const float value = GetRecordedSetting(now, row);
        if (value == GetRecordedSetting(g.last, row))
            continue;
        SetRecordedSetting(&g.last, row, value);
        RecordedEvent e;
        e.kind = RecordedKind::Set;
        e.frame = g.frames + 1;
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
    if (g.file == nullptr)
        return;
    std::FILE* file = std::freopen(g.path.c_str(), "w", g.file);
    g.file = file;
    g.writer.reset();
    if (g.file == nullptr)
        return;
    g.writer = std::make_unique<RecordingWriter>(g.file);
    g.writer->Header(g.history.recording);
    for (const RecordedEvent& e : g.history.recording.events)
        g.writer->Event(g.history.recording, e);
    std::fflush(g.file);
}

} // namespace

bool OpenRecording(const std::string& path, std::string* error)
{
    g.file = std::fopen(path.c_str(), "w");
    if (g.file == nullptr) {
        *error = "could not write the recording " + path;
        return false;
    }
    g.path = path;
    return true;
}

void StartRecording(const char* scene, int row, const RecordedState& state, const SceneDocumentPtr& document,
                    uint64_t hash)
{
    g.recording = true;
    Recording& header = g.history.recording;
    header.build = ThisBuild();
    header.seed = RandomSeed();
    header.scene = scene;
    header.start = state;
    g.last = header.start;
    // A scene file in the list at the start: the world its row shows is part of the run.
    if (document) {
        g.lastDocument = document;
        header.documents.push_back(g.lastDocument);
        header.startDocument = 1;
    }
    // The data files the start scene read.
    for (const SceneDocumentPtr& file : g.lastDataFiles) {
        header.documents.push_back(file);
        header.startDataFiles.push_back(static_cast<int>(header.documents.size()));
    }
    if (g.file) {
        g.writer = std::make_unique<RecordingWriter>(g.file);
        g.writer->Header(header);
        std::fflush(g.file);
    }
    // The start scene was built from the freshly seeded source.
    const RandomState now = SaveRandomState();
    SeedRandom(header.seed);
    SceneStart start;
    start.random = SaveRandomState();
    RestoreRandomState(now);
    start.row = row;
    start.state = g.last;
    start.document = g.lastDocument;
    start.dataFiles = g.lastDataFiles;
    g.history.starts.push_back(start);
    g.history.hashes.push_back(hash);
    g.history.stepCounts.push_back(0);
    std::atexit(FinishRecording);
}

void RecordSceneInput(const RecordedEvent& event)
{
    if (!g.recording)
        return;
    RecordedEvent e = event;
    e.frame = g.frames + (g.inFrame ? 2 : 1);
    Add(e);
}

void RecordSceneBuilt(int row, const RandomState& before)
{
    if (!g.recording)
        return;
    SceneStart start;
    // Before this frame's step a restart leaves the previous frame complete; at its end a switch
    // completes this one.
    start.frame = g.inFrame ? g.frames + 1 : g.frames;
    // Between frames, input so far went to the scene before this one.
    start.nextEvent = g.history.recording.events.size() + (g.inFrame ? 0 : g.pending.size());
    start.row = row;
    start.random = before;
    start.state = g.last;
    start.document = g.lastDocument;
    start.dataFiles = g.lastDataFiles;
    if (g.tainted) {
        g.tainted = false;
        g.history.rebuildableFrom = g.inFrame ? start.frame : start.frame + 1;
    }
    g.history.starts.push_back(start);
}

namespace {

// The number of `document` among the recorded ones, adding it when it is a new version; 0 when
// the recording holds as many as a reader takes.
int DocumentNumber(const SceneDocumentPtr& document)
{
    std::vector<SceneDocumentPtr>& documents = g.history.recording.documents;
    size_t number = 0;
    while (number < documents.size() && documents[number] != document &&
           !documents[number]->SameContent(*document))
        ++number;
    if (number == documents.size()) {
        if (documents.size() >= static_cast<size_t>(kMaxRecordingDocuments))
            return 0;
        documents.push_back(document);
    }
    return static_cast<int>(number) + 1;
}

// A line naming document `number`, before the frame it is built in: a restart is built before
// the next frame's step, a switch at the end of this one.
void AddDocumentEvent(RecordedKind kind, int number)
{
    RecordedEvent e;
    e.kind = kind;
    e.frame = g.frames + 1;
    e.code = number;
    Add(e);
}

} // namespace

void RecordSceneDocument(const SceneDocumentPtr& document)
{
    if (!g.recording || !document || document == g.lastDocument)
        return;
    const int number = DocumentNumber(document);
    // More versions than a reader takes: from here on the run is not recorded exactly.
    if (number == 0) {
        NoteUnrecordedChange();
        return;
    }
    g.lastDocument = g.history.recording.documents[static_cast<size_t>(number) - 1];
    AddDocumentEvent(RecordedKind::Load, number);
}

void RecordDataFile(const SceneDocumentPtr& document)
{
    if (!document)
        return;
    const SceneDocumentPtr last = FindDataDocument(g.lastDataFiles, document->name);
    if (last && (last == document || last->SameContent(*document)))
        return;
    if (!g.recording) {
        ReplaceDataFile(&g.lastDataFiles, document);
        return;
    }
    const int number = DocumentNumber(document);
    if (number == 0) {
        NoteUnrecordedChange();
        return;
    }
    ReplaceDataFile(&g.lastDataFiles, g.history.recording.documents[static_cast<size_t>(number) - 1]);
    AddDocumentEvent(RecordedKind::Read, number);
}

void NoteUnrecordedChange()
{
    if (!g.recording)
        return;
    g.tainted = true;
    g.history.rebuildableFrom = kMaxRecordingFrame;
}

void BeginRecordedFrame(const RecordedState& live)
{
    g.inFrame = true;
    if (!g.recording)
        return;
    CommitPending();
    WriteSetChanges(live, 0, SelectionRow() - 1);
}

void AfterRecordedStep(const RecordedState& live)
{
    // The step's own changes (a single step clearing its switch) happen in a replay alike.
    if (!g.recording)
        return;
    const int selection = g.last.selection;
    g.last = live;
    g.last.selection = selection;
}

void RecordSceneSelection(const RecordedState& live)
{
    // The switch comes at the end of this frame, so the change belongs to it.
    if (g.recording)
        WriteSetChanges(live, SelectionRow(), SelectionRow());
}

void EndRecordedFrame(uint64_t hash, long stepCount)
{
    ++g.frames;
    g.inFrame = false;
    if (!g.recording)
        return;
    g.history.hashes.push_back(hash);
    g.history.stepCounts.push_back(stepCount);
    g.history.recording.endFrame = g.frames;
    if (g.frames % kDefaultHashInterval == 0) {
        Add(HashEvent());
        g.lastHashed = g.frames;
    }
    // A run cut short by a signal still leaves every frame up to the last second readable.
    if (g.file && g.frames % 60 == 0)
        std::fflush(g.file);
}

const RunHistory& History()
{
    return g.history;
}

const RecordedState& RecordedStateNow()
{
    return g.last;
}

const SceneDocumentPtr& RecordedDocumentNow()
{
    return g.lastDocument;
}

const DataFiles& RecordedDataFilesNow()
{
    return g.lastDataFiles;
}

long RecordedFrames()
{
    return g.frames;
}

void TruncateRecording(long frame, const RecordedState& state, int row)
{
    if (!g.recording || frame >= g.frames)
        return;
    std::vector<RecordedEvent>& events = g.history.recording.events;
    while (!events.empty() && events.back().frame > frame)
        events.pop_back();
    g.pending.clear();
    std::vector<SceneStart>& starts = g.history.starts;
    while (starts.size() > 1 && (starts.back().frame > frame || starts.back().nextEvent > events.size()))
        starts.pop_back();
    // The documents only the dropped frames loaded go too, so that the file names the rest.
    Recording& recording = g.history.recording;
    int lastLoaded = recording.startDocument;
    g.lastDocument = lastLoaded > 0 ? recording.documents[0] : nullptr;
    g.lastDataFiles.clear();
    for (int number : recording.startDataFiles) {
        lastLoaded = std::max(lastLoaded, number);
        ReplaceDataFile(&g.lastDataFiles, recording.documents[static_cast<size_t>(number) - 1]);
    }
    for (const RecordedEvent& e : events) {
        if (e.kind != RecordedKind::Load && e.kind != RecordedKind::Read)
            continue;
        lastLoaded = std::max(lastLoaded, e.code);
        const SceneDocumentPtr& document = recording.documents[static_cast<size_t>(e.code) - 1];
        if (e.kind == RecordedKind::Load)
            g.lastDocument = document;
        else
            ReplaceDataFile(&g.lastDataFiles, document);
    }
    recording.documents.resize(static_cast<size_t>(lastLoaded));
    g.history.hashes.resize(static_cast<size_t>(frame) + 1);
    g.history.stepCounts.resize(static_cast<size_t>(frame) + 1);
    g.frames = frame;
    g.history.recording.endFrame = frame;
    g.lastHashed = frame - frame % kDefaultHashInterval;
    g.last = state;
    g.last.selection = row;
    WriteWholeFile();
}

std::string RecordingSoFar(long lastFrames)
{
    if (!g.recording)
        return "";
    Recording copy = g.history.recording;
    const long from = lastFrames > 0 && g.frames > lastFrames ? g.frames - lastFrames : 0;
    if (from > 0) {
        copy.shownFrom = from;
        copy.events.clear();
        for (const RecordedEvent& e : g.history.recording.events) {
            if (e.kind != RecordedKind::Hash || e.frame > from)
                copy.events.push_back(e);
        }
    }
    if (g.lastHashed != g.frames && g.frames > 0)
        copy.events.push_back(HashEvent());
    copy.endFrame = g.frames;
    return RecordingText(copy);
}

void FinishRecording()
{
    if (g.file == nullptr)
        return;
    if (g.writer) {
        if (g.lastHashed != g.frames && g.frames > 0)
            g.writer->Event(g.history.recording, HashEvent());
        g.writer->End(g.history.recording, g.frames);
    }
    g.writer.reset();
    std::fclose(g.file);
    g.file = nullptr;
}
