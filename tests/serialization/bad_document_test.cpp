// The corpus of bad documents under tests/data/bad: each one gives no world and exactly the
// message in its .expected file ({file} stands for the path), and the process carries on.
#include "scene_test_support.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The .expected files hold this token in place of a path, so they read the same wherever the data
// folder lies.
const char* const kFilePlaceholder = "{file}";

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that itself contains from is
    // not replaced again. from must not be empty: an empty string is found everywhere and the loop
    // would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class BadDocument : public testing::TestWithParam<std::string>
{
};

TEST_P(BadDocument, GivesNoWorldAndItsMessage)
{
    const std::string path = DataPath("bad/" + GetParam() + ".json");
    const std::string expectedPath = DataPath("bad/" + GetParam() + ".expected");
    // Both parsers are held to the one .expected file, so a message may not depend on which of
    // them read the text.
    for (WorldSerializer::TextParser parser :
         {WorldSerializer::TextParser::kRapidjson, WorldSerializer::TextParser::kJsoncpp}) {
        SCOPED_TRACE(parser == WorldSerializer::TextParser::kJsoncpp ? "jsoncpp" : "rapidjson");
        WorldSerializer serializer;
        serializer.m_textParser = parser;
        LoadResult result = LoadFile(serializer, path);
        EXPECT_FALSE(result.world);
        // With UPDATE_GOLDEN set, the rapidjson pass, which runs first, rewrites the expected
        // file; the jsoncpp pass is then compared with what rapidjson just gave.
        if (std::getenv("UPDATE_GOLDEN") && parser == WorldSerializer::TextParser::kRapidjson)
            WriteTextFile(expectedPath, Replace(result.output, path, kFilePlaceholder));
        EXPECT_EQ(result.output, Replace(ReadTextFile(expectedPath), kFilePlaceholder, path));
        // One message, naming the file.
        EXPECT_EQ(result.output.find(path), result.output.rfind(path));
        // The comparison above also holds when the path is missing, as both searches then give
        // npos, so its presence needs its own check.
        EXPECT_NE(result.output.find(path), std::string::npos);
    }
}

TEST_P(BadDocument, AsTextNamesTheStringAndTheSerializerStaysUsable)
{
    const std::string text = ReadTextFile(DataPath("bad/" + GetParam() + ".json"));
    WorldSerializer serializer;
    LoadResult bad = LoadText(serializer, text);
    EXPECT_FALSE(bad.world);
    // The same message and place as from the file.
    EXPECT_EQ(bad.output,
              Replace(ReadTextFile(DataPath("bad/" + GetParam() + ".expected")), kFilePlaceholder, "string"));
    // rfind with position 0 can match only at the start, so each call here is a starts-with test.
    EXPECT_TRUE(bad.output.rfind("string:", 0) == 0 || bad.output.rfind("Failed to parse string\n", 0) == 0)
        << bad.output;
    EXPECT_TRUE(serializer.m_loadedJoints.empty());
    // The same serializer is used again, so state left behind by the refused document could show
    // up here.
    LoadResult good = LoadText(serializer, R"({"autoClearForces": true, "body": [{"type": 2}]})");
    ASSERT_TRUE(good.world);
    EXPECT_EQ(good.world->GetBodyCount(), 1);
}

// Each document's name becomes part of a test name, so it may hold only letters, digits and
// underscores, and no two may be alike.
INSTANTIATE_TEST_SUITE_P(Corpus, BadDocument, testing::ValuesIn(DocumentNames("bad")),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(BadInput, ATrailingCarriageReturnStillParses)
{
    WorldSerializer serializer;
    LoadResult result = LoadText(serializer, "{\"autoClearForces\": true, \"body\": [{\"type\": 2}]}\r");
    ASSERT_TRUE(result.world) << result.output;
    EXPECT_EQ(result.output, "");
    // Even a lone carriage return is read inside the buffer.
    LoadResult lone = LoadText(serializer, "\r");
    EXPECT_FALSE(lone.world);
    EXPECT_EQ(lone.output.rfind("Failed to parse string\n", 0), 0u);
}

TEST(BadInput, MalformedJsonPrintsTheParsersReport)
{
    WorldSerializer serializer;
    LoadResult result = LoadText(serializer, "{\"body\": [}");
    EXPECT_FALSE(result.world);
    // Only the start is fixed; the column number and the wording after it are left to the parser.
    EXPECT_EQ(result.output.rfind("Failed to parse string\n* Line 1, Column", 0), 0u) << result.output;
}

TEST(BadInput, DirectDecodingChecksToo)
{
    WorldSerializer serializer;
    b2World world(b2Vec2(0.0f, -10.0f));
    testing::internal::CaptureStdout();
    // A direct call has no file or text to name, so the message begins with "document", and the
    // place starts at the element itself: body.angle, not body[0].angle.
    b2Body* body = serializer.DecodeBody(&world, ParseJson(R"({"type": 2, "angle": "7FC00000"})"));
    b2Body* good = serializer.DecodeBody(&world, ParseJson(R"({"type": 2})"));
    b2Fixture* fixture =
        serializer.DecodeFixture(good, ParseJson(R"({"polygon": {"vertices": {"x": [0, 1], "y": [0, 1]}}})"));
    b2Joint* joint = serializer.DecodeJoint(&world, ParseJson(R"({"type": "weld", "bodyA": 0, "bodyB": 0})"));
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(body, nullptr);
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(fixture, nullptr);
    EXPECT_EQ(joint, nullptr); // no bodies were read, so the indices are out of range: silently skipped
    EXPECT_EQ(output, "document: body.angle: not a finite number\n"
                      "document: fixture.polygon: 2 vertices (a polygon needs 3 to 8)\n");
    // The one body is good; the refused one was not left in the world.
    EXPECT_EQ(world.GetBodyCount(), 1);
}

} // namespace

TEST(BadInput, ADocumentHandedOverAsAValueHasNoPlace)
{
    WorldSerializer serializer;
    testing::internal::CaptureStdout();
    b2World* world = serializer.DecodeWorld(ParseJson(R"({"body": [{"angle": "7FC00000"}]})"));
    EXPECT_FALSE(world);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "document: body[0].angle: not a finite number\n");
}
