// One contact point recorded during a step, for the contact overlays.
#pragma once

#include <box2d/box2d.h>

struct ContactPoint
{
    b2Fixture* fixtureA;
    b2Fixture* fixtureB;
    b2Vec2 normal;
    b2Vec2 position;
    b2PointState state;
    float normalImpulse;
    float tangentImpulse;
};
