// Kinematic bodies that follow a path: before every step a body gets the velocity that puts it on
// its path's next point at the end of a 60 Hz step, whatever the rate.
#pragma once

#include <box2d/box2d.h>

inline void FollowPath(b2Body* body, const b2Vec2& target)
{
    body->SetLinearVelocity(60.0f * (target - body->GetPosition()));
}
