// Trajectories: the predicted path of a launch made now, and a computer that aims at a marker.
// Keys: a/s launch speed, q/w launch and reset, d/f the computer's shot, m moves its target.
#include "scenes/trajectories.h"

#include <cmath>
#include <initializer_list>

#include "framework/finite_values.h"
#include "framework/jump_speed.h"
#include "framework/room.h"

namespace {

// The predictions assume the program's nominal rate, whatever the settings say.
constexpr float kTimeStep = 1.0f / 60.0f;
constexpr float kTimeStepSquared = kTimeStep * kTimeStep;

const b2Vec2 kLauncherCentre(-15.0f, 5.0f);
// The launch point sits 3 m out along the wheel's own x axis.
const b2Vec2 kLaunchOffset(3.0f, 0.0f);
const b2Vec2 kComputerLaunchPoint(15.0f, 5.0f);
const b2Vec2 kTargetStart(11.0f, 22.0f);
const b2Vec2 kParkedPosition(0.0f, -5.0f);
// Aim above the marker's near wing tip by the projectile's radius plus the polygon skin.
constexpr float kWingTip = 0.25f;
constexpr float kAimClearance = 0.26f;
// A target at or below the launch height is lobbed at: the path peaks this far above
// the launch point and comes down through the aim point.
constexpr float kLobPeakHeight = 2.0f;
constexpr float kAimLineScale = 0.1f;
constexpr float kPointSize = 5.0f;

void AddBox(b2Body* body, float hx, float hy, const b2Vec2& centre, float friction)
{
    b2PolygonShape shape;
    shape.SetAsBox(hx, hy, centre, 0.0f);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = 0.0f;
    fd.friction = friction;
    body->CreateFixture(&fd);
}

b2Body* AddBody(b2World* world, b2BodyType type, const b2Vec2& position, const b2Shape& shape, float density,
                float gravityScale)
{
    b2BodyDef bd;
    bd.type = type;
    bd.position = position;
    bd.gravityScale = gravityScale;
    b2Body* body = world->CreateBody(&bd);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = density;
    fd.friction = 0.95f;
    body->CreateFixture(&fd);
    return body;
}

void Launch(b2Body* projectile, const b2Vec2& position, float angle, const b2Vec2& velocity)
{
    projectile->SetAwake(true);
    projectile->SetGravityScale(1.0f);
    projectile->SetAngularVelocity(0.0f);
    projectile->SetTransform(position, angle);
    projectile->SetLinearVelocity(velocity);
}

void Park(b2Body* projectile)
{
    projectile->SetGravityScale(0.0f);
    projectile->SetAngularVelocity(0.0f);
}

} // namespace

dovran_Trajectories::dovran_Trajectories()
{
    b2FixtureDef wall;
    wall.friction = 0.2f;
    AddRoomWalls(m_groundBody, 20.0f, 0.0f, true, wall);
    AddBox(m_groundBody, 1.5f, 0.25f, b2Vec2(3.0f, 35.0f), 0.95f);
    AddBox(m_groundBody, 1.5f, 0.25f, b2Vec2(13.0f, 30.0f), 0.95f);
    // The help rows wrap short of the upper plank's left end (234 pixels in at the default view).
    m_textColumns = 28;

    // A downward-pointing marker, its tip 0.5 m below the body's origin.
    b2BodyDef targetDef;
    targetDef.type = b2_kinematicBody;
    targetDef.position = kTargetStart;
    m_target = m_world->CreateBody(&targetDef);
    const b2Vec2 rightHalf[] = {{0.0f, -0.5f}, {0.25f, 0.0f}, {0.0f, -0.25f}};
    const b2Vec2 leftHalf[] = {{0.0f, -0.5f}, {-0.25f, 0.0f}, {0.0f, -0.25f}};
    for (const b2Vec2* half : {rightHalf, leftHalf}) {
        b2PolygonShape triangle;
        triangle.Set(half, 3);
        b2FixtureDef fd;
        fd.shape = &triangle;
        fd.density = 0.0f;
        fd.friction = 0.95f;
        m_target->CreateFixture(&fd);
    }

    b2CircleShape wheel;
    wheel.m_radius = 2.0f;
    m_launcher = AddBody(m_world, b2_dynamicBody, kLauncherCentre, wheel, 1.0f, 1.0f);
    // The motor at speed 0 acts as a brake: the wheel stays where it is dragged to.
    b2RevoluteJointDef axle;
    axle.bodyA = m_groundBody;
    axle.bodyB = m_launcher;
    axle.localAnchorA = kLauncherCentre;
    axle.localAnchorB.SetZero();
    axle.enableMotor = true;
    axle.motorSpeed = 0.0f;
    axle.maxMotorTorque = 250.0f;
    m_world->CreateJoint(&axle);

    // Parked below the floor; the first step moves them to their launch points.
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    m_userProjectile = AddBody(m_world, b2_dynamicBody, kParkedPosition, box, 1.0f, 0.0f);
    b2CircleShape ball;
    ball.m_radius = 0.25f;
    m_computerProjectile = AddBody(m_world, b2_dynamicBody, kParkedPosition, ball, 1.0f, 0.0f);

    m_userProjectileLaunched = false;
    m_computerProjectileLaunched = false;
    m_launchSpeed = 10.0f;
    // So that m before any click leaves the target where it is.
    m_mouseWorld = kTargetStart;

    // The prediction integrates as the engine does, so along a free flight the error stays at 0.
    m_plots.Add(
        "prediction error", "m", [this] { return ShotPredictionError(); }, 0.0f);
    m_plots.Add(
        "below predicted peak", "m", [this] { return ShotBelowPeak(); }, 0.0f);
}

