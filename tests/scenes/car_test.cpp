// The car and tire model: drive and grip impulses, braking and reversing, steering rate and
// lock, traction and drag from ground areas, and a free-rolling car coming to rest.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "scenes/car.h"
#include "scenes/topdown_car_race_track.h"

namespace {

// Small worlds without gravity hold either a whole car or a single tire, and the tests compare
// what keys or set velocities do to it with numbers worked out from the masses and limits below.
// Car tests mostly run some frames with no key first, because the joints have to pull the tires
// from the origin to their anchors. Drive and sideways grip are impulses, visible in the velocity
// at once, while rolling drag is a force that shows only after a world step. That decides whether
// a test calls the control step alone or runs whole frames.
constexpr float kDt = 1.0f / 60.0f;
// A 1 m by 2.5 m box of density 1.
constexpr float kTireMass = 2.5f;
// Four tires and a chassis of 45.75 square metres (its outline by the shoelace formula) at density 0.1.
constexpr float kCarMass = 4.0f * kTireMass + 0.1f * 45.75f;
// One frame's change of the car's speed when every tire pushes forward (rear capped at 9),
// and when every tire pushes backward at half its force.
constexpr float kForwardKick = (2.0f * 9.0f + 2.0f * 400.0f / 60.0f) / kCarMass;
// No cap is needed here: half of 950/60 is 7.9, below the rear limit of 9. With a car of 14.575 kg
// this gives about 1.54 m/s, against 2.15 for the forward kick.
constexpr float kBackwardKick = 0.5f * (2.0f * 950.0f + 2.0f * 400.0f) / 60.0f / kCarMass;
constexpr double kPi = 3.14159265358979323846;
constexpr float kSteerLock = static_cast<float>(35.0 * kPi / 180.0);
// Radians per frame: 320 degrees a second is 5.33 degrees a frame, so the 35 degree lock is
// reached on the seventh frame.
constexpr float kSteerRate = static_cast<float>(320.0 * kPi / 180.0 / 60.0);

// A gravity-free world that frees fixture data as the car's bodies go, as the race track does.
class CarWorld
{
public:
    CarWorld() : m_world(b2Vec2(0.0f, 0.0f))
    {
        m_world.SetDestructionListener(&m_listener);
        m_car = std::make_unique<Car>(&m_world);
    }

    // One frame as the scene runs it: the car's control step, then the world step.
    void Frame(int controls, int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            // Must come before the world step, which then solves the joints with the new steering
            // limits and uses up the forces applied here.
            m_car->Update(controls);
            m_world.Step(kDt, 8, 3);
        }
    }

    // Projects the velocity on the body's own +y axis, so the result does not depend on heading
    // and is negative when rolling backward.
    float ForwardSpeed(const b2Body* body) const
    {
        return b2Dot(body->GetWorldVector(b2Vec2(0.0f, 1.0f)), body->GetLinearVelocity());
    }

    float LateralSpeed(const b2Body* body) const
    {
        return b2Dot(body->GetWorldVector(b2Vec2(1.0f, 0.0f)), body->GetLinearVelocity());
    }

    // Members are destroyed in reverse order: the car goes first, while its world and the listener
    // that hears of its fixtures still exist. Moving the car above either of them would break
    // that.
    MyDestructionListenerR m_listener;
    b2World m_world;
    std::unique_ptr<Car> m_car;
};

// A lone tire in an empty gravity-free world.
class TireWorld
{
public:
    TireWorld() : m_world(b2Vec2(0.0f, 0.0f))
    {
        m_world.SetDestructionListener(&m_listener);
        m_tire = std::make_unique<CarTire>(&m_world);
    }

    // The same order as in CarWorld, for the same reason: the tire's body must go while the world
    // is alive.
    MyDestructionListenerR m_listener;
    b2World m_world;
    std::unique_ptr<CarTire> m_tire;
};

