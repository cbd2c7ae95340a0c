// The file scene read again after a save: the new world, its names, and the view left alone;
// a save that does not load leaves nothing behind for the next scene. ReadAgain comes before
// each scene the user builds (a restart, a switch to it), as the program calls it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/level/scene_file.h"

namespace {

std::string Level(float x, const char* name)
{
    return std::string("{\"autoClearForces\": true, \"body\": [{\"name\": \"") + name +
           "\", \"type\": 0, \"position\": {\"x\": " + std::to_string(x) +
           ", \"y\": 0}, \"fixture\": [{\"name\": \"part\", \"circle\": {\"radius\": 1, \"center\": 0}}]}]}";
}

class SceneFileReloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/scene_file_reload_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
        m_path = m_folder + "/level.json";
        Write(Level(5.0f, "first"));
        std::string message;
        ASSERT_TRUE(dovran_SceneFile::Open(m_path.c_str(), &message)) << message;
    }

    void TearDown() override { std::system(("rm -rf " + m_folder).c_str()); }

    void Write(const std::string& text) { std::ofstream(m_path, std::ios::trunc) << text; }

    // The file's one body, named.
    static std::string OnlyName(const ::Test& scene, float* x)
    {
        for (const auto& entry : scene.m_bodyNames) {
            *x = entry.first->GetPosition().x;
            return entry.second;
        }
        return "";
    }

    std::string m_folder;
    std::string m_path;
};

TEST_F(SceneFileReloadTest, AReloadedSceneShowsTheNewFileWithoutPlacingTheView)
{
    std::unique_ptr<dovran_SceneFile> opened(new dovran_SceneFile);
    EXPECT_FALSE(opened->m_viewPlaced);

    Write(Level(-7.0f, "second"));
    std::string message;
    ASSERT_TRUE(dovran_SceneFile::Reload(&message)) << message;
    // The file changes again before the scene is made: the scene shows what was checked.
    Write("not json");
    std::unique_ptr<dovran_SceneFile> reloaded(new dovran_SceneFile);
    EXPECT_TRUE(reloaded->m_loaded);
    EXPECT_TRUE(reloaded->m_viewPlaced);
    float x = 0.0f;
    EXPECT_EQ(OnlyName(*reloaded, &x), "second");
    EXPECT_FLOAT_EQ(x, -7.0f);
    EXPECT_EQ(reloaded->m_fixtureNames.size(), 1u);

    // The reload is used up: the next scene reads the file as it stands and places the view.
    Write(Level(3.0f, "third"));
    dovran_SceneFile::ReadAgain();
    std::unique_ptr<dovran_SceneFile> restarted(new dovran_SceneFile);
    EXPECT_FALSE(restarted->m_viewPlaced);
    EXPECT_EQ(OnlyName(*restarted, &x), "third");
}

TEST_F(SceneFileReloadTest, ASaveThatDoesNotLoadGivesTheReadersMessageAndKeepsNothing)
{
    Write("{\"body\": [{\"type\": \"dynamic\"}]}");
    std::string message;
    EXPECT_FALSE(dovran_SceneFile::Reload(&message));
    EXPECT_NE(message.find("body[0].type"), std::string::npos) << message;

    Write(Level(1.0f, "good"));
    dovran_SceneFile::ReadAgain();
    std::unique_ptr<dovran_SceneFile> scene(new dovran_SceneFile);
    EXPECT_FALSE(scene->m_viewPlaced);
    float x = 0.0f;
    EXPECT_EQ(OnlyName(*scene, &x), "good");
}

TEST_F(SceneFileReloadTest, OpeningReadsTheFileOnceForTheSceneMadeNext)
{
    // Other bytes of the same length and time stamp: a scene that read the file again would
    // show "fifth".
    struct stat before;
    ASSERT_EQ(::stat(m_path.c_str(), &before), 0);
    Write(Level(5.0f, "fifth"));
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, m_path.c_str(), times, 0), 0);
    dovran_SceneFile::ReadAgain();
    std::unique_ptr<dovran_SceneFile> scene(new dovran_SceneFile);
    float x = 0.0f;
    EXPECT_EQ(OnlyName(*scene, &x), "first");
    EXPECT_FALSE(scene->m_viewPlaced);
    // Restarting reads it again.
    dovran_SceneFile::ReadAgain();
    std::unique_ptr<dovran_SceneFile> restarted(new dovran_SceneFile);
    EXPECT_EQ(OnlyName(*restarted, &x), "fifth");
}

TEST_F(SceneFileReloadTest, AFileChangedSinceItWasOpenedIsReadAgain)
{
    Write(Level(6.0f, "changed"));
    struct stat now;
    ASSERT_EQ(::stat(m_path.c_str(), &now), 0);
    // Not relying on the clock's grain: the stamp moves on by a second.
    now.st_mtim.tv_sec += 1;
    const struct timespec times[2] = {now.st_atim, now.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, m_path.c_str(), times, 0), 0);
    // A scene made without reading again shows the bytes Open read.
    std::unique_ptr<dovran_SceneFile> opened(new dovran_SceneFile);
    float x = 0.0f;
    EXPECT_EQ(OnlyName(*opened, &x), "first");
    dovran_SceneFile::ReadAgain();
    std::unique_ptr<dovran_SceneFile> scene(new dovran_SceneFile);
    EXPECT_EQ(OnlyName(*scene, &x), "changed");
    EXPECT_FLOAT_EQ(x, 6.0f);
    EXPECT_FALSE(scene->m_viewPlaced);
}

TEST_F(SceneFileReloadTest, OpeningAnotherFileDropsAReloadOfTheFirst)
{
    Write(Level(2.0f, "reloaded"));
    std::string message;
    ASSERT_TRUE(dovran_SceneFile::Reload(&message)) << message;
    const std::string other = m_folder + "/other.json";
    std::ofstream(other) << Level(4.0f, "other");
    ASSERT_TRUE(dovran_SceneFile::Open(other.c_str(), &message)) << message;
    std::unique_ptr<dovran_SceneFile> scene(new dovran_SceneFile);
    float x = 0.0f;
    EXPECT_EQ(OnlyName(*scene, &x), "other");
    EXPECT_FALSE(scene->m_viewPlaced);
}

} // namespace
