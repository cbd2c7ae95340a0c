// The one rule for values that input can grow without limit (zoom, pans, pointer positions, drag
// velocities, launch speeds): each stops at the last value the engine can still use.
#pragma once

#include <box2d/box2d.h>

#include <cmath>

// The largest magnitude, in metres or metres per second, that reaches the engine. Finite alone is
// not enough: the solver and the scenes square lengths and speeds and multiply them by masses and
// gains, and anything past sqrt(FLT_MAX) ≈ 1.8e19 squares to infinity. At 1e15 a square is 1e30,
// leaving a factor of 3e8 before FLT_MAX ≈ 3.4e38; the engine itself clamps what a body moves per
// step, so such a speed only ever shows as its clamp.
constexpr float kFiniteLimit = 1.0e15f;

// False for infinities and NaN too.
inline bool IsUsable(float value)
{
    return std::fabs(value) <= kFiniteLimit;
}

inline bool IsUsable(const b2Vec2& v)
{
    return IsUsable(v.x) && IsUsable(v.y);
}

// value × factor, or value itself where the product would pass the limit: a key that multiplies
// "without limit" stops at its last usable value and can still be turned back.
inline float FiniteProduct(float value, float factor)
{
    const float next = value * factor;
    return IsUsable(next) ? next : value;
}

// next, or last where next is not usable: positions stop where they were.
inline b2Vec2 FiniteOr(const b2Vec2& next, const b2Vec2& last)
{
    return IsUsable(next) ? next : last;
}

// factor × v, shortened along its direction to the limit where it would pass it; zero when it has
// no direction (not a number).
inline b2Vec2 FiniteScaled(float factor, const b2Vec2& v)
{
    const b2Vec2 scaled = factor * v;
    if (IsUsable(scaled))
        return scaled;
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(factor))
        return b2Vec2_zero;
    // Scaled down before its length is taken, so that the length itself cannot overflow.
    const float largest = b2Max(std::fabs(v.x), std::fabs(v.y));
    b2Vec2 direction((1.0f / largest) * v.x, (1.0f / largest) * v.y);
    direction.Normalize();
    return (factor < 0.0f ? -kFiniteLimit : kFiniteLimit) * direction;
}
