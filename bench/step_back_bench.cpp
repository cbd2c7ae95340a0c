// Stepping back one frame after two minutes of play, for every scene: the program's frame loop
// runs 7,200 frames of the scene's golden replay input, looped (no restarts, so nothing but the
// parked scenes shortens the way back), with the parked scenes kept up in its spare time; then it
// pauses and steps back, a frame being drawn between presses as while a key repeats. Figures: the
// first press, the median and slowest of the next ones, a rebuild of the newest frame from the
// start, the memory the history and the parked scenes hold after play, and the time a frame of
// play gives the parked scenes. Run under Xvfb from assets/ (the
// race track reads its file). Each scene runs in a process of its own, since a run's history is
// the program's own: without a filter the program runs itself once per scene.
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
#include "app/history/recording.h"
#include "app/run_history.h"
#include "app/history/recording_file.h"
#include "app/scene_input.h"
#include "app/history/scene_rerun.h"
#include "app/scene_registry.h"
#include "app/shell_state.h"
#include "app/history/step_back.h"
#include "app/view.h"
#include "framework/random_source.h"

namespace {

constexpr long kPlayFrames = 7200;
constexpr int kPresses = 20;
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

void StepBackAfterTwoMinutes(benchmark::State& state, std::string recording)
{
    static bool ran = false;
    if (ran) {
        state.SkipWithError("one scene per process: filter for one, or run without a filter");
        return;
    }
    ran = true;
    Recording golden;
    std::string error;
    const std::string path = std::string(PROJECT_SOURCE_DIR) + "/tests/data/replays/" + recording + ".rec";
    if (!ReadRecordingFile(path, &golden, &error) || !StartLike(golden)) {
        state.SkipWithError(error.empty() ? "no such scene" : error.c_str());
        return;
    }
    const double heapBefore = HeapMegabytes();
    const Clock::time_point playStart = Clock::now();
    for (long frame = 1; frame <= kPlayFrames; ++frame) {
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
    state.counters["frame_ms"] = playMs / kPlayFrames;
    // Of which the parked scenes took, on average.
    state.counters["parking_ms"] = parkingMs / kPlayFrames;

    // The far end: the newest frame rebuilt from the start, with no parked scene to begin from.
    const Clock::time_point start = Clock::now();
    SceneRerun rerun(ShellSceneMaker(), history.starts.front());
    rerun.AdvanceTo(kPlayFrames);
    state.counters["rebuild_all_ms"] = MillisecondsSince(start);
    state.counters["rebuild_ok"] = rerun.Failed() ? 0 : 1;
    state.counters["failed_at"] = static_cast<double>(rerun.FailedFrame());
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
        int status = 0;
        for (const char* recording : Recordings()) {
            const std::string command =
                std::string("'") + argv[0] + "' --benchmark_filter='^step_back/" + recording + "/'" + rest;
            status |= std::system(command.c_str());
        }
        return status == 0 ? 0 : 1;
    }
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(windowWidth, windowHeight);
    mainWindow = glutCreateWindow("Box2D Version step back");
    for (const char* recording : Recordings())
        benchmark::RegisterBenchmark((std::string("step_back/") + recording).c_str(), StepBackAfterTwoMinutes,
                                     std::string(recording))
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    glFinish();
    return 0;
}
