// Stepping back after two and after ten minutes of play, for every scene: the program's frame
// loop runs 7,200 or 36,000 frames of the scene's golden replay input, looped (no restarts, so
// nothing but the parked scenes shortens the way back), with the parked scenes kept up in its
// spare time; then it pauses and steps back, a frame being drawn between presses as while a key
// repeats. Figures: the first press, the median and slowest of the next ones, a rebuild of the
// newest frame from the start, the memory the history and the parked scenes hold after play, and
// the time a frame of play gives the parked scenes. Then the parked scenes' share of the frame
// in a world of 1,000 falling bodies. Run under Xvfb from assets/ (the race track reads its
// file). Each run is a process of its own, since a run's history is the program's own: without a
// filter the program runs itself once per scene and play length.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/recorded_state.h"
#include "app/scene_lifecycle.h"
#include "app/history/recording.h"
#include "app/run_history.h"
#include "app/history/recording_file.h"
#include "app/scene_input.h"
#include "app/history/scene_rerun.h"
#include "app/scene_registry.h"
#include "app/shell_state.h"
#include "app/history/step_back.h"
#include "app/view.h"
#include "bench/generated_world.h"
#include "framework/random_source.h"

namespace {

// Two and ten minutes at the program's nominal 60 frames a second.
constexpr long kPlayMinutes[] = {2, 10};
constexpr long kFramesPerMinute = 3600;
constexpr int kPresses = 20;
// The heavy world: how many bodies, and how long it plays.
constexpr int kHeavyBodies = 1000;
constexpr long kHeavyFrames = 600;
// Frames drawn between presses: a key repeating 30 times a second.
constexpr int kFramesBetweenPresses = 2;

// The golden recordings, one per row of the scene table, named by its stem.
std::vector<const char*> Recordings()
{
    std::vector<const char*> stems;
    for (const TestEntry* entry = sceneRegistry; entry->factory; ++entry)
        stems.push_back(entry->stem);
    return stems;
}

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double HeapMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

bool StartLike(const Recording& golden)
{
    int row = -1;
    for (int i = 0; sceneRegistry[i].factory; ++i)
        if (golden.scene == sceneRegistry[i].name)
            row = i;
    if (row < 0)
        return false;
    SeedRandom(golden.seed);
    SetLiveRecordedState(golden.start);
    settings.hz = golden.start.hertz;
    sceneIndex = row;
    ChooseStartScene();
    BeginRecording();
    ReshapeCallback(windowWidth, windowHeight);
    return true;
}

// The golden input of frame `frame`, looped, reaching the scene as the user's would.
void DeliverLooped(const Recording& golden, long frame)
{
    const long looped = (frame - 1) % golden.endFrame + 1;
    for (const RecordedEvent& e : golden.events) {
        if (e.frame != looped || e.kind == RecordedKind::Hash)
            continue;
        if (e.kind == RecordedKind::Set) {
            RecordedState state = LiveRecordedState();
            SetRecordedSetting(&state, e.code, e.x);
            SetLiveRecordedState(state);
        } else {
            ApplySceneInput(e);
        }
    }
}

// One benchmark per process: the run's history is the program's own.
bool FirstInProcess(benchmark::State& state)
{
    static bool ran = false;
    if (ran) {
        state.SkipWithError("one run per process: filter for one, or run without a filter");
        return false;
    }
    ran = true;
    return true;
}

void StepBackAfterPlay(benchmark::State& state, std::string recording, long minutes)
{
    if (!FirstInProcess(state))
        return;
    const long playFrames = minutes * kFramesPerMinute;
    Recording golden;
    std::string error;
    const std::string path = std::string(PROJECT_SOURCE_DIR) + "/tests/data/replays/" + recording + ".rec";
    if (!ReadRecordingFile(path, &golden, &error) || !StartLike(golden)) {
        state.SkipWithError(error.empty() ? "no such scene" : error.c_str());
        return;
    }
    const double heapBefore = HeapMegabytes();
    const Clock::time_point playStart = Clock::now();
    for (long frame = 1; frame <= playFrames; ++frame) {
        DeliverLooped(golden, frame);
        DisplayCallback();
    }
    const double playMs = MillisecondsSince(playStart);
    const double parkingMs = ParkingSeconds() * 1000.0;
    settings.pause = 1;
    DisplayCallback();
    // Memory as play left it: the history, the parked scenes and the running one.
    const double heapMB = HeapMegabytes() - heapBefore;
    const int parked = ParkedScenes();

    std::vector<double> presses;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        StepBackOneFrame();
        const double first = MillisecondsSince(start);
        for (int i = 0; i < kPresses; ++i) {
            for (int f = 0; f < kFramesBetweenPresses; ++f)
                DisplayCallback();
            start = Clock::now();
            StepBackOneFrame();
            presses.push_back(MillisecondsSince(start));
        }
        std::sort(presses.begin(), presses.end());
        const double median = presses[presses.size() / 2];
        state.SetIterationTime(median / 1000.0);
        state.counters["first_ms"] = first;
        state.counters["median_ms"] = median;
        state.counters["max_ms"] = presses.back();
    }
    state.counters["heap_MB"] = heapMB;
    state.counters["parked"] = parked;
    const RunHistory& history = History();
    state.counters["history_KB"] =
        static_cast<double>(history.recording.events.size() * sizeof(RecordedEvent) +
                            history.hashes.size() * sizeof(uint64_t)) /
        1024.0;
    state.counters["frame_ms"] = playMs / playFrames;
    // Of which the parked scenes took, on average.
    state.counters["parking_ms"] = parkingMs / playFrames;

