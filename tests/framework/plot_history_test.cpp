// The plots' history keeps the last five seconds of samples in a fixed ring, and "Save plot data"
// writes it as CSV under a header of names and units, to a new plots-N.csv, never over a file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "app/panels/plot_csv.h"
#include "framework/plot_history.h"

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PlotHistory, TheRingKeepsTheLastFiveSecondsOfFrames)
{
    float value = 0.0f;
    PlotHistory history;
    ASSERT_TRUE(history.Add("value", "m", [&] { return value; }));
    ASSERT_TRUE(history.Add(
        "twice", "m", [&] { return 2.0f * value; }, 1.5f));
    EXPECT_TRUE(std::isnan(history.Latest(0))) << "before the first sample";
    // Seven seconds at 60 frames a second.
    for (long step = 1; step <= 420; ++step) {
        value = static_cast<float>(step);
        history.Sample(step);
    }
    ASSERT_EQ(history.Count(), 300);
    EXPECT_EQ(history.Step(0), 121);
    EXPECT_EQ(history.Step(299), 420);
    for (int i = 0; i < history.Count(); ++i) {
        EXPECT_EQ(history.Value(0, i), static_cast<float>(121 + i));
        EXPECT_EQ(history.Value(1, i), 2.0f * static_cast<float>(121 + i));
        // As ImGui's plot reads the ring: from the oldest on, wrapping.
        EXPECT_EQ(history.Ring(0)[(history.Oldest() + i) % PlotHistory::kFrames], history.Value(0, i));
    }
    EXPECT_EQ(history.Latest(1), 840.0f);
    EXPECT_EQ(history.Series(1).target, 1.5f);
    history.Clear();
    EXPECT_EQ(history.Count(), 0);
}

TEST(PlotHistory, AtMostFourSeries)
{
    PlotHistory history;
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(history.Add("s", "", nullptr));
    EXPECT_FALSE(history.Add("fifth", "", nullptr));
    EXPECT_EQ(history.SeriesCount(), 4);
}

// A scene's two series over two steps beside three frames' cost: the last row holds the newest of
// both, and the scene's columns are empty where it has no sample.
void FillExample(PlotHistory& scene, PlotHistory& cost)
{
    scene.Add("height", "m", nullptr, 3.0f);
    scene.Add("contacts", "", nullptr);
    cost.Add("world step", "ms", nullptr);
    const float sceneRows[2][2] = {{2.5f, 1.0f}, {3.0f, 0.0f}};
    scene.Append(7, sceneRows[0]);
    scene.Append(8, sceneRows[1]);
    const float costRows[3] = {0.25f, 0.5f, 0.125f};
    for (int i = 0; i < 3; ++i)
        cost.Append(i + 1, &costRows[i]);
}

TEST(PlotCsv, AHeaderOfNamesAndUnitsThenOneRowASampleOldestFirst)
{
    PlotHistory scene, cost;
    FillExample(scene, cost);
    EXPECT_EQ(PlotCsvText(&scene, cost), "step (n),height (m),contacts (count),frame (n),world step (ms)\n"
                                         ",,,1,0.25\n"
                                         "7,2.5,1,2,0.5\n"
                                         "8,3,0,3,0.125\n");
    // Between a failed build and the next there is no scene: its columns are the counter's alone.
    EXPECT_EQ(PlotCsvText(nullptr, cost), "step (n),frame (n),world step (ms)\n,1,0.25\n,2,0.5\n,3,0.125\n");
}

// A fresh empty working directory for the test, and the previous one back afterwards.
class InTempDirectory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/plot_csv_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        char* previous = getcwd(nullptr, 0);
        m_previous = previous ? previous : ".";
        std::free(previous);
        ASSERT_EQ(chdir(m_dir.c_str()), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(chdir(m_previous.c_str()), 0);
        std::system(("rm -rf '" + m_dir + "'").c_str());
    }

    std::string m_dir, m_previous;
};

TEST_F(InTempDirectory, SavingWritesTheNextFreePlotsFileAndNeverOverwrites)
{
    PlotHistory scene, cost;
    FillExample(scene, cost);
    std::ofstream("plots-1.csv") << "kept";
    char name[64];
    ASSERT_TRUE(SavePlotCsv(&scene, cost, name, sizeof(name)));
    EXPECT_STREQ(name, "plots-2.csv");
    EXPECT_EQ(ReadFile("plots-1.csv"), "kept");
    EXPECT_EQ(ReadFile("plots-2.csv"), PlotCsvText(&scene, cost));
    ASSERT_TRUE(SavePlotCsv(&scene, cost, name, sizeof(name)));
    EXPECT_STREQ(name, "plots-3.csv");
}

} // namespace
