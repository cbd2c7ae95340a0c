// What the plots cost the main thread, for every scene: keeping their history (the frame's three
// timers, the scene's samples and the frame cost's) and drawing the panel with the Plots section
// open against closed, the difference being the section's own drawing. CPU of the main thread
// only; the software GL driver's threads are not the section's. Run under Xvfb from assets/.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>

#include "app/control_panel.h"
#include "app/frame_cost.h"
#include "app/frame_loop.h"
#include "app/heap_retention.h"
#include "app/panels/section_context.h"
#include "app/scene_lifecycle.h"
#include "app/shell_state.h"
#include "app/view.h"
#include "bench/program_window.h"
#include "framework/plot_history.h"
#include "framework/test.h"

namespace {

// Enough frames that every ring is full before timing.
constexpr int kWarmUpFrames = PlotHistory::kFrames + 60;
constexpr int kBatches = 5;
constexpr int kBatchPanels = 120;

double ThreadMs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

// The scene of `row` running, its plots and the frame cost's full.
void RunScene(int row)
{
    sceneSelection = row;
    for (int i = 0; i < kWarmUpFrames; ++i)
        DisplayCallback();
}

void Nothing() {}

void BM_KeepHistory(benchmark::State& state, int row)
{
    RunScene(row);
    Test& scene = *currentScene;
    long step = scene.m_stepCount;
    for (auto _ : state) {
        TimeSceneStep(scene, Nothing);
        TimeDrawing(Nothing);
        TimePanel(Nothing);
        scene.m_plots.Sample(++step);
        RecordFrameCost();
    }
    state.SetLabel(std::to_string(scene.m_plots.SeriesCount()) + " series");
}

// Main-thread CPU of one panel drawing, in ms, with the section as it is: the least of five
// batches, since other work on a shared machine only ever adds to a batch.
double PanelMs()
{
    double least = 1e9;
    for (int batch = 0; batch < kBatches; ++batch) {
        glFinish();
        const double start = ThreadMs();
        for (int i = 0; i < kBatchPanels; ++i)
            PanelDraw();
        glFinish();
        least = std::min(least, (ThreadMs() - start) / kBatchPanels);
    }
    return least;
}

// The panel with the section closed, per row: the section opens once and stays open, so every
// closed run comes before the open ones.
double g_closedMs[64] = {};

void BM_PanelClosed(benchmark::State& state, int row)
{
    RunScene(row);
    for (auto _ : state)
        g_closedMs[row] = PanelMs();
    state.counters["panel_ms"] = g_closedMs[row];
}

void BM_PanelOpen(benchmark::State& state, int row)
{
    RunScene(row);
    PanelSections().plotsReveal = true;
    double open = 0.0;
    for (auto _ : state)
        open = PanelMs();
    state.counters["panel_ms"] = open;
    state.counters["section_ms"] = open - g_closedMs[row];
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    OpenProgramWindow(&argc, argv, "plots cost");

    const int rows = std::min<int>(sceneCount, sizeof(g_closedMs) / sizeof(g_closedMs[0]));
    for (int i = 0; i < rows; ++i) {
        benchmark::RegisterBenchmark(BenchName("keep", sceneRegistry[i].name).c_str(), BM_KeepHistory, i)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(BenchName("panel_closed", sceneRegistry[i].name).c_str(), BM_PanelClosed,
                                     i)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    for (int i = 0; i < rows; ++i)
        benchmark::RegisterBenchmark(BenchName("panel_open", sceneRegistry[i].name).c_str(), BM_PanelOpen, i)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
