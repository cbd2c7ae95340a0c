// Hovercar suspension: a wheelless car floats 3 m above random terrain on a downward ray cast.
// Keys: a and d push the car left and right, w lifts it.
#include "scenes/hovercar_suspension.h"

#include "framework/key_bits.h"
#include "framework/random_source.h"

#include <cfloat>
#include <cstdlib>

namespace {

constexpr int32 kKeyLeft = 1;
constexpr int32 kKeyRight = 2;
constexpr int32 kKeyUp = 4;
constexpr KeyBit kHeldKeys[] = {{'a', kKeyLeft}, {'d', kKeyRight}, {'w', kKeyUp}};

// Heights are measured from the middle of the car's underside.
constexpr float kTargetHeight = 3.0f;
constexpr float kSpringFactor = 50.0f;   // N per metre below the target height
constexpr float kVelocityFactor = 0.25f; // s: a rising car counts as higher
constexpr float kSteerForce = 50.0f;
constexpr float kLiftForce = 100.0f;
constexpr float kMaxDriveSpeed = 10.0f;
// Marks a distance with nothing under the car within the ray.
constexpr float kOutOfRange = FLT_MAX;
constexpr float kRayLength = 4.5f;

constexpr int kBoxCount = 10;

} // namespace

dovran_HovercarSuspension::dovran_HovercarSuspension()
{
    b2BodyDef groundDef;
    b2Body* ground = m_world->CreateBody(&groundDef);

    // Bumps up to 2 m high, one metre apart; the first edge runs back from x = -60 to -61.
    b2EdgeShape edge;
    b2Vec2 previous(-60.0f, 2.0f * RandomUnit());
    for (int x = -61; x < 60; ++x) {
        const b2Vec2 next(static_cast<float>(x), 2.0f * RandomUnit());
        edge.SetTwoSided(previous, next);
        ground->CreateFixture(&edge, 0.0f);
        previous = next;
    }

    b2BodyDef carDef;
    carDef.type = b2_dynamicBody;
    carDef.fixedRotation = true;
    carDef.position.Set(0.0f, 10.0f);
    m_car = m_world->CreateBody(&carDef);
    b2PolygonShape carShape;
    carShape.SetAsBox(2.0f, 0.5f);
    b2FixtureDef carFixture;
    carFixture.shape = &carShape;
    carFixture.density = 1.0f;
    carFixture.friction = 0.8f;
    m_car->CreateFixture(&carFixture);

    // All start at one point; the solver pushes them apart and they drop onto the car.
    b2BodyDef boxDef;
    boxDef.type = b2_dynamicBody;
    boxDef.position.Set(0.0f, 15.0f);
    b2PolygonShape boxShape;
    boxShape.SetAsBox(0.5f, 0.5f);
    b2FixtureDef boxFixture;
    boxFixture.shape = &boxShape;
    boxFixture.density = 1.0f;
    boxFixture.friction = 0.8f;
    for (int i = 0; i < kBoxCount; ++i)
        m_world->CreateBody(&boxDef)->CreateFixture(&boxFixture);

    m_keyState = 0;

    // Height against its target shows the spring settle; the force shows how hard it works for it.
    m_plots.Add(
        "hover height", "m", [this] { return m_hoverHeight; }, kTargetHeight);
    m_plots.Add("spring force", "N", [this] { return m_springForce; });
    m_plots.Add(
        "vertical speed", "m/s", [this] { return m_car->GetLinearVelocity().y; }, 0.0f);
}

void dovran_HovercarSuspension::Step(Settings* settings)
{
    const b2Vec2 p1 = m_car->GetWorldPoint(b2Vec2(0.0f, -0.5f));
    const b2Vec2 p2 = m_car->GetWorldPoint(b2Vec2(0.0f, -5.0f));

    HovercarRayCastClosestCallback callback;
    m_world->RayCast(&callback, p1, p2);

    float distance = kOutOfRange;
    m_hoverHeight = kRayLength;
    m_springForce = 0.0f;
    if (callback.m_hit) {
        distance = (p1 - callback.m_point).Length();
        m_hoverHeight = distance;
        if (distance < kTargetHeight) {
            // Only the car is pushed: whatever it hovers over feels nothing.
            distance += kVelocityFactor * m_car->GetLinearVelocity().y;
            m_springForce = kSpringFactor * (kTargetHeight - distance);
            m_car->ApplyForce(b2Vec2(0.0f, m_springForce), m_car->GetWorldCenter(), true);
            m_car->ApplyForce(-m_car->GetMass() * m_world->GetGravity(), m_car->GetWorldCenter(), true);
        }
    }

    // Applied even when zero, which keeps the car awake.
    const b2Vec2 velocity = m_car->GetLinearVelocity();
    b2Vec2 force(0.0f, 0.0f);
    const int32 steering = m_keyState & (kKeyLeft | kKeyRight);
    if (steering == kKeyLeft && velocity.x > -kMaxDriveSpeed)
        force.x = -kSteerForce;
    else if (steering == kKeyRight && velocity.x < kMaxDriveSpeed)
        force.x = kSteerForce;
    if ((m_keyState & kKeyUp) && velocity.y < kMaxDriveSpeed)
        force.y = kLiftForce;
    m_car->ApplyForce(force, m_car->GetWorldCenter(), true);

    Test::Step(settings);
    Draw(p1, p2, distance);
}

void dovran_HovercarSuspension::Draw(const b2Vec2& rayStart, const b2Vec2& rayEnd, float distance)
{
    // The ray where it was cast, beneath the world so that the shapes cover it.
    DebugDraw::SetUnderlay(true);
    m_debugDraw.DrawSegment(rayStart, rayEnd, b2Color(1.0f, 1.0f, 1.0f));
    DebugDraw::SetUnderlay(false);

    DrawTextLine("Press a/d to move left/right, w to fly upwards");
    if (distance == kOutOfRange)
        DrawTextLine("Distance above ground: (out of range)");
    else
        DrawTextLine("Distance above ground: %.3f", distance);
}

void dovran_HovercarSuspension::OnKeyDown(unsigned char key)
{
    m_keyState |= BitOfKey(kHeldKeys, key);
}

void dovran_HovercarSuspension::OnKeyUp(unsigned char key)
{
    m_keyState &= ~BitOfKey(kHeldKeys, key);
}
