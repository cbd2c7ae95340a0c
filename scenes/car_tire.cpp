/*
 * Moves one tire body by forces and impulses worked out from its current velocity. Adding or
 * removing a ground area recomputes the cached m_traction and m_drag, which ApplyFriction and
 * ApplyDrive then read without looking at the areas. Car::Update calls the two in that order,
 * before the world steps.
 */
#include "scenes/car_tire.h"

#include "engine/user_data.h"
#include "scenes/car_controls.h"

namespace {

// The model assumes 60 frames per second whatever rate the world runs at.
constexpr float kFrameRate = 60.0f;
constexpr float kSpinDamping = 0.1f;
constexpr float kRollingDrag = 0.25f;

// Shortens v without turning it; a zero vector never reaches the division while the limit is 0 or
// more.
b2Vec2 CappedTo(b2Vec2 v, float limit)
{
    const float length = v.Length();
    if (length > limit)
        v *= limit / length;
    return v;
}

} // namespace

CarTire::CarTire(b2World* world)
{
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    m_body = world->CreateBody(&bd);

    b2PolygonShape box;
    box.SetAsBox(0.5f, 1.25f);
    b2Fixture* fixture = m_body->CreateFixture(&box, 1.0f);
    SetFixtureData(fixture, static_cast<FixtureUserDataR*>(new CarTireFUDR));
    SetBodyData(m_body, this);
}

CarTire::~CarTire()
{
    // Destroying the body ends its contacts first, which may still call RemoveGroundArea.
    m_body->GetWorld()->DestroyBody(m_body);
    m_touchedAreas.clear();
}

void CarTire::UpdateTraction()
{
    if (m_touchedAreas.empty()) {
        // Without this case the maximum below would stay at 0 and leave a tire on plain ground
        // with no grip.
        m_traction = 1.0f;
        m_drag = 1.0f;
        return;
    }
    // The grippiest area decides traction; the draggiest decides drag, never below normal.
    m_traction = 0.0f;
    m_drag = 1.0f;
    for (const GroundAreaFUDR* area : m_touchedAreas) {
        m_traction = b2Max(m_traction, area->m_tractionFactor);
        m_drag = b2Max(m_drag, area->m_dragFactor);
    }
}

void CarTire::AddGroundArea(GroundAreaFUDR* area)
{
    m_touchedAreas.insert(area);
    UpdateTraction();
}

void CarTire::RemoveGroundArea(GroundAreaFUDR* area)
{
    m_touchedAreas.erase(area);
    UpdateTraction();
}

void CarTire::ApplyFriction()
{
    // At traction 1 this takes a tenth off the spin per call: 2 rad/s becomes 1.8.
    const float spinImpulse =
        m_traction * kSpinDamping * m_body->GetInertia() * -m_body->GetAngularVelocity();
    m_body->ApplyAngularImpulse(spinImpulse, true);

    const b2Vec2 forward = m_body->GetWorldVector(b2Vec2(0.0f, 1.0f));
    b2Vec2 direction = b2Dot(forward, m_body->GetLinearVelocity()) * forward;
    const float speed = direction.Normalize(); // 0 below epsilon, and then no force
    m_body->ApplyForce(m_traction * m_drag * (-kRollingDrag * speed) * direction, m_body->GetWorldCenter(),
                       true);
}

void CarTire::ApplyDrive(int controlState)
{
    const int pedals = controlState & (kControlUp | kControlDown);
    float targetSpeed = 0.0f;
    if (pedals == kControlUp)
        targetSpeed = m_forwardSpeedLimit;
    else if (pedals == kControlDown)
        targetSpeed = m_reverseSpeedLimit;

    const b2Vec2 forward = m_body->GetWorldVector(b2Vec2(0.0f, 1.0f));
    const b2Vec2 velocity = m_body->GetLinearVelocity();
    const float currentSpeed = b2Dot(forward, velocity);

    // Both pedals together brake toward standstill.
    float force = 0.0f;
    if (pedals != 0) {
        if (targetSpeed > currentSpeed)
            force = m_driveForce;
        else if (targetSpeed < currentSpeed)
            force = -0.5f * m_driveForce;
    }
    // A drive force of 950 asks for 950 / 60 = 15.8 and is cut to a limit of 9; 400 gives 6.7 and
    // passes whole.
    const b2Vec2 drive = CappedTo((force / kFrameRate) * forward, m_lateralImpulseLimit);

    // Grip grows with forward speed so a fast tire can hold a tighter line.
    const b2Vec2 right = m_body->GetWorldVector(b2Vec2(1.0f, 0.0f));
    const b2Vec2 lateralVelocity = b2Dot(right, velocity) * right;
    // With a limit of 9 the cap is 4.5 up to speed 30, in reverse too, and reaches 9 at 60.
    const float gripCap =
        b2Max(0.5f * m_lateralImpulseLimit, m_lateralImpulseLimit * currentSpeed / kFrameRate);
    m_lateralImpulse = (m_body->GetMass() * lateralVelocity).Length();
    const b2Vec2 grip = CappedTo(m_body->GetMass() * -lateralVelocity, gripCap);

    // Drive and grip share one limit: 9 forward with 4.5 sideways is 10.06 long, so both shrink by
    // a factor of 0.89. Traction is applied after the cap, so it scales the largest reachable
    // impulse too.
    const b2Vec2 total = CappedTo(drive + grip, m_lateralImpulseLimit);
    m_body->ApplyLinearImpulse(m_traction * total, m_body->GetWorldCenter(), true);
}
