// What differs between two scene documents, element by element: bodies, fixtures and joints
// added, removed and changed, and for a change each member's old and new value.
#pragma once

#include "tools/scene_tool/scene_elements.h"

#include <string>
#include <vector>

struct MemberChange
{
    std::string path;
    std::string before;
    std::string after;
};

struct ElementChange
{
    enum class Kind
    {
        kAdded,
        kRemoved,
        kChanged
    };
    Kind kind = Kind::kChanged;
    std::string element; // "world", "body", "fixture" or "joint"
    std::string what;    // `body "barrel"`, `fixture "rim" of body "barrel"`
    std::string name;    // the element's own name, empty when it has none
    std::string before;  // its place in the first document ("body[3]"), empty when added
    std::string after;   // and in the second, empty when removed
    std::vector<MemberChange> members;

    // `body "barrel" (body[3] -> body[5])`
    std::string Label() const;
};

struct SceneDifferences
{
    std::vector<ElementChange> changes;
    bool Same() const { return changes.empty(); }
};

// The members whose values differ, by path, in a's order and then b's.
std::vector<MemberChange> CompareMembers(const SceneElement& a, const SceneElement& b);

// Matches the documents' elements (resolving their references) and lists what differs.
SceneDifferences CompareScenes(SceneElements& a, SceneElements& b);
