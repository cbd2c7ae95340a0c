#include "engine/mouse_joint.h"

void SetMouseJointSoftness(b2MouseJointDef& def, float frequencyHz, float dampingRatio)
{
    // With a static body A the effective mass is body B's mass alone.
    const float mass = def.bodyB->GetMass();
    const float omega = 2.0f * b2_pi * frequencyHz;
    def.stiffness = mass * omega * omega;
    def.damping = 2.0f * mass * dampingRatio * omega;
}