TEST(Car, BuildsFourTiresInOrderWithTheirDriveForces)
{
    CarWorld w;
    const Car& car = *w.m_car;
    ASSERT_EQ(car.m_tires.size(), 4u);
    // Indices 0 and 1 are the rear tires, left then right, and 2 and 3 the front ones, as the
    // anchors in the next test show.
    const float expected[] = {950.0f, 950.0f, 400.0f, 400.0f};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const CarTire* tire = car.m_tires[i];
        EXPECT_FLOAT_EQ(tire->m_driveForce, expected[i]);
        EXPECT_FLOAT_EQ(tire->m_forwardSpeedLimit, 300.0f);
        EXPECT_FLOAT_EQ(tire->m_reverseSpeedLimit, -40.0f);
        EXPECT_FLOAT_EQ(tire->m_lateralImpulseLimit, 9.0f);
        EXPECT_NEAR(tire->m_body->GetMass(), kTireMass, 1e-5f);
        EXPECT_EQ(reinterpret_cast<CarTire*>(tire->m_body->GetUserData().pointer), tire);
        const auto* data =
            reinterpret_cast<FixtureUserDataR*>(tire->m_body->GetFixtureList()->GetUserData().pointer);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(const_cast<FixtureUserDataR*>(data)->GetKind(), kCarTire);
    }
    // Only the front joints steer, so each must hold the front tire of its own side.
    EXPECT_EQ(car.m_frontLeftJoint->GetBodyB(), car.m_tires[2]->m_body);
    EXPECT_EQ(car.m_frontRightJoint->GetBodyB(), car.m_tires[3]->m_body);
    EXPECT_FLOAT_EQ(car.m_chassis->GetAngularDamping(), 5.0f);
    EXPECT_NEAR(car.m_chassis->GetMass() + 4.0f * kTireMass, kCarMass, 1e-4f);
    EXPECT_EQ(w.m_world.GetBodyCount(), 5);
    EXPECT_EQ(w.m_world.GetJointCount(), 4);
}

TEST(Car, JointsPullTheTiresOntoTheirAnchors)
{
    CarWorld w;
    w.Frame(0, 120);
    // Chassis coordinates in the order of m_tires. They are turned into world points below, so it
    // does not matter where the car drifts or turns while the joints settle.
    const b2Vec2 anchors[] = {{-3.0f, 0.75f}, {3.0f, 0.75f}, {-3.0f, 8.5f}, {3.0f, 8.5f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const b2Vec2 where = w.m_car->m_chassis->GetWorldPoint(anchors[i]);
        const b2Vec2 tire = w.m_car->m_tires[i]->m_body->GetPosition();
        EXPECT_LT((where - tire).Length(), 0.02f);
        EXPECT_NEAR(w.m_car->m_tires[i]->m_body->GetAngle(), w.m_car->m_chassis->GetAngle(), 1e-3f);
    }
}

TEST(Car, FromRestEachTireGetsItsCappedDriveImpulse)
{
    // Nothing moves yet, so the impulse is the drive alone: 950/60 capped at 9, and 400/60.
    CarWorld w;
    // No world step follows: an impulse changes the velocity at once, whereas a force would leave
    // it at zero here.
    w.m_car->Update(kControlUp);
    const float expected[] = {9.0f, 9.0f, 400.0f / 60.0f, 400.0f / 60.0f};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const b2Body* body = w.m_car->m_tires[i]->m_body;
        EXPECT_NEAR(body->GetLinearVelocity().x, 0.0f, 1e-6f);
        // Mass times velocity gives the impulse back: a rear tire leaves at 9 / 2.5 = 3.6 m/s, a
        // front one at 6.67 / 2.5 = 2.67 m/s.
        EXPECT_NEAR(kTireMass * body->GetLinearVelocity().y, expected[i], 1e-4f);
        EXPECT_TRUE(body->IsAwake());
    }
}

TEST(Car, HoldingWDrivesStraightAhead)
{
    // Pulling the tires in from the origin leaves the car at some heading; w keeps it.
    CarWorld w;
    w.Frame(0, 60);
    const b2Body* chassis = w.m_car->m_chassis;
    const float heading = chassis->GetAngle();
    const b2Vec2 start = chassis->GetPosition();
    w.Frame(kControlUp, 120);
    EXPECT_GT(w.ForwardSpeed(chassis), 30.0f);
    EXPECT_LT(std::fabs(w.LateralSpeed(chassis)), 0.01f);
    EXPECT_NEAR(chassis->GetAngle(), heading, 1e-3f);
    const b2Vec2 travel = chassis->GetPosition() - start;
    EXPECT_GT(b2Dot(travel, chassis->GetWorldVector(b2Vec2(0.0f, 1.0f))), 50.0f);
    // The cross product with the unit forward vector is the distance strayed to the side of the
    // straight line.
    EXPECT_NEAR(b2Cross(chassis->GetWorldVector(b2Vec2(0.0f, 1.0f)), travel), 0.0f, 0.1f);
}

