// The part of the world that holds shapes, for framing the view around it.
#pragma once

#include <box2d/box2d.h>

// The bounding box of every fixture's shape; false when the world has none.
bool FixtureBounds(b2World* world, b2AABB* bounds);
