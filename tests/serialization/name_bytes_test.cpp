// Names keep their bytes through a save and a read, whatever they hold, through both parsers;
// messages that show text from a document or a file's name escape what could forge a line.
#include "scene_test_support.h"

#include "serialization/printable_text.h"

namespace {

// Sends names of awkward bytes through a save and a read, then checks how such bytes are shown in
// messages. Names are given to and asked from the serializer, not the engine's bodies, so each
// round trip uses a fresh reader that can know them only from the text. Expected values with a NUL
// are built with an explicit length, since a C string would end there.
const std::string kSwitches =
    R"("allowSleep": true, "autoClearForces": true, "warmStarting": true, "continuousPhysics": true)";

// Names no JSON writer keeps as they are without care: stray bytes, an overlong form, an
// encoded surrogate, a NUL, controls, quotes and backslashes, and plain UTF-8 beside them.
const std::vector<std::string> kNames = {
    std::string("caf\xE9"),
    std::string("\xC0\xAF overlong"),
    std::string("\xED\xA0\x80 surrogate"),
    std::string("a\0b", 3),
    std::string("tab\tnew\nline \x01\x1F \x7F"),
    std::string("quote \" and \\ backslash"),
    std::string("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2"),
    std::string("\xC3", 1),
    std::string("\x01"
                "0\x01",
                3),
};

TEST(NameBytes, ASaveAndAReadKeepEveryByteOfEveryName)
{
    // The parser matters only to the reader; the text is written anew for each parser and number
    // form.
    for (WorldSerializer::TextParser parser :
         {WorldSerializer::TextParser::kRapidjson, WorldSerializer::TextParser::kJsoncpp}) {
        for (bool decimal : {false, true}) {
            b2World world(b2Vec2(0.0f, -10.0f));
            WorldSerializer writer(decimal);
            b2BodyDef def;
            std::vector<b2Body*> bodies;
            for (const std::string& name : kNames) {
                b2Body* body = world.CreateBody(&def);
                writer.m_bodyNames.Name(body, name);
                b2CircleShape circle;
                circle.m_radius = 0.5f;
                // The suffix gives the fixture a name different from its body's, so mixing the two
                // up would show. Appending to a std::string also keeps what follows a NUL.
                writer.m_fixtureNames.Name(body->CreateFixture(&circle, 0.0f), name + " fixture");
                bodies.push_back(body);
            }
            const std::string text = writer.SaveToText(&world);
            ASSERT_NE(text, "");
            WorldSerializer reader;
            reader.m_textParser = parser;
            LoadResult read = LoadText(reader, text);
            ASSERT_TRUE(read.world) << read.output;
            // Must hold before the loop below, which indexes the loaded bodies by the number of
            // names.
            ASSERT_EQ(reader.m_loadedBodies.size(), kNames.size());
            // The engine lists bodies newest first.
            for (size_t i = 0; i < kNames.size(); ++i) {
                // With nine names, the first one created is the last one written, so name 0 is
                // found at index 8 and name 8 at index 0.
                b2Body* body = reader.m_loadedBodies[kNames.size() - 1 - i];
                EXPECT_EQ(reader.BodyName(body), kNames[i]) << PrintableText(kNames[i]);
                // Each body was given a single fixture, so the head of its list is the one named
                // above.
                EXPECT_EQ(reader.FixtureName(body->GetFixtureList()), kNames[i] + " fixture");
            }
        }
    }
}

TEST(NameBytes, ANulAndStrayBytesReadFromAFileAreKept)
{
    WorldSerializer serializer;
    LoadResult read =
        LoadText(serializer, "{" + kSwitches + R"(, "body": [{"name": "a\u0000b\n"}, {"name": "x)" +
                                 "\xFF\xFE" + R"("}]})");
    ASSERT_TRUE(read.world) << read.output;
    // Loaded bodies follow the document's order, so index 0 is the first one in the text. Its four
    // bytes are a, NUL, b and a newline.
    EXPECT_EQ(serializer.BodyName(serializer.m_loadedBodies[0]), std::string("a\0b\n", 4));
    EXPECT_EQ(serializer.BodyName(serializer.m_loadedBodies[1]), "x\xFF\xFE");
    // The lookup has to compare the whole name; one that stopped at the NUL would be searching for
    // "a".
    EXPECT_EQ(serializer.FindBody(std::string("a\0b\n", 4)), serializer.m_loadedBodies[0]);
}

TEST(PrintableText, EscapesWhatCouldForgeALineAndKeepsTheRest)
{
    const struct
    {
        // A std::string, because one case holds a NUL; the shown form never does, so a C string is
        // enough for it.
        std::string bytes;
        const char* shown;
    } cases[] = {
        {"level.json", "level.json"},
        {"x\nx.json: ok", "x\\nx.json: ok"},
        {"\r\t\x1B[2K", "\\r\\t\\u001B[2K"},
        {std::string("a\0b", 3), "a\\u0000b"},
        {"back\\slash", "back\\\\slash"},
        {"\x7F \xC2\x85 \xE2\x80\xA8", "\\u007F \\u0085 \\u2028"},
        {"caf\xC3\xA9 \xF0\x9F\x8E\xB2", "caf\xC3\xA9 \xF0\x9F\x8E\xB2"},
        {"\xFF\xC3 \xED\xA0\x80", "\\xFF\\xC3 \\xED\\xA0\\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintableText(c.bytes), c.shown);
    // Source text keeps its backslashes single, so an escape reads as it was written, whereas
    // PrintableText doubles them; a real newline is still escaped.
    EXPECT_EQ(PrintableSource("n\\u0061me\n"), "n\\u0061me\\n");
}

TEST(PrintableText, MessagesNamingAFileEscapeItsName)
{
    WorldSerializer serializer;
    LoadResult missing = LoadFile(serializer, "/nonexistent/x\nx.json: ok");
    EXPECT_FALSE(missing.world);
    EXPECT_EQ(missing.output, "Could not open file /nonexistent/x\\nx.json: ok for reading\n");
    // The failure report goes to standard output, so capturing has to start before the load and
    // end before the text is compared.
    testing::internal::CaptureStdout();
    WorldPtr bad(serializer.LoadFromText("{\"body\": [{\"angle\": \"x\ny\"}]}", "a\rb.json"));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(bad);
    // Searching backwards from position 0 can match only at the start, so this fixes the first
    // line and leaves the rest of the report open.
    EXPECT_EQ(output.rfind("Failed to parse a\\rb.json\n", 0), 0u) << output;
}

} // namespace
