// Cost of one frame as the program runs it (scene step with the world step and all drawing, the
// title, the panel, the swap), for every scene and for generated worlds of many bodies, with shapes
// drawn and with nothing drawn. CPU is counted for the whole process, since the software GL driver
// rasterises on threads of its own, and for the main thread alone. Beside each, in the same run:
// the same frame's world geometry replayed as one vertex-array draw per kind of primitive, which
// is what drawing costs the driver at the least. Run under Xvfb from assets/ (the race track reads
// its file). `frame_cost_bench --write-world N PATH` writes the generated world of N bodies as a
// scene file instead, for timing the real program on it. `--frames N` times N frames per run
// (after at most N of warm-up): under valgrind --tool=callgrind each run's timed frames are
// dumped on their own, so that instruction counts, which the machine's load does not move, can
// be compared (bench/callgrind_frames.sh).
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "app/control_panel.h"
#include "app/frame_loop.h"
#include "app/heap_retention.h"
#include "app/shell_state.h"
#include "app/view.h"
#include "bench/generated_world.h"
#include "bench/program_window.h"
#include "framework/random_source.h"
#include "framework/test.h"
#include "serialization/world_serializer.h"

namespace {

// One second of the program before timing starts: bodies settle, caches fill.
constexpr int kWarmUpFrames = 60;
// Ten seconds of the program per run for the scenes; big worlds get fewer frames.
constexpr int kTimedFrames = 600;

// Set by --frames: timed frames per run in place of the defaults.
int g_frames = 0;
// The benchmark running, to name its callgrind dumps.
std::string g_benchName;

double ClockMs(clockid_t clock)
{
    timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

// CPU of every thread of the process, of the main thread, and wall time, in ms.
struct Clocks
{
    double process, thread, wall;

    // The timed frames start: under callgrind, counting starts afresh.
    static Clocks Start()
    {
        const Clocks now = Now();
        CALLGRIND_ZERO_STATS;
        return now;
    }

    // The timed frames end: under callgrind, their counts are dumped as `what`.
    static Clocks End(const char* what)
    {
        const Clocks now = Now();
        const std::string label = g_benchName + " " + what;
        CALLGRIND_DUMP_STATS_AT(label.c_str());
        return now;
    }

    static Clocks Now()
    {
        // The driver's threads finish the frames already handed to them.
        glFinish();
        return {ClockMs(CLOCK_PROCESS_CPUTIME_ID), ClockMs(CLOCK_THREAD_CPUTIME_ID),
                ClockMs(CLOCK_MONOTONIC)};
    }
};

Settings WithShapes(bool shapes)
{
    Settings s;
    s.drawShapes = shapes ? 1 : 0;
    s.drawJoints = shapes ? 1 : 0;
    return s;
}

TestEntry g_generatedEntry = {"Generated world", nullptr, "A room filled with a grid of boxes and circles."};
int g_generatedCount = 0;
bool g_generatedAwake = true;

// The shell as after a fresh start on a row (or on a generated world when `row` is negative).
void StartShell(int row, const Settings& start)
{
    settings = start;
    panelHertz = start.hz;
    viewZoom = 1.0f;
    SeedRandom(kDefaultRandomSeed);
    delete currentScene;
    if (row >= 0) {
        sceneIndex = sceneSelection = row;
        currentEntry = sceneRegistry + row;
        currentScene = currentEntry->factory();
    } else {
        sceneIndex = sceneSelection = 0;
        currentEntry = &g_generatedEntry;
        currentScene = new GeneratedWorld(g_generatedCount, g_generatedAwake);
    }
    ReshapeCallback(windowWidth, windowHeight);
}

// The world's debug geometry of one frame, kept as it would be handed to the driver in one
// vertex-array draw per kind: filled triangles, lines, and points of each size.
class GeometryRecorder : public b2Draw
{
public:
    struct Vertex
    {
        float x, y;
        float r, g, b, a;
    };

    void DrawPolygon(const b2Vec2* v, int32 n, const b2Color& c) override { Outline(v, n, c); }

    void DrawSolidPolygon(const b2Vec2* v, int32 n, const b2Color& c) override
    {
        Fill(v, n, c);
        Outline(v, n, c);
    }

    void DrawCircle(const b2Vec2& center, float radius, const b2Color& c) override
    {
        const int n = CircleVertices(center, radius);
        Outline(m_circle.data(), n, c);
    }

    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& c) override
    {
        const int n = CircleVertices(center, radius);
        Fill(m_circle.data(), n, c);
        Outline(m_circle.data(), n, c);
        DrawSegment(center, center + radius * axis, c);
    }

    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& c) override
    {
        m_lines.push_back({p1.x, p1.y, c.r, c.g, c.b, 1.0f});
        m_lines.push_back({p2.x, p2.y, c.r, c.g, c.b, 1.0f});
    }

