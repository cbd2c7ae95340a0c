// The value forms: floats, vectors and vertex arrays, written in both float modes and read back.
#include "scene_test_support.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The copy goes through memcpy because reading a uint32_t through a float pointer would break the
// aliasing rules. The bits move unchanged, so any pattern can be made, such as 0x00000001, the
// smallest denormal.
float Bits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// `value` as JSON text on one line, the form the cases give.
std::string OneLine(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    // An empty indentation makes jsoncpp write without line breaks or padding, so the result can
    // be compared with a literal. Members come out sorted by key, hence x before y in the vector
    // cases.
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

// One value with the text expected from each mode. `line` is filled with __LINE__, so a failure
// names the row of the table and not just the loop that runs it.
template <typename Value> struct EncodeCase
{
    int line;
    Value value;
    const char* hex;     // written in hex mode
    const char* decimal; // written in decimal mode
};

// The two overloads let ExpectEachModesForm stay one template: the type of the case's value picks
// the float or the vector encoder.
void Encode(const WorldSerializer& serializer, float value, Json::Value& object)
{
    serializer.EncodeFloat("v", value, object);
}

void Encode(const WorldSerializer& serializer, b2Vec2 value, Json::Value& object)
{
    serializer.EncodeVector("v", value, object);
}

// Each mode writes the case's value as member "v" in its own form; gives both members, hex first.
template <typename Value> std::pair<Json::Value, Json::Value> ExpectEachModesForm(const EncodeCase<Value>& c)
{
    // The constructor's flag chooses the float mode: false writes bit patterns in hex, true writes
    // decimal numbers.
    WorldSerializer hex(false), decimal(true);
    Json::Value a, b;
    Encode(hex, c.value, a);
    Encode(decimal, c.value, b);
    EXPECT_EQ(OneLine(a["v"]), c.hex);
    EXPECT_EQ(OneLine(b["v"]), c.decimal);
    return {a["v"], b["v"]};
}

TEST(FloatEncoding, EachModeWritesItsForm)
{
    // The text tells number types apart: 1 is stored as an integer, while 2.0 and -10.0 are stored
    // as reals. 0.1f prints as 0.10000000149011612 because the float is widened to a double and
    // shows the value it really holds.
    const EncodeCase<float> cases[] = {
        {__LINE__, 0.0f, "0", "0"},
        {__LINE__, -0.0f, "0", "0"},
        {__LINE__, 1.0f, "1", "1"},
        {__LINE__, 0.5f, "\"3F000000\"", "0.5"},
        {__LINE__, 2.5f, "\"40200000\"", "2.5"},
        {__LINE__, -10.0f, "\"C1200000\"", "-10.0"},
        {__LINE__, -1.0f, "\"BF800000\"", "-1.0"},
        {__LINE__, 2.0f, "\"40000000\"", "2.0"},
        {__LINE__, 0.1f, "\"3DCCCCCD\"", "0.10000000149011612"},
    };
    for (const EncodeCase<float>& c : cases) {
        SCOPED_TRACE(c.line);
        const auto [a, b] = ExpectEachModesForm(c);
        // Zero and one are integers in both modes.
        if (c.value == 0.0f || c.value == 1.0f) {
            EXPECT_TRUE(a.isInt() && b.isInt());
        }
    }
}

TEST(FloatEncoding, HexIsTheBitPatternInUpperCase)
{
    EXPECT_EQ(WorldSerializer::FloatBitsToHex(0.5f), "3F000000");
    EXPECT_EQ(WorldSerializer::FloatBitsToHex(Bits(0xDEADBEEF)), "DEADBEEF");
    // Leading zeros are kept, so the text is eight digits long even for the smallest pattern.
    EXPECT_EQ(WorldSerializer::FloatBitsToHex(Bits(0x00000001)), "00000001");
    EXPECT_EQ(WorldSerializer::HexToFloatBits("3F800000"), 1.0f);
    EXPECT_EQ(WorldSerializer::HexToFloatBits("C1200000"), -10.0f);
    // NaN compares unequal to everything, itself included, so this needs isnan where the other
    // lines compare values.
    EXPECT_TRUE(std::isnan(WorldSerializer::HexToFloatBits("7FC00000")));
    EXPECT_EQ(WorldSerializer::HexToFloatBits("7F800000"), std::numeric_limits<float>::infinity());
    // Only the first eight characters count.
    EXPECT_EQ(WorldSerializer::HexToFloatBits("3F800000FFFF"), 1.0f);
}

TEST(FloatEncoding, EveryBitPatternSurvivesHex)
{
    // A spread of patterns across signs, exponents and mantissas, denormals included.
    for (uint64_t wide = 0; wide <= 0xFFFFFFFFu; wide += 0x00F0F0F1u) {
        // The counter is 64 bits wide so that the loop can end: a 32-bit one would wrap and never
        // exceed 0xFFFFFFFF. The step gives 272 patterns, from 0 to 0xFF0F0F1F, with 0x80000008
        // among them as a negative denormal.
        uint32_t bits = static_cast<uint32_t>(wide);
        float value = Bits(bits);
        float back = WorldSerializer::HexToFloatBits(WorldSerializer::FloatBitsToHex(value));
        uint32_t backBits;
        std::memcpy(&backBits, &back, 4);
        // Bits are compared, not floats, since 0.0f == -0.0f would hide a lost sign.
        EXPECT_EQ(backBits, bits);
    }
}

struct DecodeCase
{
    int line;
    const char* member; // JSON text of the member "v", or empty for absent
    // Where the member holds a value, the default differs from the expected result, so a decoder
    // that wrongly fell back to the default would fail the case.
    float defaultValue;
    float expected;
};

TEST(FloatDecoding, EachFormReadsAsTheRulesSay)
{
    const DecodeCase cases[] = {
        {__LINE__, "", 7.0f, 7.0f},     // absent: default
        {__LINE__, "null", 7.0f, 7.0f}, // null: default
        {__LINE__, "3", 7.0f, 3.0f},    // integer
        {__LINE__, "-4", 0.0f, -4.0f},
        {__LINE__, "0", 1.0f, 0.0f},
        {__LINE__, "\"3F800000\"", 0.0f, 1.0f}, // hex
        {__LINE__, "\"3f800000\"", 0.0f, 1.0f}, // lower-case hex digits are accepted too
        {__LINE__, "\"C1200000\"", 0.0f, -10.0f},
        {__LINE__, "0.25", 0.0f, 0.25f},  // number with a fraction
        {__LINE__, "2.5e1", 0.0f, 25.0f}, // with an exponent
        {__LINE__, "true", 0.0f, 1.0f},   // boolean
        {__LINE__, "false", 5.0f, 0.0f},
        {__LINE__, "18446744073709551615", 0.0f, 18446744073709551615.0f}, // large unsigned
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.line);
        // An empty `member` gives "{}", and "3" gives {"v": 3}, so absent and null stay separate
        // cases.
        Json::Value object =
            ParseJson(std::string("{") + (*c.member ? std::string("\"v\": ") + c.member : "") + "}");
        // Exact comparison works even for 18446744073709551615: as a float, both sides round to
        // 2^64.
        EXPECT_EQ(WorldSerializer::DecodeFloat("v", object, c.defaultValue), c.expected);
    }
}

