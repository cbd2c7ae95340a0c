// Mouse joints described by frequency and damping ratio, as the picking code thinks of them;
// the installed engine wants stiffness and damping instead.
#pragma once

#include <box2d/box2d.h>

// Fills the softness of a mouse joint def for body B's mass (body A is the static ground).
void SetMouseJointSoftness(b2MouseJointDef& def, float frequencyHz, float dampingRatio);
