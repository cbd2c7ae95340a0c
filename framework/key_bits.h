// Keys a scene steers with while they are held: each key owns one bit of the scene's key state,
// listed once, so pressing sets the bit and releasing clears it.
#pragma once

#include <box2d/box2d.h>

#include <cstddef>

struct KeyBit
{
    unsigned char key;
    uint32 bit;
};

// The bit of a key, or 0 for a key the scene does not use (upper case included).
template <size_t N> constexpr uint32 BitOfKey(const KeyBit (&keys)[N], unsigned char key)
{
    for (const KeyBit& k : keys) {
        if (k.key == key)
            return k.bit;
    }
    return 0;
}