    // The far end: the newest frame rebuilt from the start, with no parked scene to begin from.
    const Clock::time_point start = Clock::now();
    SceneRerun rerun(ShellSceneMaker(), history.starts.front());
    rerun.AdvanceTo(playFrames);
    state.counters["rebuild_all_ms"] = MillisecondsSince(start);
    state.counters["rebuild_ok"] = rerun.Failed() ? 0 : 1;
    state.counters["failed_at"] = static_cast<double>(rerun.FailedFrame());
}

Test* CreateHeavyWorld()
{
    return new GeneratedWorld(kHeavyBodies, true);
}

// The parked scenes' share of a frame of play in a world of falling bodies, whose every
// re-simulated frame costs about what the world's own step does.
void ParkingShareOfAHeavyWorld(benchmark::State& state)
{
    if (!FirstInProcess(state))
        return;
    if (!AddRegistryRow("Falling bodies", CreateHeavyWorld, "A room of falling boxes and circles.")) {
        state.SkipWithError("no spare row in the scene table");
        return;
    }
    sceneIndex = FindRegistryRow(CreateHeavyWorld);
    SeedRandom(1);
    ChooseStartScene();
    BeginRecording();
    ReshapeCallback(windowWidth, windowHeight);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (long frame = 1; frame <= kHeavyFrames; ++frame)
            DisplayCallback();
        const double playMs = MillisecondsSince(start);
        state.SetIterationTime(playMs / 1000.0 / kHeavyFrames);
        const double frameMs = playMs / kHeavyFrames;
        const double parkingMs = ParkingSeconds() * 1000.0 / kHeavyFrames;
        state.counters["frame_ms"] = frameMs;
        state.counters["parking_ms"] = parkingMs;
        // Of a frame as the program runs it, at least the 60 Hz timer's period: the benchmark
        // draws its frames back to back. Before: a fixed 4 ms a frame.
        state.counters["parking_share_pct"] = 100.0 * parkingMs / std::max(frameMs, 1000.0 / 60.0);
        // Of the benchmark's own back-to-back frames.
        state.counters["parking_share_back_to_back_pct"] = 100.0 * parkingMs / frameMs;
        state.counters["parked"] = ParkedScenes();
    }
}

} // namespace

int main(int argc, char** argv)
{
    bool filtered = false;
    for (int i = 1; i < argc; ++i)
        filtered = filtered || std::string(argv[i]).rfind("--benchmark_filter", 0) == 0;
    if (!filtered) {
        std::string rest;
        for (int i = 1; i < argc; ++i)
            rest += std::string(" '") + argv[i] + "'";
        std::vector<std::string> runs;
        for (const char* recording : Recordings())
            for (long minutes : kPlayMinutes)
                runs.push_back(std::string("^step_back/") + recording + "/" + std::to_string(minutes) +
                               "min$");
        runs.push_back("^parking_share/falling_1000/");
        int status = 0;
        for (const std::string& run : runs) {
            const std::string command =
                std::string("'") + argv[0] + "' --benchmark_filter='" + run + "'" + rest;
            status |= std::system(command.c_str());
        }
        return status == 0 ? 0 : 1;
    }
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(windowWidth, windowHeight);
    mainWindow = glutCreateWindow("Box2D Version step back");
    for (const char* recording : Recordings())
        for (long minutes : kPlayMinutes)
            benchmark::RegisterBenchmark(
                (std::string("step_back/") + recording + "/" + std::to_string(minutes) + "min").c_str(),
                StepBackAfterPlay, std::string(recording), minutes)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("parking_share/falling_1000", ParkingShareOfAHeavyWorld)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    glFinish();
    return 0;
}
