// The recording file: what a run did, frame by frame, as small versioned text (docs/recordings.md).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/settings.h"

constexpr int kRecordingVersion = 1;
constexpr int kDefaultHashInterval = 10;
// Bounds that keep a damaged or hostile file from asking for unbounded work or memory.
constexpr long kMaxRecordingLine = 1024;
constexpr long kMaxRecordingEvents = 5000000;
constexpr long kMaxRecordingFrame = 100000000;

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
    Hash
};

// What an inspector edit changes: a body's (the first twelve) or one of its fixtures'.
enum class EditField
{
    PositionX,
    PositionY,
    Angle,
    VelocityX,
    VelocityY,
    Spin,
    Mass,
    LinearDamping,
    AngularDamping,
    GravityScale,
    Bullet,
    Awake,
    Density,
    Friction,
    Restitution,
    Sensor,
    Category,
    Mask,
    Group,
    Count
};
constexpr int kFirstFixtureField = static_cast<int>(EditField::Density);
const char* EditFieldName(EditField field);

struct RecordedEvent
{
    // Input lines are taken before frame `frame` steps; a hash line is the state after it.
    long frame = 0;
    RecordedKind kind = RecordedKind::Bomb;
    // The key, the mouse-down modifiers (GLUT's bits), the setting's row in RecordedSettings() or
    // the edit's EditField.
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
    std::vector<RecordedEvent> events;
    // The last frame the run drew: the `end` line, or the last frame named if the file was cut short.
    long endFrame = 0;
    bool complete = false;
};

// This build's line for `build`: the program's and the engine's versions.
std::string ThisBuild();

void WriteRecordingHeader(std::FILE* out, const Recording& recording);
void WriteRecordedEvent(std::FILE* out, const RecordedEvent& event);
void WriteRecordingEnd(std::FILE* out, long frame);
// The whole recording as the text a file of it holds.
std::string RecordingText(const Recording& recording);

// False with "NAME:LINE: what is wrong" in `error` if the text is not a recording this program reads.
bool ParseRecording(const std::string& text, const std::string& name, Recording* recording,
                    std::string* error);
// Reads the whole file (bounded) and parses it.
bool ReadRecordingFile(const std::string& path, Recording* recording, std::string* error);
