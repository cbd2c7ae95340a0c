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

enum EditFlag : unsigned
{
    kEditNotStatic = 1u << 0,   // a static body takes no such change (shown, not editable)
    kEditDynamicOnly = 1u << 1, // only a dynamic body takes it; others show the value as text
    kEditWakes = 1u << 2,       // the body is woken: asleep, it would hang where it was put
    kEditChangesMass = 1u << 3  // the body's mass and inertia follow: tried on a copy first
};

// How the Body section edits a member of a running body or fixture, and how a recording's edit
// lines name it. Values taken run from the row's least (0 for kNonNegative, or the 16-bit
// range) or `floor` when higher, to the row's bound.
struct MemberEdit
{
    int order;               // the field's place in the section, from the top
    const char* label;       // null: the Body section does not show the member
    const char* recorded[2]; // the edit line's name; for a vector, its x's and its y's
    unsigned flags;
    float floor;
    // The running object's value (a vector's x or y by `part`), and the change to a new one.
    float (*get)(const void* object, int part);
    void (*set)(void* object, int part, float value);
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
    // Joints: where building puts the value read in the engine's joint definition (b2…JointDef);
    // null when building derives it from other members.
    void* (*def)(void* jointDef);
    MemberEdit edit;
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

// A member the Body section edits and a recording's edit lines name: one part of a row of the
// body's or the fixture's table.
struct EditableMember
{
    const MemberRow* row;
    int part;     // a vector's x (0) or y (1); 0 for other kinds
    bool fixture; // a fixture's member; else the body's
    float lower;
    float upper;

    const char* Name() const { return row->edit.recorded[part]; }
};

// The body's members in the section's order, then the fixture's; an edit's code is its place.
const std::vector<EditableMember>& EditableMembers();
// The place of the member an edit line names, or -1.
int EditableMemberNamed(std::string_view name);
