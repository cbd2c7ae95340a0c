/*
 * Makes the walls from two tables of half sizes and centres, reusing one box shape, which
 * CreateFixture copies each time.
 */
#include "framework/room.h"

void AddRoomWalls(b2Body* body, float halfWidth, float floorY, bool ceiling, const b2FixtureDef& def,
                  b2Fixture* walls[4])
{
    const float w = halfWidth;
    const b2Vec2 halfSizes[] = {{w, 1.0f}, {w, 1.0f}, {1.0f, w}, {1.0f, w}};
    const b2Vec2 centers[] = {{0.0f, floorY}, {0.0f, 2.0f * w}, {-w, w}, {w, w}};
    b2PolygonShape box;
    b2FixtureDef wall = def;
    wall.shape = &box;
    for (int i = 0; i < 4; ++i) {
        b2Fixture* fixture = nullptr;
        if (i != 1 || ceiling) {
            box.SetAsBox(halfSizes[i].x, halfSizes[i].y, centers[i], 0.0f);
            fixture = body->CreateFixture(&wall);
        }
        // A ceiling left out still fills slot 1, with null, so the other indices hold.
        if (walls)
            walls[i] = fixture;
    }
}
