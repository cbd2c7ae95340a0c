// The level file shown, saved back: "Save world" gives the level as it was read (its order, its
// switches, nothing the scene added), and "Save to level" writes the Body section's edits into
// the file's own text, member by member, refusing what it cannot write safely.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/level/level_edits.h"
#include "app/level/scene_file.h"
#include "app/level/scene_file_reload.h"
#include "framework/settings.h"
#include "serialization/scene_tables.h"
#include "serialization/world_serializer.h"

namespace {

// Hand-written: comments, its own layout, hex and decimal floats, two switches off.
const char* const kLevel = R"(// a small level
{
  "gravity": {"x": 0, "y": -10},
  "allowSleep": true, "autoClearForces": true,
  "warmStarting": false, "continuousPhysics": false, "subStepping": false,
  "body": [
    // the floor
    {"name": "floor", "type": 0, "position": 0,
     "fixture": [{"name": "top", "friction": 0.6, "edge": {"vertex1": {"x": -10, "y": 0}, "vertex2": {"x": 10, "y": 0}}}]},
    {"name": "crate", "type": 2, "awake": true, "position": {"x": "3FC00000", "y": 2.5}, "angle": 0,
     "fixture": [{"name": "wood", "density": 1, "friction": 0.3, "polygon": {"vertices": {"x": [-0.5, 0.5, 0.5, -0.5], "y": [-0.5, -0.5, 0.5, 0.5]}}},
                 {"name": "lid", "density": 1, "circle": {"center": 0, "radius": 0.25}}]}
  ]
}
)";

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

int Code(const char* recordedName)
{
    const int code = EditableMemberNamed(recordedName);
    EXPECT_GE(code, 0) << recordedName;
    return code;
}

class LevelSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/level_save_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
        m_path = m_folder + "/level.json";
        Write(kLevel);
        Open();
    }

    void TearDown() override
    {
        m_scene.reset();
        std::system(("chmod -R u+w " + m_folder + "; rm -rf " + m_folder).c_str());
    }

    void Write(const std::string& text) { std::ofstream(m_path, std::ios::trunc | std::ios::binary) << text; }

    void Open()
    {
        m_scene.reset();
        std::string message;
        ASSERT_TRUE(dovran_SceneFile::Open(m_path.c_str(), &message)) << message;
        m_scene.reset(new dovran_SceneFile);
        ASSERT_TRUE(m_scene->m_loaded);
    }

    b2Body* Named(const std::string& name)
    {
        for (const auto& entry : m_scene->m_bodyNames)
            if (entry.second == name)
                return const_cast<b2Body*>(entry.first);
        return nullptr;
    }

    Json::Value Saved()
    {
        WorldSerializer serializer;
        const std::string text = m_scene->LevelText(serializer);
        EXPECT_FALSE(text.empty()) << serializer.LastMessage();
        Json::Value root;
        std::istringstream stream(text);
        Json::CharReaderBuilder builder;
        std::string errors;
        EXPECT_TRUE(Json::parseFromStream(builder, stream, &root, &errors)) << errors;
        return root;
    }

    void Run(int steps)
    {
        for (int i = 0; i < steps; ++i)
            m_scene->Step(&m_settings);
    }

    std::string m_folder;
    std::string m_path;
    std::unique_ptr<dovran_SceneFile> m_scene;
    Settings m_settings;
};

TEST_F(LevelSaveTest, SaveWorldGivesTheLevelAsItWasRead)
{
    WorldSerializer serializer;
    const std::string first = m_scene->LevelText(serializer);
    ASSERT_FALSE(first.empty());
    // Saved and read again, it saves to the same text.
    Write(first);
    Open();
    WorldSerializer again;
    EXPECT_EQ(m_scene->LevelText(again), first);

    const Json::Value root = Saved();
    ASSERT_EQ(root["body"].size(), 2u); // not the ground body picking pulls against
    EXPECT_EQ(root["body"][0]["name"].asString(), "floor");
    EXPECT_EQ(root["body"][1]["name"].asString(), "crate");
    EXPECT_EQ(root["body"][1]["fixture"][0]["name"].asString(), "wood");
    EXPECT_EQ(root["body"][1]["position"]["x"].asString(), "3FC00000");
    EXPECT_TRUE(root["body"][1]["position"]["y"].isDouble());
    EXPECT_FALSE(root["warmStarting"].asBool());
}