TEST(VectorEncoding, ZeroIsTheIntegerZeroOtherwiseAnObject)
{
    // The short form needs both components to equal zero, and -0.0f does. With one nonzero
    // component both members are written, each in its scalar form, so (0, 2) keeps "x":0.
    const EncodeCase<b2Vec2> cases[] = {
        {__LINE__, b2Vec2(0.0f, 0.0f), "0", "0"},
        {__LINE__, b2Vec2(-0.0f, 0.0f), "0", "0"},
        {__LINE__, b2Vec2(0.0f, 2.0f), "{\"x\":0,\"y\":\"40000000\"}", "{\"x\":0,\"y\":2.0}"},
        {__LINE__, b2Vec2(1.0f, -10.0f), "{\"x\":1,\"y\":\"C1200000\"}", "{\"x\":1,\"y\":-10.0}"},
    };
    for (const EncodeCase<b2Vec2>& c : cases) {
        SCOPED_TRACE(c.line);
        ExpectEachModesForm(c);
    }
}

TEST(VectorEncoding, VertexArraysWriteOneAsHexAndEveryDecimalAsANumber)
{
    WorldSerializer hex(false), decimal(true);
    Json::Value a, b;
    const b2Vec2 vertices[] = {b2Vec2(0.0f, 1.0f), b2Vec2(1.0f, 0.5f), b2Vec2(-2.0f, 0.0f)};
    // Each call adds one vertex at index i to two parallel arrays, x and y, inside the same
    // object, so the three calls build up one member.
    for (int i = 0; i < 3; ++i) {
        hex.EncodeVector("vertices", vertices[i], a, i);
        decimal.EncodeVector("vertices", vertices[i], b, i);
    }
    // Unlike a lone float, 1 is written here as "3F800000" in hex mode, while zero stays the
    // integer 0. Decimal mode has no integer shortcut in arrays: zero is 0.0.
    EXPECT_EQ(OneLine(a["vertices"]),
              "{\"x\":[0,\"3F800000\",\"C0000000\"],\"y\":[\"3F800000\",\"3F000000\",0]}");
    EXPECT_EQ(OneLine(b["vertices"]), "{\"x\":[0.0,1.0,-2.0],\"y\":[1.0,0.5,0.0]}");
    EXPECT_TRUE(b["vertices"]["x"][0].isDouble());
}

