#include "app/step_back.h"

#include <memory>
#include <string>

#include "app/recording.h"
#include "app/replay.h"
#include "app/scene_rerun.h"
#include "app/shell_state.h"
#include "app/view.h"
#include "framework/test.h"
#include "framework/user_messages.h"

namespace {

using Clock = SceneRerun::Clock;
using Parked = std::unique_ptr<SceneRerun>;

Parked g_levels[kStepBackLevels];
// The live scene of the newest frame, parked when stepping back began.
Parked g_newest;
bool g_stepping = false;
long g_shown = 0;
// The live scene is still exactly the shown frame's: no paused frame has run on it since.
bool g_liveExact = true;
// Wall time the frame loop has given the parked scenes, for the benchmark.
double g_parkingSeconds = 0.0;
// The tracked values after the shown frame, as a replay holds them.
RecordedState g_shownState;

// The run is recorded (the program always records it; tests that drive the frame loop alone may not).
bool Recorded()
{
    return !History().starts.empty() && currentScene != nullptr && !ReplayRunning();
}

long Position()
{
    return g_stepping ? g_shown : RecordedFrames();
}

const std::vector<uint64_t>& Hashes()
{
    return History().hashes;
}

bool Changed(long frame)
{
    return Hashes()[static_cast<size_t>(frame)] != Hashes()[static_cast<size_t>(frame - 1)];
}

// The last scene start to run from towards `frame`.
const SceneStart& StartBefore(long frame)
{
    const std::vector<SceneStart>& starts = History().starts;
    size_t best = 0;
    for (size_t i = 0; i < starts.size(); ++i)
        if (starts[i].frame < frame || (i == 0 && frame == 0))
            best = i;
    return starts[best];
}

// Where level `level` waits for position `position`: level 0 on its grid before the position,
// each further level on its own grid before the level nearer, so that no two wait together and
// one press of the key makes only the nearest one too late. None waits before the scene start
// the position runs from.
long Wanted(int level, long position)
{
    long before = position > 0 ? position - 1 : 0;
    long grid = 0;
    for (int i = 0; i <= level; ++i) {
        const long spacing = kStepBackSpacing << i;
        grid = before / spacing * spacing;
        before = grid > 0 ? grid - 1 : 0;
    }
    const long start = StartBefore(position).frame;
    return grid > start ? grid : start;
}

// The parked scene nearest at or before `frame` that can reach it, taken out of its place.
Parked TakeNearest(long frame, bool showable)
{
    Parked* best = nullptr;
    auto consider = [&](Parked& p) {
        if (!p || p->Failed() || p->Frame() > frame || (showable && !p->Shows(frame)))
            return;
        if (!best || p->Frame() > (*best)->Frame())
            best = &p;
    };
    for (Parked& p : g_levels)
        consider(p);
    consider(g_newest);
    return best ? std::move(*best) : nullptr;
}

Parked Reach(long frame)
{
    Parked scene = TakeNearest(frame, true);
    if (!scene)
        scene = std::make_unique<SceneRerun>(StartBefore(frame));
    scene->AdvanceTo(frame);
    if (scene->Failed() || !scene->Shows(frame))
        return nullptr;
    return scene;
}

void SayNotReproduced(long frame)
{
    ShowUserMessage("Frame " + std::to_string(frame) +
                        " cannot be rebuilt exactly: re-simulating the run did not reach the recorded world.",
                    MessageScope::kScene);
}

// Puts the scene standing at `frame` in the place of the running one.
bool Show(long frame)
{
    if (frame < History().rebuildableFrom) {
        SayNotReproduced(frame);
        return false;
    }
    Parked scene = Reach(frame);
    if (!scene) {
        NoteUnrecordedChange();
        SayNotReproduced(frame);
        return false;
    }
    const long newest = RecordedFrames();
    if (frame == newest)
        scene->TakeWaitingInput();
    if (!g_stepping) {
        // The live scene is the newest frame's, exactly: parked, it takes a step forward back there.
        g_newest = std::make_unique<SceneRerun>(
            currentScene, sceneIndex, newest, History().recording.events.size(), RecordedStateNow(),
            SaveRandomState(), RecordedDocumentNow(), settings.viewCenter);
    } else {
        delete currentScene;
    }
    sceneIndex = scene->Row();
    sceneSelection = sceneIndex;
    currentEntry = sceneRegistry + sceneIndex;
    if (scene->MovesView()) {
        settings.viewCenter = scene->View();
        ReshapeCallback(windowWidth, windowHeight);
    }
    g_shownState = scene->State();
    // What is drawn next (a bomb, a rebuilt scene) draws as it did after that frame.
    RestoreRandomState(scene->Random());
    currentScene = scene->Release();
    g_stepping = frame < newest;
    g_shown = frame;
    g_liveExact = true;
    return true;
}

} // namespace

