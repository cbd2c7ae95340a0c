// A 64-bit digest of a world's state, bit for bit: equal digests on the same frame say a replay
// reproduced the recorded world exactly.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>

// FNV-1a over the step count and, for every body in list order, its type, awake flag, position,
// angle and velocities taken as raw bits (so -0 and 0, or two NaNs, differ as they would in a step).
uint64_t HashWorld(const b2World& world, int32 stepCount);
