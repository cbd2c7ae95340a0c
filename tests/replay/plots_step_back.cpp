// The plots follow what is shown: they run on through a scene's golden replay, and stepping back
// shows the history of the frame shown, rebuilt by re-simulation, equal to the values the replay
// plotted at those frames. One process per row, since the shell's run is the program's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/history/replay.h"
#include "app/history/step_back.h"
#include "app/run_history.h"
#include "app/scene_lifecycle.h"
#include "app/scene_registry.h"
#include "app/shell_state.h"
#include "app/view.h"
#include "framework/test.h"
#include "tests/replay/scene_rows.h"

namespace {

// The newest sample of every series, as the replay plotted it.
std::vector<float> NewestSample(const PlotHistory& plots)
{
    std::vector<float> values;
    for (int s = 0; s < plots.SeriesCount(); ++s)
        values.push_back(plots.Latest(s));
    return values;
}

class PlotsStepBack : public ::testing::TestWithParam<SceneRow>
{
protected:
    void SetUp() override
    {
        const std::string path = GoldenReplayPath(GetParam());
        std::string error;
        ASSERT_TRUE(LoadReplay(path, &error)) << error;
        ASSERT_TRUE(PrepareReplayStart(&error)) << error;
        ChooseStartScene();
        BeginRecording();
        ReshapeCallback(windowWidth, windowHeight);
        const ::Test* scene = nullptr;
        while (ReplayRunning()) {
            DisplayCallback();
            // A new scene (a restart, a switch) plots afresh.
            if (currentScene != scene ||
                currentScene->m_stepCount < static_cast<int32>(m_played.size()) - 1) {
                scene = currentScene;
                m_played.assign(1, {});
            }
            const PlotHistory& plots = currentScene->m_plots;
            if (plots.Count() > 0 && plots.Step(plots.Count() - 1) == static_cast<long>(m_played.size()))
                m_played.push_back(NewestSample(plots));
            ASSERT_EQ(static_cast<long>(m_played.size()) - 1, currentScene->m_stepCount)
                << "every world step of the replay is plotted";
        }
        ASSERT_EQ(settings.pause, 1) << "a finished replay stays paused";
    }

    // The scene shown plots the frames up to its own, and each as the replay plotted it.
    void ExpectPlotsOfTheShownFrame(const char* how)
    {
        const PlotHistory& plots = currentScene->m_plots;
        const int32 steps = currentScene->m_stepCount;
        ASSERT_EQ(plots.Count(), std::min<int32>(steps, PlotHistory::kFrames)) << how;
        ASSERT_EQ(plots.Step(plots.Count() - 1), steps) << how;
        for (int i = 0; i < plots.Count(); ++i) {
            const long step = plots.Step(i);
            ASSERT_LT(step, static_cast<long>(m_played.size()));
            for (int s = 0; s < plots.SeriesCount(); ++s)
                ASSERT_EQ(plots.Value(s, i), m_played[static_cast<size_t>(step)][static_cast<size_t>(s)])
                    << how << ": " << plots.Series(s).name << " at step " << step << ", shown step " << steps;
        }
    }

    // The newest sample of each world step since the scene was last built, indexed by step.
    std::vector<std::vector<float>> m_played;
};

TEST_P(PlotsStepBack, SteppingBackShowsTheShownFramesValues)
{
    const int32 newest = currentScene->m_stepCount;
    ASSERT_GT(newest, PlotHistory::kFrames) << "the replay fills the ring";
    ExpectPlotsOfTheShownFrame("the newest frame");
    // Back a frame at a time past the first parked scene, with a paused frame between presses.
    for (int i = 0; i < 80 && currentScene->m_stepCount > 1; ++i) {
        StepBackOneFrame();
        ASSERT_TRUE(SteppingBack());
        ASSERT_NO_FATAL_FAILURE(ExpectPlotsOfTheShownFrame("back"));
        DisplayCallback();
    }
    EXPECT_LT(currentScene->m_stepCount, newest);
    for (int i = 0; i < 20 && SteppingBack(); ++i) {
        StepForwardOneFrame();
        ASSERT_NO_FATAL_FAILURE(ExpectPlotsOfTheShownFrame("forward"));
        DisplayCallback();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScene, PlotsStepBack, ::testing::ValuesIn(SceneRows()), SceneRowName);

} // namespace
