// One-way planks: a plank is solid to a body coming down onto it or resting on its top,
// and lets through a body moving up into it. The decision is made once, when the contact
// begins, and held until it ends: the engine re-enables every contact before each update,
// so a "no" is remembered here and applied again in every pre-solve.
#pragma once

#include <box2d/box2d.h>

#include <vector>

// True when the contact between `plank` and the other fixture must be solid. `heightThreshold`
// is the height in the plank's frame above which a slow body counts as standing on it.
bool IsOneWayContactSolid(b2Contact* contact, const b2Fixture* plank, float heightThreshold);

class OneWayContactMemory
{
public:
    // Disables the contact now and on every later step, until Forget.
    void Disable(b2Contact* contact);
    bool IsDisabled(const b2Contact* contact) const;
    // Call from PreSolve: re-applies a remembered "no".
    void Reapply(b2Contact* contact) const;
    // Call from EndContact: forgets the contact and enables it again.
    void Forget(b2Contact* contact);
    void Clear() { m_disabled.clear(); }
    int Count() const { return static_cast<int>(m_disabled.size()); }

private:
    // Few contacts are disabled at a time, so a flat list beats a hash set.
    std::vector<const b2Contact*> m_disabled;
};
