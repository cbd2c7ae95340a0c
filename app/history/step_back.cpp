#include "app/history/step_back.h"

#include <algorithm>
#include <memory>
#include <string>

#include "app/history/recording.h"
#include "app/history/replay.h"
#include "app/history/scene_rerun.h"
#include "framework/settings.h"
#include "framework/test.h"
#include "framework/user_messages.h"

namespace {

using Clock = SceneRerun::Clock;
using Parked = std::unique_ptr<SceneRerun>;

// The parked scenes and the frame shown.
struct StepBack
{
    StepBackHost host;
    Parked levels[kStepBackLevels];
    // The live scene of the newest frame, parked when stepping back began.
    Parked newest;
    bool stepping = false;
    long shown = 0;
    // The live scene is still exactly the shown frame's: no paused frame has run on it since.
    bool liveExact = true;
    // Wall time the frame loop has given the parked scenes, for the benchmark.
    double parkingSeconds = 0.0;
    // Time the parked scenes may still take: each call adds its share, up to one call's, and
    // what they took comes off; below zero after a long frame of re-simulation.
    double credit = 0.0;
    // The tracked values after the shown frame, as a replay holds them.
    RecordedState shownState;
    // Presses after the first one of a frame (a held key's repeats that queued while a slow
    // rebuild ran) move only the frame asked for; the next frame builds it once.
    bool pressedThisFrame = false;
    long pending = -1;
};

StepBack g;

Settings& LiveSettings()
{
    return *g.host.settings;
}

// The run is recorded (the program always records it; tests that drive the frame loop alone may not).
bool Recorded()
{
    return !History().starts.empty() && g.host.scene && g.host.scene() != nullptr && !ReplayRunning();
}

long Position()
{
    return g.stepping ? g.shown : RecordedFrames();
}

// The world stepped in `frame` (or another scene stands there): paused frames are passed over.
bool Changed(long frame)
{
    const std::vector<long>& steps = History().stepCounts;
    return steps[static_cast<size_t>(frame)] != steps[static_cast<size_t>(frame - 1)];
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
    for (Parked& p : g.levels)
        consider(p);
    consider(g.newest);
    return best ? std::move(*best) : nullptr;
}

Parked Reach(long frame)
{
    Parked scene = TakeNearest(frame, true);
    if (!scene)
        scene = std::make_unique<SceneRerun>(g.host.maker, StartBefore(frame));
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
    Settings& settings = LiveSettings();
    if (!g.stepping) {
        // The live scene is the newest frame's, exactly: parked, it takes a step forward back there.
        g.newest = std::make_unique<SceneRerun>(g.host.maker, g.host.scene(), g.host.row(), newest,
                                                History().recording.events.size(), RecordedStateNow(),
                                                SaveRandomState(), RecordedDocumentNow(),
                                                RecordedDataFilesNow(), settings.viewCenter);
    } else {
        delete g.host.scene();
    }
    if (scene->MovesView())
        settings.viewCenter = scene->View();
    g.shownState = scene->State();
    // What is drawn next (a bomb, a rebuilt scene) draws as it did after that frame.
    RestoreRandomState(scene->Random());
    const int row = scene->Row();
    const bool viewMoved = scene->MovesView();
    g.host.show(scene->Release(), row, viewMoved);
    g.stepping = frame < newest;
    g.shown = frame;
    g.liveExact = true;
    return true;
}

} // namespace

void SetStepBackHost(const StepBackHost& host)
{
    g.host = host;
}

bool SteppingBack()
{
    return g.stepping;
}

long ShownFrame()
{
    return Position();
}

namespace {

long StepsUpTo(long frame)
{
    const long last = std::min(frame, static_cast<long>(History().stepCounts.size()) - 1);
    long steps = 0;
    for (long i = 1; i <= last; ++i)
        steps += Changed(i) ? 1 : 0;
    return steps;
}

} // namespace

long ShownStep()
{
    return StepsUpTo(Position());
}

long NewestStep()
{
    return StepsUpTo(RecordedFrames());
}

namespace {

long Target()
{
    return g.pending >= 0 ? g.pending : Position();
}

void Go(long frame)
{
    if (!g.pressedThisFrame) {
        g.pressedThisFrame = true;
        Show(frame);
    } else {
        g.pending = frame;
    }
}

} // namespace

void StepBackOneFrame()
{
    if (!Recorded() || !LiveSettings().pause)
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
    if (!Recorded() || !LiveSettings().pause)
        return;
    const long newest = RecordedFrames();
    const long from = Target();
    if (from >= newest) {
        LiveSettings().singleStep = 1;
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
    g.pressedThisFrame = false;
    if (g.pending < 0)
        return;
    const long frame = g.pending;
    g.pending = -1;
    if (frame != Position())
        Show(frame);
}

void LeaveStepBack()
{
    // The frame asked for last is the one play goes on from.
    StepBackFrameBegins();
    if (!g.stepping)
        return;
    const long frame = g.shown;
    // Paused frames have run on the scene shown: it is built once more, exactly.
    if (!g.liveExact && !Show(frame))
        NoteUnrecordedChange();
    g.stepping = false;
    g.liveExact = true;
    TruncateRecording(frame, g.shownState, g.host.row());
    for (Parked& p : g.levels)
        if (p && p->Frame() > frame)
            p.reset();
    g.newest.reset();
}

void NoteStepBackFrameDrawn()
{
    g.liveExact = false;
}

void MaintainStepBack(double seconds)
{
    if (!Recorded())
        return;
    g.credit = std::min(g.credit + seconds, seconds);
    if (g.credit <= 0.0)
        return;
    const Clock::time_point begin = Clock::now();
    const Clock::time_point deadline =
        begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(g.credit));
    struct Account
    {
        Clock::time_point begin;
        ~Account()
        {
            const double took = std::chrono::duration<double>(Clock::now() - begin).count();
            g.parkingSeconds += took;
            g.credit -= took;
        }
    } account{begin};
    const long position = Position();
    if (position < History().rebuildableFrom)
        return;
    for (int level = 0; level < kStepBackLevels; ++level) {
        const long wanted = Wanted(level, position);
        Parked& p = g.levels[level];
        if (p && (p->Failed() || p->Frame() > wanted))
            p.reset();
        if (!p) {
            // From a level further back, which one further still refills, down to a new build.
            for (int further = level + 1; further < kStepBackLevels && !p; ++further) {
                Parked& q = g.levels[further];
                if (q && !q->Failed() && q->Frame() <= wanted)
                    p = std::move(q);
            }
            if (!p)
                p = std::make_unique<SceneRerun>(g.host.maker, StartBefore(wanted));
        }
        if (p->Frame() < wanted)
            p->AdvanceTo(wanted, deadline);
        if (Clock::now() >= deadline)
            return;
    }
}

double ParkingSeconds()
{
    return g.parkingSeconds;
}

int ParkedScenes()
{
    int count = g.newest ? 1 : 0;
    for (const Parked& p : g.levels)
        count += p ? 1 : 0;
    return count;
}

void ForgetParkedScenes()
{
    for (Parked& p : g.levels)
        p.reset();
    g.newest.reset();
}