bool dovran_Trajectories::ShotInFlight() const
{
    const int32 n = m_stepCount - m_shotStep;
    return n >= 1 && n <= m_shotSteps;
}

float dovran_Trajectories::ShotPredictionError() const
{
    if (!ShotInFlight())
        return 0.0f;
    const float n = static_cast<float>(m_stepCount - m_shotStep);
    return (PredictPosition(m_shotStart, m_shotVelocity, n) - m_userProjectile->GetPosition()).Length();
}

float dovran_Trajectories::ShotBelowPeak() const
{
    return ShotInFlight() ? m_userProjectile->GetPosition().y - m_shotPeak : 0.0f;
}

b2Vec2 dovran_Trajectories::PredictPosition(const b2Vec2& start, const b2Vec2& velocity, float n) const
{
    const b2Vec2 stepVelocity = kTimeStep * velocity;
    const b2Vec2 stepGravity = kTimeStepSquared * m_world->GetGravity();
    return start + n * stepVelocity + ((n * n + n) * 0.5f) * stepGravity;
}

float dovran_Trajectories::StepsToPeak(const b2Vec2& velocity) const
{
    const float stepVelocity = kTimeStep * velocity.y;
    const float stepGravity = kTimeStepSquared * m_world->GetGravity().y;
    return -stepVelocity / stepGravity - 1.0f;
}

float dovran_Trajectories::PredictPeakHeight(const b2Vec2& start, const b2Vec2& velocity) const
{
    if (velocity.y < 0.0f)
        return start.y;
    const float n = StepsToPeak(velocity);
    const float stepVelocity = kTimeStep * velocity.y;
    const float stepGravity = kTimeStepSquared * m_world->GetGravity().y;
    return start.y + n * stepVelocity + ((n * n + n) * 0.5f) * stepGravity;
}

float dovran_Trajectories::VerticalSpeedForHeight(float h) const
{
    return StepSpeedForHeight(h, m_world->GetGravity().y) / kTimeStep;
}

b2Vec2 dovran_Trajectories::ComputerLaunchVelocity() const
{
    const b2Vec2 target = m_target->GetPosition();
    const b2Vec2 aim(target.x > kComputerLaunchPoint.x ? target.x - kWingTip : target.x + kWingTip,
                     target.y + kAimClearance);
    const float dx = aim.x - kComputerLaunchPoint.x;
    const float rise = aim.y - kComputerLaunchPoint.y;
    if (rise > 0.0f) {
        // Peak at the aim height, reached after covering the horizontal distance.
        const float vy = VerticalSpeedForHeight(rise);
        return b2Vec2(dx / StepsToPeak(b2Vec2(0.0f, vy)) / kTimeStep, vy);
    }

    // No path can peak at a point below its start: go over and come down through it.
    // Later of the two steps n where start + n s + (n² + n) g/2 reaches the aim height.
    const float vy = VerticalSpeedForHeight(kLobPeakHeight);
    const float s = kTimeStep * vy;
    const float g = kTimeStepSquared * m_world->GetGravity().y;
    const float b = s + 0.5f * g;
    const float n = (-b - sqrtf(b * b + 2.0f * g * rise)) / g;
    return b2Vec2(dx / n / kTimeStep, vy);
}

