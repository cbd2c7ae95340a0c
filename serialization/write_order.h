// The order a world's bodies, fixtures and joints are written in, chosen in this one place.
#pragma once

#include <box2d/box2d.h>

#include <cstddef>
#include <vector>

struct WriteOrder
{
    std::vector<b2Body*> bodies;
    // The fixtures of bodies[i] are fixtures[fixtureEnds[i - 1]] (0 for the first body) up to
    // fixtures[fixtureEnds[i]].
    std::vector<b2Fixture*> fixtures;
    std::vector<size_t> fixtureEnds;
    std::vector<b2Joint*> joints;
};

// The engine's lists as they stand; gears after every other joint, since they name the joints
// they gear by their places in the joint table.
WriteOrder EngineWriteOrder(b2World* world);
