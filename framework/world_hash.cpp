/*
 * Folds 32-bit words one after another into a running hash, so the digest depends on their order
 * as well as their values. Adding, dropping or reordering a field makes digests stored earlier
 * stop matching.
 */
#include "framework/world_hash.h"

#include <cstring>

namespace {

constexpr uint64_t kOffsetBasis = 14695981039346656037ull;
constexpr uint64_t kPrime = 1099511628211ull;

void Mix(uint64_t* hash, uint32_t word)
{
    // Taken low byte first by shifting, whatever the machine's byte order: 0x0102 feeds 02, 01,
    // 00, 00.
    for (int i = 0; i < 4; ++i) {
        *hash ^= (word >> (8 * i)) & 0xFFu;
        *hash *= kPrime;
    }
}

void MixFloat(uint64_t* hash, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    Mix(hash, bits);
}

} // namespace

uint64_t HashWorld(const b2World& world, int32 stepCount)
{
    uint64_t hash = kOffsetBasis;
    Mix(&hash, static_cast<uint32_t>(stepCount));
    Mix(&hash, static_cast<uint32_t>(world.GetBodyCount()));
    for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
        // The awake flag takes bit 8, clear of the type's values 0 to 2: an awake dynamic body
        // gives 0x102.
        Mix(&hash, static_cast<uint32_t>(b->GetType()) | (b->IsAwake() ? 0x100u : 0u));
        const b2Transform& xf = b->GetTransform();
        MixFloat(&hash, xf.p.x);
        MixFloat(&hash, xf.p.y);
        MixFloat(&hash, b->GetAngle());
        MixFloat(&hash, b->GetLinearVelocity().x);
        MixFloat(&hash, b->GetLinearVelocity().y);
        MixFloat(&hash, b->GetAngularVelocity());
    }
    return hash;
}