void dovran_Trajectories::Step(Settings* settings)
{
    const b2Vec2 launchPoint = m_launcher->GetWorldPoint(kLaunchOffset);
    const b2Vec2 launchVelocity = m_launcher->GetWorldVector(b2Vec2(m_launchSpeed, 0.0f));

    if (!m_userProjectileLaunched)
        m_userProjectile->SetTransform(launchPoint, m_launcher->GetAngle());

    // What is shown is predicted from the world as it is before the step.
    PredictPath(launchPoint, launchVelocity);
    m_projectileMark = m_userProjectile->GetPosition();
    m_peakHeight = PredictPeakHeight(launchPoint, launchVelocity);
    m_aimEnd = kComputerLaunchPoint + kAimLineScale * ComputerLaunchVelocity();

    if (!m_computerProjectileLaunched)
        m_computerProjectile->SetTransform(kComputerLaunchPoint, 0.0f);

    Test::Step(settings);
    Draw();
}

void dovran_Trajectories::PredictPath(const b2Vec2& start, const b2Vec2& velocity)
{
    TrajectoryRayCastClosestCallback callback(m_userProjectile);
    m_pathLength = 0;
    m_path[m_pathLength++] = start;
    b2Vec2 previous = start;
    for (int n = 1; n < kPredictedSteps; ++n) {
        const b2Vec2 next = PredictPosition(start, velocity, static_cast<float>(n));
        // The engine refuses rays that are empty or not finite; an absurd speed ends the path.
        const b2Vec2 segment = next - previous;
        if (!segment.IsValid())
            break;
        if (segment.LengthSquared() > 0.0f)
            m_world->RayCast(&callback, previous, next);
        if (callback.m_hit) {
            m_path[m_pathLength++] = callback.m_point;
            break;
        }
        m_path[m_pathLength++] = next;
        previous = next;
    }
    m_pathHit = callback.m_hit;
}

void dovran_Trajectories::Draw()
{
    // The predictions go beneath the world, so the shapes cover them.
    DebugDraw::SetUnderlay(true);
    // Dashes one step long: points 0 to 1, 2 to 3, and so on; an unpaired last point draws nothing.
    for (int i = 0; i + 1 < m_pathLength; i += 2)
        m_debugDraw.DrawSegment(m_path[i], m_path[i + 1], b2Color(1.0f, 1.0f, 0.0f));
    // Round points from here on, other scenes included.
    DebugDraw::EnablePointSmoothing();
    if (m_pathHit)
        m_debugDraw.DrawPoint(m_path[m_pathLength - 1], kPointSize, b2Color(0.0f, 1.0f, 1.0f));
    m_debugDraw.DrawPoint(m_projectileMark, kPointSize, b2Color(0.0f, 1.0f, 0.0f));
    m_debugDraw.DrawSegment(b2Vec2(-20.0f, m_peakHeight), b2Vec2(20.0f, m_peakHeight),
                            b2Color(1.0f, 1.0f, 1.0f, 0.5f));
    m_debugDraw.DrawSegment(kComputerLaunchPoint, b2Color(1.0f, 0.0f, 0.0f), m_aimEnd,
                            b2Color(0.0f, 1.0f, 0.0f));
    DebugDraw::SetUnderlay(false);

    DrawTextLine("Rotate the circle on the left to change launch direction");
    DrawTextLine("Use a/s to change the launch speed");
    DrawTextLine("Use q/w to launch and reset the projectile");
    SkipTextLine();
    DrawTextLine("Use d/f to launch and reset the computer controlled projectile");
    DrawTextLine("Hold down m and use the left mouse button to move the computer's target");
}

void dovran_Trajectories::OnKeyDown(unsigned char key)
{
    switch (key) {
    case 'a':
        m_launchSpeed = FiniteProduct(m_launchSpeed, 1.02f);
        break;
    case 's':
        m_launchSpeed = FiniteProduct(m_launchSpeed, 0.98f);
        break;
    case 'q':
        m_shotStart = m_launcher->GetWorldPoint(kLaunchOffset);
        m_shotVelocity = m_launcher->GetWorldVector(b2Vec2(m_launchSpeed, 0.0f));
        m_shotStep = m_stepCount;
        // The path's points after the start are its steps; a hit's last point is where it ends.
        m_shotSteps = m_pathHit ? m_pathLength - 2 : m_pathLength - 1;
        m_shotPeak = PredictPeakHeight(m_shotStart, m_shotVelocity);
        Launch(m_userProjectile, m_shotStart, m_launcher->GetAngle(), m_shotVelocity);
        m_userProjectileLaunched = true;
        break;
    case 'w':
        Park(m_userProjectile);
        m_userProjectileLaunched = false;
        m_shotSteps = 0;
        break;
    case 'd':
        Launch(m_computerProjectile, kComputerLaunchPoint, 0.0f, ComputerLaunchVelocity());
        m_computerProjectileLaunched = true;
        break;
    case 'f':
        Park(m_computerProjectile);
        m_computerProjectileLaunched = false;
        break;
    case 'm':
        m_target->SetTransform(m_mouseWorld, 0.0f);
        break;
    default:
        break;
    }
}