TEST_F(LevelSaveTest, ARunLevelKeepsItsOrderAndSwitchesUnlessThePanelChangedThem)
{
    // The panel has warm starting and continuous physics on, and so has the world once it runs.
    Run(30);
    EXPECT_TRUE(m_scene->m_world->GetWarmStarting());
    Json::Value root = Saved();
    EXPECT_FALSE(root["warmStarting"].asBool());
    EXPECT_FALSE(root["continuousPhysics"].asBool());
    EXPECT_EQ(root["body"].size(), 2u);
    EXPECT_EQ(root["body"][1]["name"].asString(), "crate");
    // The crate fell: its position is the world's, written anew.
    EXPECT_NE(root["body"][1]["position"]["y"], Json::Value(2.5));
    EXPECT_TRUE(root["body"][1]["position"]["y"].isDouble()); // as the file writes it

    m_settings.enableSubStepping = 1;
    Run(1);
    root = Saved();
    EXPECT_TRUE(root["subStepping"].asBool());
    EXPECT_FALSE(root["warmStarting"].asBool());
}

TEST_F(LevelSaveTest, SaveToLevelChangesOnlyTheEditedMembers)
{
    b2Body* crate = Named("crate");
    ASSERT_NE(crate, nullptr);
    // The inspector lists the fixture made last first: place 0 there is the lid.
    NoteLevelEdit(*m_scene, crate, -1, Code("angle"), 0.5f);
    NoteLevelEdit(*m_scene, crate, -1, Code("position-x"), 2.0f);
    NoteLevelEdit(*m_scene, crate, 1, Code("friction"), 0.75f);
    NoteLevelEdit(*m_scene, crate, 0, Code("restitution"), 0.5f);
    Run(5);
    EXPECT_EQ(SaveEditsToLevel(*m_scene, crate), "Wrote 4 edits to " + m_path + ".");

    std::string expected = kLevel;
    const auto swap = [&expected](const std::string& from, const std::string& to) {
        const size_t at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    swap("\"x\": \"3FC00000\"", "\"x\": \"40000000\"");
    swap("\"angle\": 0,", "\"angle\": 0.5,");
    swap("\"friction\": 0.3,", "\"friction\": 0.75,");
    swap("\"radius\": 0.25}}", "\"radius\": 0.25}, \"restitution\": 0.5}");
    EXPECT_EQ(ReadFile(m_path), expected);

    // The file reads as a level with the edits; they are written once.
    WorldSerializer reader;
    std::unique_ptr<b2World> world(reader.LoadFromFile(m_path.c_str()));
    ASSERT_TRUE(world);
    EXPECT_FLOAT_EQ(reader.FindBody("crate")->GetAngle(), 0.5f);
    EXPECT_EQ(SaveEditsToLevel(*m_scene, crate),
              "Nothing to write: no body of " + m_path + " was edited since it was read.");
}

// A mass the body refused (its inertia would pass the format's bound) is written as the body
// holds it: here as the file has it already, so the text stays as it was.
TEST_F(LevelSaveTest, ARefusedMassIsWrittenAsTheBodyHoldsIt)
{
    const std::string level =
        R"({"autoClearForces": true, "body": [{"name": "crate", "type": 2, "awake": true,
 "massData-mass": 1, "massData-center": {"x": 100000, "y": 100000}, "massData-I": 2.01e10,
 "fixture": [{"density": 1, "polygon": {"vertices": {"x": [-2, 2, 2, -2], "y": [-2, -2, 2, 2]}}}]}]}
)";
    Write(level);
    Open();
    NoteLevelEdit(*m_scene, Named("crate"), -1, Code("mass"), 1e9f);
    EXPECT_EQ(SaveEditsToLevel(*m_scene, Named("crate")), "Wrote 1 edit to " + m_path + ".");
    EXPECT_EQ(ReadFile(m_path), level);
}

TEST_F(LevelSaveTest, ABodyMadeAtRunTimeHasNoPlaceInTheFile)
{
    NoteLevelEdit(*m_scene, m_scene->m_groundBody, -1, Code("angle"), 1.0f);
    const std::string said = SaveEditsToLevel(*m_scene, m_scene->m_groundBody);
    EXPECT_EQ(said,
              "Not written: this body was made while the scene ran and has no place in " + m_path + ".");
    EXPECT_EQ(ReadFile(m_path), kLevel);
}

