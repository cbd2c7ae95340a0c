// The scene-file watch on real files in a temporary folder: saves in place and by rename count,
// other files in the folder do not, and a save made of several writes counts once.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/level/file_watch.h"

namespace {

// Gives each test its own temporary folder with a watched level.json in it. Time is handed to Poll
// as a number, so the tests pass settling times without sleeping.
class FileWatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array.
        char pattern[] = "/tmp/file_watch_test_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
        m_path = m_folder + "/level.json";
        // Written before the watch starts, so that making the file is not itself a change to
        // report.
        Write(m_path, "{}");
        std::string error;
        ASSERT_TRUE(m_watch.Watch(m_path, &error)) << error;
    }

    void TearDown() override
    {
        m_watch.Stop();
        std::system(("rm -rf " + m_folder).c_str());
    }

    static void Write(const std::string& path, const std::string& text)
    {
        std::ofstream out(path, std::ios::trunc);
        out << text;
    }

    // Whether the watch reports a change once the settling time has passed, starting at `now`.
    bool ChangedAfterSettling(double now)
    {
        // The first poll notices the change and starts its settling time; the second comes two
        // settling times later and may report it.
        const bool early = m_watch.Poll(now);
        EXPECT_FALSE(early) << "a change counted before it settled";
        return m_watch.Poll(now + 2 * FileWatch::kSettleSeconds);
    }

    std::string m_folder;
    std::string m_path;
    FileWatch m_watch;
    double m_now = 100.0;
};

TEST_F(FileWatchTest, NothingHappenedNothingChanged)
{
    EXPECT_FALSE(m_watch.Poll(m_now));
    EXPECT_FALSE(m_watch.Poll(m_now + 10.0));
}

TEST_F(FileWatchTest, EachWayOfSavingCountsOnce)
{
    struct Case
    {
        const char* name;
        // Lambdas without captures convert to this pointer. A failed ASSERT inside one leaves just
        // the lambda, not the test.
        void (*save)(const std::string& path);
    };
    const Case cases[] = {
        {"in place", [](const std::string& path) { Write(path, "{\"body\": []}"); }},
        {"by rename",
         [](const std::string& path) {
             Write(path + ".new", "{}");
             ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
         }},
        {"deleted and made again",
         [](const std::string& path) {
             ASSERT_EQ(::unlink(path.c_str()), 0);
             Write(path, "{}");
         }},
        {"renamed away",
         [](const std::string& path) { ASSERT_EQ(std::rename(path.c_str(), (path + "~").c_str()), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.save(m_path);
        EXPECT_TRUE(ChangedAfterSettling(m_now));
        // Once reported, the change is over.
        EXPECT_FALSE(m_watch.Poll(m_now + 1.0));
        // Puts the file back, which the rename away requires, and uses up the change this makes:
        // one poll notices it, the next reports it. The clock moves from 100 to 110 for this and
        // to 120 for the next case.
        m_now += 10.0;
        Write(m_path, "{}");
        m_watch.Poll(m_now);
        m_watch.Poll(m_now + 1.0);
        m_now += 10.0;
    }
}

TEST_F(FileWatchTest, OtherFilesInTheFolderDoNotCount)
{
    Write(m_folder + "/other.json", "{}");
    // Shares its beginning with the watched name, so a match by prefix would count it.
    Write(m_path + ".swp", "x");
    std::rename((m_folder + "/other.json").c_str(), (m_folder + "/third.json").c_str());
    EXPECT_FALSE(m_watch.Poll(m_now));
    EXPECT_FALSE(m_watch.Poll(m_now + 1.0));
}

TEST_F(FileWatchTest, ASaveOfSeveralWritesCountsOnceAfterTheLast)
{
    for (int i = 0; i < 3; ++i) {
        // The temporary stream closes at the end of the statement, making each pass a finished
        // write.
        std::ofstream(m_path, std::ios::app) << "x";
        EXPECT_FALSE(m_watch.Poll(m_now + i * 0.05));
    }
    // Half a settling time after the last write is too early, and one and a half is enough.
    EXPECT_FALSE(m_watch.Poll(m_now + 0.1 + FileWatch::kSettleSeconds / 2));
    EXPECT_TRUE(m_watch.Poll(m_now + 0.1 + 1.5 * FileWatch::kSettleSeconds));
    EXPECT_FALSE(m_watch.Poll(m_now + 1.0));
}

TEST_F(FileWatchTest, AFileWrittenWithoutPauseStillCountsAfterTheLongestWait)
{
    bool counted = false;
    double t = m_now;
    // Writes come every 0.02 s, leaving no pause to settle in. The upper limit ends the loop if
    // nothing is ever reported.
    for (; t < m_now + 2 * FileWatch::kMaxWaitSeconds && !counted; t += 0.02) {
        std::ofstream(m_path, std::ios::app) << "x";
        counted = m_watch.Poll(t);
    }
    EXPECT_TRUE(counted);
    // The report can come up to one step late, and t has moved one more step by the time the loop
    // ends. That is at most 0.04 s, within the 0.05 allowed.
    EXPECT_LE(t - m_now, FileWatch::kMaxWaitSeconds + 0.05);
}

TEST_F(FileWatchTest, AStoppedWatchReportsNothing)
{
    m_watch.Stop();
    EXPECT_FALSE(m_watch.Watching());
    Write(m_path, "{\"body\": []}");
    EXPECT_FALSE(m_watch.Poll(m_now + 1.0));
}

TEST(FileWatch, AFolderThatDoesNotExistCannotBeWatched)
{
    FileWatch watch;
    std::string error;
    EXPECT_FALSE(watch.Watch("/nonexistent-folder-for-the-watch/level.json", &error));
    EXPECT_FALSE(watch.Watching());
    EXPECT_NE(error.find("/nonexistent-folder-for-the-watch"), std::string::npos) << error;
}

// The file does not exist yet when the watch starts, so this also shows that its creation counts
// as a change.
TEST(FileWatch, AFileWithoutFolderIsWatchedInTheWorkingFolder)
{
    char pattern[] = "/tmp/file_watch_cwd_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(::chdir(pattern), 0);
    FileWatch watch;
    std::string error;
    EXPECT_TRUE(watch.Watch("level.json", &error)) << error;
    std::ofstream("level.json") << "{}";
    EXPECT_FALSE(watch.Poll(0.0));
    EXPECT_TRUE(watch.Poll(1.0));
    // The working folder belongs to the whole process, so it is restored before the temporary one
    // is removed and other tests run.
    ASSERT_EQ(::chdir(previous), 0);
    std::system((std::string("rm -rf ") + pattern).c_str());
}

} // namespace
