// The program's one source of random numbers. It reproduces the C library's additive generator
// (the glibc TYPE_3 one behind rand()), so with the default seed it draws the same numbers an
// unseeded rand() did; a recording stores the seed so that a replay draws them again.
#pragma once

#include <cstdint>

constexpr uint32_t kDefaultRandomSeed = 1;

// Restarts the sequence; seed 0 acts as 1, as in the C library.
void SeedRandom(uint32_t seed);
// The seed the sequence was last started from.
uint32_t RandomSeed();
// The whole state of the sequence, for re-simulating a stretch of the run and then carrying on
// from where the live run stands.
struct RandomState
{
    uint32_t ring[34];
    int next;
    uint32_t seed;
};
RandomState SaveRandomState();
void RestoreRandomState(const RandomState& state);

// The next number in [0, 2^31 - 1].
int32_t RandomInt();
// The next number in [0, 1], from the low 15 bits: (RandomInt() & 0x7FFF) / 32767.
float RandomUnit();
