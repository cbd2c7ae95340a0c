// Writes the race track scene file: a closed circuit between an outer and an inner wall,
// barrels beside the racing line and water across it. Usage: racetrack_generator OUTPUT.json
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "serialization/world_serializer.h"
#include "tools/racetrack_generator/race_track_layout.h"

namespace {

constexpr float kWallFriction = 0.3f;
constexpr float kBarrelRadius = 1.0f;
constexpr float kBarrelDensity = 1.0f;
constexpr float kBarrelFriction = 0.3f;
constexpr float kBarrelRestitution = 0.2f;
// Half the length of a water patch along the track; it spans the full width.
constexpr float kWaterHalfLength = 4.0f;

struct Spot
{
    double s;           // distance along the centre line
    double rightOffset; // from the centre line, positive to the right
};

// Beside the racing line, where a driver running wide or cutting a corner meets them.
const Spot kBarrels[] = {
    {95.0, -6.5},  {110.0, 6.0}, {175.0, -6.5}, {230.0, 6.5},  {262.0, -6.5},
    {330.0, -6.5}, {345.0, 6.5}, {400.0, 6.5},  {470.0, -6.5}, {490.0, 6.0},
};

// Across the straight down from the hairpin and across the bottom straight.
const double kWaterStations[] = {250.0, 430.0};

// A closed wall along the track at a fixed offset from the centre line. The installed engine's
// chains are solid on the right of their direction only, so the wall is wound to face the track.
void AddWall(b2Body* track, double rightOffset, bool faceRight, WorldSerializer& serializer, const char* name)
{
    std::vector<b2Vec2> points;
    for (const double s : race_track::VertexStations())
        points.push_back(race_track::PointAt(s, rightOffset));
    if (!faceRight)
        std::reverse(points.begin(), points.end());

    b2ChainShape chain;
    chain.CreateLoop(points.data(), static_cast<int32>(points.size()));
    b2FixtureDef fd;
    fd.shape = &chain;
    fd.friction = kWallFriction;
    serializer.NameFixture(track->CreateFixture(&fd), name);
}

void AddWater(b2Body* track, double s, WorldSerializer& serializer)
{
    const race_track::Pose pose = race_track::PoseAt(s);
    b2PolygonShape patch;
    patch.SetAsBox(kWaterHalfLength, static_cast<float>(race_track::kHalfWidth),
                   b2Vec2(static_cast<float>(pose.x), static_cast<float>(pose.y)),
                   static_cast<float>(pose.heading));
    b2FixtureDef fd;
    fd.shape = &patch;
    fd.isSensor = true;
    serializer.NameFixture(track->CreateFixture(&fd), "water");
}

void AddBarrel(b2World& world, const Spot& spot, WorldSerializer& serializer)
{
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position = race_track::PointAt(spot.s, spot.rightOffset);
    bd.awake = false; // resting until something hits it
    b2Body* barrel = world.CreateBody(&bd);
    b2CircleShape shape;
    shape.m_radius = kBarrelRadius;
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = kBarrelDensity;
    fd.friction = kBarrelFriction;
    fd.restitution = kBarrelRestitution;
    barrel->CreateFixture(&fd);
    serializer.NameBody(barrel, "barrel");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s OUTPUT.json\nWrites the race track scene file.\n", argv[0]);
        return argc == 2 && std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
    }

    // No gravity, and only the engine's plain defaults, so loading the file prints no notes.
    b2World world(b2Vec2(0.0f, 0.0f));
    world.SetWarmStarting(false);
    world.SetContinuousPhysics(false);
    WorldSerializer serializer(false);

    b2BodyDef trackDef;
    b2Body* track = world.CreateBody(&trackDef);
    serializer.NameBody(track, "track");
    AddWall(track, -race_track::kHalfWidth, true, serializer, "outer wall");
    AddWall(track, race_track::kHalfWidth, false, serializer, "inner wall");
    for (const double s : kWaterStations)
        AddWater(track, s, serializer);

    for (const Spot& spot : kBarrels)
        AddBarrel(world, spot, serializer);

    // SaveToFile says why it failed on standard output and keeps an older file in place;
    // succeed only when the file now holds exactly this track and reads back whole.
    if (!serializer.SaveToFile(&world, argv[1]))
        return 1;
    std::ifstream written(argv[1], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    // The bytes read once serve both checks.
    WorldSerializer reader;
    std::unique_ptr<b2World> check(reader.LoadFromText(text));
    const bool whole = check && check->GetBodyCount() == world.GetBodyCount();
    return whole && text == serializer.SaveToText(&world) ? 0 : 1;
}
