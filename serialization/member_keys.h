// Every member name of the member tables, interned once: a key read from a document is looked
// up in one hash probe and one comparison, and from then on members are found and rows matched
// by a small integer instead of by comparing strings.
#pragma once

#include "serialization/member_row.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

struct MemberTable;

using SceneKey = uint16_t;
// A key no table names.
constexpr SceneKey kUnknownKey = 0xFFFF;
constexpr size_t kMaxTableRows = 32;
constexpr size_t kMaxSceneKeys = 512;

// The key of a name some table (or a vector's "x" and "y") uses, or kUnknownKey.
SceneKey KeyNamed(std::string_view name);

// A table's rows by key: each row's name and alias, the rows a row's `when` and `needs` refer to,
// and which keys the table knows.
struct TableKeys
{
    SceneKey names[kMaxTableRows];   // kUnknownKey for a check row
    SceneKey aliases[kMaxTableRows]; // kUnknownKey when the row has none
    int8_t when[kMaxTableRows];      // the row `when` names, or -1
    int8_t needs[kMaxTableRows][3];  // the rows `needs` names, or -1
    bool known[kMaxSceneKeys];       // a member name or alias of the table

    bool Knows(SceneKey key) const { return key != kUnknownKey && known[key]; }
};

// The keys of one of the tables scene_tables.h hands out.
const TableKeys& KeysOf(const MemberTable& table);
// The key of each shape's member name, in kShapeKinds' order.
const SceneKey* ShapeKeys();
// Whether any joint table (or the common one) knows the key.
bool AnyJointKnowsKey(SceneKey key);
