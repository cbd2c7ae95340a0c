// What the reader skips or changes without refusing a document is reported as warnings, with
// place and element path; documents the program ships and writes give none.
#include "scene_test_support.h"

namespace {

const char* const kFilePlaceholder = "{file}";

// Each document under tests/data/warnings loads and gives the one warning its .expected file
// holds ({file} stands for the path).
class ReaderWarning : public testing::TestWithParam<std::string>
{
protected:
    std::string Document() const { return ReadTextFile(DataPath("warnings/" + GetParam() + ".json")); }
    // The warning with the source the read names.
    std::string Expected(const std::string& source) const
    {
        std::string text = ReadTextFile(DataPath("warnings/" + GetParam() + ".expected"));
        text = text.substr(0, text.find('\n'));
        return text.replace(0, std::string(kFilePlaceholder).size(), source);
    }
};

TEST_P(ReaderWarning, FromAFileIsCollectedWithPlaceAndPath)
{
    const std::string path = DataPath("warnings/" + GetParam() + ".json");
    WorldSerializer serializer;
    LoadResult result = LoadFile(serializer, path);
    ASSERT_TRUE(result.world) << result.output;
    EXPECT_EQ(serializer.Warnings(), std::vector<std::string>{Expected(path)});
}

TEST_P(ReaderWarning, FromTextNamesTheStringAndFromAValueHasNoPlace)
{
    WorldSerializer serializer;
    LoadResult result = LoadText(serializer, Document());
    ASSERT_TRUE(result.world) << result.output;
    EXPECT_EQ(serializer.Warnings(), std::vector<std::string>{Expected("string")});

    // A document handed over as a value has no text to place it in.
    testing::internal::CaptureStdout();
    WorldPtr world(serializer.DecodeWorld(ParseJson(Document())));
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(world);
    std::string placeless = Expected("string");
    placeless.replace(0, placeless.find(": warning: "), "document");
    EXPECT_EQ(serializer.Warnings(), std::vector<std::string>{placeless});
}

INSTANTIATE_TEST_SUITE_P(Table, ReaderWarning, testing::ValuesIn(DocumentNames("warnings")),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(ReaderWarnings, TheTableIsThere)
{
    EXPECT_GE(DocumentNames("warnings").size(), 10u);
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
    EXPECT_EQ(serializer.Warnings().size(), 1u);
    LoadResult second = LoadText(serializer, R"({"body": []})");
    ASSERT_TRUE(second.world);
    EXPECT_TRUE(serializer.Warnings().empty());
    LoadResult refused = LoadText(serializer, R"({"colour": 1, "body": 5})");
    EXPECT_FALSE(refused.world);
    EXPECT_TRUE(serializer.Warnings().empty());
}

} // namespace
