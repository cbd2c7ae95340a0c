// A read-only view of one value of a parsed scene document. The reader is a template over such
// views, so one reader takes a jsoncpp tree and a rapidjson document alike, without a virtual
// call per value.
//
// A view type N is cheap to copy and answers, all const:
//   bool IsNull(), IsBool(), IsNumber(), IsString(), IsArray(), IsObject()
//   bool Bool()                    a boolean's value
//   NumberForm Form()              a number's form, as the text wrote it (below)
//   int64_t Int64()                a kInteger number's value
//   uint64_t Uint64()              a kUnsigned number's value
//   double Number()                any number: a kReal's double, an integer's nearest double
//   std::string_view String()      a string's bytes (it may hold NULs), without a copy
//   size_t Size()                  elements of an array, members of an object, else 0
//   void ForEachElement(F f)       f(N element) -> bool, for elements 0, 1, ... in order until f
//                                  answers false; a hole (trees built in code have them) is null
//   void ForEachMember(F f)        f(std::string_view key, N value) for every member; the order
//                                  is the view's own (jsoncpp: sorted keys, rapidjson: the
//                                  document's), so nothing a reader says may depend on it
//   bool Member(std::string_view key, N& out)   an object's member; false when absent or not an object
//   std::ptrdiff_t Offset()        byte offset of the value's first character in the parsed text
//                                  (after a byte order mark); -1 when not known
// Asking a value of another kind (Int64 of a string) is not allowed.
//
// Number forms are the parse's, and decide what a document means (an integer is also a zero
// vector, a real is a "number" in messages), so every view must give the same form for one text:
//   kInteger   no fraction or exponent: negative within int64, or at most INT32_MAX (as
//              jsoncpp's reader files them; "-0" is the integer 0)
//   kUnsigned  no fraction or exponent, above INT32_MAX and within uint64 (a jsoncpp tree built
//              in code may hold smaller unsigned values too: they keep this form)
//   kReal      everything else: a fraction, an exponent, or an integer outside both ranges,
//              as the correctly rounded double (a magnitude beyond the double range is infinite)
#pragma once

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

enum class NumberForm
{
    kInteger,
    kUnsigned,
    kReal
};

// The view of a jsoncpp tree. The tree must outlive the view.
class JsonCppNode
{
public:
    JsonCppNode() : m_value(&Null()) {}
    explicit JsonCppNode(const Json::Value& value) : m_value(&value) {}

    bool IsNull() const { return m_value->type() == Json::nullValue; }
    bool IsBool() const { return m_value->type() == Json::booleanValue; }
    bool IsNumber() const
    {
        const Json::ValueType type = m_value->type();
        return type == Json::intValue || type == Json::uintValue || type == Json::realValue;
    }
    bool IsString() const { return m_value->type() == Json::stringValue; }
    bool IsArray() const { return m_value->type() == Json::arrayValue; }
    bool IsObject() const { return m_value->type() == Json::objectValue; }

    bool Bool() const { return m_value->asBool(); }
    NumberForm Form() const
    {
        switch (m_value->type()) {
        case Json::intValue:
            return NumberForm::kInteger;
        case Json::uintValue:
            return NumberForm::kUnsigned;
        default:
            return NumberForm::kReal;
        }
    }
    int64_t Int64() const { return m_value->asInt64(); }
    uint64_t Uint64() const { return m_value->asUInt64(); }
    double Number() const { return m_value->asDouble(); }
    std::string_view String() const
    {
        const char* begin = nullptr;
        const char* end = nullptr;
        if (!m_value->getString(&begin, &end))
            return std::string_view();
        return std::string_view(begin, static_cast<size_t>(end - begin));
    }

    size_t Size() const { return IsArray() || IsObject() ? m_value->size() : 0; }

    // Iterators, not indexing: indexing a jsoncpp array looks each element up in a tree.
    template <typename F> void ForEachElement(F&& f) const
    {
        if (!IsArray())
            return;
        Json::ArrayIndex i = 0;
        const Json::ValueConstIterator end = m_value->end();
        for (Json::ValueConstIterator it = m_value->begin(); it != end; ++it, ++i) {
            for (; i < it.index(); ++i)
                if (!f(JsonCppNode()))
                    return;
            if (!f(JsonCppNode(*it)))
                return;
        }
        for (const Json::ArrayIndex size = m_value->size(); i < size; ++i)
            if (!f(JsonCppNode()))
                return;
    }

    // In jsoncpp's order: keys sorted bytewise.
    template <typename F> void ForEachMember(F&& f) const
    {
        if (!IsObject())
            return;
        const Json::ValueConstIterator end = m_value->end();
        for (Json::ValueConstIterator it = m_value->begin(); it != end; ++it) {
            const char* nameEnd = nullptr;
            const char* name = it.memberName(&nameEnd);
            f(std::string_view(name, static_cast<size_t>(nameEnd - name)), JsonCppNode(*it));
        }
    }

    bool Member(std::string_view key, JsonCppNode& out) const
    {
        if (!IsObject())
            return false;
        const Json::Value* member = m_value->find(key.data(), key.data() + key.size());
        if (!member)
            return false;
        out = JsonCppNode(*member);
        return true;
    }

    std::ptrdiff_t Offset() const { return m_value->getOffsetStart(); }

    const Json::Value& Value() const { return *m_value; }

private:
    static const Json::Value& Null()
    {
        static const Json::Value kNull;
        return kNull;
    }

    const Json::Value* m_value;
};

// Uses every operation of the view, so that a view type missing one fails to compile where it
// is declared: static_assert(IsSceneNode<N>()).
template <typename N> constexpr bool IsSceneNode()
{
    using Check =
        decltype(std::declval<const N&>().IsNull() && std::declval<const N&>().IsBool() &&
                 std::declval<const N&>().IsNumber() && std::declval<const N&>().IsString() &&
                 std::declval<const N&>().IsArray() && std::declval<const N&>().IsObject() &&
                 std::declval<const N&>().Bool() && std::declval<const N&>().Form() == NumberForm::kReal &&
                 std::declval<const N&>().Int64() == int64_t(0) &&
                 std::declval<const N&>().Uint64() == uint64_t(0) &&
                 std::declval<const N&>().Number() == 0.0 &&
                 std::declval<const N&>().String() == std::string_view() &&
                 std::declval<const N&>().Size() == size_t(0) &&
                 std::declval<const N&>().Offset() == std::ptrdiff_t(0) &&
                 std::declval<const N&>().Member(std::string_view(), std::declval<N&>()));
    struct ElementVisit
    {
        bool operator()(N) const { return true; }
    };
    struct MemberVisit
    {
        void operator()(std::string_view, N) const {}
    };
    using Elements = decltype(std::declval<const N&>().ForEachElement(ElementVisit()));
    using Members = decltype(std::declval<const N&>().ForEachMember(MemberVisit()));
    return sizeof(Check) > 0 && sizeof(Elements*) > 0 && sizeof(Members*) > 0 &&
           std::is_copy_constructible<N>::value && std::is_default_constructible<N>::value;
}

static_assert(IsSceneNode<JsonCppNode>(), "JsonCppNode is a scene node view");
