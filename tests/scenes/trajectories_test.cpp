// Trajectories: the predicted path is the engine's own flight, cut where it first meets a fixture
// other than the user's projectile; the computer's shot peaks at its target, or lobs onto a low one.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/scene_registry.h"
#include "tests/scenes/scene_fixture.h"
#include "framework/finite_values.h"
#include "scenes/trajectories.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDt = 1.0f / 60.0f;
const b2Vec2 kGravity(0.0f, -10.0f);
const b2Vec2 kWheelCentre(-15.0f, 5.0f);
const b2Vec2 kComputerLaunch(15.0f, 5.0f);
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A frame read back with the world window it was drawn with, so pixels map back to metres.
struct Frame
{
    float left, right, bottom, top;
    std::vector<unsigned char> pixels;

    b2Vec2 World(float px, float py) const
    {
        return b2Vec2(left + (px + 0.5f) / kWidth * (right - left),
                      bottom + (py + 0.5f) / kHeight * (top - bottom));
    }

    // Pixels (counted from the bottom-left) whose colour passes, as world points.
    std::vector<b2Vec2> Points(const std::function<bool(int, int, int)>& colour) const
    {
        std::vector<b2Vec2> points;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const unsigned char* p = &pixels[3 * (y * kWidth + x)];
                if (colour(p[0], p[1], p[2]))
                    points.push_back(World(static_cast<float>(x), static_cast<float>(y)));
            }
        return points;
    }
};

b2Vec2 Centroid(const std::vector<b2Vec2>& points)
{
    b2Vec2 sum(0.0f, 0.0f);
    for (const b2Vec2& p : points)
        sum += p;
    return points.empty() ? sum : (1.0f / points.size()) * sum;
}

bool Cyan(int r, int g, int b)
{
    return r < 80 && g > 150 && b > 150;
}
bool HalfWhite(int r, int g, int b)
{
    return std::abs(r - g) < 8 && std::abs(g - b) < 8 && r > 100 && r < 160;
}
// The aim line fades from red to green: no blue, and never as bright as the yellow path.
bool AimLine(int r, int g, int b)
{
    return b < 40 && r + g > 150 && r + g < 330;
}

class TrajectoriesTest : public SceneFixture<dovran_Trajectories>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeScene("Trajectories"));
        // Only the scene's own overlay is drawn, so its colours stand alone.
        m_settings.drawShapes = 0;
        m_settings.drawJoints = 0;
    }

    Frame Draw(float left, float right, float bottom, float top)
    {
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluOrtho2D(left, right, bottom, top);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        Step();
        glFinish();
        Frame frame{left, right, bottom, top, std::vector<unsigned char>(kWidth * kHeight * 3)};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, frame.pixels.data());
        return frame;
    }

    void TurnWheel(float angle)
    {
        m_scene->m_launcher->SetTransform(kWheelCentre, angle);
        m_scene->m_launcher->SetAngularVelocity(0.0f);
    }

    b2Vec2 LaunchPoint() { return m_scene->m_launcher->GetWorldPoint(b2Vec2(3.0f, 0.0f)); }
    b2Vec2 LaunchVelocity()
    {
        return m_scene->m_launcher->GetWorldVector(b2Vec2(m_scene->m_launchSpeed, 0.0f));
    }

    static bool Touching(b2Body* body)
    {
        for (b2ContactEdge* e = body->GetContactList(); e; e = e->next)
            if (e->contact->IsTouching())
                return true;
        return false;
    }

    // Positions of a projectile after each step until it first touches something.
    std::vector<b2Vec2> FreeFlight(b2Body* projectile, int maxSteps)
    {
        std::vector<b2Vec2> flight;
        for (int n = 1; n <= maxSteps; ++n) {
            Step();
            if (Touching(projectile))
                break;
            flight.push_back(projectile->GetPosition());
        }
        return flight;
    }
};

// The engine's integration, one step at a time: velocity first, then position.
std::vector<b2Vec2> Integrate(b2Vec2 p, b2Vec2 v, int steps)
{
    std::vector<b2Vec2> points{p};
    for (int i = 0; i < steps; ++i) {
        v += kDt * kGravity;
        p += kDt * v;
        points.push_back(p);
    }
    return points;
}

// Where a polyline first crosses height y going down, by linear interpolation.
bool CrossingDown(const std::vector<b2Vec2>& points, float y, b2Vec2* at)
{
    for (size_t i = 1; i < points.size(); ++i)
        if (points[i - 1].y >= y && points[i].y < y) {
            const float f = (points[i - 1].y - y) / (points[i - 1].y - points[i].y);
            *at = points[i - 1] + f * (points[i] - points[i - 1]);
            return true;
        }
    return false;
}

