/*
 * Walks the world's body list and stops at the first body whose position, angle or velocities hold
 * an infinity or NaN.
 */
#include "engine/world_health.h"

#include <cmath>

bool IsFiniteVector(const b2Vec2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool HasFiniteState(const b2Body& body)
{
    return IsFiniteVector(body.GetPosition()) && std::isfinite(body.GetAngle()) &&
           IsFiniteVector(body.GetLinearVelocity()) && std::isfinite(body.GetAngularVelocity());
}

NonFiniteBody FindNonFiniteBody(b2World& world)
{
    int index = 0;
    for (b2Body* body = world.GetBodyList(); body; body = body->GetNext(), ++index) {
        if (!HasFiniteState(*body))
            return {body, index};
    }
    // An empty world ends here too, with index -1.
    return {};
}
