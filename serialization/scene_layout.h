// A scene document's text as a tree that keeps what the parsed document forgets: the order of
// every object's members, each value's text as written (hex or decimal, escapes) and the
// comments where the reader attaches them. Printed in the writer's layout (three-space
// indentation, short arrays on one line), so a file the writer wrote prints as it stands.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct LayoutNode
{
    enum class Kind
    {
        kScalar,
        kObject,
        kArray
    };
    struct Member
    {
        std::string keyText; // the key as written, quotes included
        std::string key;     // decoded
        std::unique_ptr<LayoutNode> value;
    };

    Kind kind = Kind::kScalar;
    std::string text; // a scalar as written: number, string with its quotes, true, false, null
    std::vector<Member> members;
    std::vector<std::unique_ptr<LayoutNode>> elements;
    std::string commentBefore;
    std::string commentAfterOnSameLine;
    std::string commentAfter;
    // Where the value stands in the parsed text: [begin, end) byte offsets.
    size_t begin = 0;
    size_t end = 0;

    // The member of that name, or null.
    LayoutNode* Find(const std::string& name) const;
    std::unique_ptr<LayoutNode> Clone() const;
    // Sets the member (replacing it in its place, or inserting it before the first member whose
    // key sorts after it, which keeps a sorted object sorted); null removes it.
    void SetMember(const std::string& keyText, const std::string& name, std::unique_ptr<LayoutNode> value);
};

// Parses text that the scene parser accepted; false with a message for anything else.
bool ParseLayout(const std::string& text, std::unique_ptr<LayoutNode>& root, std::string& message);

// The tree in the writer's layout, ending with a line break.
std::string PrintLayout(const LayoutNode& root);

// A scalar node holding the text.
std::unique_ptr<LayoutNode> ScalarNode(const std::string& text);
