// One table per kind of object in a scene document (world, body, fixture, each shape, each joint
// type), listing each member once: its name, kind, default, check, where reading puts it in the
// engine's definitions and where writing takes it from the engine's objects. Reading, checking,
// writing, comparing and converting documents all walk these tables.
#pragma once

#include "serialization/member_row.h"
#include "serialization/scene_description.h"

#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
