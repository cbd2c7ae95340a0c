// One table per kind of object in a scene document (world, body, fixture, each shape, each joint
// type), listing each member once: its name, kind, default, check, where reading puts it in the
// engine's definitions and where writing takes it from the engine's objects. Reading, checking,
// writing, comparing and converting documents all walk these tables.
#pragma once

#include "serialization/scene_description.h"
#include "serialization/scene_warnings.h"

#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SceneChecker;
class WorldSerializer;
struct BodySummary;
struct JointSummary;
struct MemberRow;
struct ScenePath;

enum class MemberKind
{
    kFloat,  // an integer, a number or eight hex digits of the bit pattern
    kVector, // 0 or {"x": float, "y": float}
    kInteger,
    kBoolean,
    kString,
    kVectorArray, // {"x": [float...], "y": [float...]}
    kIndex,       // an integer position in the body array or the joint table
    kObjects,     // an array of objects with their own table (bodies, fixtures, joints)
    kShape,       // an object with its own table (a fixture's shape)
    kCheck        // not a member: a rule over members before it in the table
};

enum MemberFlag : unsigned
{
    kNonNegative = 1u << 0,   // refused below 0; the bound is an upper bound
    kWriteOnly = 1u << 1,     // written for people, not read (a revolute joint's speed)
    kReadOnly = 1u << 2,      // read but never written
    kPlainNumber = 1u << 3,   // written as a JSON number in either float form
    kUnsigned = 1u << 4,      // an integer written unsigned
    kField16 = 1u << 5,       // an integer kept in 16 bits (filter data), signed unless kUnsigned
    kAfterAll = 1u << 6,      // a check that runs only when every member before it read well
    kStop = 1u << 7,          // a failure ends reading the object
    kRounded = 1u << 8,       // the engine rounds it between reading and writing
    kRoundedAsleep = 1u << 9, // rounded for a sleeping body spinning about a moved centre of mass
    kTypeComment = 1u << 10,  // a body type, written with its name in a comment
    kMassValue = 1u << 11     // a number too small for a float is refused: 0 reads as 1 kg
};

// What a custom check sees: the object being read, its members' places and what was read.
struct RowCheck
{
    SceneChecker& checker;
    const ScenePath& path;
    const MemberRow& row;
    void* description; // the table's description record
    std::ptrdiff_t objectOffset;
    const void* members; // the object's member list, for offsetOf
    std::ptrdiff_t (*offsetOf)(const void* members, std::string_view key);
    const std::vector<BodySummary>* bodies;
    const std::vector<JointSummary>* joints;
    int integer; // what an integer member read

    template <typename D> D& Description() const { return *static_cast<D*>(description); }
    // A problem at a member of the object (its place when present), or at the object itself.
    bool Report(const char* key, const std::string& message) const;
    bool ReportObject(const std::string& message) const;
    // A warning at a member of the object, placed at the object when the member is absent.
    void Warn(const char* key, SceneWarning code, const std::string& message) const;
};

struct MemberRow
{
    const char* name;
    MemberKind kind;
    unsigned flags;
    float bound;        // floats and vectors: the largest magnitude taken
    float defaultValue; // floats, integers and booleans (0 or 1) when absent; vectors default to 0
    // Where reading puts the value in the table's description record; null: checked, not kept.
    void* (*field)(void* description);
    // A rule of its own, run after the member read well; for kCheck, the rule itself.
    bool (*check)(RowCheck& context);
    const char* when;     // read only when this boolean member of the table read true
    const char* needs[3]; // a kCheck runs only when these members read well
    const char* alias;    // an older name, read when this one is absent or null
    // The value to write (float, b2Vec2, int64_t, bool, std::string or std::vector<b2Vec2> by
    // kind) from the engine object; false when the member is left out.
    bool (*write)(void* object, const WorldSerializer& serializer, void* out);
};

struct MemberTable
{
    const char* name; // the shape's member name or the joint's type; "world", "body", "fixture"
    const MemberRow* rows;
    size_t count;

    const MemberRow* begin() const { return rows; }
    const MemberRow* end() const { return rows + count; }
    const MemberRow* Find(std::string_view key) const;
    // A member row of this name or an alias of one (not a check).
    bool Knows(std::string_view key) const;
};

const MemberTable& WorldTable();
const MemberTable& BodyTable();
const MemberTable& FixtureTable();
// kNone gives an empty table.
const MemberTable& ShapeTable(ShapeKind kind);
// The members every joint has: type, name, bodies, collideConnected.
const MemberTable& JointCommonTable();
// kNone gives an empty table.
const MemberTable& JointTable(JointKind kind);

// The shapes in the order a fixture's members are tried; the joint kinds that have tables.
extern const ShapeKind kShapeKinds[5];
extern const JointKind kJointKinds[10];

// The shape kind a fixture member names, kNone for any other name.
ShapeKind ShapeKindNamed(std::string_view name);
// The joint kind a "type" text names, kNone for any other text.
JointKind JointKindNamed(std::string_view name);
// Which table an engine joint is written with (a distance joint acting as a rope is a rope).
JointKind JointKindOf(const b2Joint* joint);
// Whether any joint table (or the common one) has a member of this name.
bool AnyJointKnows(std::string_view key);
