// User data on the installed engine is a struct holding one pointer-sized integer.
// These helpers keep the casts in one place for bodies, fixtures and joints alike.
#pragma once

#include <box2d/box2d.h>
#include <cstdint>

// Small integers (plank divisors, markers) stored straight in the pointer field.
inline intptr_t FixtureTag(const b2Fixture* fixture)
{
    return static_cast<intptr_t>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

inline void SetFixtureTag(b2Fixture* fixture, intptr_t tag)
{
    fixture->GetUserData().pointer = static_cast<uintptr_t>(tag);
}

template <typename T> T* FixtureData(const b2Fixture* fixture)
{
    return reinterpret_cast<T*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

template <typename T> void SetFixtureData(b2Fixture* fixture, T* data)
{
    fixture->GetUserData().pointer = reinterpret_cast<uintptr_t>(data);
}

template <typename T> T* BodyData(const b2Body* body)
{
    return reinterpret_cast<T*>(const_cast<b2Body*>(body)->GetUserData().pointer);
}

template <typename T> void SetBodyData(b2Body* body, T* data)
{
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(data);
}
