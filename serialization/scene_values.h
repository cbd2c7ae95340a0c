// The value forms of scene documents: floats as integers, numbers or eight hex digits of the
// IEEE bit pattern, vectors as 0 or {x, y}. One decoding for the reader and its checks alike.
#pragma once

#include "serialization/json_node.h"

#include <box2d/box2d.h>
#include <json/json.h>

#include <cmath>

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

// The same decodings for any view of a parsed document (json_node.h); the functions above are
// these on jsoncpp trees.
template <typename N> const char* NodeKindName(const N& value)
{
    if (value.IsNull())
        return "null";
    if (value.IsNumber())
        return value.Form() == NumberForm::kReal ? "a number" : "an integer";
    if (value.IsString())
        return "a string";
    if (value.IsBool())
        return "a boolean";
    if (value.IsArray())
        return "an array";
    if (value.IsObject())
        return "an object";
    return "a value";
}

// One float: a number (integers converted straight to float, not through double), eight hex
// digits, a boolean as 0 or 1, null as 0.
template <typename N> ValueIssue DecodeNodeComponent(const N& element, float& out)
{
    float value = 0.0f;
    if (element.IsNumber()) {
        switch (element.Form()) {
        case NumberForm::kInteger:
            value = static_cast<float>(element.Int64());
            break;
        case NumberForm::kUnsigned:
            value = static_cast<float>(element.Uint64());
            break;
        case NumberForm::kReal:
            value = static_cast<float>(element.Number());
            break;
        }
    } else if (element.IsString()) {
        const std::string_view text = element.String();
        if (!ParseHexDigits(text.data(), text.size(), value))
            return ValueIssue::kBadHex;
    } else if (element.IsNull()) {
        out = 0.0f;
        return ValueIssue::kNone;
    } else if (element.IsBool()) {
        value = element.Bool() ? 1.0f : 0.0f;
    } else {
        return ValueIssue::kWrongKind;
    }
    if (!std::isfinite(value))
        return ValueIssue::kNotFinite;
    out = value;
    return ValueIssue::kNone;
}

// A float member (null pointer: absent); on an issue, out keeps the default.
template <typename N> ValueIssue DecodeNodeFloat(const N* member, float defaultValue, float& out)
{
    out = defaultValue;
    if (!member || member->IsNull())
        return ValueIssue::kNone;
    return DecodeNodeComponent(*member, out);
}

// A vector member: absent, null and any integer read as the default or zero; on an issue,
// component names the part at fault ("x", "y" or empty) and faulty is that part.
template <typename N>
ValueIssue DecodeNodeVector(const N* member, b2Vec2 defaultValue, b2Vec2& out, const char*& component,
                            N& faulty)
{
    component = "";
    out = defaultValue;
    if (!member || member->IsNull())
        return ValueIssue::kNone;
    if (member->IsNumber() && member->Form() == NumberForm::kInteger) {
        out.SetZero();
        return ValueIssue::kNone;
    }
    if (!member->IsObject())
        return ValueIssue::kWrongKind;
    // One pass over the (usually two) members finds both components.
    N x, y;
    bool hasX = false, hasY = false;
    member->ForEachMember([&](std::string_view key, const N& value) {
        if (key.size() == 1 && key[0] == 'x') {
            x = value;
            hasX = true;
        } else if (key.size() == 1 && key[0] == 'y') {
            y = value;
            hasY = true;
        }
    });
    b2Vec2 v;
    component = "x";
    faulty = x;
    ValueIssue issue = DecodeNodeFloat(hasX ? &x : nullptr, 0.0f, v.x);
    if (issue != ValueIssue::kNone)
        return issue;
    component = "y";
    faulty = y;
    issue = DecodeNodeFloat(hasY ? &y : nullptr, 0.0f, v.y);
    if (issue != ValueIssue::kNone)
        return issue;
    component = "";
    out = v;
    return ValueIssue::kNone;
}

// The shortest text that reads back as the same float, so that a value just past a bound does
// not print as the bound itself.
std::string ShortestNumber(double value);
// The shortest text that reads back as the same double: for numbers of the text itself.
std::string ExactNumber(double value);
