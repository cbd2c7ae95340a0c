// The layout of a member table's row: a member's name, kind, bound, rule, and where reading,
// writing, building and editing find its value. Below the rules, which read their own row.
#pragma once

#include <cstddef>

class SceneNames;
struct RowCheck;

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
    bool (*write)(void* object, const SceneNames& names, void* out);
    // Joints: where building puts the value read in the engine's joint definition (b2…JointDef);
    // null when building derives it from other members.
    void* (*def)(void* jointDef);
    MemberEdit edit;
};