TEST_F(LevelSaveTest, AFileChangedOnDiskIsNotOverwritten)
{
    NoteLevelEdit(*m_scene, Named("crate"), -1, Code("angle"), 0.5f);
    const std::string theirs = std::string(kLevel) + "// someone else's line\n";
    Write(theirs);
    const std::string said = SaveEditsToLevel(*m_scene, Named("crate"));
    EXPECT_EQ(said.rfind("Not written: " + m_path + " changed on disk since it was read", 0), 0u) << said;
    EXPECT_EQ(ReadFile(m_path), theirs);
}

TEST_F(LevelSaveTest, ALevelThatIsNoLongerAFileIsNotWritten)
{
    NoteLevelEdit(*m_scene, Named("crate"), -1, Code("angle"), 0.5f);
    // The level's folder moved away, and a folder stands where the level was.
    const std::string moved = m_folder + "-moved";
    ASSERT_EQ(::rename(m_folder.c_str(), moved.c_str()), 0);
    ASSERT_EQ(::mkdir(m_folder.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(m_path.c_str(), 0700), 0); // a folder where the level was
    const std::string said = SaveEditsToLevel(*m_scene, Named("crate"));
    EXPECT_EQ(said.rfind("Not written: could not read " + m_path, 0), 0u) << said;
    std::system(("rm -rf " + m_folder + "; mv " + moved + " " + m_folder).c_str());
    EXPECT_EQ(ReadFile(m_path), kLevel);
}

TEST_F(LevelSaveTest, AFileWhoseBodyNoLongerMatchesTheWorldIsNotWritten)
{
    b2Body* crate = Named("crate");
    NoteLevelEdit(*m_scene, crate, 0, Code("friction"), 0.1f);
    // The file as read, but the world's crate has lost a fixture since.
    crate->DestroyFixture(crate->GetFixtureList());
    NoteLevelEdit(*m_scene, crate, 0, Code("friction"), 0.2f);
    const std::string said = SaveEditsToLevel(*m_scene, crate);
    EXPECT_EQ(said, "Not written: body[1] has 2 fixtures in the file and 1 in the world; " + m_path +
                        " is as it was.");
    EXPECT_EQ(ReadFile(m_path), kLevel);
}

TEST_F(LevelSaveTest, AFileThatCannotBeWrittenStaysAsItWas)
{
    NoteLevelEdit(*m_scene, Named("crate"), -1, Code("angle"), 0.5f);
    // Files may not grow past 100 bytes here, so the new text cannot be put on disk.
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit was;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    struct rlimit small = was;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string said = SaveEditsToLevel(*m_scene, Named("crate"));
    ::setrlimit(RLIMIT_FSIZE, &was);
    ::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(said.rfind("Could not write " + m_path + ": ", 0), 0u) << said;
    EXPECT_NE(said.find("; the file is as it was."), std::string::npos) << said;
    EXPECT_EQ(ReadFile(m_path), kLevel);
    // Nothing is lost: the edit is still there to write.
    EXPECT_EQ(SaveEditsToLevel(*m_scene, Named("crate")), "Wrote 1 edit to " + m_path + ".");
}

// The watch sees the program's own write, and lets it pass: the running world already shows it.
TEST_F(LevelSaveTest, TheWatchDoesNotRebuildTheWorldForItsOwnWrite)
{
    WatchSceneFile(m_path);
    NoteLevelEdit(*m_scene, Named("crate"), -1, Code("angle"), 0.5f);
    ASSERT_EQ(SaveEditsToLevel(*m_scene, Named("crate")).rfind("Wrote 1 edit", 0), 0u);
    bool rebuilt = false;
    for (int i = 0; i < 100 && !rebuilt; ++i) {
        ::usleep(10000);
        rebuilt = PollSceneFileWatch(m_scene.get(), true);
    }
    EXPECT_FALSE(rebuilt);
    // A save from elsewhere still shows.
    Write(kLevel);
    for (int i = 0; i < 200 && !rebuilt; ++i) {
        ::usleep(10000);
        rebuilt = PollSceneFileWatch(m_scene.get(), true);
    }
    EXPECT_TRUE(rebuilt);
}

} // namespace
