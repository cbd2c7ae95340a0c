// Bit-for-bit comparison of two worlds as the engine holds them: bodies, fixtures, shapes and
// joints in list order. Written apart from the tool, so the tool's claims are checked independently.
#pragma once

#include <box2d/box2d.h>

#include <string>

// Empty when identical; otherwise where the first difference is.
std::string WorldBitDifference(b2World* a, b2World* b);
