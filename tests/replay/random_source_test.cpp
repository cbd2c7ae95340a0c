// The program's random source draws what the C library's rand() draws after srand(seed), so an
// unseeded run throws the bombs and builds the terrain it always did.
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/random_source.h"

namespace {

TEST(RandomSource, DrawsTheCLibrarysSequenceForEverySeed)
{
    for (unsigned seed : {1u, 0u, 2u, 42u, 12345u, 2147483647u, 4294967295u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        SeedRandom(seed);
        EXPECT_EQ(RandomSeed(), seed);
        for (int i = 0; i < 20000; ++i)
            ASSERT_EQ(RandomInt(), std::rand()) << "draw " << i;
    }
}

TEST(RandomSource, UnitNumbersComeFromTheLow15Bits)
{
    SeedRandom(7);
    std::srand(7);
    for (int i = 0; i < 1000; ++i) {
        const float expected = static_cast<float>(std::rand() & 0x7FFF) / 32767.0f;
        const float r = RandomUnit();
        ASSERT_EQ(r, expected);
        ASSERT_GE(r, 0.0f);
        ASSERT_LE(r, 1.0f);
    }
}

TEST(RandomSource, ReseedingRepeatsTheSequence)
{
    SeedRandom(kDefaultRandomSeed);
    int first[50];
    for (int& v : first)
        v = RandomInt();
    SeedRandom(kDefaultRandomSeed);
    for (int v : first)
        EXPECT_EQ(RandomInt(), v);
}

} // namespace
