#include "app/heap_retention.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace {

// More than the driver frees at the end of a frame of tens of thousands of primitives.
constexpr int kTrimThreshold = 64 << 20;

bool UserSetTrimThreshold()
{
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    return std::getenv("MALLOC_TRIM_THRESHOLD_") != nullptr ||
           (tunables != nullptr && std::strstr(tunables, "glibc.malloc.trim_threshold") != nullptr);
}

} // namespace

void RetainFreedHeap()
{
    if (!UserSetTrimThreshold())
        mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
}
