// A scene document's text as a layout that keeps what the parsed document forgets: the order of
// every object's members, each value's text as written (hex or decimal, escapes) and the
// comments where the reader attaches them. Printed in the writer's layout (three-space
// indentation, short arrays on one line), so a file the writer wrote prints as it stands.
// The layout holds no copy of the text: its records are small and flat, and every value, key
// and comment is a place in a text it was parsed from (which must outlive it and stay put).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class SceneLayout
{
public:
    enum class Kind : uint8_t
    {
        kScalar,
        kObject,
        kArray
    };
    using Node = uint32_t;
    static constexpr Node kNoNode = UINT32_MAX;

    // Parses text that the scene parser accepted; false with a message for anything else.
    bool Parse(std::string_view text, std::string& message);

    Node Root() const { return 0; }
    Kind KindOf(Node node) const { return m_nodes[node].kind; }
    // A scalar as written: number, string with its quotes, true, false, null.
    std::string_view Text(Node node) const;
    // Where a parsed value stands in the parsed text: [begin, end) byte offsets.
    size_t Begin(Node node) const { return m_nodes[node].begin; }
    size_t End(Node node) const { return m_nodes[node].end; }

    size_t MemberCount(Node object) const;
    std::string_view KeyText(Node object, size_t member) const; // quotes included
    std::string Key(Node object, size_t member) const;          // decoded
    Node MemberValue(Node object, size_t member) const;
    // The member of that name: its place, or npos; its value, or kNoNode.
    size_t MemberIndex(Node object, std::string_view name) const;
    Node Find(Node object, std::string_view name) const;

    size_t ElementCount(Node array) const;
    Node ElementAt(Node array, size_t index) const;

    // A copy of another layout's (or this one's) subtree, comments included, whose texts stay
    // where they are.
    Node Import(const SceneLayout& from, Node node);
    // A scalar node holding a copy of the text; an empty array.
    Node Scalar(std::string_view text);
    Node EmptyArray();
    // Sets the member (replacing it in its place, or inserting it before the first member whose
    // key sorts after it, which keeps a sorted object sorted); kNoNode removes it.
    void SetMember(Node object, std::string_view keyText, std::string_view name, Node value);
    void SetElements(Node array, const std::vector<Node>& elements);

    // The layout in the writer's layout, ending with a line break.
    std::string Print() const;

private:
    friend class LayoutParser;
    friend class LayoutPrinter;

    // A piece of one of the texts: source 0 is the layout's own (copied) text.
    struct Piece
    {
        uint32_t source = 0;
        uint32_t begin = 0;
        uint32_t end = 0;
    };
    struct Record
    {
        uint32_t begin = 0, end = 0;   // the value's text (a scalar's, or where a container stands)
        uint32_t first = 0, count = 0; // a container's members or elements
        uint16_t source = 0;
        Kind kind = Kind::kScalar;
        bool commented = false;
    };
    struct Member
    {
        Piece key; // as written, quotes included
        Node value = kNoNode;
    };
    // Comments are rare: they are kept beside the records, by node.
    struct Comments
    {
        uint32_t beforeFirst = 0, beforeCount = 0; // pieces of m_commentPieces
        int64_t sameLine = -1;                     // one piece, or none
    };

    std::string_view PieceText(const Piece& piece) const;
    Piece Own(std::string_view text);
    Piece ImportPiece(const SceneLayout& from, const Piece& piece);
    std::string CommentText(uint32_t first, uint32_t count) const;
    std::string CommentBefore(Node node) const;
    std::string CommentOnSameLine(Node node) const;
    std::string CommentAfter(Node node) const;
    bool HasComment(Node node) const;

    std::vector<std::string_view> m_sources{std::string_view()};
    std::string m_own;
    std::vector<Record> m_nodes;
    std::vector<Member> m_members;
    std::vector<Node> m_elements;
    std::vector<Piece> m_commentPieces;
    std::unordered_map<Node, Comments> m_comments;
    uint32_t m_afterFirst = 0, m_afterCount = 0; // after the whole document
};
