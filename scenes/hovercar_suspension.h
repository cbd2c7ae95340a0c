// Hovercar suspension: a wheelless car floats 3 m above random terrain on a downward ray cast.
// Keys: a and d push the car left and right, w lifts it.
#pragma once

#include "framework/closest_ray_cast.h"
#include "framework/test.h"

// The nearest fixture under the car; the car's own box never reports, since the ray starts on it.
class HovercarRayCastClosestCallback : public ClosestRayCastCallback
{
};

class dovran_HovercarSuspension : public Test
{
public:
    dovran_HovercarSuspension();
    static Test* Create() { return new dovran_HovercarSuspension; }

    void Step(Settings* settings) override;
    void OnKeyDown(unsigned char key) override;
    void OnKeyUp(unsigned char key) override;

    b2Body* m_car;
    // Held keys: 1 = a, 2 = d, 4 = w.
    int32 m_keyState;
    // What the last step's ray found: the ground's distance (the ray's length when nothing is in
    // reach) and the spring's push, 0 when it did not push.
    float m_hoverHeight = 0.0f;
    float m_springForce = 0.0f;

private:
    void Draw(const b2Vec2& rayStart, const b2Vec2& rayEnd, float distance);
};
