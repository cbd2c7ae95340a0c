// The view transform: centre, zoom and viewport give the orthographic projection.
#pragma once

#include <box2d/box2d.h>

// Half-height of the visible world at zoom 1, in metres.
constexpr float kViewHalfHeight = 25.0f;

void ReshapeCallback(int width, int height);
b2Vec2 ScreenToWorld(int x, int y);

// Whether the view with this zoom and centre, over the current viewport, keeps every pixel's world
// point within the range the engine can use.
bool ViewIsFinite(float zoom, const b2Vec2& center);
// ViewIsFinite, and each pixel's world point distinct from its neighbour's: the wheel's bound.
bool ViewHolds(float zoom, const b2Vec2& center);
