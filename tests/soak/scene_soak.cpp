// Soak: every scene of the registry runs for many frames of the real frame loop under a seeded
// random stream of keys, mouse drags and panel edits; after every frame every body must be finite.
// Usage: scene_soak [--frames N] [--seed S] [--scene I]
#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "app/shell_state.h"
#include "framework/test.h"
#include "tests/soak/shell_driver.h"
#include "tests/soak/soak_input.h"

namespace {

struct Options
{
    long frames = 5000;
    std::uint64_t seed = 0;
    bool seeded = false;
    int scene = -1;
};

bool ParseOptions(int argc, char** argv, Options* options)
{
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--frames") == 0 && hasValue) {
            options->frames = std::strtol(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--seed") == 0 && hasValue) {
            options->seed = std::strtoull(argv[++i], nullptr, 10);
            options->seeded = true;
        } else if (std::strcmp(argv[i], "--scene") == 0 && hasValue) {
            options->scene = static_cast<int>(std::strtol(argv[++i], nullptr, 10));
        } else {
            std::fprintf(stderr, "usage: %s [--frames N] [--seed S] [--scene I]\n", argv[0]);
            return false;
        }
    }
    return options->frames > 0;
}

// Runs one scene; returns false after printing the first non-finite body.
bool SoakScene(int index, const Options& options)
{
    StartShellOn(index);
    SoakInput input(options.seed, index);
    const auto start = std::chrono::steady_clock::now();
    int maxBodies = 0;
    char what[256];
    for (long frame = 0; frame < options.frames; ++frame) {
        input.BeforeFrame();
        RunShellFrame();
        maxBodies = b2Max(maxBodies, currentScene->m_world->GetBodyCount());
        if (!WorldIsFinite(*currentScene, what, sizeof(what))) {
            std::printf("FAIL %s, frame %ld (now running \"%s\"): %s\n", sceneRegistry[index].name, frame,
                        currentEntry->name, what);
            std::printf("replay: scene_soak --seed %llu --scene %d --frames %ld\n",
                        static_cast<unsigned long long>(options.seed), index, options.frames);
            return false;
        }
    }
    input.ReleaseAll();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("ok   %-22s %ld frames, %ld input events, up to %d bodies, %.1f s\n",
                sceneRegistry[index].name, options.frames, input.m_events, maxBodies, seconds);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    OpenShellWindow(&argc, argv);
    if (!ParseOptions(argc, argv, &options))
        return 2;
    if (!options.seeded)
        options.seed = std::random_device{}() | (static_cast<std::uint64_t>(std::random_device{}()) << 32);
    if (options.scene >= sceneCount) {
        std::fprintf(stderr, "no scene %d: the registry has %d\n", options.scene, sceneCount);
        return 2;
    }
    std::printf("soak seed %llu, %ld frames per scene\n", static_cast<unsigned long long>(options.seed),
                options.frames);
    std::fflush(stdout);

    int passed = 0, failed = 0;
    for (int i = 0; i < sceneCount; ++i) {
        if (options.scene >= 0 && i != options.scene)
            continue;
        (SoakScene(i, options) ? passed : failed) += 1;
        std::fflush(stdout);
    }
    delete currentScene;
    currentScene = nullptr;
    // The software driver's threads must be idle before exit handlers tear it down.
    glFinish();
    std::printf("soak seed %llu: %d passed, %d failed\n", static_cast<unsigned long long>(options.seed),
                passed, failed);
    return failed == 0 ? 0 : 1;
}
