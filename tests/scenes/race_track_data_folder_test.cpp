// The race track finds racetrack.json through the data folders, and a missing or unreadable track
// is a message in the window (the car then drives alone); the barrels keep their names for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "framework/data_files.h"
#include "framework/user_messages.h"
#include "scenes/topdown_car_race_track.h"

namespace {

std::string MakeTempDirectory()
{
    char pattern[] = "/tmp/race_track_data_XXXXXX";
    const char* made = mkdtemp(pattern);
    EXPECT_NE(made, nullptr);
    return made ? made : "/tmp";
}

class DataFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        DismissUserMessages();
        m_empty = MakeTempDirectory();
    }
    void TearDown() override
    {
        SetDataFolders({});
        std::system(("rm -rf '" + m_empty + "'").c_str());
    }

    std::unique_ptr<::Test> Create()
    {
        testing::internal::CaptureStdout();
        std::unique_ptr<::Test> scene(dovran_TopdownCarRaceTrack::Create());
        m_printed = testing::internal::GetCapturedStdout();
        return scene;
    }

    std::string m_empty;
    std::string m_printed;
};

TEST_F(DataFolderTest, TrackIsTakenFromTheFirstFolderThatHasIt)
{
    SetDataFolders({m_empty, PROJECT_SOURCE_DIR "/assets"});
    std::unique_ptr<::Test> scene = Create();
    EXPECT_TRUE(UserMessages().empty());
    EXPECT_EQ(m_printed.find("Could not"), std::string::npos);
    // The track's bodies besides the car's five and the ground.
    EXPECT_GT(scene->m_world->GetBodyCount(), 7);
    // Names from the file stay with the scene, for saying which body broke.
    int barrels = 0;
    for (const auto& named : scene->m_bodyNames)
        barrels += named.second == "barrel";
    EXPECT_GT(barrels, 0);
}

TEST_F(DataFolderTest, MissingTrackSaysWhereItWasLookedForAndTheCarDrivesAlone)
{
    SetDataFolders({m_empty, m_empty + "/share"});
    std::unique_ptr<::Test> scene = Create();
    EXPECT_EQ(m_printed, "Could not open file " + m_empty + "/racetrack.json for reading\n");
    ASSERT_EQ(UserMessages().size(), 1u);
    EXPECT_EQ(UserMessages()[0].text, "No racetrack.json in the data folders (" + m_empty + ", " + m_empty +
                                          "/share); use --data DIR. The car drives alone.");
    EXPECT_EQ(UserMessages()[0].scope, MessageScope::kScene);
    EXPECT_EQ(scene->m_world->GetBodyCount(), 6);
}

TEST_F(DataFolderTest, UnreadableTrackShowsTheReadersMessage)
{
    {
        std::FILE* f = std::fopen((m_empty + "/racetrack.json").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("{ \"body\": [ ", f);
        std::fclose(f);
    }
    SetDataFolders({m_empty});
    std::unique_ptr<::Test> scene = Create();
    ASSERT_EQ(UserMessages().size(), 1u);
    EXPECT_EQ(UserMessages()[0].text.rfind("Failed to parse " + m_empty + "/racetrack.json\n", 0), 0u)
        << UserMessages()[0].text;
    EXPECT_NE(UserMessages()[0].text.find("The car drives alone."), std::string::npos);
}

} // namespace
