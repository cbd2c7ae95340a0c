// What each member of the scene format means, in a line, and its unit: the words beside the
// member tables for the format's reference and its JSON Schema.
#pragma once

#include <string_view>

struct MemberNote
{
    const char* table;  // the MemberTable's name
    const char* member; // the row's name
    const char* unit;   // "" for members without one
    const char* meaning;
};

// The note of a member, null when it has none.
const MemberNote* FindMemberNote(std::string_view table, std::string_view member);
