#include "scenes/car.h"

namespace {

constexpr float kSteerLock = 35.0f * b2_pi / 180.0f;
// 320 degrees per second over a 1/60 s frame, whatever the rate.
constexpr float kSteerStep = 320.0f * b2_pi / 180.0f / 60.0f;

struct TireMount
{
    b2Vec2 anchor;
    float driveForce;
};

// In the car's frame: x to the right, y forward, origin at the middle of the rear edge.
const TireMount kMounts[] = {
    {{-3.0f, 0.75f}, 950.0f}, // rear left
    {{3.0f, 0.75f}, 950.0f},  // rear right
    {{-3.0f, 8.5f}, 400.0f},  // front left
    {{3.0f, 8.5f}, 400.0f},   // front right
};

} // namespace

Car::Car(b2World* world)
{
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    m_chassis = world->CreateBody(&bd);
    m_chassis->SetAngularDamping(5.0f);

    const b2Vec2 outline[] = {{1.5f, 0.0f},   {3.0f, 2.5f},  {2.8f, 5.5f},  {1.0f, 10.0f},
                              {-1.0f, 10.0f}, {-2.8f, 5.5f}, {-3.0f, 2.5f}, {-1.5f, 0.0f}};
    b2PolygonShape shape;
    shape.Set(outline, 8);
    m_chassis->CreateFixture(&shape, 0.1f);

    // Limits at 0..0 hold every tire straight; steering moves the front limits.
    b2RevoluteJointDef jd;
    jd.bodyA = m_chassis;
    jd.enableLimit = true;
    jd.lowerAngle = 0.0f;
    jd.upperAngle = 0.0f;
    jd.localAnchorB.SetZero();

    b2RevoluteJoint* joints[4] = {};
    for (int i = 0; i < 4; ++i) {
        CarTire* tire = new CarTire(world);
        tire->m_forwardSpeedLimit = 300.0f;
        tire->m_reverseSpeedLimit = -40.0f;
        tire->m_lateralImpulseLimit = 9.0f;
        tire->m_driveForce = kMounts[i].driveForce;
        jd.bodyB = tire->m_body;
        jd.localAnchorA = kMounts[i].anchor;
        joints[i] = static_cast<b2RevoluteJoint*>(world->CreateJoint(&jd));
        m_tires.push_back(tire);
    }
    m_frontLeftJoint = joints[2];
    m_frontRightJoint = joints[3];
}

Car::~Car()
{
    for (CarTire* tire : m_tires)
        delete tire;
    m_tires.clear();
}

void Car::Update(int controlState)
{
    for (CarTire* tire : m_tires)
        tire->ApplyFriction();
    for (CarTire* tire : m_tires)
        tire->ApplyDrive(controlState);
    Steer(controlState);
}

void Car::Steer(int controlState)
{
    const int steering = controlState & (kControlLeft | kControlRight);
    float desiredAngle = 0.0f;
    if (steering == kControlLeft)
        desiredAngle = kSteerLock;
    else if (steering == kControlRight)
        desiredAngle = -kSteerLock;

    // Only the left joint is read; both are locked to the same new angle.
    const float angle = m_frontLeftJoint->GetJointAngle();
    const float step = b2Clamp(desiredAngle - angle, -kSteerStep, kSteerStep);
    const float newAngle = angle + step;
    m_frontLeftJoint->SetLimits(newAngle, newAngle);
    m_frontRightJoint->SetLimits(newAngle, newAngle);
}
