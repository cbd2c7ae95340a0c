#include "serialization/scene_values.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Digit values by character, -1 for anything else: a scene holds tens of thousands of hex floats.
struct HexDigitTable
{
    signed char values[256];
    constexpr HexDigitTable() : values()
    {
        for (int c = 0; c < 256; ++c)
            values[c] = -1;
        for (int d = 0; d < 10; ++d)
            values['0' + d] = static_cast<signed char>(d);
        for (int d = 0; d < 6; ++d) {
            values['A' + d] = static_cast<signed char>(10 + d);
            values['a' + d] = static_cast<signed char>(10 + d);
        }
    }
};

constexpr HexDigitTable kHexDigits;

int HexDigitValue(char c)
{
    return kHexDigits.values[static_cast<unsigned char>(c)];
}

float BitsToFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

ValueIssue Finite(float value, float& out)
{
    if (!std::isfinite(value))
        return ValueIssue::kNotFinite;
    out = value;
    return ValueIssue::kNone;
}

uint64_t NameHead(const char* name, size_t length)
{
    uint64_t head = 0;
    std::memcpy(&head, name, length < sizeof head ? length : sizeof head);
    return head;
}

// One of 64 bits for a name, from its length and first eight bytes.
uint64_t NameBit(uint64_t head, size_t length)
{
    const uint64_t mixed = (head ^ length) * 0x9E3779B97F4A7C15ull;
    return uint64_t(1) << (mixed >> 58);
}

} // namespace

const Json::Value* FindMember(const Json::Value& object, const char* key)
{
    if (!object.isObject())
        return nullptr;
    const Json::Value* member = object.find(key, key + std::strlen(key));
    return member;
}

MemberLookup::Listing& MemberLookup::ListingOf(const Json::Value& object)
{
    ++m_clock;
    int oldestIndex = 0;
    for (int i = 0; i < kListings; ++i) {
        Listing& listing = m_listings[i];
        if (listing.object == &object) {
            listing.lastUse = m_clock;
            m_last = i;
            return listing;
        }
        if (listing.lastUse < m_listings[oldestIndex].lastUse)
            oldestIndex = i;
    }
    Listing* oldest = &m_listings[oldestIndex];
    oldest->object = &object;
    oldest->lastUse = m_clock;
    oldest->present = 0;
    oldest->entries.clear();
    const Json::ValueConstIterator end = object.end();
    for (Json::ValueConstIterator it = object.begin(); it != end; ++it) {
        const char* nameEnd = nullptr;
        const char* name = it.memberName(&nameEnd);
        const size_t length = static_cast<size_t>(nameEnd - name);
        const uint64_t head = NameHead(name, length);
        oldest->present |= NameBit(head, length);
        oldest->entries.push_back({head, length, name, &*it});
    }
    m_last = oldestIndex;
    return *oldest;
}

const Json::Value* MemberLookup::Find(const Json::Value& object, const char* key)
{
    // Most lookups ask about the same object as the one before, known to be an object.
    const bool last = m_last >= 0 && m_listings[m_last].object == &object;
    if (!last && !object.isObject())
        return nullptr;
    const Listing& listing = last ? m_listings[m_last] : ListingOf(object);
    const size_t length = std::strlen(key);
    const uint64_t head = NameHead(key, length);
    if (!(listing.present & NameBit(head, length)))
        return nullptr;
    for (const Entry& entry : listing.entries)
        if (entry.head == head && entry.length == length &&
            (length <= sizeof head ||
             std::memcmp(entry.name + sizeof head, key + sizeof head, length - sizeof head) == 0))
            return entry.value;
    return nullptr;
}

bool ParseHexFloat(const std::string& text, float& out)
{
    return ParseHexDigits(text.data(), text.size(), out);
}