// Mean, lowest and highest forward speed of the chassis over some frames of the given keys.
struct SpeedRange
{
    float mean = 0.0f;
    // The extremes start beyond any speed reached here, so the first sample replaces both.
    float low = 1e9f;
    float high = -1e9f;
};

// Runs the frames one at a time so that a speed is sampled after each world step. The caller has
// to let the car settle first, or the approach to the final speed would count in the mean and the
// extremes.
template <typename World> SpeedRange HoldAndMeasure(World& w, int controls, int frames)
{
    SpeedRange range;
    for (int i = 0; i < frames; ++i) {
        w.Frame(controls);
        const float speed = w.ForwardSpeed(w.m_car->m_chassis);
        range.mean += speed / frames;
        range.low = b2Min(range.low, speed);
        range.high = b2Max(range.high, speed);
    }
    return range;
}

TEST(Car, SWhileMovingForwardBrakesThenReversesToMinus40)
{
    CarWorld w;
    w.Frame(0, 60);
    w.Frame(kControlUp, 60);
    float previous = w.ForwardSpeed(w.m_car->m_chassis);
    ASSERT_GT(previous, 20.0f);

    // Braking: the speed falls every frame until the car rolls backward.
    int frames = 0;
    // The limit of 600 frames, ten seconds, keeps a car that never stops from hanging the test;
    // the assertion after the loop then fails.
    while (previous > 0.0f && frames < 600) {
        w.Frame(kControlDown);
        const float speed = w.ForwardSpeed(w.m_car->m_chassis);
        ASSERT_LT(speed, previous) << "frame " << frames;
        previous = speed;
        ++frames;
    }
    ASSERT_LT(previous, 0.0f);

    // Reversing settles at the reverse limit: the drive pushes one way or the other each
    // frame, so the speed ripples around it by about one frame's impulse.
    w.Frame(kControlDown, 300);
    const SpeedRange range = HoldAndMeasure(w, kControlDown, 120);
    EXPECT_NEAR(range.mean, -40.0f, 0.5f);
    // Below -40 by at most one backward kick, above it by at most one forward kick, each with 0.2
    // to spare: the speed must stay between about -41.7 and -37.7.
    EXPECT_GT(range.low, -40.0f - kBackwardKick - 0.2f);
    EXPECT_LT(range.high, -40.0f + kForwardKick + 0.2f);
}

TEST(Car, BothPedalsBrakeToStandstill)
{
    CarWorld w;
    w.Frame(0, 60);
    w.Frame(kControlUp, 60);
    w.Frame(kControlUp | kControlDown, 300);
    // Standstill is a ripple as well, since the drive corrects toward zero in whole impulses:
    // about -1.7 to 2.4 m/s is accepted, with a mean near zero.
    const SpeedRange range = HoldAndMeasure(w, kControlUp | kControlDown, 120);
    EXPECT_NEAR(range.mean, 0.0f, 0.5f);
    EXPECT_GT(range.low, -kBackwardKick - 0.2f);
    EXPECT_LT(range.high, kForwardKick + 0.2f);
}

