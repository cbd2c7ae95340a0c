/*
 * Draws come from one generator, built and seeded on first use and shared by the functions here.
 * Each draw overwrites the oldest word of the ring, so the ring and next together fix the place in
 * the sequence; saving and restoring copy both, along with the seed.
 */
#include "framework/random_source.h"

namespace {

// r[i] = r[i-3] + r[i-31] (mod 2^32) over a ring of the last 34 words; output r[i] >> 1.
constexpr int kRing = 34;
constexpr int kDiscarded = 310;

struct Generator
{
    uint32_t ring[kRing];
    int next = 0;
    uint32_t seed = 0;
};

Generator& TheGenerator();

uint32_t Advance(Generator& g)
{
    // Adding kRing first keeps the index from going negative: with next = 0 the words come from
    // slots 31 and 3.
    const uint32_t value = g.ring[(g.next + kRing - 3) % kRing] + g.ring[(g.next + kRing - 31) % kRing];
    g.ring[g.next] = value;
    g.next = (g.next + 1) % kRing;
    return value;
}

void Seed(Generator& g, uint32_t seed)
{
    g.seed = seed;
    // A zero word would stay zero through the steps below and leave the whole ring zero.
    int32_t word = static_cast<int32_t>(seed == 0 ? 1 : seed);
    g.ring[0] = static_cast<uint32_t>(word);
    // The Park-Miller step 16807 * word mod (2^31 - 1), without overflow (Schrage's method).
    for (int i = 1; i < 31; ++i) {
        const int32_t hi = word / 127773;
        const int32_t lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0)
            word += 2147483647;
        g.ring[i] = static_cast<uint32_t>(word);
    }
    // Fills the three slots left after the 31 seeded words, so that next can start again at 0.
    for (int i = 31; i < kRing; ++i)
        g.ring[i] = g.ring[i - 31];
    g.next = 0;
    for (int i = 0; i < kDiscarded; ++i)
        Advance(g);
}

Generator& TheGenerator()
{
    static Generator generator = [] {
        Generator g;
        Seed(g, kDefaultRandomSeed);
        return g;
    }();
    return generator;
}

} // namespace

void SeedRandom(uint32_t seed)
{
    Seed(TheGenerator(), seed);
}

uint32_t RandomSeed()
{
    return TheGenerator().seed;
}

RandomState SaveRandomState()
{
    const Generator& g = TheGenerator();
    RandomState state;
    static_assert(sizeof(state.ring) == sizeof(g.ring), "one ring");
    for (int i = 0; i < kRing; ++i)
        state.ring[i] = g.ring[i];
    state.next = g.next;
    state.seed = g.seed;
    return state;
}

void RestoreRandomState(const RandomState& state)
{
    Generator& g = TheGenerator();
    for (int i = 0; i < kRing; ++i)
        g.ring[i] = state.ring[i];
    g.next = state.next;
    g.seed = state.seed;
}

int32_t RandomInt()
{
    // Dropping the lowest bit leaves 31, so the result is never negative.
    return static_cast<int32_t>(Advance(TheGenerator()) >> 1);
}

float RandomUnit()
{
    return static_cast<float>(RandomInt() & 0x7FFF) / 32767.0f;
}
