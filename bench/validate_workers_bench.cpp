// scenefile validate on a directory of 1,000 generated levels, with 1 to N worker processes.
// Run by hand: build/bench/validate_workers_bench [--levels-dir DIR to keep the levels]
#include "tools/scene_tool/file_validation.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Levels are written to disk once, before timing starts, and their paths gathered in a shared list
// that each benchmark run then reads. The validator gets the whole list with a worker count taken
// from the benchmark's argument, so runs differ only in that count. A temporary folder is removed
// at the end, while one named on the command line stays.
const int kLevels = 1000;

// A level of a ground, scattered boxes and balls, and a chain of revolute joints: 120 bodies,
// about what a hand-made level holds, each with the mass its fixture gives (no warnings).
std::string Level(std::mt19937& random)
{
    // One range serves three uses: x as drawn, y shifted to 1 to 81 so pieces start above the
    // ground, and the angle scaled to -1 to 1 radian.
    std::uniform_real_distribution<float> spread(-40.0f, 40.0f);
    std::string text =
        "{\"gravity\": {\"x\": 0, \"y\": -10}, \"allowSleep\": true, \"autoClearForces\": true, "
        "\"warmStarting\": true, \"continuousPhysics\": true, \"subStepping\": false, \"body\": [\n"
        "{\"type\": 0, \"fixture\": [{\"friction\": 0.6, \"edge\": {\"vertex1\": {\"x\": -50, "
        "\"y\": 0}, \"vertex2\": {\"x\": 50, \"y\": 0}}}]}";
    // Counts the ground, which is body 0, so the loop adds 119 pieces.
    const int bodies = 120;
    for (int i = 1; i < bodies; ++i) {
        char body[512];
        const bool ball = i % 3 == 0;
        // At density 1 the mass equals the area: 1 for the unit box, pi / 4 = 0.7853982 for the
        // circle of radius 0.5. Changing a size or the density means changing the mass too.
        std::snprintf(
            body, sizeof body,
            ",\n{\"type\": 2, \"name\": \"piece %d\", \"position\": {\"x\": %.3f, \"y\": %.3f}, "
            "\"angle\": %.3f, \"massData-mass\": %s, \"fixture\": [{\"density\": 1, \"friction\": 0.4, %s}]}",
            i, spread(random), 1.0f + (spread(random) + 40.0f), spread(random) / 40.0f,
            ball ? "0.7853982" : "1",
            ball ? "\"circle\": {\"center\": 0, \"radius\": 0.5}"
                 : "\"polygon\": {\"vertices\": {\"x\": [-0.5, 0.5, 0.5, -0.5], "
                   "\"y\": [-0.5, -0.5, 0.5, 0.5]}}");
        text += body;
    }
    text += "],\n\"joint\": [";
    // 39 joints link bodies 1 to 40 in order, leaving out the ground at index 0.
    for (int i = 1; i < 40; ++i) {
        char joint[256];
        std::snprintf(
            joint, sizeof joint,
            "%s{\"type\": \"revolute\", \"bodyA\": %d, \"bodyB\": %d, \"anchorA\": {\"x\": 0.5, \"y\": 0}, "
            "\"anchorB\": {\"x\": -0.5, \"y\": 0}}",
            i == 1 ? "" : ",\n", i, i + 1);
        text += joint;
    }
    return text + "]}\n";
}

std::vector<std::string> g_paths;

void Levels(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    // The fixed seed makes repeated runs of one build validate the same levels; sharing the
    // generator across the loop makes the levels differ from each other.
    std::mt19937 random(29);
    for (int i = 0; i < kLevels; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/level-%04d.json", i);
        std::ofstream(folder + name) << Level(random);
        g_paths.push_back(folder + name);
    }
}

void ValidateWithWorkers(benchmark::State& state)
{
    ValidationOptions options;
    options.maxBytes = 1u << 27;
    size_t bad = 0;
    for (auto _ : state) {
        const std::vector<FileVerdict> verdicts =
            ValidateFiles(g_paths, options, static_cast<unsigned>(state.range(0)));
        // Reset per iteration, so the check after the loop sees the last pass only.
        bad = 0;
        for (const FileVerdict& verdict : verdicts)
            bad += verdict.good ? 0 : 1;
        benchmark::DoNotOptimize(bad);
    }
    if (bad != 0)
        state.SkipWithError("a generated level does not validate");
    // Total files over elapsed time: 1,000 files in 5 iterations taking 2 s gives 2,500 files/s.
    state.counters["files/s"] = benchmark::Counter(static_cast<double>(g_paths.size()) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        // As the last argument, the flag has no value and is passed on to the benchmark library
        // with the rest.
        if (std::string(argv[i]) == "--levels-dir" && i + 1 < argc)
            folder = argv[++i];
        else
            rest.push_back(argv[i]);
    }
    const bool keep = !folder.empty();
    if (!keep)
        folder = (std::filesystem::temp_directory_path() / ("validate-levels-" + std::to_string(getpid())))
                     .string();
    Levels(folder);
    // hardware_concurrency may return 0 when the count is unknown.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    auto* bench = benchmark::RegisterBenchmark("validate_1000_levels", ValidateWithWorkers);
    // Stops short of the core count, which is added afterwards, so no count runs twice: 6 cores
    // give 1, 2, 4, 6 and 8 give 1, 2, 4, 8.
    for (unsigned workers = 1; workers < cores; workers *= 2)
        bench->Arg(static_cast<int64_t>(workers));
    // Wall time is needed because the CPU time of this process leaves out work done in worker
    // processes.
    bench->Arg(static_cast<int64_t>(cores))->Unit(benchmark::kMillisecond)->UseRealTime();
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    if (!keep)
        std::filesystem::remove_all(folder);
    return 0;
}
