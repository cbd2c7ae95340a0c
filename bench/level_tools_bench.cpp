// The level tools on two generated levels of 20,000 bodies (circles and boxes, a joint per 50
// bodies): the second has its bodies in the opposite order and every hundredth body turned.
// diff (two reads and the comparison) and merge (three reads, the merge, the check of the result)
// against loading both texts with LoadFromText; and the largest resident size of the scenefile
// program doing each, against the two texts' size. The ratios are printed after the table.
#include "serialization/world_serializer.h"
#include "tools/scene_tool/level_document.h"
#include "tools/scene_tool/scene_difference.h"
#include "tools/scene_tool/scene_merge.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Times three operations on generated level texts and measures the memory of a separate program on
// the same levels. main first forks a measuring child, which waits on a pipe while the parent
// builds the texts, writes them to /tmp and runs the benchmarks. One byte then releases the child,
// and three sizes come back through a second pipe. The medians caught by the reporter and these
// sizes become the printed ratios, with LoadBoth as the yardstick for time.
const int kBodies = 20000;

// The level's text; reversed builds the bodies in the opposite order, turned every hundredth
// body by a little more, moved every hundredth (from the fiftieth) a little higher.
std::string Level(bool reversed, bool turned, bool moved)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    std::vector<b2Body*> bodies(kBodies, nullptr);
    WorldSerializer serializer;
    for (int n = 0; n < kBodies; ++n) {
        // Reversed, the first body created is number 19999. Its properties and its slot in bodies
        // follow i, so the joints below link the same bodies in either order.
        const int i = reversed ? kBodies - 1 - n : n;
        b2BodyDef def;
        def.type = i % 10 == 0 ? b2_staticBody : b2_dynamicBody;
        // The grid has 100 columns, 1.5 m apart: body 250 stands at (75, 3), or at (75, 3.5) when
        // moved. Turned bodies have i % 100 == 0 and moved ones 50, so no body is both.
        def.position.Set(float(i % 100) * 1.5f,
                         float(i / 100) * 1.5f + (moved && i % 100 == 50 ? 0.5f : 0.0f));
        def.angle = 0.01f * float(i % 31) + (turned && i % 100 == 0 ? 0.25f : 0.0f);
        b2Body* body = world.CreateBody(&def);
        b2FixtureDef fixture;
        fixture.density = 1.0f;
        fixture.friction = 0.3f;
        b2CircleShape circle;
        circle.m_radius = 0.3f + 0.01f * float(i % 13);
        b2PolygonShape box;
        box.SetAsBox(0.4f, 0.3f);
        // CreateFixture clones the shape, so the locals may go out of scope afterwards.
        fixture.shape = i % 2 ? static_cast<b2Shape*>(&box) : &circle;
        body->CreateFixture(&fixture);
        bodies[static_cast<size_t>(i)] = body;
        if (i % 7 == 0)
            serializer.NameBody(body, ("body " + std::to_string(i)).c_str());
    }
    // Makes 400 joints, the last from body 19951 to 19952. Their bodies have i % 100 of 1, 2, 51
    // or 52, so no joint touches a turned or moved body.
    for (int i = 1; i + 1 < kBodies; i += 50) {
        b2RevoluteJointDef joint;
        joint.Initialize(bodies[static_cast<size_t>(i)], bodies[static_cast<size_t>(i + 1)],
                         bodies[static_cast<size_t>(i)]->GetPosition());
        world.CreateJoint(&joint);
    }
    return serializer.SaveToText(&world);
}

struct Levels
{
    // Kept apart from the texts so that the measuring child can name the files without generating
    // any level.
    struct Paths
    {
        std::string base = "/tmp/level-bench-base.json";
        std::string ours = "/tmp/level-bench-ours.json";
        std::string theirs = "/tmp/level-bench-theirs.json";
        std::string merged = "/tmp/level-bench-merged.json";
    };
    std::string base, ours, theirs;
    Paths paths;

    Levels()
        : base(Level(false, false, false)), ours(Level(true, true, false)), theirs(Level(false, false, true))
    {
        Write(paths.base, base);
        Write(paths.ours, ours);
        Write(paths.theirs, theirs);
    }
    // The temporary stream is closed at the end of the statement, so the text has been handed to
    // the system before the measurer is released.
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
};

const Levels& TheLevels()
{
    // Built on the first call, which main makes before the benchmarks run, so that generating the
    // levels is not timed.
    static const Levels levels;
    return levels;
}

std::unique_ptr<LevelDocument> Read(const std::string& path, bool layout)
{
    std::unique_ptr<LevelDocument> level(new LevelDocument);
    std::ostringstream report;
    if (!ReadLevel(path, kDefaultMaxFileBytes, EmptyFile::kRefused, layout, *level, report))
        std::cerr << report.str();
    return level;
}

void LoadBoth(benchmark::State& state)
{
    const Levels& levels = TheLevels();
    for (auto _ : state) {
        WorldSerializer serializer;
        serializer.m_printMessages = false;
        // Both worlds are alive at once and are destroyed within the iteration, so freeing them is
        // part of the time.
        std::unique_ptr<b2World> a(serializer.LoadFromText(levels.base));
        std::unique_ptr<b2World> b(serializer.LoadFromText(levels.ours));
        benchmark::DoNotOptimize(a.get());
        benchmark::DoNotOptimize(b.get());
    }
}
// The repetitions are what give the library a median to report, and the ratios in main depend on
// it.
BENCHMARK(LoadBoth)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

