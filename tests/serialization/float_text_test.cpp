// Decimal floats are written as the shortest text that reads back to the same float through the
// reader's parses (both go through double). The hard cases, each read back through rapidjson's
// parse, jsoncpp's and a whole document.
#include "scene_test_support.h"

#include "serialization/float_text.h"
#include "serialization/json_node.h"
#include "serialization/rapid_node.h"
#include "serialization/rapid_scene_text.h"
#include "serialization/scene_text.h"
#include "serialization/scene_values.h"

#include <cstdlib>
#include <cstring>

namespace {

// Copies the bits instead of casting a pointer, which would break the aliasing rules. Working on
// bit patterns lets the tests tell -0.0 from 0.0, which compare equal as floats.
float FromBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t ToBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Works for both node types, so the two parsers are held to the same checks. The number's form is
// handed back through the parameter. EXPECT is used because ASSERT can't return from a function
// with a result.
template <typename N> uint32_t ReadBits(const N& node, NumberForm& form)
{
    form = node.Form();
    float value = 0.0f;
    EXPECT_EQ(DecodeNodeComponent(node, value), ValueIssue::kNone);
    return ToBits(value);
}

// The float is given by its bits so that the expectation doesn't depend on how the compiler reads
// a decimal literal; text is the exact output wanted, and why labels a failure.
struct HardCase
{
    uint32_t bits;
    const char* text;
    const char* why;
};

// Shortest counts the whole text: 100000 is written 1e+05, five characters against eight for
// 100000.0. A fraction or an exponent is always present, so that the value reads back as a real
// and not as an integer.
const HardCase kHardCases[] = {
    {0x00000000, "0.0", "zero, a real: the fraction keeps it one"},
    {0x80000000, "-0.0", "negative zero keeps its sign"},
    {0x3E99999A, "0.3", "not the double's 0.30000001192092896"},
    {0x3DCCCCCD, "0.1", "nearest float to 0.1"},
    {0x40000000, "2.0", "an integer value stays a real"},
    {0x47C35000, "1e+05", "the exponent form where it is shorter"},
    {0x4B800000, "16777216.0", "2^24, the last integer before floats skip"},
    {0x4B7FFFFF, "16777215.0", "the largest odd integer"},
    {0x4AFFFFFF, "8388607.5", "a half that is exact"},
    {0x3F800001, "1.0000001", "the float after 1"},
    {0x3F7FFFFF, "0.99999994", "the float before 1"},
    {0x33800000, "5.9604645e-08", "2^-24: its exact decimal is cut at a 5 (halfway in decimal)"},
    {0x00000001, "1e-45", "the smallest subnormal"},
    {0x80000001, "-1e-45", "the smallest negative subnormal"},
    {0x00000002, "3e-45", "a subnormal whose one digit rounds up"},
    {0x007FFFFF, "1.1754942e-38", "the largest subnormal"},
    {0x00800000, "1.1754944e-38", "the smallest normal float"},
    {0x7F7FFFFF, "3.4028235e+38", "the largest float: the text's double lies beyond it"},
    {0xFF7FFFFF, "-3.4028235e+38", "the most negative float"},
    // The only two floats whose shortest text ("7.038531e-26") reads back as a neighbour through
    // the nearest double: every float bit pattern was checked once (bench/float_text_check).
    {0x15AE43FD, "7.0385307e-26", "double rounding: one digit more"},
    {0x95AE43FD, "-7.0385307e-26", "double rounding, negative"},
};

TEST(FloatText, TheShortestTextOfTheDoubleRoundingCasesReadsBackAsANeighbour)
{
    // Parsing to double and then casting rounds twice, and here the second rounding lands on the
    // neighbouring float. strtof rounds once and gets the right one, so the extra digit is needed
    // only because the readers go through double.
    const double viaDouble = std::strtod("7.038531e-26", nullptr);
    EXPECT_NE(ToBits(static_cast<float>(viaDouble)), 0x15AE43FDu);
    EXPECT_EQ(ToBits(std::strtof("7.038531e-26", nullptr)),
              0x15AE43FDu); // read straight as a float it would do
}

TEST(FloatText, HardCasesAreShortestAndReadBackThroughBothParses)
{
    for (const HardCase& c : kHardCases) {
        SCOPED_TRACE(c.why);
        const std::string text = ShortestFloatText(FromBits(c.bits));
        EXPECT_EQ(text, c.text);
        const std::string document = "[" + text + "]";
        SceneTextError error;

        RapidSceneText rapid;
        ASSERT_TRUE(rapid.Parse(document.data(), document.data() + document.size(), error));
        RapidNode(rapid.Root()).ForEachElement([&](const RapidNode& element) {
            NumberForm form;
            EXPECT_EQ(ReadBits(element, form), c.bits);
            // The bits alone would not show a lost fraction: 2 and 2.0 decode to the same float,
            // but only the second is a real.
            EXPECT_EQ(form, NumberForm::kReal);
            return true;
        });

        Json::Value root;
        ASSERT_TRUE(ParseSceneText(document.data(), document.data() + document.size(), root, false, error));
        NumberForm form;
        EXPECT_EQ(ReadBits(JsonCppNode(root[0]), form), c.bits);
        EXPECT_EQ(form, NumberForm::kReal);
        // FloatTextValue must give the double that the written text parses to, not the float
        // widened to double: for 0x3E99999A that is 0.3, not 0.30000001192092896.
        EXPECT_EQ(FloatTextValue(FromBits(c.bits)), root[0].asDouble());
    }
}

TEST(FloatText, ADecimalDocumentHoldsTheShortTextAndReadsBackTheSameBits)
{
    for (const HardCase& c : kHardCases) {
        const float value = FromBits(c.bits);
        // 1e+05 lies exactly on the bound and is still tested, while 8388607.5 and larger values
        // are skipped. Negative zero equals 0.0f, so both zeros are left out.
        if (std::fabs(value) > 1.0e5f || value == 0.0f)
            continue; // beyond a position's bound; zero is written as the integer 0
        SCOPED_TRACE(c.why);
        b2World world(b2Vec2(0.0f, -10.0f));
        b2BodyDef def;
        def.position.Set(value, 0.5f);
        world.CreateBody(&def);
        WorldSerializer serializer(true);
        const std::string text = serializer.SaveToText(&world);
        // The comma after the number makes the match exact: without it 0.1 would also be found at
        // the start of a longer text such as 0.10000000149.
        EXPECT_NE(text.find(std::string("\"x\" : ") + c.text + ","), std::string::npos) << text;
        for (WorldSerializer::TextParser parser :
             {WorldSerializer::TextParser::kRapidjson, WorldSerializer::TextParser::kJsoncpp}) {
            // The reader is built without the decimal flag, so loading must work from the text
            // alone.
            WorldSerializer reader;
            reader.m_textParser = parser;
            LoadResult loaded = LoadText(reader, text);
            ASSERT_TRUE(loaded.world) << loaded.output;
            EXPECT_EQ(ToBits(loaded.world->GetBodyList()->GetPosition().x), c.bits);
        }
    }
}

} // namespace