TEST_F(TrajectoriesTest, PredictionIsTheRealFlightStepByStepUntilFirstContact)
{
    const struct
    {
        float angle, speed;
    } cases[] = {{0.0f, 10.0f}, {0.6f, 15.0f}, {1.2f, 20.0f}, {-0.3f, 25.0f}, {1.8f, 12.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << ", speed " << c.speed);
        SetUp();
        m_scene->m_launchSpeed = c.speed;
        TurnWheel(c.angle);
        Step();
        const b2Vec2 p = LaunchPoint();
        const b2Vec2 v = LaunchVelocity();
        EXPECT_LT((m_scene->m_userProjectile->GetPosition() - p).Length(), 1e-6f);
        m_scene->OnKeyDown('q');
        const std::vector<b2Vec2> flight = FreeFlight(m_scene->m_userProjectile, 299);
        ASSERT_GT(flight.size(), 10u);
        for (size_t i = 0; i < flight.size(); ++i) {
            const b2Vec2 predicted = m_scene->PredictPosition(p, v, static_cast<float>(i + 1));
            ASSERT_LT((predicted - flight[i]).Length(), 2e-4f) << "after " << i + 1 << " steps";
        }
    }
}

TEST_F(TrajectoriesTest, PeakHeightIsTheHighestPointOfTheFlight)
{
    for (float vy : {0.5f, 7.0f, 10.0f, 18.66f, 30.0f}) {
        SCOPED_TRACE(vy);
        const std::vector<b2Vec2> flight = Integrate(b2Vec2(0.0f, 5.0f), b2Vec2(3.0f, vy), 400);
        float highest = -1e9f;
        for (const b2Vec2& p : flight)
            highest = std::max(highest, p.y);
        // The prediction's fractional peak step lies within one step of the highest integer one.
        EXPECT_NEAR(m_scene->PredictPeakHeight(b2Vec2(0.0f, 5.0f), b2Vec2(3.0f, vy)), highest, 1e-3f);
        // And the speed for that height gives it back.
        EXPECT_NEAR(m_scene->VerticalSpeedForHeight(highest - 5.0f), vy, 0.02f * vy + 0.01f);
    }
    EXPECT_EQ(m_scene->VerticalSpeedForHeight(0.0f), 0.0f);
    EXPECT_EQ(m_scene->VerticalSpeedForHeight(-3.0f), 0.0f);
}

