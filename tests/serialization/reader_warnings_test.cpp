// What the reader skips or changes without refusing a document is reported as warnings, with
// place and element path; documents the program ships and writes give none.
#include "scene_test_support.h"

namespace {

struct WarningCase
{
    const char* name;
    const char* document;
    const char* warning; // the one warning expected, for the document read as text
};

const WarningCase kWarningCases[] = {
    {"unknown top-level member", R"({"colour": 1, "body": []})",
     "string:1:12: warning: colour: unknown member, ignored"},
    {"unknown body member", R"({"body": [{"type": 2, "spin": true}]})",
     "string:1:31: warning: body[0].spin: unknown member, ignored"},
    {"unknown fixture member", R"({"body": [{"fixture": [{"colour": "red", "circle": {"radius": 1}}]}]})",
     "string:1:35: warning: body[0].fixture[0].colour: unknown member, ignored"},
    {"unknown shape member", R"({"body": [{"fixture": [{"circle": {"radius": 1, "sides": 6}}]}]})",
     "string:1:58: warning: body[0].fixture[0].circle.sides: unknown member, ignored"},
    {"unknown joint member",
     R"({"body": [{}, {"type": 2}], "joint": [{"type": "weld", "bodyA": 0, "bodyB": 1, "glue": 1}]})",
     "string:1:88: warning: joint[0].glue: unknown member, ignored"},
    {"joint of a type the reader does not make",
     R"({"body": [{}, {"type": 2}], "joint": [{"type": "motor", "bodyA": 0, "bodyB": 1}]})",
     "string:1:48: warning: joint[0].type: \"motor\" is not a joint type the reader makes; the joint is "
     "skipped"},
    {"joint without a type", R"({"body": [{}, {"type": 2}], "joint": [{"bodyA": 0, "bodyB": 1}]})",
     "string:1:39: warning: joint[0]: no type; the joint is skipped"},
    {"joint body index out of range",
     R"({"body": [{}, {"type": 2}], "joint": [{"type": "weld", "bodyA": 0, "bodyB": 5}]})",
     "string:1:77: warning: joint[0].bodyB: 5 is outside the body array (2 bodies); the joint is skipped"},
    {"wheel axis not of unit length",
     R"({"body": [{}, {"type": 2}], "joint": [{"type": "wheel", "bodyA": 0, "bodyB": 1,
 "localAxisA": {"x": 0, "y": 2}}]})",
     "string:2:16: warning: joint[0].localAxisA: length 2, normalised to 1"},
    {"fixture without a shape", R"({"body": [{"fixture": [{"density": 1}]}]})",
     "string:1:24: warning: body[0].fixture[0]: no shape; the fixture is skipped"},
    {"fixture with two shapes",
     R"({"body": [{"fixture": [{"circle": {"radius": 1}, "polygon": {"vertices": 0}}]}]})",
     "string:1:61: warning: body[0].fixture[0].polygon: ignored: the fixture's shape is its circle"},
};

class ReaderWarning : public testing::TestWithParam<WarningCase>
{
};

TEST_P(ReaderWarning, IsCollectedWithPlaceAndPath)
{
    const WarningCase& c = GetParam();
    WorldSerializer serializer;
    LoadResult result = LoadText(serializer, c.document);
    ASSERT_TRUE(result.world) << result.output;
    EXPECT_EQ(serializer.Warnings(), std::vector<std::string>{c.warning});
}

TEST_P(ReaderWarning, FromAFileNamesTheFileAndFromCodeHasNoPlace)
{
    const WarningCase& c = GetParam();
    const std::string path = testing::TempDir() + "reader_warning.json";
    WriteTextFile(path, c.document);
    WorldSerializer serializer;
    LoadResult result = LoadFile(serializer, path);
    ASSERT_TRUE(result.world) << result.output;
    std::string expected = c.warning;
    expected.replace(0, 6, path);
    EXPECT_EQ(serializer.Warnings(), std::vector<std::string>{expected});

    // A document handed over as a value has no text to place it in.
    testing::internal::CaptureStdout();
    WorldPtr world(serializer.DecodeWorld(ParseJson(c.document)));
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(world);
    std::string placeless = c.warning;
    placeless.replace(0, placeless.find(": warning: "), "document");
    EXPECT_EQ(serializer.Warnings(), std::vector<std::string>{placeless});
}

INSTANTIATE_TEST_SUITE_P(Table, ReaderWarning, testing::ValuesIn(kWarningCases),
                         [](const testing::TestParamInfo<WarningCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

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
