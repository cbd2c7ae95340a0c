// Golden documents: each small document under tests/data/golden reads and writes to its expected
// text, and round trips through both float modes keep every value.
#include "scene_test_support.h"

#include "serialization/scene_comparison.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Reads text (which must load, quietly) and writes it again in the serializer's float mode.
std::string ReadAndWrite(const std::string& text, bool decimal,
                         WorldSerializer::TextParser parser = WorldSerializer::TextParser::kRapidjson)
{
    WorldSerializer serializer(decimal);
    serializer.m_textParser = parser;
    LoadResult result = LoadText(serializer, text);
    EXPECT_TRUE(result.world) << result.output;
    EXPECT_EQ(result.output, "");
    // EXPECT only records a failure and carries on, so a null world still gets this far and must
    // not reach SaveToText.
    if (!result.world)
        return std::string();
    return serializer.SaveToText(result.world.get());
}

// The parameter is a document's name without its extension; the tests derive the .json and
// .expected paths from it.
class Golden : public testing::TestWithParam<std::string>
{
};

TEST_P(Golden, WritesItsExpectedText)
{
    const std::string input = ReadTextFile(DataPath("golden/" + GetParam() + ".json"));
    const std::string expectedPath = DataPath("golden/" + GetParam() + ".expected");
    const std::string written = ReadAndWrite(input, false);
    // Only the variable's presence counts, so UPDATE_GOLDEN=0 rewrites the file too. The
    // comparison below then reads back what was just written, leaving the parser comparison as the
    // real check.
    if (std::getenv("UPDATE_GOLDEN"))
        WriteTextFile(expectedPath, written);
    EXPECT_EQ(written, ReadTextFile(expectedPath));
    // The jsoncpp parse reads the same world.
    EXPECT_EQ(ReadAndWrite(input, false, WorldSerializer::TextParser::kJsoncpp), written);
}

TEST_P(Golden, TwoMoreCyclesGiveTheFirstWrittenTextBack)
{
    const std::string input = ReadTextFile(DataPath("golden/" + GetParam() + ".json"));
    for (bool decimal : {false, true}) {
        SCOPED_TRACE(decimal ? "decimal" : "hex");
        const std::string first = ReadAndWrite(input, decimal);
        // One cycle can reverse lists, since the writer goes newest first: of four bodies, index 0
        // comes back as 3, and a second cycle returns it to 0. Hence first is compared with third,
        // not second.
        const std::string third = ReadAndWrite(ReadAndWrite(first, decimal), decimal);
        EXPECT_EQ(SceneDifference(ParseJson(first), ParseJson(third)), "");
    }
}

TEST_P(Golden, BothFloatModesReadToTheSameWorld)
{
    const std::string input = ReadTextFile(DataPath("golden/" + GetParam() + ".json"));
    // Both sides take two cycles and end in hex, so list order matches and only a value changed by
    // the decimal text can make the strings differ.
    const std::string viaHex = ReadAndWrite(ReadAndWrite(input, false), false);
    const std::string viaDecimal = ReadAndWrite(ReadAndWrite(input, true), false);
    EXPECT_EQ(viaHex, viaDecimal);
}

// Document names become test names, which googletest limits to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Documents, Golden, testing::ValuesIn(DocumentNames("golden")),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(GoldenSet, CoversEveryShapeAndJointKind)
{
    // The suite above runs just the documents it finds, so a deleted one would otherwise go
    // unnoticed.
    std::vector<std::string> names = DocumentNames("golden");
    for (const char* kind :
         {"shape_circle", "shape_edge", "shape_polygon", "shape_chain", "shape_loop", "joint_revolute",
          "joint_prismatic", "joint_distance", "joint_pulley", "joint_mouse", "joint_gear", "joint_wheel",
          "joint_weld", "joint_friction", "joint_rope"})
        EXPECT_NE(std::find(names.begin(), names.end(), kind), names.end()) << kind;
}

} // namespace