TEST_F(TrajectoriesTest, PeakLineIsDrawnAtTheHighestPoint)
{
    const struct
    {
        float angle;
        bool atLaunchHeight;
    } cases[] = {{0.0f, true}, {-0.5f, true}, {-kPi / 2.0f, true}, {0.8f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        SetUp();
        TurnWheel(c.angle);
        Step();
        float expected = LaunchPoint().y;
        if (!c.atLaunchHeight) {
            for (const b2Vec2& p : Integrate(LaunchPoint(), LaunchVelocity(), 300))
                expected = std::max(expected, p.y);
        }
        // Five metres over the whole window: one pixel is about a centimetre.
        const Frame frame = Draw(-25.0f, 25.0f, expected - 2.5f, expected + 2.5f);
        const std::vector<b2Vec2> line = frame.Points(HalfWhite);
        ASSERT_GT(line.size(), 400u);
        EXPECT_NEAR(Centroid(line).y, expected, 0.02f);
        EXPECT_NEAR(Centroid(line).x, 0.0f, 0.5f);
    }
}

TEST_F(TrajectoriesTest, PathEndsAtTheFirstFixtureHitIgnoringTheUsersProjectile)
{
    // Pointing down and a little right: the path meets the floor's top (y = 1) a few steps out.
    const float angle = -kPi / 2.0f + 0.4f;
    TurnWheel(angle);
    Step();
    b2Vec2 floorHit;
    ASSERT_TRUE(CrossingDown(Integrate(LaunchPoint(), LaunchVelocity(), 60), 1.0f, &floorHit));
    const float left = -18.0f, right = -8.0f, bottom = -2.0f, top = 8.0f;

    Frame frame = Draw(left, right, bottom, top);
    EXPECT_LT((Centroid(frame.Points(Cyan)) - floorHit).Length(), 0.05f);
    EXPECT_FALSE(frame.Points(Cyan).empty());

    // The user's projectile, flying along the path, does not cut it. Four steps out, the path
    // runs into the box from outside (a ray starting inside a polygon never reports it).
    m_scene->OnKeyDown('q');
    Step(4);
    const b2Vec2 box = m_scene->m_userProjectile->GetPosition();
    ASSERT_GT((box - LaunchPoint()).Length(), 0.6f);
    ASSERT_GT(box.y, floorHit.y + 0.5f);
    frame = Draw(left, right, bottom, top);
    EXPECT_LT((Centroid(frame.Points(Cyan)) - floorHit).Length(), 0.05f);

    // The computer's projectile does: held still on the path, the path ends on its surface.
    m_scene->OnKeyDown('w');
    m_scene->OnKeyDown('d');
    const std::vector<b2Vec2> path = Integrate(LaunchPoint(), LaunchVelocity(), 60);
    b2Vec2 ball;
    ASSERT_TRUE(CrossingDown(path, 1.9f, &ball));
    b2Body* computer = m_scene->m_computerProjectile;
    computer->SetTransform(ball, 0.0f);
    computer->SetGravityScale(0.0f);
    computer->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    frame = Draw(left, right, bottom, top);
    const std::vector<b2Vec2> cyan = frame.Points(Cyan);
    ASSERT_FALSE(cyan.empty());
    EXPECT_NEAR((Centroid(cyan) - ball).Length(), 0.25f, 0.06f);
    EXPECT_GT(Centroid(cyan).y, ball.y);
}

TEST_F(TrajectoriesTest, ComputerShotPeaksJustAboveTheTargetsWingTip)
{
    Step();
    m_scene->OnKeyDown('d');
    b2Body* ball = m_scene->m_computerProjectile;
    EXPECT_NEAR(ball->GetLinearVelocity().x, -2.03f, 0.01f);
    EXPECT_NEAR(ball->GetLinearVelocity().y, 18.66f, 0.01f);
    int peakStep = 0;
    b2Vec2 peak(0.0f, -1e9f), peakVelocity;
    for (int n = 1; n <= 130; ++n) {
        Step();
        if (ball->GetPosition().y > peak.y) {
            peakStep = n;
            peak = ball->GetPosition();
            peakVelocity = ball->GetLinearVelocity();
        }
    }
    // Within a step of 111, the ball at the top of its path just above the right wing tip.
    EXPECT_NEAR(peakStep, 111, 1);
    EXPECT_NEAR(peak.x, 11.25f, 0.035f);
    EXPECT_NEAR(peak.y, 22.26f, 0.01f);
    EXPECT_NEAR(peakVelocity.y, 0.0f, 10.0f * kDt);
    // It brushes the wing tip there, which may take a little of its speed.
    EXPECT_LT(peakVelocity.x, -1.5f);
}

// Targets at or below the launch height: the shot goes 2 m over the launch point and comes
// down through the aim point, above the near wing tip.
TEST_F(TrajectoriesTest, LowTargetsAreLobbedAtFromAbove)
{
    const b2Vec2 targets[] = {{5.0f, 3.0f}, {-10.0f, 2.0f}, {18.0f, 1.6f}, {11.0f, 4.74f}, {14.9f, 4.0f}};
    for (const b2Vec2& target : targets) {
        SCOPED_TRACE(testing::Message() << "target " << target.x << ", " << target.y);
        SetUp();
        m_scene->m_mouseWorld = target;
        m_scene->OnKeyDown('m');
        Step();
        m_scene->OnKeyDown('d');
        // Out of the way, so that nothing but the air meets the ball.
        m_scene->m_target->SetTransform(b2Vec2(0.0f, 30.0f), 0.0f);
        const b2Vec2 aim(target.x > 15.0f ? target.x - 0.25f : target.x + 0.25f, target.y + 0.26f);
        std::vector<b2Vec2> flight{kComputerLaunch};
        const std::vector<b2Vec2> rest = FreeFlight(m_scene->m_computerProjectile, 300);
        flight.insert(flight.end(), rest.begin(), rest.end());
        float highest = -1e9f;
        for (const b2Vec2& p : flight)
            highest = std::max(highest, p.y);
        EXPECT_NEAR(highest, 7.0f, 0.01f);
        b2Vec2 at;
        ASSERT_TRUE(CrossingDown(flight, aim.y, &at));
        EXPECT_NEAR(at.x, aim.x, 0.02f);
    }
}

// The aim line shows one tenth of the velocity that d launches with, whatever the rule.
TEST_F(TrajectoriesTest, AimLineShowsTheVelocityTheComputerLaunchesWith)
{
    const b2Vec2 targets[] = {{11.0f, 22.0f}, {-5.0f, 12.0f}, {5.0f, 3.0f}, {18.0f, 1.6f}, {11.0f, 4.74f}};
    for (const b2Vec2& target : targets) {
        SCOPED_TRACE(testing::Message() << "target " << target.x << ", " << target.y);
        SetUp();
        // Pointing the launcher down keeps its path and peak line away from the aim line.
        TurnWheel(-kPi / 2.0f);
        m_scene->m_mouseWorld = target;
        m_scene->OnKeyDown('m');
        const Frame frame = Draw(12.0f, 18.0f, 3.0f, 9.0f);
        m_scene->OnKeyDown('d');
        const b2Vec2 end = kComputerLaunch + 0.1f * m_scene->m_computerProjectile->GetLinearVelocity();
        const std::vector<b2Vec2> line = frame.Points(AimLine);
        ASSERT_GT(line.size(), 30u);
        EXPECT_LT((Centroid(line) - 0.5f * (kComputerLaunch + end)).Length(), 0.03f);
        float reach = 0.0f;
        for (const b2Vec2& p : line)
            reach = std::max(reach, (p - kComputerLaunch).Length());
        EXPECT_NEAR(reach, (end - kComputerLaunch).Length(), 0.04f);
    }
}

TEST_F(TrajectoriesTest, KeysChangeSpeedLaunchResetAndMoveTheTarget)
{
    m_scene->OnKeyDown('a');
    EXPECT_FLOAT_EQ(m_scene->m_launchSpeed, 10.2f);
    m_scene->OnKeyDown('s');
    EXPECT_FLOAT_EQ(m_scene->m_launchSpeed, 10.2f * 0.98f);
    for (unsigned char key : {'A', 'S', 'Q', 'D', 'M', 'x'})
        m_scene->OnKeyDown(key);
    EXPECT_FLOAT_EQ(m_scene->m_launchSpeed, 10.2f * 0.98f);
    EXPECT_FALSE(m_scene->m_userProjectileLaunched);
    EXPECT_FALSE(m_scene->m_computerProjectileLaunched);

    Step();
    m_scene->OnKeyDown('q');
    m_scene->OnKeyDown('d');
    EXPECT_TRUE(m_scene->m_userProjectileLaunched);
    EXPECT_TRUE(m_scene->m_computerProjectileLaunched);
    Step(20);
    EXPECT_GT((m_scene->m_userProjectile->GetPosition() - LaunchPoint()).Length(), 1.0f);
    // Reset: each step puts the projectile back on its launch point, weightless, and the step
    // then carries it on by the velocity it kept.
    m_scene->OnKeyDown('w');
    m_scene->OnKeyDown('f');
    for (int i = 0; i < 2; ++i) {
        Step();
        for (const auto& parked : {std::make_pair(m_scene->m_userProjectile, LaunchPoint()),
                                   std::make_pair(m_scene->m_computerProjectile, kComputerLaunch)}) {
            b2Body* body = parked.first;
            EXPECT_EQ(body->GetGravityScale(), 0.0f);
            EXPECT_LT((body->GetPosition() - (parked.second + kDt * body->GetLinearVelocity())).Length(),
                      1e-4f);
        }
    }

    // m before any click leaves the target in place; after one it goes where the mouse was.
    m_scene->OnKeyDown('m');
    EXPECT_EQ(m_scene->m_target->GetPosition(), b2Vec2(11.0f, 22.0f));
    m_scene->m_mouseWorld.Set(-4.0f, 30.0f);
    m_scene->OnKeyDown('m');
    EXPECT_EQ(m_scene->m_target->GetPosition(), b2Vec2(-4.0f, 30.0f));
}

TEST_F(TrajectoriesTest, ExtremeLaunchesDrawAndFlyWithoutFault)
{
    // Straight up, where two predicted points can round to the same one at the top.
    TurnWheel(kPi / 2.0f);
    Step(3);
    // Thousands of presses of a: the speed stops at the last usable value and the scene keeps working.
    for (int i = 0; i < 6000; ++i)
        m_scene->OnKeyDown('a');
    EXPECT_TRUE(IsUsable(m_scene->m_launchSpeed));
    EXPECT_GT(m_scene->m_launchSpeed * 1.02f, kFiniteLimit);
    TurnWheel(0.3f);
    Step();
    m_scene->OnKeyDown('q');
    Step(10);
    EXPECT_TRUE(m_scene->m_userProjectile->GetPosition().IsValid());
    for (int i = 0; i < 12000; ++i)
        m_scene->OnKeyDown('s');
    m_scene->OnKeyDown('q');
    Step(10);
    EXPECT_TRUE(m_scene->m_userProjectile->GetPosition().IsValid());
}

} // namespace