TEST(Car, HoldingATurnsTheFrontTiresAtTheSteeringRateUpToTheLock)
{
    CarWorld w;
    w.Frame(0, 60);
    b2RevoluteJoint* left = w.m_car->m_frontLeftJoint;
    b2RevoluteJoint* right = w.m_car->m_frontRightJoint;
    for (int frame = 1; frame <= 7; ++frame) {
        SCOPED_TRACE(frame);
        // The new limit is counted from the angle the joint has really reached, not from the
        // previous limit, so that angle is read before the control step.
        const float before = left->GetJointAngle();
        w.m_car->Update(kControlLeft);
        // Equal lower and upper limits leave the joint no play, which makes the solver turn the
        // tire to exactly that angle.
        EXPECT_FLOAT_EQ(left->GetLowerLimit(), left->GetUpperLimit());
        EXPECT_FLOAT_EQ(right->GetLowerLimit(), left->GetLowerLimit());
        EXPECT_FLOAT_EQ(right->GetUpperLimit(), left->GetLowerLimit());
        if (frame < 7) {
            EXPECT_NEAR(left->GetLowerLimit() - before, kSteerRate, 1e-6f);
        } else {
            // Six frames make 32 degrees, and a seventh full step would give 37.3, so the last one
            // is cut to the remaining 3.
            EXPECT_NEAR(left->GetLowerLimit(), kSteerLock, 1e-6f);
        }
        // Stepped by hand instead of through Frame, because the limits are checked between the
        // control step and the world step.
        w.m_world.Step(kDt, 8, 3);
        if (frame < 7) {
            EXPECT_NEAR(left->GetJointAngle(), frame * kSteerRate, 0.01f);
        }
    }
    w.Frame(kControlLeft, 30);
    EXPECT_NEAR(left->GetLowerLimit(), kSteerLock, 1e-6f);
    EXPECT_NEAR(left->GetJointAngle(), kSteerLock, 0.01f);
    EXPECT_NEAR(right->GetJointAngle(), kSteerLock, 0.01f);
}

TEST(Car, SteeringReturnsToStraightWithBothOrNeitherKey)
{
    // Both keys together must cancel out and act just like no key.
    for (const int controls : {kControlLeft | kControlRight, 0}) {
        SCOPED_TRACE(controls);
        CarWorld w;
        w.Frame(0, 60);
        w.Frame(kControlLeft, 30);
        b2RevoluteJoint* left = w.m_car->m_frontLeftJoint;
        for (int frame = 1; frame <= 7; ++frame) {
            const float before = left->GetJointAngle();
            w.Frame(controls);
            // From the lock, six full steps of 5.33 degrees leave 3 degrees, so the seventh is
            // shorter and only its end at zero is checked.
            if (frame < 7) {
                EXPECT_NEAR(left->GetLowerLimit() - before, -kSteerRate, 1e-6f) << frame;
            }
        }
        EXPECT_NEAR(left->GetLowerLimit(), 0.0f, 1e-6f);
        EXPECT_NEAR(w.m_car->m_frontRightJoint->GetUpperLimit(), 0.0f, 1e-6f);
    }
}

TEST(Car, HoldingDSteersToTheRightLock)
{
    CarWorld w;
    w.Frame(0, 60);
    w.Frame(kControlRight, 30);
    // Joint angles grow counter-clockwise, so the right lock is the negative one.
    EXPECT_NEAR(w.m_car->m_frontLeftJoint->GetLowerLimit(), -kSteerLock, 1e-6f);
    EXPECT_NEAR(w.m_car->m_frontRightJoint->GetJointAngle(), -kSteerLock, 0.01f);
}

TEST(Car, SteeringTurnsTheCarToTheKeysSide)
{
    CarWorld w;
    w.Frame(0, 60);
    w.Frame(kControlUp, 60);
    const float heading = w.m_car->m_chassis->GetAngle();
    w.Frame(kControlUp | kControlLeft, 30);
    EXPECT_GT(w.m_car->m_chassis->GetAngle() - heading, 0.3f); // counter-clockwise: to the left
}

TEST(Car, WithNoKeyARollingCarStopsSlidingAndSlowsDown)
{
    CarWorld w;
    w.Frame(0, 60);
    const b2Vec2 velocity(8.0f, 20.0f); // 8 sideways, 20 forward
    b2Body* bodies[] = {w.m_car->m_chassis, w.m_car->m_tires[0]->m_body, w.m_car->m_tires[1]->m_body,
                        w.m_car->m_tires[2]->m_body, w.m_car->m_tires[3]->m_body};
    // All five bodies get the same velocity; if only the chassis had it, the joints would pull it
    // back against the resting tires.
    for (b2Body* body : bodies)
        body->SetLinearVelocity(velocity);
    w.Frame(0, 120);
    const b2Body* chassis = w.m_car->m_chassis;
    EXPECT_LT(std::fabs(w.LateralSpeed(chassis)), 0.05f);
    EXPECT_LT(w.ForwardSpeed(chassis), 20.0f);
    // Two seconds of rolling drag slow the car without stopping it, while the sideways slide has
    // to be gone by then.
    EXPECT_GT(w.ForwardSpeed(chassis), 0.0f);
}

