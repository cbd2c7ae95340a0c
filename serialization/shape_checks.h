// Predicts, before the engine sees them, whether polygon and chain vertices would trip its
// assertions: the engine aborts instead of reporting a bad shape.
#pragma once

#include <box2d/box2d.h>

#include <vector>

// True when b2PolygonShape::Set accepts the points: after merging points closer than the
// engine's weld distance, their hull has at least 3 corners, no tiny edge and a real area.
// When they are, area (if given) gets that hull's area, as PolygonHullArea gives it.
bool PolygonHullIsSound(const b2Vec2* points, int count, float* area = nullptr);
// The area of the hull b2PolygonShape::Set keeps of sound points.
float PolygonHullArea(const b2Vec2* points, int count);

// First i (1-based pair i-1, i; count when closing a loop) whose two vertices are closer than
// b2_linearSlop, or -1 when every neighbouring pair is far enough apart.
int FirstCloseVertexPair(const std::vector<b2Vec2>& vertices, bool closed);

// The ghost vertices a chain gets when its document gives none: straight continuations.
b2Vec2 StraightPrevVertex(const std::vector<b2Vec2>& vertices);
b2Vec2 StraightNextVertex(const std::vector<b2Vec2>& vertices);
b2Vec2 StraightPrevVertex(const b2Vec2* vertices, int count);
b2Vec2 StraightNextVertex(const b2Vec2* vertices, int count);