struct VectorDecodeCase
{
    int line;
    const char* member;
    b2Vec2 expected;
};

TEST(VectorDecoding, IntegersReadAsZeroAndMissingComponentsAsZero)
{
    // A bare integer stands for the whole vector, so 5 gives (0, 0) and not (5, 5). Inside an
    // object each component follows the float rules: 3 is 3.0 and true is 1.0.
    const VectorDecodeCase cases[] = {
        {__LINE__, "", b2Vec2(0.0f, 0.0f)},
        {__LINE__, "null", b2Vec2(0.0f, 0.0f)},
        {__LINE__, "0", b2Vec2(0.0f, 0.0f)},
        {__LINE__, "5", b2Vec2(0.0f, 0.0f)}, // any integer is the zero vector
        {__LINE__, "{\"x\": 3}", b2Vec2(3.0f, 0.0f)},
        {__LINE__, "{\"y\": \"40000000\"}", b2Vec2(0.0f, 2.0f)},
        {__LINE__, "{\"x\": 0.5, \"y\": true}", b2Vec2(0.5f, 1.0f)},
    };
    for (const VectorDecodeCase& c : cases) {
        SCOPED_TRACE(c.line);
        Json::Value object =
            ParseJson(std::string("{") + (*c.member ? std::string("\"v\": ") + c.member : "") + "}");
        b2Vec2 v = WorldSerializer::DecodeVector("v", object);
        EXPECT_EQ(v.x, c.expected.x);
        EXPECT_EQ(v.y, c.expected.y);
    }
}

TEST(VectorDecoding, VertexArrayElementsByTheirForm)
{
    Json::Value shape =
        ParseJson(R"({"vertices": {"x": [1, "40000000", 0.5, null], "y": [true, -3, "BF800000", 2]}})");
    // Here an integer is an element's own value, unlike one in place of a whole vector. At index
    // 3, x is null and reads as 0 while y is 2, giving (0, 2).
    const b2Vec2 expected[] = {b2Vec2(1.0f, 1.0f), b2Vec2(2.0f, -3.0f), b2Vec2(0.5f, -1.0f),
                               b2Vec2(0.0f, 2.0f)};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        b2Vec2 v = WorldSerializer::DecodeVector("vertices", shape, i);
        EXPECT_EQ(v.x, expected[i].x);
        EXPECT_EQ(v.y, expected[i].y);
    }
}

} // namespace
