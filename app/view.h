// The view transform: centre, zoom and viewport give the orthographic projection.
#pragma once

#include <box2d/box2d.h>

// Half-height of the visible world at zoom 1, in metres.
constexpr float kViewHalfHeight = 25.0f;

void ReshapeCallback(int width, int height);
b2Vec2 ScreenToWorld(int x, int y);
