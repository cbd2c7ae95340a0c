// The recording file: what a run did, frame by frame, as small versioned text (docs/recordings.md).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/settings.h"
#include "scenes/scene_document.h"

constexpr int kRecordingVersion = 1;
constexpr int kDefaultHashInterval = 10;
// Bounds that keep a damaged or hostile file from asking for unbounded work or memory.
constexpr long kMaxRecordingLine = 4096;
// Bytes of a scene's or a document's name; written with escapes it still fits in a line.
constexpr long kMaxRecordingName = 1000;
// Far more than any recording of a long session; a larger file is not read at all.
constexpr size_t kMaxRecordingBytes = size_t(256) << 20;
constexpr long kMaxRecordingEvents = 5000000;
constexpr long kMaxRecordingFrame = 100000000;
constexpr long kMaxRecordingDocuments = 100000;

enum class RecordedKind
{
    KeyDown,
    KeyUp,
    MouseDown,
    MouseUp,
    MouseMove,
    Bomb,
    Restart,
    Set,
    Edit,
    // The scene file's row is built from another document from here on (its `code`).
    Load,
    // A scene's build that reads a data file of the document's name reads the document (its
    // `code`) from here on.
    Read,
    Hash
};

struct RecordedEvent
{
    // Input lines are taken before frame `frame` steps; a hash line is the state after it.
    long frame = 0;
    RecordedKind kind = RecordedKind::Bomb;
    // The key, the mouse-down modifiers (GLUT's bits), the setting's row in RecordedSettings(),
    // the edit's member (its place in EditableMembers()) or the loaded document's number.
    int code = 0;
    float x = 0.0f, y = 0.0f; // world point; for Set and Edit, x is the value
    // For Edit: the body's place in the world's body list, the fixture's in the body's (-1 for
    // the body's own fields).
    int body = 0, fixture = -1;
    uint64_t hash = 0;
};

// The values a recording tracks: the solver and drawing settings, the panel's rate, the scene list's
// selection. The view is not among them: it changes what is seen, never what is simulated.
struct RecordedState
{
    Settings settings;
    float hertz = 60.0f;
    int selection = 0;
};

struct SettingRow
{
    const char* name;
    float lower, upper;
    bool integral;
};

// Every tracked value in the file's order; Get and Set take a row's index.
const std::vector<SettingRow>& RecordedSettings();
float GetRecordedSetting(const RecordedState& state, int row);
void SetRecordedSetting(RecordedState* state, int row, float value);

struct Recording
{
    int version = kRecordingVersion;
    std::string build;
    uint32_t seed = 1;
    std::string scene;
    int hashInterval = kDefaultHashInterval;
    RecordedState start;
    // Frames before this one are re-simulated out of sight when the recording is played: a saved
    // stretch of a longer run keeps the input from the start, which is what reaches its state.
    long shownFrom = 0;
    // The scene file documents the run's file row was built from: [i] is document i + 1.
    std::vector<SceneDocumentPtr> documents;
    // The number of the document the file row showed at the start; 0 when the list had none.
    int startDocument = 0;
    // The documents of the data files the start scene's build read, one per file name.
    std::vector<int> startDataFiles;
    std::vector<RecordedEvent> events;
    // The last frame the run drew: the `end` line, or the last frame named if the file was cut short.
    long endFrame = 0;
    bool complete = false;
};

// The data files a scene's build reads, one document per file name: what the next build of a
// scene that reads them is given.
using DataFiles = std::vector<SceneDocumentPtr>;
// Puts `document` in the place of the one of the same name, or adds it.
void ReplaceDataFile(DataFiles* files, const SceneDocumentPtr& document);
// The document named `name`, or null.
SceneDocumentPtr FindDataDocument(const DataFiles& files, const std::string& name);
// True when the recording holds the data files its run read: recordings made before they were
// recorded read them from the disk.
bool RecordsDataFiles(const Recording& recording);

// This build's line for `build`: the program's and the engine's versions.
std::string ThisBuild();

// Writes a recording piece by piece, as a run goes on: the header, the events in order, the
// end line. A document goes out just before the first line that names it, or before the end line.
class RecordingWriter
{
public:
    explicit RecordingWriter(std::FILE* out) : m_out(out) {}
    void Header(const Recording& recording);
    void Event(const Recording& recording, const RecordedEvent& event);
    // Writes the documents not yet written, then the end line.
    void End(const Recording& recording, long frame);

private:
    void DocumentsUpTo(const Recording& recording, int number);

    std::FILE* m_out;
    int m_documentsWritten = 0;
};
// The whole recording as the text a file of it holds.
std::string RecordingText(const Recording& recording);

// False with "NAME:LINE: what is wrong" in `error` if the text is not a recording this program reads.
bool ParseRecording(const std::string& text, const std::string& name, Recording* recording,
                    std::string* error);
// Reads the whole file (bounded) and parses it.
bool ReadRecordingFile(const std::string& path, Recording* recording, std::string* error);
