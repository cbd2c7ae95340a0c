// The value forms of scene documents: floats as integers, numbers or eight hex digits of the
// IEEE bit pattern, vectors as 0 or {x, y}. One decoding for the reader and its checks alike.
#pragma once

#include <box2d/box2d.h>
#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

enum class ValueIssue
{
    kNone,
    kWrongKind,
    kBadHex,
    kNotFinite
};

// The member of an object, or null when it is absent (an object or null value is required).
const Json::Value* FindMember(const Json::Value& object, const char* key);

// Looks members up in flat lists made in one pass over each object: objects here hold a
// handful of members, most keys asked for are absent, and a tree lookup per key costs more
// than the whole pass. The lists of the last few objects are kept, because a body is asked
// about again (its mass) after its fixture, shape and vertex objects.
class MemberLookup
{
public:
    const Json::Value* Find(const Json::Value& object, const char* key);

private:
    struct Entry
    {
        uint64_t head; // the name's first eight bytes, zero-padded: most mismatches stop here
        size_t length;
        const char* name;
        const Json::Value* value;
    };
    struct Listing
    {
        const Json::Value* object = nullptr;
        unsigned lastUse = 0;
        uint64_t present = 0; // a bit per name hash: most keys asked for are absent
        std::vector<Entry> entries;
    };
    Listing& ListingOf(const Json::Value& object);

    static const int kListings = 4; // body, fixture, shape, vertices
    Listing m_listings[kListings];
    int m_last = -1; // the listing asked about last
    unsigned m_clock = 0;
};

// Float member (null pointer: absent). On an issue, out keeps the default.
ValueIssue DecodeFloatMember(const Json::Value* member, float defaultValue, float& out);
// One element of a vertex array's "x" or "y".
ValueIssue DecodeArrayComponent(const Json::Value& element, float& out);
// Vector member; on an issue, component names the part at fault ("x", "y" or empty).
ValueIssue DecodeVectorMember(const Json::Value* member, b2Vec2 defaultValue, b2Vec2& out,
                              const char*& component);

// Exactly the first eight characters must be hex digits (either case); the rest are ignored.
bool ParseHexFloat(const std::string& text, float& out);
bool ParseHexDigits(const char* text, size_t length, float& out);
// Lenient form: missing digits count as 0.
float HexDigitsToFloat(const std::string& text);
std::string FloatToHexDigits(float value);

// "an integer", "a string", ...: for messages about wrong kinds.
const char* ValueKindName(const Json::Value& value);
