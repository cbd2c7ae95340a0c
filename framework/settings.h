// The one record of solver numbers and drawing switches, edited in place by the panel and the keys.
#pragma once

#include <box2d/box2d.h>

struct Settings
{
    b2Vec2 viewCenter{0.0f, 20.0f};
    float hz = 60.0f;
    int32 velocityIterations = 8;
    int32 positionIterations = 3;
    // Switches hold 0 or 1: the panel's check boxes bind integers.
    int32 drawShapes = 1;
    int32 drawJoints = 1;
    int32 drawAABBs = 0;
    int32 drawContactPoints = 0;
    int32 drawContactNormals = 0;
    int32 drawContactImpulses = 0;
    int32 drawFrictionImpulses = 0;
    int32 drawCentersOfMass = 0;
    int32 drawStatistics = 0;
    int32 drawProfile = 0;
    int32 enableWarmStarting = 1;
    int32 enableTimeOfImpact = 1;
    int32 enableSubStepping = 0;
    int32 enableSleep = 1;
    int32 pause = 0;
    int32 singleStep = 0;
};
