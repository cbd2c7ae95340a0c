// The document the writer is about to write, as a light flat tree: one small record per value
// in document order, keys pointing at the tables' literals. The writer checks it with the
// reader's own rules (through the view below) and lays its text out from it, so neither needs
// a jsoncpp tree.
#pragma once

#include "serialization/json_node.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class WrittenKind : uint8_t
{
    kNull,
    kBool,
    kInteger,  // a signed integer
    kUnsigned, // an integer written unsigned (the reader sees an unsigned number)
    kReal,     // a JSON number with a fraction or an exponent
    kHex,      // a float as the string of its eight hex digits
    kString,
    kArray,
    kObject
};

// One value. A container's first child follows it directly; the others are linked by `next`.
struct WrittenValue
{
    const char* key; // a member's key (not owned), null for array elements and the root
    union
    {
        bool boolean;
        int64_t integer;
        uint64_t unsignedInteger;
        double real;
        char digits[8];
        uint32_t string; // index into WrittenDocument::m_strings
    } data;
    uint32_t next; // the next sibling's index, 0 for the last
    uint32_t size; // children of an array or object
    uint16_t keySize;
    WrittenKind kind;
    uint8_t comment; // 1 + the body type of a type comment written after the value, 0 for none
};

struct WrittenDocument
{
    std::vector<WrittenValue> m_values; // the root at 0, then every value in document order
    std::vector<std::string> m_strings;
};

// Builds a document in order: members and elements are added to the innermost open container.
class WrittenBuilder
{
public:
    explicit WrittenBuilder(WrittenDocument& document);

    // A scalar; key is empty (null) for an array's element and must outlive the document.
    // Returns the value to fill in.
    WrittenValue& Add(std::string_view key, WrittenKind kind);
    void AddString(std::string_view key, std::string text);
    // A container whose members or elements follow until the matching Close.
    void Open(std::string_view key, WrittenKind kind);
    // A container left without children becomes null when nullIfEmpty (jsoncpp's slot that no
    // member was ever set on).
    void Close(bool nullIfEmpty = false);

private:
    uint32_t Append(std::string_view key, WrittenKind kind);

    WrittenDocument& m_document;
    struct Open_
    {
        uint32_t container;
        uint32_t last; // the last child added, 0 before the first
    };
    std::vector<Open_> m_open;
};

// The scene node view (json_node.h) of a written document: it answers as JsonCppNode does for
// the jsoncpp tree the writer would build of the same world. No offsets (-1).
class WrittenNode
{
public:
    WrittenNode() : m_document(nullptr), m_index(0) {}
    WrittenNode(const WrittenDocument& document, uint32_t index) : m_document(&document), m_index(index) {}

    bool IsNull() const { return !m_document || Value().kind == WrittenKind::kNull; }
    bool IsBool() const { return Kind() == WrittenKind::kBool; }
    bool IsNumber() const
    {
        const WrittenKind kind = Kind();
        return kind == WrittenKind::kInteger || kind == WrittenKind::kUnsigned || kind == WrittenKind::kReal;
    }
    bool IsString() const { return Kind() == WrittenKind::kHex || Kind() == WrittenKind::kString; }
    bool IsArray() const { return Kind() == WrittenKind::kArray; }
    bool IsObject() const { return Kind() == WrittenKind::kObject; }

    bool Bool() const { return Value().data.boolean; }
    NumberForm Form() const
    {
        switch (Kind()) {
        case WrittenKind::kInteger:
            return NumberForm::kInteger;
        case WrittenKind::kUnsigned:
            return NumberForm::kUnsigned;
        default:
            return NumberForm::kReal;
        }
    }
    int64_t Int64() const
    {
        return Kind() == WrittenKind::kUnsigned ? static_cast<int64_t>(Value().data.unsignedInteger)
                                                : Value().data.integer;
    }
    uint64_t Uint64() const
    {
        return Kind() == WrittenKind::kInteger ? static_cast<uint64_t>(Value().data.integer)
                                               : Value().data.unsignedInteger;
    }
    double Number() const
    {
        switch (Kind()) {
        case WrittenKind::kInteger:
            return static_cast<double>(Value().data.integer);
        case WrittenKind::kUnsigned: {
            // As jsoncpp converts: in halves.
            const uint64_t number = Value().data.unsignedInteger;
            return static_cast<double>(static_cast<int64_t>(number / 2)) * 2.0 +
                   static_cast<double>(static_cast<int64_t>(number & 1));
        }
        default:
            return Value().data.real;
        }
    }
    std::string_view String() const
    {
        if (Kind() == WrittenKind::kHex)
            return std::string_view(Value().data.digits, 8);
        if (Kind() == WrittenKind::kString)
            return m_document->m_strings[Value().data.string];
        return std::string_view();
    }

    size_t Size() const { return IsArray() || IsObject() ? Value().size : 0; }

    template <typename F> void ForEachElement(F&& f) const
    {
        if (!IsArray())
            return;
        ForEachChild([&f](const WrittenNode& child) { return f(child); });
    }

    // In the written order: keys sorted bytewise, as jsoncpp's.
    template <typename F> void ForEachMember(F&& f) const
    {
        if (!IsObject())
            return;
        ForEachChild([&f](const WrittenNode& child) {
            f(child.Key(), child);
            return true;
        });
    }

    bool Member(std::string_view key, WrittenNode& out) const
    {
        if (!IsObject())
            return false;
        bool found = false;
        ForEachChild([&](const WrittenNode& child) {
            if (child.Key() != key)
                return true;
            out = child;
            found = true;
            return false;
        });
        return found;
    }

    std::ptrdiff_t Offset() const { return -1; }

    std::string_view Key() const
    {
        const WrittenValue& value = Value();
        return value.key ? std::string_view(value.key, value.keySize) : std::string_view();
    }

private:
    const WrittenValue& Value() const { return m_document->m_values[m_index]; }
    WrittenKind Kind() const { return m_document ? Value().kind : WrittenKind::kNull; }

    template <typename F> void ForEachChild(F&& f) const
    {
        const uint32_t size = Value().size;
        uint32_t child = m_index + 1;
        for (uint32_t n = 0; n < size; ++n) {
            const WrittenNode node(*m_document, child);
            if (!f(node))
                return;
            child = m_document->m_values[child].next;
        }
    }

    const WrittenDocument* m_document;
    uint32_t m_index;
};

static_assert(IsSceneNode<WrittenNode>(), "WrittenNode is a scene node view");
