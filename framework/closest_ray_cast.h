// Ray-cast callback that keeps the closest hit: every report clips the ray at its own
// fraction, so the last fixture reported is the nearest one along the ray.
#pragma once

#include <box2d/box2d.h>

class ClosestRayCastCallback : public b2RayCastCallback
{
public:
    float ReportFixture(b2Fixture* /*fixture*/, const b2Vec2& point, const b2Vec2& /*normal*/,
                        float fraction) override
    {
        m_hit = true;
        m_point = point;
        return fraction;
    }

    bool m_hit = false;
    b2Vec2 m_point{0.0f, 0.0f};
};
