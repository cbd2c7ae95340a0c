// The scene node view (json_node.h) of a tree that RapidSceneText parsed; the tree must outlive
// the view. It answers as JsonCppNode does for a jsoncpp tree of the same text, offsets included.
#pragma once

#include "serialization/json_node.h"
#include "serialization/rapid_scene_text.h"

#include <cstring>

// A view is one pointer into the parsed tree, so copying it is cheap and it owns nothing. The Is
// methods test the value's kind, the accessors read the data that belongs to that kind, and the
// walks hand out new views of the children.
class RapidNode
{
public:
    // Points at a shared null value, so m_value is never null and no method has to test it.
    // Member's callers can declare their result this way.
    RapidNode() : m_value(&Null()) {}
    explicit RapidNode(const RapidValue& value) : m_value(&value) {}

    bool IsNull() const { return m_value->m_kind == RapidKind::kNull; }
    bool IsBool() const { return m_value->m_kind == RapidKind::kBool; }
    bool IsNumber() const
    {
        const RapidKind kind = m_value->m_kind;
        return kind == RapidKind::kInt || kind == RapidKind::kUint || kind == RapidKind::kDouble;
    }
    bool IsString() const { return m_value->m_kind == RapidKind::kString; }
    bool IsArray() const { return m_value->m_kind == RapidKind::kArray; }
    bool IsObject() const { return m_value->m_kind == RapidKind::kObject; }

    // Does not check the kind; ask IsBool first.
    bool Bool() const { return m_value->m_data.boolean; }
    NumberForm Form() const
    {
        switch (m_value->m_kind) {
        case RapidKind::kInt:
            return NumberForm::kInteger;
        case RapidKind::kUint:
            return NumberForm::kUnsigned;
        // Values that are not numbers end up here too, so IsNumber has to be asked before Form.
        default:
            return NumberForm::kReal;
        }
    }
    int64_t Int64() const
    {
        // An unsigned value is converted, so one above the int64_t range does not keep its value;
        // Form tells which accessor fits.
        return m_value->m_kind == RapidKind::kUint ? static_cast<int64_t>(m_value->m_data.unsignedInteger)
                                                   : m_value->m_data.integer;
    }
    uint64_t Uint64() const
    {
        return m_value->m_kind == RapidKind::kInt ? static_cast<uint64_t>(m_value->m_data.integer)
                                                  : m_value->m_data.unsignedInteger;
    }
    double Number() const
    {
        switch (m_value->m_kind) {
        case RapidKind::kInt:
            return static_cast<double>(m_value->m_data.integer);
        case RapidKind::kUint: {
            // As jsoncpp converts: in halves, which is not always the nearest double.
            const uint64_t number = m_value->m_data.unsignedInteger;
            // Each half fits int64_t. For 18446744073709551615 the half, 9223372036854775807,
            // rounds to 2^63 and doubles to 2^64; adding the low bit leaves 2^64. The low bit
            // joins only after the half was rounded.
            return static_cast<double>(static_cast<int64_t>(number / 2)) * 2.0 +
                   static_cast<double>(static_cast<int64_t>(number & 1));
        }
        default:
            return m_value->m_data.real;
        }
    }
    std::string_view String() const
    {
        if (!IsString())
            return std::string_view();
        // The length comes from m_size, so NULs inside the text are kept. The view points into the
        // tree and lives no longer than it.
        return std::string_view(m_value->m_data.text, m_value->m_size);
    }

    // A string keeps its length in m_size as well, so the kind is tested and everything but arrays
    // and objects reports 0.
    size_t Size() const { return IsArray() || IsObject() ? m_value->m_size : 0; }

    template <typename F> void ForEachElement(F&& f) const
    {
        if (!IsArray())
            return;
        // The callback returns true to go on and false to stop.
        for (uint32_t i = 0; i < m_value->m_size; ++i)
            if (!f(RapidNode(m_value->m_data.elements[i])))
                return;
    }

    // In the document's order.
    template <typename F> void ForEachMember(F&& f) const
    {
        if (!IsObject())
            return;
        for (uint32_t i = 0; i < m_value->m_size; ++i) {
            const RapidMember& member = m_value->m_data.members[i];
            // What the callback returns is ignored, so the walk cannot be cut short;
            // NodeDifference's callback returns at once after a difference instead.
            f(std::string_view(member.key, member.keySize), RapidNode(member.value));
        }
    }

    // The same, with each key's interned form, found while the text was parsed.
    static constexpr bool kInternsKeys = true;
    template <typename F> void ForEachKeyedMember(F&& f) const
    {
        if (!IsObject())
            return;
        for (uint32_t i = 0; i < m_value->m_size; ++i) {
            const RapidMember& member = m_value->m_data.members[i];
            f(std::string_view(member.key, member.keySize), member.keyId, RapidNode(member.value));
        }
    }

    // Objects of a scene hold a few dozen members at most: a line beats a table.
    bool Member(std::string_view key, RapidNode& out) const
    {
        if (!IsObject())
            return false;
        // The first member with the key wins. When none matches, out is left as it was.
        for (uint32_t i = 0; i < m_value->m_size; ++i) {
            const RapidMember& member = m_value->m_data.members[i];
            // Sizes are compared first, and an empty key skips memcmp, since an empty view's data
            // may be null.
            if (member.keySize == key.size() &&
                (key.empty() || std::memcmp(member.key, key.data(), key.size()) == 0)) {
                out = RapidNode(member.value);
                return true;
            }
        }
        return false;
    }

    std::ptrdiff_t Offset() const { return m_value->m_offset; }

private:
    static const RapidValue& Null()
    {
        static const RapidValue kNull = [] {
            RapidValue value;
            value.m_data.unsignedInteger = 0;
            // No place in the text: offset -1 sets this value apart from a null at the very start,
            // offset 0.
            value.m_offset = -1;
            value.m_size = 0;
            value.m_kind = RapidKind::kNull;
            return value;
        }();
        return kNull;
    }

    const RapidValue* m_value;
};

// Fails the build here, rather than inside a template that uses the view, when a change breaks the
// node interface.
static_assert(IsSceneNode<RapidNode>(), "RapidNode is a scene node view");
