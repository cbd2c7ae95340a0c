// What the reader skips or changes without refusing a document is reported as warnings, with
// place and element path; documents the program ships and writes give none.
#include "scene_test_support.h"

#include "serialization/scene_validation.h"
#include "serialization/scene_warnings.h"

#include <set>
#include <sstream>

namespace {

const char* const kFilePlaceholder = "{file}";

// Each document under tests/data/warnings loads and gives the warnings its .expected file holds,
// one a line ({file} stands for the path), through both parsers alike.
class ReaderWarning : public testing::TestWithParam<std::string>
{
protected:
    std::string Document() const { return ReadTextFile(DataPath("warnings/" + GetParam() + ".json")); }
    // The warnings with the source the read names.
    std::vector<std::string> Expected(const std::string& source) const
    {
        std::vector<std::string> lines;
        std::istringstream text(ReadTextFile(DataPath("warnings/" + GetParam() + ".expected")));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line.replace(0, std::string(kFilePlaceholder).size(), source));
        return lines;
    }
};

TEST_P(ReaderWarning, FromAFileIsCollectedWithPlaceAndPath)
{
    const std::string path = DataPath("warnings/" + GetParam() + ".json");
    for (WorldSerializer::TextParser parser :
         {WorldSerializer::TextParser::kRapidjson, WorldSerializer::TextParser::kJsoncpp}) {
        WorldSerializer serializer;
        serializer.m_textParser = parser;
        LoadResult result = LoadFile(serializer, path);
        ASSERT_TRUE(result.world) << result.output;
        EXPECT_EQ(serializer.Warnings(), Expected(path));
    }
}

TEST_P(ReaderWarning, FromTextNamesTheStringAndFromAValueHasNoPlace)
{
    WorldSerializer serializer;
    LoadResult result = LoadText(serializer, Document());
    ASSERT_TRUE(result.world) << result.output;
    EXPECT_EQ(serializer.Warnings(), Expected("string"));

    // A document handed over as a value has no text to place it in, nor to tell how a number
    // was written.
    testing::internal::CaptureStdout();
    WorldPtr world(serializer.DecodeWorld(ParseJson(Document())));
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(world);
    std::vector<std::string> placeless;
    for (std::string warning : Expected("string"))
        if (warning.find("a lone \"-\"") == std::string::npos)
            placeless.push_back(warning.replace(0, warning.find(": warning: "), "document"));
    EXPECT_EQ(serializer.Warnings(), placeless);
}

INSTANTIATE_TEST_SUITE_P(Table, ReaderWarning, testing::ValuesIn(DocumentNames("warnings")),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(ReaderWarnings, TheTableIsThere)
{
    EXPECT_GE(DocumentNames("warnings").size(), 10u);
}

TEST(ReaderWarnings, EveryCodeIsInTheTableOfTheDocs)
{
    const std::string table =
        ReadTextFile(std::string(SCENE_TEST_DATA_DIR) + "/../../docs/scene-warnings.md");
    std::set<std::string> codes;
    for (int i = 0; i <= static_cast<int>(SceneWarning::kAsleepWithVelocity); ++i) {
        const std::string code = SceneWarningCode(static_cast<SceneWarning>(i));
        EXPECT_TRUE(codes.insert(code).second) << code;
        EXPECT_NE(table.find("| `" + code + "` |"), std::string::npos) << code;
    }
}

TEST(ReaderWarnings, CarryTheirCodes)
{
    std::vector<SceneProblem> warnings;
    ValidateScene(ParseJson(R"({"body": [{"type": 2.5, "spin": 1}]})"), &warnings);
    std::vector<std::string> codes;
    for (const SceneProblem& warning : warnings)
        codes.push_back(warning.code);
    EXPECT_EQ(codes, (std::vector<std::string>{"switches-absent", "unknown-member", "fraction-truncated"}));
}

TEST(ReaderWarnings, ShippedAndWrittenDocumentsHaveNone)
{
    std::vector<std::string> paths;
    for (const std::string& name : DocumentNames("golden"))
        paths.push_back(DataPath("golden/" + name + ".json"));
    paths.push_back(std::string(SCENE_TEST_DATA_DIR) + "/../../assets/racetrack.json");
    for (const std::string& path : paths) {
        WorldSerializer serializer;
        LoadResult result = LoadFile(serializer, path);
        ASSERT_TRUE(result.world) << path;
        EXPECT_EQ(serializer.Warnings(), std::vector<std::string>()) << path;
        // What the writer makes of it reads back without warnings too.
        WorldSerializer again;
        LoadResult back = LoadText(again, serializer.SaveToText(result.world.get()));
        ASSERT_TRUE(back.world) << path;
        EXPECT_EQ(again.Warnings(), std::vector<std::string>()) << path;
    }
}

TEST(ReaderWarnings, ComeFromTheLastReadOnly)
{
    WorldSerializer serializer;
    LoadResult first = LoadText(serializer, R"({"colour": 1})");
    ASSERT_TRUE(first.world);
    EXPECT_EQ(serializer.Warnings().size(), 2u); // the colour, and the switches it does not give
    LoadResult second =
        LoadText(serializer, R"({"allowSleep": true, "autoClearForces": true, "warmStarting": true,
        "continuousPhysics": true, "body": []})");
    ASSERT_TRUE(second.world);
    EXPECT_TRUE(serializer.Warnings().empty());
    LoadResult refused = LoadText(serializer, R"({"colour": 1, "body": 5})");
    EXPECT_FALSE(refused.world);
    EXPECT_TRUE(serializer.Warnings().empty());
}

} // namespace