struct TractionCase
{
    const char* name;
    // Each area is given as traction, then drag.
    std::vector<GroundAreaFUDR> areas;
    float traction;
    float drag;
};

TEST(CarTire, TractionAndDragFromTouchedAreas)
{
    // With areas touched, traction is the highest among them and may lie below 1, while drag is
    // the highest but at least 1. So {0.5, 0.5} gives 0.5 and 1, and with no area both are 1.
    const TractionCase cases[] = {
        {"no area", {}, 1.0f, 1.0f},
        {"water", {{1.0f, 30.0f}}, 1.0f, 30.0f},
        {"two areas", {{0.5f, 1.0f}, {0.8f, 1.0f}}, 0.8f, 1.0f},
        {"slippery and light", {{0.5f, 0.5f}}, 0.5f, 1.0f},
        {"mud and water", {{0.2f, 5.0f}, {1.0f, 30.0f}}, 1.0f, 30.0f},
    };
    for (const TractionCase& c : cases) {
        SCOPED_TRACE(c.name);
        TireWorld w;
        // A copy that can be modified, as the tire takes non-const pointers. It must not be
        // resized before the removal, which passes the same addresses again.
        std::vector<GroundAreaFUDR> areas = c.areas;
        for (GroundAreaFUDR& area : areas)
            w.m_tire->AddGroundArea(&area);
        EXPECT_FLOAT_EQ(w.m_tire->m_traction, c.traction);
        EXPECT_FLOAT_EQ(w.m_tire->m_drag, c.drag);
        // Leaving every area restores normal grip.
        for (GroundAreaFUDR& area : areas)
            w.m_tire->RemoveGroundArea(&area);
        EXPECT_FLOAT_EQ(w.m_tire->m_traction, 1.0f);
        EXPECT_FLOAT_EQ(w.m_tire->m_drag, 1.0f);
    }
}

TEST(CarTire, LeavingOneOfTwoAreasKeepsTheOther)
{
    TireWorld w;
    GroundAreaFUDR slippery(0.5f, 1.0f), grippy(0.8f, 2.0f);
    w.m_tire->AddGroundArea(&slippery);
    w.m_tire->AddGroundArea(&grippy);
    // Both values have to be worked out again from what remains: traction falls from 0.8 to 0.5
    // and drag from 2 to 1.
    w.m_tire->RemoveGroundArea(&grippy);
    EXPECT_FLOAT_EQ(w.m_tire->m_traction, 0.5f);
    EXPECT_FLOAT_EQ(w.m_tire->m_drag, 1.0f);
}

TEST(CarTire, TheSameAreaAddedTwiceIsOneEntry)
{
    TireWorld w;
    GroundAreaFUDR water(1.0f, 30.0f);
    w.m_tire->AddGroundArea(&water);
    w.m_tire->AddGroundArea(&water);
    EXPECT_EQ(w.m_tire->m_touchedAreas.size(), 1u);
    // One removal undoes both additions, so repeated additions are not counted.
    w.m_tire->RemoveGroundArea(&water);
    EXPECT_TRUE(w.m_tire->m_touchedAreas.empty());
    EXPECT_FLOAT_EQ(w.m_tire->m_drag, 1.0f);
}

TEST(CarTire, RollingDragIsAQuarterOfTheSpeedTimesTractionAndDrag)
{
    // One step of F = -0.25 * s * traction * drag on a 2.5 kg tire.
    struct Case
    {
        GroundAreaFUDR area;
        bool onArea;
    };
    // Starting at 10 m/s, the tire without an area loses 2.5 / 2.5 / 60 = 0.017 m/s. In water the
    // drag of 30 makes that 0.5. In the last case 0.5 * 2 = 1, so the loss equals the first, which
    // shows that the factors multiply.
    const Case cases[] = {{{1.0f, 30.0f}, false}, {{1.0f, 30.0f}, true}, {{0.5f, 2.0f}, true}};
    const float speed = 10.0f;
    for (const Case& c : cases) {
        TireWorld w;
        GroundAreaFUDR area = c.area;
        if (c.onArea)
            w.m_tire->AddGroundArea(&area);
        const float traction = c.onArea ? area.m_tractionFactor : 1.0f;
        const float drag = c.onArea ? b2Max(1.0f, area.m_dragFactor) : 1.0f;
        w.m_tire->m_body->SetLinearVelocity(b2Vec2(0.0f, speed));
        w.m_tire->ApplyFriction();
        // The drag is a force, so the velocity stays at 10 until this step integrates it.
        w.m_world.Step(kDt, 8, 3);
        const float expected = speed - 0.25f * speed * traction * drag / kTireMass * kDt;
        EXPECT_NEAR(w.m_tire->m_body->GetLinearVelocity().y, expected, 1e-4f);
        // The area is declared after the tire's world and is destroyed before it, so the tire has
        // to let go of it first.
        w.m_tire->RemoveGroundArea(&area);
    }
}

