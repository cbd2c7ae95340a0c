#include "framework/jump_speed.h"

#include <cmath>

float StepSpeedForHeight(float height, float gravityY)
{
    if (height <= 0.0f)
        return 0.0f;
    // The peak of a rise at s metres per step is a quadratic in s; the positive root is the one.
    const float stepGravity = gravityY * 0.00027777781f;
    const float a = 0.5f / stepGravity;
    const float b = 0.5f;
    const float root = sqrtf(b * b - 4.0f * a * height);
    const float s = (-b - root) / (2.0f * a);
    return s < 0.0f ? (-b + root) / (2.0f * a) : s;
}
