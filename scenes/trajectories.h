// Trajectories: the predicted path of a launch made now, and a computer that aims at a marker.
// Keys: a/s launch speed, q/w launch and reset, d/f the computer's shot, m moves its target.
#pragma once

#include "framework/closest_ray_cast.h"
#include "framework/test.h"

// The nearest fixture along one step of the path, passing through the user's own projectile.
class TrajectoryRayCastClosestCallback : public ClosestRayCastCallback
{
public:
    explicit TrajectoryRayCastClosestCallback(const b2Body* ignoreBody) : m_ignoreBody(ignoreBody) {}

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override
    {
        if (fixture->GetBody() == m_ignoreBody)
            return -1.0f;
        m_normal = normal;
        return ClosestRayCastCallback::ReportFixture(fixture, point, normal, fraction);
    }

    const b2Body* m_ignoreBody;
    b2Vec2 m_normal{0.0f, 0.0f};
};

class dovran_Trajectories : public Test
{
public:
    dovran_Trajectories();
    static Test* Create() { return new dovran_Trajectories; }

    void Step(Settings* settings) override;
    void OnKeyDown(unsigned char key) override;

    // Flight at 60 steps per second, integrated as the engine does: velocity first, then position.
    b2Vec2 PredictPosition(const b2Vec2& start, const b2Vec2& velocity, float n) const;
    float StepsToPeak(const b2Vec2& velocity) const;
    float PredictPeakHeight(const b2Vec2& start, const b2Vec2& velocity) const;
    float VerticalSpeedForHeight(float h) const;
    // The launch velocity of the computer's projectile for the target where it is now.
    b2Vec2 ComputerLaunchVelocity() const;

    b2Body* m_launcher;
    b2Body* m_userProjectile;
    b2Body* m_computerProjectile;
    b2Body* m_target;
    bool m_userProjectileLaunched;
    bool m_computerProjectileLaunched;
    float m_launchSpeed;

private:
    static constexpr int kPredictedSteps = 300;

    // The path of a launch made now, cut at the first fixture it meets (then its last point).
    void PredictPath(const b2Vec2& start, const b2Vec2& velocity);
    void Draw();
    // How far the user's shot is from where its launch predicted it now, and how far below the
    // predicted peak; 0 when no shot is in its predicted free flight.
    float ShotPredictionError() const;
    float ShotBelowPeak() const;
    bool ShotInFlight() const;

    b2Vec2 m_path[kPredictedSteps];
    int m_pathLength = 0;
    bool m_pathHit = false;
    b2Vec2 m_projectileMark{0.0f, 0.0f};
    float m_peakHeight = 0.0f;
    b2Vec2 m_aimEnd{0.0f, 0.0f};
    // The user's shot as launched: where from, how fast, at which step, for how many steps the
    // prediction had it fly free, and its predicted peak.
    b2Vec2 m_shotStart{0.0f, 0.0f};
    b2Vec2 m_shotVelocity{0.0f, 0.0f};
    int32 m_shotStep = 0;
    int m_shotSteps = 0;
    float m_shotPeak = 0.0f;
};