TEST(CarTire, SpinIsDampedByATenthTimesTraction)
{
    for (const float traction : {1.0f, 0.5f}) {
        TireWorld w;
        GroundAreaFUDR area(traction, 1.0f);
        w.m_tire->AddGroundArea(&area);
        w.m_tire->m_body->SetAngularVelocity(4.0f);
        w.m_tire->ApplyFriction();
        // Read without a world step, since the damping acts at once: 4 becomes 3.6 at full
        // traction and 3.8 at half.
        EXPECT_NEAR(w.m_tire->m_body->GetAngularVelocity(), 4.0f * (1.0f - 0.1f * traction), 1e-5f);
        w.m_tire->RemoveGroundArea(&area);
    }
}

TEST(CarTire, SidewaysGripIsCappedAndGrowsWithForwardSpeed)
{
    struct Case
    {
        float forward;
        float traction;
        float expectedImpulse; // against the 10 m/s sideways slide
    };
    // The cap is the larger of 4.5 and 9 * forward / 60, and never above 9; the two meet at 30
    // m/s. Stopping the slide would take 2.5 * 10 = 25, so each case runs into its cap.
    const Case cases[] = {
        {0.0f, 1.0f, 4.5f},        // half the limit at low speed
        {30.0f, 1.0f, 4.5f},       // 9 * 30 / 60
        {40.0f, 1.0f, 6.0f},       // 9 * 40 / 60
        {60.0f, 1.0f, 9.0f},       // the total cap
        {-20.0f, 1.0f, 4.5f},      // backward: the half limit wins
        {0.0f, 0.5f, 0.5f * 4.5f}, // traction scales the impulse
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forward);
        TireWorld w;
        GroundAreaFUDR area(c.traction, 1.0f);
        w.m_tire->AddGroundArea(&area);
        w.m_tire->m_body->SetLinearVelocity(b2Vec2(10.0f, c.forward));
        // No key is pressed, so there is no drive and the sideways grip acts alone; the forward
        // speed has to stay as it was.
        w.m_tire->ApplyDrive(0);
        const b2Vec2 v = w.m_tire->m_body->GetLinearVelocity();
        // For example, 10 - 4.5 / 2.5 = 8.2 m/s is left at low speed and 10 - 9 / 2.5 = 6.4 at 60
        // m/s.
        EXPECT_NEAR(v.x, 10.0f - c.expectedImpulse / kTireMass, 1e-4f);
        EXPECT_NEAR(v.y, c.forward, 1e-4f);
        w.m_tire->RemoveGroundArea(&area);
    }
}

TEST(CarTire, SmallSlideIsCancelledCompletely)
{
    TireWorld w;
    w.m_tire->m_body->SetLinearVelocity(b2Vec2(1.0f, 0.0f)); // needs 2.5, under the 4.5 cap
    w.m_tire->ApplyDrive(0);
    // Under the cap the impulse matches the slide exactly, so the tire must neither keep sliding
    // nor be thrown back the other way.
    EXPECT_NEAR(w.m_tire->m_body->GetLinearVelocity().x, 0.0f, 1e-6f);
}

TEST(CarTire, DestroyingTheTireFreesItsBody)
{
    TireWorld w;
    EXPECT_EQ(w.m_world.GetBodyCount(), 1);
    // Destroys the tire while its world is still alive, so the body count can show that the body
    // went with it.
    w.m_tire.reset();
    EXPECT_EQ(w.m_world.GetBodyCount(), 0);
}

} // namespace