    void DrawTransform(const b2Transform& xf) override
    {
        DrawSegment(xf.p, xf.p + 0.4f * xf.q.GetXAxis(), b2Color(1.0f, 0.0f, 0.0f));
        DrawSegment(xf.p, xf.p + 0.4f * xf.q.GetYAxis(), b2Color(0.0f, 1.0f, 0.0f));
    }

    void DrawPoint(const b2Vec2& p, float size, const b2Color& c) override
    {
        m_points[size].push_back({p.x, p.y, c.r, c.g, c.b, 1.0f});
    }

    void Replay() const
    {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        Draw(GL_TRIANGLES, m_triangles);
        glDisable(GL_BLEND);
        Draw(GL_LINES, m_lines);
        for (const auto& run : m_points) {
            glPointSize(run.first);
            Draw(GL_POINTS, run.second);
        }
        glPointSize(1.0f);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }

    size_t VertexCount() const
    {
        size_t n = m_triangles.size() + m_lines.size();
        for (const auto& run : m_points)
            n += run.second.size();
        return n;
    }

private:
    // As many segments as the drawer gives the circle.
    int CircleVertices(const b2Vec2& center, float radius)
    {
        const int n = DebugDraw::CircleSegments(radius);
        m_circle.resize(static_cast<size_t>(n));
        float theta = 0.0f;
        for (int i = 0; i < n; ++i) {
            m_circle[i] = center + radius * b2Vec2(cosf(theta), sinf(theta));
            theta += 2.0f * b2_pi / n;
        }
        return n;
    }

    void Fill(const b2Vec2* v, int32 n, const b2Color& c)
    {
        for (int32 i = 1; i + 1 < n; ++i)
            for (const b2Vec2& p : {v[0], v[i], v[i + 1]})
                m_triangles.push_back({p.x, p.y, 0.5f * c.r, 0.5f * c.g, 0.5f * c.b, 0.5f});
    }

    void Outline(const b2Vec2* v, int32 n, const b2Color& c)
    {
        for (int32 i = 0; i < n; ++i)
            DrawSegment(v[i], v[(i + 1) % n], c);
    }

    static void Draw(GLenum mode, const std::vector<Vertex>& v)
    {
        if (v.empty())
            return;
        glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &v[0].x);
        glColorPointer(4, GL_FLOAT, sizeof(Vertex), &v[0].r);
        glDrawArrays(mode, 0, static_cast<GLsizei>(v.size()));
    }

    std::vector<b2Vec2> m_circle;
    std::vector<Vertex> m_triangles;
    std::vector<Vertex> m_lines;
    std::map<float, std::vector<Vertex>> m_points;
};

struct Cost
{
    double process = 0.0, thread = 0.0, wall = 0.0; // per frame, ms
};

Cost PerFrame(const Clocks& start, const Clocks& end, int frames)
{
    return {(end.process - start.process) / frames, (end.thread - start.thread) / frames,
            (end.wall - start.wall) / frames};
}

// Frames of the program from a fresh start with or without shapes.
Cost RunFrames(int row, bool shapes, int frames)
{
    StartShell(row, WithShapes(shapes));
    for (int i = 0; i < std::min(kWarmUpFrames, frames); ++i)
        DisplayCallback();
    const Clocks start = Clocks::Start();
    for (int i = 0; i < frames; ++i)
        DisplayCallback();
    return PerFrame(start, Clocks::End(shapes ? "on" : "off"), frames);
}

