// Finds a body the engine can no longer step soundly: one whose position, angle or velocity is not
// a finite number. Callers stop such a world after a step and say which body broke.
#pragma once

#include <box2d/box2d.h>

struct NonFiniteBody
{
    b2Body* body = nullptr;
    // The body's place in the world's body list, the number the scene writer gives it.
    int index = -1;
};

bool IsFiniteVector(const b2Vec2& v);
bool HasFiniteState(const b2Body& body);
// The first body of the list with a non-finite state; body is null when every body is finite.
NonFiniteBody FindNonFiniteBody(b2World& world);
