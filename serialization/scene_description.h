// A scene document read and checked, in plain records: everything here can be handed to the
// engine as it stands. Reading fills these first, so a bad document never builds half a world.
#pragma once

#include <box2d/box2d.h>

#include <cstddef>
#include <string>
#include <vector>

enum class ShapeKind
{
    kNone,
    kCircle,
    kEdge,
    kLoop,
    kChain,
    kPolygon
};

struct FixtureDescription
{
    b2FixtureDef def; // def.shape stays null; the shape is built from the members below
    ShapeKind shape = ShapeKind::kNone;
    float radius = 0.0f;
    b2Vec2 center{0.0f, 0.0f};
    b2Vec2 vertex1{0.0f, 0.0f};
    b2Vec2 vertex2{0.0f, 0.0f};
    std::vector<b2Vec2> vertices; // polygon, chain or loop
    float polygonArea = -1.0f;    // the engine's hull's area once the polygon check passed, else -1
    b2Vec2 prevVertex{0.0f, 0.0f};
    b2Vec2 nextVertex{0.0f, 0.0f};
    std::string name;
};

struct BodyDescription
{
    b2BodyDef def;
    b2MassData mass{0.0f, b2Vec2(0.0f, 0.0f), 0.0f};
    std::string name;
    std::vector<FixtureDescription> fixtures;
};

enum class JointKind
{
    kNone, // not created: unknown type or bodies out of range
    kRevolute,
    kPrismatic,
    kDistance,
    kPulley,
    kMouse,
    kGear,
    kWheel,
    kWeld,
    kFriction,
    kRope
};

// The "type" text of each kind ("" for kNone), which also names its member table: rules below
// the tables name a joint's kind with it.
inline const char* JointTypeName(JointKind kind)
{
    static const char* const kNames[] = {"",     "revolute", "prismatic", "distance", "pulley", "mouse",
                                         "gear", "wheel",    "weld",      "friction", "rope"};
    return kNames[static_cast<int>(kind)];
}

struct JointDescription
{
    JointKind kind = JointKind::kNone;
    int bodyA = 0;
    int bodyB = 0;
    bool collideConnected = false;
    std::string name;
    b2Vec2 anchorA{0.0f, 0.0f};
    b2Vec2 anchorB{0.0f, 0.0f};
    b2Vec2 axis{0.0f, 0.0f};
    b2Vec2 groundAnchorA{0.0f, 0.0f};
    b2Vec2 groundAnchorB{0.0f, 0.0f};
    b2Vec2 target{0.0f, 0.0f};
    float refAngle = 0.0f;
    bool enableLimit = false;
    float lower = 0.0f;
    float upper = 0.0f;
    bool enableMotor = false;
    float motorSpeed = 0.0f;
    float maxMotor = 0.0f; // torque or force
    float length = 0.0f;
    float frequency = 0.0f;
    float dampingRatio = 0.0f;
    float lengthA = 0.0f;
    float lengthB = 0.0f;
    float ratio = 0.0f;
    float maxForce = 0.0f;
    float maxTorque = 0.0f;
    float maxLength = 0.0f;
    int joint1 = 0; // joint-table positions of a gear's joints
    int joint2 = 0;
};

struct SceneDescription
{
    b2Vec2 gravity{0.0f, 0.0f};
    bool allowSleep = false;
    bool autoClearForces = false;
    bool warmStarting = false;
    bool continuousPhysics = false;
    bool subStepping = false;
    std::vector<BodyDescription> bodies;
    std::vector<JointDescription> joints; // joint-table order: every other joint, then the gears
};

// One thing wrong with a document: where (element path) and what, plus the byte offset of the
// offending value in the parsed text when the parser recorded one (-1 otherwise), and its code
// (scene_errors.h for a problem, scene_warnings.h for a warning; null when none was given).
struct SceneProblem
{
    std::string path;
    std::string message;
    std::ptrdiff_t offset = -1;
    const char* code = nullptr;
    std::string pointer = std::string(); // the path as a JSON pointer (RFC 6901)
};