bool SteppingBack()
{
    return g_stepping;
}

long ShownFrame()
{
    return Position();
}

namespace {

// Presses after the first one of a frame (a held key's repeats that queued while a slow rebuild
// ran) move only the frame asked for; the next frame builds it once.
bool g_pressedThisFrame = false;
long g_pending = -1;

long Target()
{
    return g_pending >= 0 ? g_pending : Position();
}

void Go(long frame)
{
    if (!g_pressedThisFrame) {
        g_pressedThisFrame = true;
        Show(frame);
    } else {
        g_pending = frame;
    }
}

} // namespace

void StepBackOneFrame()
{
    if (!Recorded() || !settings.pause)
        return;
    long s = Target();
    while (s > 0 && !Changed(s))
        --s;
    if (s == 0)
        return;
    Go(s - 1);
}

void StepForwardOneFrame()
{
    if (!Recorded() || !settings.pause)
        return;
    const long newest = RecordedFrames();
    const long from = Target();
    if (from >= newest) {
        settings.singleStep = 1;
        return;
    }
    long q = from + 1;
    while (q < newest && !Changed(q))
        ++q;
    // Only paused frames follow: the newest frame shows the same.
    long rest = q + 1;
    while (rest <= newest && !Changed(rest))
        ++rest;
    Go(rest > newest ? newest : q);
}

void StepBackFrameBegins()
{
    g_pressedThisFrame = false;
    if (g_pending < 0)
        return;
    const long frame = g_pending;
    g_pending = -1;
    if (frame != Position())
        Show(frame);
}

void LeaveStepBack()
{
    // The frame asked for last is the one play goes on from.
    StepBackFrameBegins();
    if (!g_stepping)
        return;
    const long frame = g_shown;
    // Paused frames have run on the scene shown: it is built once more, exactly.
    if (!g_liveExact && !Show(frame))
        NoteUnrecordedChange();
    g_stepping = false;
    g_liveExact = true;
    TruncateRecording(frame, g_shownState);
    for (Parked& p : g_levels)
        if (p && p->Frame() > frame)
            p.reset();
    g_newest.reset();
}

void NoteStepBackFrameDrawn()
{
    g_liveExact = false;
}

void MaintainStepBack(double seconds)
{
    if (!Recorded())
        return;
    const Clock::time_point begin = Clock::now();
    const Clock::time_point deadline =
        begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    struct Account
    {
        Clock::time_point begin;
        ~Account() { g_parkingSeconds += std::chrono::duration<double>(Clock::now() - begin).count(); }
    } account{begin};
    const long position = Position();
    if (position < History().rebuildableFrom)
        return;
    for (int level = 0; level < kStepBackLevels; ++level) {
        const long wanted = Wanted(level, position);
        Parked& p = g_levels[level];
        if (p && (p->Failed() || p->Frame() > wanted))
            p.reset();
        if (!p) {
            // From a level further back, which one further still refills, down to a new build.
            for (int further = level + 1; further < kStepBackLevels && !p; ++further) {
                Parked& q = g_levels[further];
                if (q && !q->Failed() && q->Frame() <= wanted)
                    p = std::move(q);
            }
            if (!p)
                p = std::make_unique<SceneRerun>(StartBefore(wanted));
        }
        if (p->Frame() < wanted)
            p->AdvanceTo(wanted, deadline);
        if (Clock::now() >= deadline)
            return;
    }
}

double ParkingSeconds()
{
    return g_parkingSeconds;
}

int ParkedScenes()
{

    int count = g_newest ? 1 : 0;
    for (const Parked& p : g_levels)
        count += p ? 1 : 0;
    return count;
}

void ForgetParkedScenes()
{
    for (Parked& p : g_levels)
        p.reset();
    g_newest.reset();
}
