#include "app/heap_retention.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace {

// More than the driver frees at the end of a frame of tens of thousands of primitives.
constexpr int kTrimThreshold = 64 << 20;
// Setting the trim threshold stops the C library from raising the size above which blocks are
// mapped afresh: it is set to the largest the library would raise it to by itself.
constexpr int kMmapThreshold = 32 << 20;

bool UserTunedHeap()
{
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    return std::getenv("MALLOC_TRIM_THRESHOLD_") != nullptr ||
           std::getenv("MALLOC_MMAP_THRESHOLD_") != nullptr ||
           (tunables != nullptr && (std::strstr(tunables, "glibc.malloc.trim_threshold") != nullptr ||
                                    std::strstr(tunables, "glibc.malloc.mmap_threshold") != nullptr));
}

} // namespace

void RetainFreedHeap()
{
    if (UserTunedHeap())
        return;
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
}
