// Stepping a loaded world headless the way the program does by default, and fingerprints of
// where its bodies are.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <string>

class WorldSerializer;

// The program's default solver iterations.
constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;
constexpr long long kDefaultSteps = 600;
constexpr double kDefaultHertz = 60.0;

inline void StepWorld(b2World* world, float timeStep)
{
    world->Step(timeStep, kVelocityIterations, kPositionIterations);
}

// FNV-1a over the bit patterns of every body's position, angle and velocities, in list order.
uint64_t WorldStateHash(const b2World* world);

// "body[3]" or, for a named body, "body[3] \"barrel\"".
std::string BodyLabel(const WorldSerializer& serializer, b2Body* body, int index);

// Empty while every body is finite; otherwise which body (by its place in the document the
// serializer read) is no longer finite after the given step, and in what.
std::string NonFiniteProblem(const WorldSerializer& serializer, b2World& world, long long step);