// Clear, the recorded geometry (or nothing) and the swap.
void ReplayFrame(const GeometryRecorder* geometry)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (geometry)
        geometry->Replay();
    glutSwapBuffers();
}

// `frames` replayed frames, after a few that let the driver compile what they need.
Cost RunReplay(const GeometryRecorder* geometry, int frames)
{
    for (int i = 0; i < std::min(kWarmUpFrames, frames); ++i)
        ReplayFrame(geometry);
    const Clocks start = Clocks::Start();
    for (int i = 0; i < frames; ++i)
        ReplayFrame(geometry);
    return PerFrame(start, Clocks::End(geometry ? "replay" : "empty"), frames);
}

// The geometry of the running scene's world in its current state, with the default draw flags.
void RecordWorld(GeometryRecorder* recorder)
{
    recorder->SetFlags(b2Draw::e_shapeBit | b2Draw::e_jointBit);
    b2World* world = currentScene->m_world;
    world->SetDebugDraw(recorder);
    world->DebugDraw();
    world->SetDebugDraw(&currentScene->m_debugDraw);
}

// Shapes on and off, and the replay of the frame after the shapes-on run, all per frame:
// drawing costs the program on - off; it costs the replay replay - empty.
void BM_Frame(benchmark::State& state, const std::string& name, int row, int frames)
{
    Cost on, off, replay, empty;
    size_t vertices = 0;
    g_benchName = name;
    if (g_frames > 0)
        frames = g_frames;
    for (auto _ : state) {
        off = RunFrames(row, false, frames);
        on = RunFrames(row, true, frames);
        GeometryRecorder geometry;
        RecordWorld(&geometry);
        vertices = geometry.VertexCount();
        empty = RunReplay(nullptr, frames);
        replay = RunReplay(&geometry, frames);
    }
    const double drawing = on.process - off.process;
    const double replayDrawing = replay.process - empty.process;
    state.counters["on_process_ms"] = on.process;
    state.counters["on_thread_ms"] = on.thread;
    state.counters["on_wall_ms"] = on.wall;
    state.counters["off_process_ms"] = off.process;
    state.counters["off_thread_ms"] = off.thread;
    state.counters["on_over_off"] = on.process / off.process;
    state.counters["draw_ms"] = drawing;
    state.counters["replay_draw_ms"] = replayDrawing;
    state.counters["draw_over_replay"] = replayDrawing > 0.0 ? drawing / replayDrawing : 0.0;
    state.counters["bodies"] = currentScene->m_world->GetBodyCount();
    state.counters["vertices"] = static_cast<double>(vertices);
}

void BM_Generated(benchmark::State& state, const std::string& name, int count, bool awake, int frames)
{
    g_generatedCount = count;
    g_generatedAwake = awake;
    BM_Frame(state, name, -1, frames);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--write-world") == 0) {
        GeneratedWorld world(std::atoi(argv[2]), true);
        WorldSerializer().SaveToFile(world.m_world, argv[3]);
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--frames") == 0) {
        g_frames = std::max(1, std::atoi(argv[2]));
        argv[2] = argv[0];
        argc -= 2;
        argv += 2;
    }
    benchmark::Initialize(&argc, argv);
    OpenProgramWindow(&argc, argv, "Box2D Version frame cost");

    for (int i = 0; i < sceneCount; ++i) {
        const std::string name = BenchName("frame", sceneRegistry[i].name);
        benchmark::RegisterBenchmark(name.c_str(), BM_Frame, name, i, kTimedFrames)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    // Falling piles, and the scaling run on the same worlds at rest.
    const struct
    {
        const char* kind;
        int bodies;
        bool awake;
        int frames;
    } worlds[] = {{"falling", 1000, true, kTimedFrames}, {"falling", 5000, true, 120},
                  {"resting", 100, false, kTimedFrames}, {"resting", 1000, false, kTimedFrames},
                  {"resting", 5000, false, 300},         {"resting", 20000, false, 120}};
    for (const auto& w : worlds) {
        const std::string name = std::string(w.kind) + "/" + std::to_string(w.bodies);
        benchmark::RegisterBenchmark(name.c_str(), BM_Generated, name, w.bodies, w.awake, w.frames)
            ->Iterations(1)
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
