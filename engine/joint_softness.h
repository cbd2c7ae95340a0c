// Springs described by frequency and damping ratio, as scene files and scenes think of them,
// converted to and from the stiffness and damping the installed engine stores.
// Each direction is one formula, so that what is read is what is written back.
#pragma once

#include <box2d/box2d.h>

struct JointSoftness
{
    float stiffness;
    float damping;
};

struct JointSpring
{
    float frequencyHz;
    float dampingRatio;
};

// Effective mass (or inertia) of a pair: the reduced value when both are positive, else the positive one.
float PairedMass(float massA, float massB);

// Linear springs (distance, wheel, mouse): stiffness = m·ω², damping = 2·m·ratio·ω, ω = 2π·hz.
JointSoftness LinearSoftness(float frequencyHz, float dampingRatio, float massA, float massB);
JointSoftness LinearSoftness(float frequencyHz, float dampingRatio, const b2Body* bodyA, const b2Body* bodyB);
JointSpring LinearSpring(float stiffness, float damping, float massA, float massB);
JointSpring LinearSpring(float stiffness, float damping, const b2Body* bodyA, const b2Body* bodyB);

// Angular springs (weld): the same formulas with the bodies' rotational inertias.
JointSoftness AngularSoftness(float frequencyHz, float dampingRatio, const b2Body* bodyA,
                              const b2Body* bodyB);
JointSpring AngularSpring(float stiffness, float damping, const b2Body* bodyA, const b2Body* bodyB);

// Distance joints: frequency 0 is a rigid rod of the given length, otherwise a spring around it.
void SetDistanceJointSpring(b2DistanceJointDef& def, float length, float frequencyHz, float dampingRatio);

// The rope joint is gone: a distance joint whose length may shrink to nothing but not exceed maxLength.
void SetRopeLimit(b2DistanceJointDef& def, float maxLength);

// A distance joint without a spring whose lengths may differ acts as a rope.
bool IsRopeJoint(const b2DistanceJoint* joint);
