// The room most scenes play in: box walls 2 m thick around a square space.
#pragma once

#include <box2d/box2d.h>

// Adds the walls to `body` as box fixtures made from `def`, in the order floor, ceiling, left,
// right: the floor centred at (0, floorY) and the ceiling at (0, 2 halfWidth), both halfWidth
// long either way; the side walls centred at (±halfWidth, halfWidth), as tall. Without a ceiling
// it is left out. `walls`, when given, receives the fixtures in that order.
void AddRoomWalls(b2Body* body, float halfWidth, float floorY, bool ceiling, const b2FixtureDef& def,
                  b2Fixture* walls[4] = nullptr);
