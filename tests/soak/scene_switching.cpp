// Switching and restarting: 1000 scene switches through the frame loop, each followed by a
// restart, with frames in between. Memory after warm-up and at the end must stay flat.
// Usage: scene_switching [--count N]
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/frame_loop.h"
#include "app/input.h"
#include "app/shell_state.h"
#include "framework/test.h"
#include "tests/soak/shell_driver.h"

namespace {

// Enough rounds through the registry for the allocator and the GL driver to reach their working size.
constexpr int kWarmUpSwitches = 100;
// Heap in use is exact, so its bound is tight; resident size also moves with fragmentation and
// the driver. One leaked scene per switch would be tens of megabytes over the run.
constexpr long kHeapBoundKiB = 256;
constexpr long kResidentBoundKiB = 16384;

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer keeps freed memory in quarantine and its own allocator, so the sizes are
// not judged there; LeakSanitizer checks for leaks at exit instead.
constexpr bool kSizesMeaningful = false;
#else
constexpr bool kSizesMeaningful = true;
#endif

struct Sample
{
    int switches = 0;
    long residentKiB = 0;
    long heapKiB = 0;
};

Sample Measure(int switches)
{
    return Sample{switches, ResidentKiB(), HeapInUseKiB()};
}

} // namespace

int main(int argc, char** argv)
{
    OpenShellWindow(&argc, argv);
    int count = 1000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--count") == 0 && i + 1 < argc) {
            count = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--count N]\n", argv[0]);
            return 2;
        }
    }
    if (count < kWarmUpSwitches + 2 * sceneCount) {
        std::fprintf(stderr, "--count must exceed the %d warm-up switches by two rounds\n", kWarmUpSwitches);
        return 2;
    }

    StartShellOn(0);
    Sample warm, end;
    for (int i = 1; i <= count; ++i) {
        // A switch takes effect at the end of the frame that sees the new selection.
        sceneSelection = (sceneIndex + 1) % sceneCount;
        RunShellFrame();
        RunShellFrame();
        // Restarts alternate between the key and the panel's button.
        if (i % 2)
            KeyboardCallback('r', 0, 0);
        else
            RestartCallback(0);
        currentScene->LaunchBomb();
        RunShellFrame();
        // Scenes differ in size: compare samples taken with the same scene running.
        if (i % sceneCount == 0) {
            if (warm.switches == 0 && i >= kWarmUpSwitches)
                warm = Measure(i);
            end = Measure(i);
        }
    }
    delete currentScene;
    currentScene = nullptr;
    // The software driver's threads must be idle before exit handlers tear it down.
    glFinish();

    const long residentGrowth = end.residentKiB - warm.residentKiB;
    const long heapGrowth = end.heapKiB - warm.heapKiB;
    std::printf("%d switches and %d restarts over %d scenes\n", count, count, sceneCount);
    std::printf("after %d switches: resident %ld KiB, heap in use %ld KiB\n", warm.switches, warm.residentKiB,
                warm.heapKiB);
    std::printf("after %d switches: resident %ld KiB, heap in use %ld KiB\n", end.switches, end.residentKiB,
                end.heapKiB);
    std::printf("growth: resident %+ld KiB (bound %ld), heap %+ld KiB (bound %ld)\n", residentGrowth,
                kResidentBoundKiB, heapGrowth, kHeapBoundKiB);
    if (!kSizesMeaningful) {
        std::printf("sanitizer build: sizes not judged; leaks are checked at exit\n");
        return 0;
    }
    const bool flat = residentGrowth <= kResidentBoundKiB && heapGrowth <= kHeapBoundKiB;
    std::printf("%s\n", flat ? "flat" : "GROWING");
    return flat ? 0 : 1;
}
