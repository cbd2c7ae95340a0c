// Keeping the level: a document read and written again with the writer's kept order gives the
// document back (its bodies, fixtures and joints in its order, its float forms), and a second
// cycle gives the first written text byte for byte, for every good document the project holds.
#include "scene_test_support.h"

#include "serialization/scene_comparison.h"

namespace {

struct Written
{
    std::string text;
    std::string failure;
};

Written ReadAndKeep(const std::string& text)
{
    WorldSerializer serializer;
    serializer.m_keepFileOrder = true;
    serializer.m_printMessages = false;
    std::unique_ptr<b2World> world(serializer.LoadFromText(text));
    if (!world)
        return {"", "does not load: " + serializer.LastMessage()};
    // What a program adds to a level it shows is not the level's.
    b2BodyDef ground;
    world->CreateBody(&ground);
    const std::string written = serializer.SaveToText(world.get());
    return {written, written.empty() ? serializer.LastMessage() : ""};
}

// Every document that loads: the golden set, the shipped assets, and the other good test data.
std::vector<std::string> GoodDocuments()
{
    std::vector<std::string> paths;
    for (const char* folder : {"golden", "regressions", "warnings", "edits"})
        for (const std::string& name : DocumentNames(folder))
            paths.push_back(DataPath(std::string(folder) + "/" + name + ".json"));
    for (const char* folder : {"/../../assets", "/../../fuzz/corpus"}) {
        std::vector<std::string> names = DocumentNames(folder);
        for (const std::string& name : names)
            paths.push_back(DataPath(folder + std::string("/") + name + ".json"));
    }
    paths.push_back(DataPath("long-texts/long_names.json"));
    return paths;
}

TEST(KeptLevel, SecondSaveIsTheFirstByteForByte)
{
    int checked = 0;
    for (const std::string& path : GoodDocuments()) {
        SCOPED_TRACE(path);
        const std::string input = ReadTextFile(path);
        const Written first = ReadAndKeep(input);
        if (path.find("/fuzz/corpus/") != std::string::npos && first.failure.rfind("does not load", 0) == 0)
            continue; // the fuzz corpus also holds documents the reader refuses
        ASSERT_EQ(first.failure, "") << first.text;
        const Written second = ReadAndKeep(first.text);
        ASSERT_EQ(second.failure, "");
        EXPECT_EQ(second.text, first.text);
        ++checked;
    }
    EXPECT_GT(checked, 60);
}

// The kept text is the same world as the document: written in the engine's order, both agree.
TEST(KeptLevel, KeptTextHoldsTheDocumentsWorld)
{
    for (const std::string& path : GoodDocuments()) {
        SCOPED_TRACE(path);
        const std::string input = ReadTextFile(path);
        const Written kept = ReadAndKeep(input);
        if (!kept.failure.empty())
            continue;
        WorldSerializer a, b;
        a.m_printMessages = b.m_printMessages = false;
        std::unique_ptr<b2World> fromFile(a.LoadFromText(input));
        std::unique_ptr<b2World> fromKept(b.LoadFromText(kept.text));
        ASSERT_TRUE(fromFile && fromKept);
        // One read reverses the engine's lists, so both are written in the file's reverse order.
        EXPECT_EQ(SceneDifference(a.EncodeWorld(fromFile.get()), b.EncodeWorld(fromKept.get())), "");
    }
}

const char* const kMixedForms = R"({
   "gravity": {"x": 0, "y": -9.8},
   "allowSleep": true, "autoClearForces": true, "warmStarting": false, "continuousPhysics": false,
   "subStepping": false,
   "body": [
      {"name": "first", "type": 2, "awake": true, "position": {"x": "40490FDB", "y": 2.5}, "angle": 0.3,
       "fixture": [{"name": "a", "density": 1, "circle": {"center": 0, "radius": 0.5}},
                   {"name": "b", "density": 2, "friction": "3E99999A", "circle": {"center": 0, "radius": 0.25}}]},
      {"name": "second", "type": 0, "position": 0,
       "fixture": [{"edge": {"vertex1": {"x": -5, "y": 0}, "vertex2": {"x": 5, "y": 0}}}]}
   ],
   "joint": [
      {"name": "pin", "type": "revolute", "bodyA": 1, "bodyB": 0, "anchorA": 0, "anchorB": 0}
   ]
})";

TEST(KeptLevel, KeepsOrderAndFloatForms)
{
    const Written kept = ReadAndKeep(kMixedForms);
    ASSERT_EQ(kept.failure, "");
    const Json::Value root = ParseJson(kept.text);
    ASSERT_EQ(root["body"].size(), 2u) << kept.text; // not the ground body added after the read
    EXPECT_EQ(root["body"][0]["name"].asString(), "first");
    EXPECT_EQ(root["body"][0]["fixture"][0]["name"].asString(), "a");
    EXPECT_EQ(root["body"][0]["fixture"][1]["name"].asString(), "b");
    EXPECT_EQ(root["body"][0]["position"]["x"].asString(), "40490FDB");
    EXPECT_TRUE(root["body"][0]["position"]["y"].isDouble());
    EXPECT_DOUBLE_EQ(root["body"][0]["angle"].asDouble(), 0.3);
    EXPECT_EQ(root["body"][0]["fixture"][1]["friction"].asString(), "3E99999A");
    EXPECT_TRUE(root["gravity"]["y"].isDouble());
    EXPECT_EQ(root["joint"][0]["bodyA"].asInt(), 1);
    EXPECT_EQ(root["joint"][0]["bodyB"].asInt(), 0);
}

TEST(KeptLevel, DefaultWriterStillFollowsTheEngine)
{
    WorldSerializer serializer;
    WorldPtr world = LoadQuiet(serializer, kMixedForms);
    ASSERT_TRUE(world);
    const Json::Value root = ParseJson(serializer.SaveToText(world.get()));
    EXPECT_EQ(root["body"][0]["name"].asString(), "second");
    EXPECT_TRUE(root["body"][1]["position"]["y"].isString()); // hex, the default form
}

// A value the world changed is written anew; the rest keep their forms.
TEST(KeptLevel, ChangedValuesAreWrittenInTheWritersForm)
{
    WorldSerializer serializer;
    serializer.m_keepFileOrder = true;
    WorldPtr world = LoadQuiet(serializer, kMixedForms);
    ASSERT_TRUE(world);
    b2Body* first = serializer.FindBody("first");
    first->SetTransform(b2Vec2(1.5f, 2.5f), 0.3f);
    const Json::Value root = ParseJson(serializer.SaveToText(world.get()));
    EXPECT_EQ(root["body"][0]["position"]["x"].asString(), "3FC00000");
    EXPECT_TRUE(root["body"][0]["position"]["y"].isDouble());
}

} // namespace

namespace {

// A gear the document writes ahead of its joints stays ahead, still naming the same joints.
TEST(KeptLevel, GearStaysWhereTheDocumentWroteIt)
{
    const Written kept = ReadAndKeep(ReadTextFile(DataPath("golden/joint_gear.json")));
    ASSERT_EQ(kept.failure, "");
    const Json::Value root = ParseJson(kept.text);
    EXPECT_EQ(root["joint"][0]["type"].asString(), "gear");
    EXPECT_EQ(root["joint"][0]["joint1"].asInt(), 0);
    EXPECT_EQ(root["joint"][0]["joint2"].asInt(), 1);
    EXPECT_EQ(root["joint"][1]["type"].asString(), "revolute");
}

} // namespace
