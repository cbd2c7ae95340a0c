// The engine's draw flags that the settings switch on.
#pragma once

#include <box2d/box2d.h>

#include "framework/settings.h"

inline uint32 DrawFlags(const Settings& settings)
{
    uint32 flags = 0;
    flags += settings.drawShapes * b2Draw::e_shapeBit;
    flags += settings.drawJoints * b2Draw::e_jointBit;
    flags += settings.drawAABBs * b2Draw::e_aabbBit;
    flags += settings.drawCentersOfMass * b2Draw::e_centerOfMassBit;
    return flags;
}
