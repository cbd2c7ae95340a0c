#include "serialization/scene_values.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Digit values by character, -1 for anything else: a scene holds tens of thousands of hex floats.
struct HexDigitTable
{
    signed char values[256];
    constexpr HexDigitTable() : values()
    {
        // Everything starts at -1, because the zeros left by values() would read as the digit 0;
        // the next two loops then fill in the 22 hex characters.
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
    // The cast matters where char is signed: the byte 0xE9 would otherwise index the table at -23.
    return kHexDigits.values[static_cast<unsigned char>(c)];
}

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kTops = 0x8080808080808080ull;

// The top bit of each byte of word that is at least low; every byte must be below 0x80.
uint64_t BytesAtLeast(uint64_t word, unsigned low)
{
    return (word + (0x80u - low) * kOnes) & kTops;
}

float BitsToFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

const Json::Value* FindMember(const Json::Value& object, const char* key)
{
    if (!object.isObject())
        return nullptr;
    const Json::Value* member = object.find(key, key + std::strlen(key));
    return member;
}

bool ParseHexFloat(const std::string& text, float& out)
{
    return ParseHexDigits(text.data(), text.size(), out);
}

bool ParseHexDigits(const char* text, size_t length, float& out)
{
    if (length < 8)
        return false;
    // Every scene float is eight digits, read and checked here as one word.
    uint64_t word;
    std::memcpy(&word, text, 8);
    if (word & kTops)
        return false;
    const uint64_t folded = word | 0x20 * kOnes; // upper-case letters as lower-case ones
    const uint64_t digits = BytesAtLeast(word, '0') & ~BytesAtLeast(word, '9' + 1);
    const uint64_t letters = BytesAtLeast(folded, 'a') & ~BytesAtLeast(folded, 'f' + 1);
    if ((digits | letters) != kTops)
        return false;
    // Each byte's value is its low four bits, plus 9 for a letter; the first is the highest digit.
    const uint64_t nibbles = (word & 0x0F * kOnes) + (letters >> 7) * 9;
    const uint64_t pairs = ((nibbles << 4) | (nibbles >> 8)) & 0x00FF00FF00FF00FFull;
    const uint64_t quads = ((pairs << 8) | (pairs >> 16)) & 0x0000FFFF0000FFFFull;
    out = BitsToFloat(static_cast<uint32_t>((quads << 16) | (quads >> 32)));
    return true;
}

float HexDigitsToFloat(const std::string& text)
{
    uint32_t bits = 0;
    for (size_t i = 0; i < 8; ++i) {
        // Short text is padded on the right, so "3F8" also gives 1.0f; a character that is no hex
        // digit counts as 0 too.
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
    // Fills from the last digit backwards, lowest four bits first, so leading zeros are kept.
    for (int i = 7; i >= 0; --i, bits >>= 4)
        text[i] = kDigits[bits & 0xF];
    return std::string(text, 8);
}

ValueIssue DecodeArrayComponent(const Json::Value& element, float& out)
{
    return DecodeNodeComponent(JsonCppNode(element), out);
}

ValueIssue DecodeFloatMember(const Json::Value* member, float defaultValue, float& out)
{
    // An absent member travels on as a null pointer; the empty node is then not looked at.
    const JsonCppNode node = member ? JsonCppNode(*member) : JsonCppNode();
    return DecodeNodeFloat(member ? &node : nullptr, defaultValue, out);
}

ValueIssue DecodeVectorMember(const Json::Value* member, b2Vec2 defaultValue, b2Vec2& out,
                              const char*& component)
{
    const JsonCppNode node = member ? JsonCppNode(*member) : JsonCppNode();
    JsonCppNode faulty;
    return DecodeNodeVector(member ? &node : nullptr, defaultValue, out, component, faulty);
}

const char* ValueKindName(const Json::Value& value)
{
    return NodeKindName(JsonCppNode(value));
}

std::string ShortestNumber(double value)
{
    char text[32];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (static_cast<float>(std::strtod(text, nullptr)) == static_cast<float>(value))
            break;
    }
    return text;
}

std::string ExactNumber(double value)
{
    char text[32];
    for (int digits = 6; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value)
            break;
    }
    return text;
}