void Diff(benchmark::State& state)
{
    const Levels& levels = TheLevels();
    for (auto _ : state) {
        std::unique_ptr<LevelDocument> a = Read(levels.paths.base, false);
        std::unique_ptr<LevelDocument> b = Read(levels.paths.ours, false);
        SceneDifferences differences = CompareScenes(a->elements, b->elements);
        benchmark::DoNotOptimize(differences.changes.data());
    }
}
BENCHMARK(Diff)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

void Merge(benchmark::State& state)
{
    const Levels& levels = TheLevels();
    for (auto _ : state) {
        std::unique_ptr<LevelDocument> base = Read(levels.paths.base, false);
        std::unique_ptr<LevelDocument> ours = Read(levels.paths.ours, true);
        std::unique_ptr<LevelDocument> theirs = Read(levels.paths.theirs, true);
        MergeResult result = MergeScenes(*base, *ours, *theirs);
        std::ostringstream report;
        const bool loads = CheckLevelText("merged", result.tree->Print(), report);
        benchmark::DoNotOptimize(loads);
    }
}
BENCHMARK(Merge)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

// The scenefile program's largest resident size, in bytes, running these arguments. Run from a
// process forked before the benchmark grew, since a child's peak counts its parent's at the fork.
long PeakResident(const std::vector<std::string>& arguments)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // execv takes pointers to mutable characters and a null at the end. The copies own those
        // characters until the program is replaced.
        std::vector<char*> argv;
        std::vector<std::string> copies(arguments);
        for (std::string& argument : copies)
            argv.push_back(&argument[0]);
        argv.push_back(nullptr);
        // The program's output would mix with the benchmark's. _exit leaves without flushing stdio
        // buffers or running exit handlers inherited from the parent.
        if (!::freopen("/dev/null", "w", stdout) || !::freopen("/dev/null", "w", stderr))
            ::_exit(127);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage;
    ::wait4(child, &status, 0, &usage);
    // Linux gives ru_maxrss in kilobytes. wait4 reports on this child alone, so an earlier, larger
    // run does not raise a later figure.
    return usage.ru_maxrss * 1024L;
}

void CopyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    char buffer[65536];
    // The last short block sets the fail bit but still has a count: 100,000 bytes come as 65,536
    // and then 34,464. The next read counts 0 and ends the loop.
    while (in.read(buffer, sizeof(buffer)) || in.gcount() > 0)
        out.write(buffer, in.gcount());
}

// Waits for the word that the files are written, then measures the program and answers.
[[noreturn]] void Measurer(int request, int answer)
{
    char go = 0;
    if (::read(request, &go, 1) != 1)
        ::_exit(1);
    const Levels::Paths paths;
    // SCENEFILE must expand to a path, since execv does not search PATH. This run shows what the
    // program takes before any level is read.
    const long idle = PeakResident({SCENEFILE, "--version"});
    const long diff = PeakResident({SCENEFILE, "diff", paths.base, paths.ours});
    // The merge is given a copy, so whatever it does to that file, ours stays as generated.
    CopyFile(paths.ours, paths.merged);
    const long merge = PeakResident({SCENEFILE, "merge", paths.base, paths.merged, paths.theirs});
    // main reads these by position, so the order idle, diff, merge must match there.
    const long figures[3] = {idle, diff, merge};
    const ssize_t written = ::write(answer, figures, sizeof(figures));
    ::_exit(written == sizeof(figures) ? 0 : 1);
}

class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Keeps the medians under the bare function name, such as Diff. All three benchmarks use
        // milliseconds, so the unit cancels in the ratios.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> m_medians;
};

} // namespace

int main(int argc, char** argv)
{
    int request[2], answer[2];
    if (::pipe(request) != 0 || ::pipe(answer) != 0)
        return 1;
    if (::fork() == 0)
        Measurer(request[0], answer[1]);
    benchmark::Initialize(&argc, argv);
    const Levels& levels = TheLevels();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double load = reporter.m_medians["LoadBoth"];
    std::printf("\ndiff / load both: %.2f (goal <= 2)\nmerge / load both: %.2f (goal <= 2)\n",
                reporter.m_medians["Diff"] / load, reporter.m_medians["Merge"] / load);
    long figures[3] = {0, 0, 0};
    // The byte is sent only after the benchmarks have ended, so the measured programs do not
    // compete with them for the machine. The read then blocks until all three runs are done.
    if (::write(request[1], "g", 1) != 1 || ::read(answer[0], figures, sizeof(figures)) != sizeof(figures))
        return 1;
    ::wait(nullptr);
    // Both memory ratios divide by the sizes of base and ours; theirs is not counted, though the
    // merge reads it too.
    const double texts = static_cast<double>(levels.base.size() + levels.ours.size());
    std::printf("texts: %.1f MB; scenefile's peak resident size: idle %.1f MB, diff %.1f MB, merge %.1f MB\n",
                texts / 1e6, figures[0] / 1e6, figures[1] / 1e6, figures[2] / 1e6);
    std::printf("diff / texts: %.2f, merge / texts: %.2f (goal <= 4)\n", figures[1] / texts,
                figures[2] / texts);
    return 0;
}