bool ParseHexDigits(const char* text, size_t length, float& out)
{
    if (length < 8)
        return false;
    uint32_t bits = 0;
    for (int i = 0; i < 8; ++i) {
        int digit = HexDigitValue(text[i]);
        if (digit < 0)
            return false;
        bits = (bits << 4) | static_cast<uint32_t>(digit);
    }
    out = BitsToFloat(bits);
    return true;
}

float HexDigitsToFloat(const std::string& text)
{
    uint32_t bits = 0;
    for (size_t i = 0; i < 8; ++i) {
        int digit = i < text.size() ? HexDigitValue(text[i]) : 0;
        bits = (bits << 4) | static_cast<uint32_t>(digit < 0 ? 0 : digit);
    }
    return BitsToFloat(bits);
}

std::string FloatToHexDigits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // What "%08X" prints, without the cost of formatting.
    static const char kDigits[] = "0123456789ABCDEF";
    char text[8];
    for (int i = 7; i >= 0; --i, bits >>= 4)
        text[i] = kDigits[bits & 0xF];
    return std::string(text, 8);
}

ValueIssue DecodeArrayComponent(const Json::Value& element, float& out)
{
    switch (element.type()) {
    case Json::intValue:
        return Finite(static_cast<float>(element.asLargestInt()), out);
    case Json::stringValue: {
        // Straight from the parsed text, without copying it into a string first.
        const char* begin = nullptr;
        const char* end = nullptr;
        float value;
        if (!element.getString(&begin, &end) ||
            !ParseHexDigits(begin, static_cast<size_t>(end - begin), value))
            return ValueIssue::kBadHex;
        return Finite(value, out);
    }
    case Json::nullValue:
        out = 0.0f;
        return ValueIssue::kNone;
    case Json::uintValue:
    case Json::realValue:
    case Json::booleanValue:
        return Finite(element.asFloat(), out);
    default:
        return ValueIssue::kWrongKind;
    }
}

ValueIssue DecodeFloatMember(const Json::Value* member, float defaultValue, float& out)
{
    out = defaultValue;
    if (!member || member->isNull())
        return ValueIssue::kNone;
    return DecodeArrayComponent(*member, out);
}

ValueIssue DecodeVectorMember(const Json::Value* member, b2Vec2 defaultValue, b2Vec2& out,
                              const char*& component)
{
    component = "";
    out = defaultValue;
    if (!member || member->isNull())
        return ValueIssue::kNone;
    if (member->type() == Json::intValue) {
        out.SetZero();
        return ValueIssue::kNone;
    }
    if (!member->isObject())
        return ValueIssue::kWrongKind;
    // One pass over the (usually two) members finds both components.
    const Json::Value* x = nullptr;
    const Json::Value* y = nullptr;
    const Json::ValueConstIterator end = member->end();
    for (Json::ValueConstIterator it = member->begin(); it != end; ++it) {
        const char* nameEnd = nullptr;
        const char* name = it.memberName(&nameEnd);
        if (nameEnd - name == 1 && *name == 'x')
            x = &*it;
        else if (nameEnd - name == 1 && *name == 'y')
            y = &*it;
    }
    b2Vec2 v;
    component = "x";
    ValueIssue issue = DecodeFloatMember(x, 0.0f, v.x);
    if (issue != ValueIssue::kNone)
        return issue;
    component = "y";
    issue = DecodeFloatMember(y, 0.0f, v.y);
    if (issue != ValueIssue::kNone)
        return issue;
    component = "";
    out = v;
    return ValueIssue::kNone;
}

const char* ValueKindName(const Json::Value& value)
{
    switch (value.type()) {
    case Json::nullValue:
        return "null";
    case Json::intValue:
    case Json::uintValue:
        return "an integer";
    case Json::realValue:
        return "a number";
    case Json::stringValue:
        return "a string";
    case Json::booleanValue:
        return "a boolean";
    case Json::arrayValue:
        return "an array";
    case Json::objectValue:
        return "an object";
    }
    return "a value";
}
