// Cost of one frame of every scene as the program runs it (scene step with the world step and
// all drawing, the panel, the swap), at default settings and with every draw switch on, beside
// the cost of the world step alone. Run under Xvfb from assets/ (the race track reads its file).
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "app/control_panel.h"
#include "app/frame_loop.h"
#include "app/shell_state.h"
#include "app/view.h"
#include "framework/random_source.h"
#include "framework/test.h"

namespace {

// One second of the program before timing starts: bodies settle, caches fill.
constexpr int kWarmUpFrames = 60;
// Ten seconds of the program per run.
constexpr int kTimedFrames = 600;

double ThreadCpuMs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

Settings NoDrawSwitch()
{
    Settings s;
    s.drawShapes = s.drawJoints = 0;
    return s;
}

Settings EveryDrawSwitch()
{
    Settings s;
    s.drawShapes = s.drawJoints = s.drawAABBs = s.drawContactPoints = s.drawContactNormals = 1;
    s.drawContactImpulses = s.drawFrictionImpulses = s.drawCentersOfMass = 1;
    s.drawStatistics = s.drawProfile = 1;
    return s;
}

// The shell as after a fresh start on row `index` with the given settings, warmed up.
void StartScene(int index, const Settings& start)
{
    settings = start;
    panelHertz = start.hz;
    viewZoom = 1.0f;
    SeedRandom(kDefaultRandomSeed);
    delete currentScene;
    sceneIndex = sceneSelection = index;
    currentEntry = sceneRegistry + index;
    currentScene = currentEntry->factory();
    ReshapeCallback(windowWidth, windowHeight);
    for (int i = 0; i < kWarmUpFrames; ++i)
        DisplayCallback();
}

void BM_Frame(benchmark::State& state, int index, Settings start)
{
    StartScene(index, start);
    std::vector<double> frame, step;
    frame.reserve(kTimedFrames);
    step.reserve(kTimedFrames);
    for (auto _ : state) {
        const double t0 = ThreadCpuMs();
        DisplayCallback();
        frame.push_back(ThreadCpuMs() - t0);
        // The engine times its own step inside the frame.
        step.push_back(currentScene->m_world->GetProfile().step);
    }
    std::vector<double> rest(frame.size());
    for (size_t i = 0; i < frame.size(); ++i)
        rest[i] = frame[i] - step[i];
    state.counters["frame_ms"] = Median(frame);
    state.counters["in_frame_step_ms"] = Median(step);
    state.counters["rest_ms"] = Median(rest);
    state.counters["max_frame_ms"] = *std::max_element(frame.begin(), frame.end());
    state.counters["bodies"] = currentScene->m_world->GetBodyCount();
}

// The same world from the same state, stepped with nothing else: no scene logic, no drawing.
void BM_WorldStep(benchmark::State& state, int index)
{
    StartScene(index, Settings());
    b2World* world = currentScene->m_world;
    std::vector<double> step;
    step.reserve(kTimedFrames);
    for (auto _ : state) {
        const double t0 = ThreadCpuMs();
        world->Step(1.0f / settings.hz, settings.velocityIterations, settings.positionIterations);
        step.push_back(ThreadCpuMs() - t0);
    }
    state.counters["step_ms"] = Median(step);
}

std::string BenchName(const char* kind, const char* scene, const char* variant)
{
    std::string name = std::string(kind) + "/" + scene + variant;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    ChooseStartScene();
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    glutInitWindowSize(windowWidth, windowHeight);
    mainWindow = glutCreateWindow("Box2D Version frame cost");
    glutDisplayFunc([] {});
    PanelInit();
    ReshapeCallback(windowWidth, windowHeight);

    for (int i = 0; i < sceneCount; ++i) {
        const char* name = sceneRegistry[i].name;
        benchmark::RegisterBenchmark(BenchName("frame", name, "/default").c_str(), BM_Frame, i, Settings())
            ->Iterations(kTimedFrames)
            ->Unit(benchmark::kMillisecond);
        // The fixed part of a frame: the scene's text, the title, the panel and the swap.
        benchmark::RegisterBenchmark(BenchName("frame", name, "/no_draw").c_str(), BM_Frame, i,
                                     NoDrawSwitch())
            ->Iterations(kTimedFrames)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(BenchName("frame", name, "/all_draw").c_str(), BM_Frame, i,
                                     EveryDrawSwitch())
            ->Iterations(kTimedFrames)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(BenchName("world_step", name, "").c_str(), BM_WorldStep, i)
            ->Iterations(kTimedFrames)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete currentScene;
    currentScene = nullptr;
    // The software driver's threads must be idle before exit handlers tear it down.
    glFinish();
    return 0;
}
