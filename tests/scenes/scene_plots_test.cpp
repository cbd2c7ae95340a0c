// The plots of each scene's technique move as the technique says: the hovercar settles at its
// target height, a stuck arrow struck faster than its target's hardness, a free flight follows its
// prediction, belts carry their load at their surface speed, the player's jump leaves its footing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "scenes/conveyors.h"
#include "scenes/hovercar_suspension.h"
#include "scenes/one_way_walls.h"
#include "scenes/one_way_walls_demo.h"
#include "scenes/sticky_projectiles.h"
#include "scenes/topdown_car_race_track.h"
#include "scenes/trajectories.h"
#include "tests/scenes/scene_fixture.h"

namespace {

// The series of the scene's plots named `name`, oldest sample first.
std::vector<float> Series(const ::Test& scene, const char* name)
{
    const PlotHistory& plots = scene.m_plots;
    for (int s = 0; s < plots.SeriesCount(); ++s) {
        if (std::strcmp(plots.Series(s).name, name) != 0)
            continue;
        std::vector<float> values;
        for (int i = 0; i < plots.Count(); ++i)
            values.push_back(plots.Value(s, i));
        return values;
    }
    ADD_FAILURE() << "no plot named " << name;
    return {};
}

float Target(const ::Test& scene, const char* name)
{
    const PlotHistory& plots = scene.m_plots;
    for (int s = 0; s < plots.SeriesCount(); ++s)
        if (std::strcmp(plots.Series(s).name, name) == 0)
            return plots.Series(s).target;
    ADD_FAILURE() << "no plot named " << name;
    return NAN;
}

float Newest(const ::Test& scene, const char* name)
{
    const std::vector<float> values = Series(scene, name);
    return values.empty() ? NAN : values.back();
}

float Max(const std::vector<float>& values)
{
    return values.empty() ? NAN : *std::max_element(values.begin(), values.end());
}

float Min(const std::vector<float>& values)
{
    return values.empty() ? NAN : *std::min_element(values.begin(), values.end());
}

// Every scene of the list shows one to four plots, each named and sampled once a world step.
TEST(ScenePlots, EverySceneOfTheListPlotsOneToFourValuesOnceAStep)
{
    Settings settings;
    for (const TestEntry* e = sceneRegistry; e->factory; ++e) {
        SCOPED_TRACE(e->name);
        testing::internal::CaptureStdout(); // the race track says where it looked for its file
        std::unique_ptr<::Test> scene(e->factory());
        testing::internal::GetCapturedStdout();
        const PlotHistory& plots = scene->m_plots;
        EXPECT_GE(plots.SeriesCount(), 1);
        EXPECT_LE(plots.SeriesCount(), 4);
        for (int s = 0; s < plots.SeriesCount(); ++s)
            EXPECT_GT(std::strlen(plots.Series(s).name), 0u);
        for (int i = 0; i < 10; ++i) {
            scene->m_textLine = 30;
            scene->Step(&settings);
        }
        EXPECT_EQ(plots.Count(), 10);
        EXPECT_EQ(plots.Step(9), scene->m_stepCount);
        // A paused frame steps nothing and adds no sample.
        settings.pause = 1;
        scene->Step(&settings);
        settings.pause = 0;
        EXPECT_EQ(plots.Count(), 10);
    }
}

class HovercarPlots : public SceneFixture<dovran_HovercarSuspension>
{
protected:
    // The boxes dropped onto the car weigh it down below its target.
    void RemoveBoxes()
    {
        b2Body* body = World()->GetBodyList();
        while (body) {
            b2Body* next = body->GetNext();
            if (body->GetType() == b2_dynamicBody && body != m_scene->m_car)
                World()->DestroyBody(body);
            body = next;
        }
    }
};

TEST_F(HovercarPlots, HeightSettlesAtTheTargetWithTheSpringAtRest)
{
    MakeScene("Hovercar suspension");
    RemoveBoxes();
    Step(600);
    const float target = Target(*m_scene, "hover height");
    EXPECT_EQ(target, 3.0f);
    // Over the last second: at rest within a few centimetres of its target, barely moving.
    const std::vector<float> height = Series(*m_scene, "hover height");
    const std::vector<float> lastSecond(height.end() - 60, height.end());
    EXPECT_NEAR(Min(lastSecond), target, 0.05f);
    EXPECT_NEAR(Max(lastSecond), target, 0.05f);
    EXPECT_NEAR(Newest(*m_scene, "vertical speed"), 0.0f, 0.05f);
    // The first frames fell from 10 m: out of the ray's reach, then pushed up hard.
    EXPECT_GT(Max(Series(*m_scene, "spring force")), 10.0f);
}

TEST_F(HovercarPlots, LiftingRaisesTheCarAboveItsTargetWhereTheSpringLetsGo)
{
    MakeScene("Hovercar suspension");
    Step(300);
    m_scene->OnKeyDown('w');
    Step(60);
    m_scene->OnKeyUp('w');
    const std::vector<float> height = Series(*m_scene, "hover height");
    const std::vector<float> force = Series(*m_scene, "spring force");
    EXPECT_GT(height.back(), 3.0f);
    // Above the target (and the car not falling fast) the spring pushes nothing.
    EXPECT_EQ(force.back(), 0.0f);
}

class StickyPlots : public SceneFixture<dovran_StickyProjectiles>
{
};

TEST_F(StickyPlots, AStuckArrowStruckFasterThanItsTargetsHardness)
{
    MakeScene("Sticky projectiles");
    // At the static plank, as the scene's own tests shoot; stuck by the frame's weld.
    for (float speed : {50.0f, 0.9f}) {
        SCOPED_TRACE(speed);
        MakeScene("Sticky projectiles");
        m_scene->OnKeyDown('q');
        b2Body* arrow = m_scene->m_firedArrows.back();
        // The tip 0.1 m from the plank's left face.
        arrow->SetTransform(b2Vec2(-1.35f, 5.0f), 0.0f);
        arrow->SetLinearVelocity(b2Vec2(speed, 0.0f));
        arrow->SetGravityScale(0.0f);
        bool stuck = false;
        float overAtStick = NAN;
        for (int i = 0; i < 120 && !stuck; ++i) {
            Step();
            stuck = arrow->GetJointList() != nullptr;
            if (stuck)
                overAtStick = Newest(*m_scene, "speed over hardness");
        }
        if (speed > 1.0f) {
            ASSERT_TRUE(stuck);
            EXPECT_GT(overAtStick, 0.0f);
            EXPECT_NEAR(Newest(*m_scene, "impact speed"), speed, 1.0f);
        } else {
            EXPECT_FALSE(stuck);
            // It reached the plank below the threshold and lies against it.
            EXPECT_GT(Max(Series(*m_scene, "impact speed")), 0.0f);
            EXPECT_LT(Newest(*m_scene, "speed over hardness"), 0.0f);
        }
    }
}

class TrajectoryPlots : public SceneFixture<dovran_Trajectories>
{
};

TEST_F(TrajectoryPlots, AFreeFlightFollowsItsPredictionUpToItsPeak)
{
    MakeScene("Trajectories");
    Step(5);
    m_scene->OnKeyDown('q');
    // Until the box first touches something its flight is the prediction's, to rounding.
    int freeSteps = 0;
    bool touched = false;
    for (int i = 0; i < 90; ++i) {
        Step();
        for (b2ContactEdge* e = m_scene->m_userProjectile->GetContactList(); e; e = e->next)
            touched = touched || e->contact->IsTouching();
        if (touched)
            continue;
        ++freeSteps;
        EXPECT_LT(Newest(*m_scene, "prediction error"), 1e-3f) << "step " << i + 1 << " of the flight";
    }
    EXPECT_GT(freeSteps, 30);
    EXPECT_TRUE(touched);
    // It climbs to the predicted peak and never above it.
    const std::vector<float> belowPeak = Series(*m_scene, "below predicted peak");
    EXPECT_LT(Max(belowPeak), 1e-3f);
    EXPECT_GT(Max(belowPeak), -0.05f);
    EXPECT_LT(Min(belowPeak), -0.5f);
}

class ConveyorPlots : public SceneFixture<dovran_Conveyors>
{
};

TEST_F(ConveyorPlots, TheUpperBeltsLoadRidesAtItsSurfaceSpeed)
{
    MakeScene("Conveyor belts");
    Step(240);
    const float target = Target(*m_scene, "upper belt load");
    EXPECT_EQ(target, 6.0f);
    const std::vector<float> load = Series(*m_scene, "upper belt load");
    const std::vector<float> lastSecond(load.end() - 60, load.end());
    float mean = 0.0f;
    for (float v : lastSecond)
        mean += v / 60.0f;
    EXPECT_NEAR(mean, target, 1.0f);
}

TEST_F(ConveyorPlots, TheCircleDrivesOnItsUndersideAtItsSurfaceSpeed)
{
    MakeScene("Conveyor belts");
    Step(60);
    m_scene->OnKeyDown('e');
    Step(60);
    EXPECT_NEAR(Newest(*m_scene, "circle speed"), Target(*m_scene, "circle speed"), 0.5f);
}

class PlatformerPlots : public SceneFixture<dovran_OneWayWalls_demo>
{
};

TEST_F(PlatformerPlots, AJumpThroughAPlankLeavesTheFootingAtTheJumpSpeed)
{
    MakeScene("One-way walls demo");
    // Under plank 12, as the scene's own tests place the player.
    m_scene->m_playerBody->SetTransform(b2Vec2(-2.5f, 1.25f), 0.0f);
    m_scene->m_footBody->SetTransform(b2Vec2(-2.5f, 0.5f), 0.0f);
    Step(10);
    EXPECT_EQ(Newest(*m_scene, "foot contacts"), 1.0f);
    m_scene->OnKeyDown('w');
    Step();
    m_scene->OnKeyUp('w');
    Step(150);
    const std::vector<float> feet = Series(*m_scene, "foot contacts");
    const std::vector<float> speed = Series(*m_scene, "vertical speed");
    // In the air on the way up, then standing on the plank's top.
    EXPECT_EQ(Min(feet), 0.0f);
    EXPECT_EQ(feet.back(), 1.0f);
    // The first sample after the jump is the jump speed less one step of gravity.
    EXPECT_NEAR(Max(speed) + 10.0f / 60.0f, Target(*m_scene, "vertical speed"), 0.02f);
    // Passing up through the plank, its contact was let through.
    EXPECT_GE(Max(Series(*m_scene, "contacts let through")), 1.0f);
}

class OneWayPlots : public SceneFixture<dovran_OneWayWalls>
{
};

TEST_F(OneWayPlots, TheMovingPlanksPassUpThroughTheBoxAndCarryIt)
{
    MakeScene("One-way walls");
    bool letThrough = false;
    for (int i = 0; i < 10 && !letThrough; ++i) {
        Step(60);
        letThrough = Max(Series(*m_scene, "contacts let through")) >= 1.0f;
    }
    EXPECT_TRUE(letThrough);
}

class CarPlots : public SceneFixture<dovran_TopdownCarRaceTrack>
{
};

TEST_F(CarPlots, TiresGripDrivingStraightAndSlideInAHardTurn)
{
    testing::internal::CaptureStdout(); // no track here: open ground, and a line saying so
    MakeScene("Top-down car");
    testing::internal::GetCapturedStdout();
    m_scene->OnKeyDown('w');
    Step(180);
    const float limit = Target(*m_scene, "rear tires sideways");
    EXPECT_GT(Newest(*m_scene, "forward speed"), 10.0f);
    EXPECT_LT(Max(Series(*m_scene, "rear tires sideways")), limit);
    m_scene->OnKeyDown('a');
    Step(120);
    const float sideways =
        std::max(Max(Series(*m_scene, "rear tires sideways")), Max(Series(*m_scene, "front tires sideways")));
    EXPECT_GT(sideways, limit);
}

} // namespace
