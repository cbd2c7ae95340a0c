/*
 * Each conversion first reduces the two bodies to one effective mass with PairedMass, then applies
 * Soften or its inverse Unsoften; linear and angular versions differ only in passing mass or
 * rotational inertia. Masses are read at the moment of the call, so a later mass change leaves the
 * computed values as they were. The distance joint setters only fill a def, and IsRopeJoint reads
 * the same fields back from a finished joint.
 */
#include "engine/joint_softness.h"

#include <cfloat>
#include <cmath>

namespace {

float BodyMass(const b2Body* body)
{
    // A missing body counts as massless, so PairedMass falls back to the other one.
    return body ? body->GetMass() : 0.0f;
}

float BodyInertia(const b2Body* body)
{
    return body ? body->GetInertia() : 0.0f;
}

JointSoftness Soften(float frequencyHz, float dampingRatio, float mass)
{
    float omega = 2.0f * b2_pi * frequencyHz;
    return {mass * omega * omega, 2.0f * mass * dampingRatio * omega};
}

JointSpring Unsoften(float stiffness, float damping, float mass)
{
    // Without mass or stiffness there is no spring to describe.
    if (mass <= 0.0f || stiffness <= 0.0f)
        return {0.0f, 0.0f};
    // Soften solved backwards: mass 2, stiffness 8 and damping 4 give omega 2, about 0.32 Hz and
    // ratio 0.5.
    float omega = std::sqrt(stiffness / mass);
    // A tiny quotient can underflow to zero, and omega is a divisor below; NaN is caught too.
    if (!(omega > 0.0f))
        return {0.0f, 0.0f};
    return {omega / (2.0f * b2_pi), damping / (2.0f * mass * omega)};
}

} // namespace

float PairedMass(float massA, float massB)
{
    // Masses 2 and 3 give 1.2. A static body has mass 0, which would zero the product, hence the
    // fallback.
    if (massA > 0.0f && massB > 0.0f)
        return massA * massB / (massA + massB);
    return massA > 0.0f ? massA : massB;
}

JointSoftness LinearSoftness(float frequencyHz, float dampingRatio, float massA, float massB)
{
    return Soften(frequencyHz, dampingRatio, PairedMass(massA, massB));
}

JointSoftness LinearSoftness(float frequencyHz, float dampingRatio, const b2Body* bodyA, const b2Body* bodyB)
{
    return LinearSoftness(frequencyHz, dampingRatio, BodyMass(bodyA), BodyMass(bodyB));
}

JointSpring LinearSpring(float stiffness, float damping, float massA, float massB)
{
    return Unsoften(stiffness, damping, PairedMass(massA, massB));
}

JointSpring LinearSpring(float stiffness, float damping, const b2Body* bodyA, const b2Body* bodyB)
{
    return LinearSpring(stiffness, damping, BodyMass(bodyA), BodyMass(bodyB));
}

JointSoftness AngularSoftness(float frequencyHz, float dampingRatio, const b2Body* bodyA, const b2Body* bodyB)
{
    return Soften(frequencyHz, dampingRatio, PairedMass(BodyInertia(bodyA), BodyInertia(bodyB)));
}

JointSpring AngularSpring(float stiffness, float damping, const b2Body* bodyA, const b2Body* bodyB)
{
    return Unsoften(stiffness, damping, PairedMass(BodyInertia(bodyA), BodyInertia(bodyB)));
}

void SetDistanceJointSpring(b2DistanceJointDef& def, float length, float frequencyHz, float dampingRatio)
{
    def.length = length;
    if (frequencyHz <= 0.0f) {
        def.minLength = length;
        def.maxLength = length;
        def.stiffness = 0.0f;
        def.damping = 0.0f;
        return;
    }
    def.minLength = 0.0f;
    def.maxLength = FLT_MAX;
    // Both bodies must already be set in the def, as their masses scale the spring.
    JointSoftness soft = LinearSoftness(frequencyHz, dampingRatio, def.bodyA, def.bodyB);
    def.stiffness = soft.stiffness;
    def.damping = soft.damping;
}

void SetRopeLimit(b2DistanceJointDef& def, float maxLength)
{
    def.length = maxLength;
    def.minLength = 0.0f;
    def.maxLength = maxLength;
    def.stiffness = 0.0f;
    def.damping = 0.0f;
}

bool IsRopeJoint(const b2DistanceJoint* joint)
{
    // A rigid rod has no softness either, but its two lengths are equal.
    return joint->GetStiffness() == 0.0f && joint->GetDamping() == 0.0f &&
           joint->GetMinLength() < joint->GetMaxLength();
}
