// The benchmarks' generated worlds, the same in each program.
#pragma once

#include <cmath>

#include "framework/test.h"

// A room 40 m wide, filled in a grid with `count` boxes and circles; the cells shrink as the
// count grows so that all stay in the default view. Awake, they fall and pile up; asleep, they
// stay where they are and the engine has nothing to do, so the frame is the drawing.
class GeneratedWorld : public Test
{
public:
    GeneratedWorld(int count, bool awake)
    {
        b2BodyDef roomDef;
        b2Body* room = m_world->CreateBody(&roomDef);
        b2PolygonShape wall;
        const b2Vec2 halfSizes[] = {{20.0f, 1.0f}, {1.0f, 25.0f}, {1.0f, 25.0f}};
        const b2Vec2 centers[] = {{0.0f, -1.0f}, {-20.0f, 24.0f}, {20.0f, 24.0f}};
        for (int i = 0; i < 3; ++i) {
            wall.SetAsBox(halfSizes[i].x, halfSizes[i].y, centers[i], 0.0f);
            room->CreateFixture(&wall, 0.0f);
        }
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        const float cell = 38.0f / columns;
        b2PolygonShape box;
        box.SetAsBox(0.35f * cell, 0.35f * cell);
        b2CircleShape circle;
        circle.m_radius = 0.35f * cell;
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.awake = awake;
        for (int i = 0; i < count; ++i) {
            bd.position.Set(-19.0f + cell * (0.5f + i % columns), 0.5f * cell + cell * (i / columns));
            bd.angle = 0.1f * (i % 7);
            b2Body* body = m_world->CreateBody(&bd);
            body->CreateFixture(i % 2 ? static_cast<b2Shape*>(&circle) : &box, 1.0f);
        }
    }
};
