// One-way walls demo: a small platform level of one-way planks, a door, a bridge and moving platforms.
// Keys: a and d steer the player, w jumps.
#include "scenes/one_way_walls_demo.h"

#include <climits>
#include <cmath>

#include "engine/user_data.h"
#include "framework/jump_speed.h"
#include "framework/key_bits.h"
#include "framework/path_follower.h"
#include "framework/room.h"

namespace {

// Fixture tags: 1 to 99 is a one-way plank's size divisor, this one marks the player's foot.
constexpr intptr_t kFootTag = 100;
constexpr intptr_t kMaxPlankTag = 99;

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kThreeHalvesPi = 4.712389f;
constexpr float kRampAngle = 0.4363323f; // 25 degrees

constexpr uint32 kKeyLeft = 1;
constexpr uint32 kKeyRight = 2;
constexpr uint32 kKeyJump = 4;
constexpr KeyBit kHeldKeys[] = {{'a', kKeyLeft}, {'d', kKeyRight}, {'w', kKeyJump}};

constexpr float kMaxRunSpeed = 5.0f;
constexpr float kRunSpeedStep = 0.5f;
constexpr float kAirControl = 0.1f;
constexpr float kJumpHeight = 6.0f;
constexpr int32 kJumpTimeout = 15;

// The flipping platform rests, turns half a revolution, and rests again each cycle.
constexpr int32 kRotateCycle = 180;
constexpr int32 kRotateStart = 69;
constexpr float kRotateSnap = 0.034906585f; // 2 degrees
constexpr float kDegToRad = 0.017453292f;

bool IsPlank(const b2Fixture* fixture)
{
    const intptr_t tag = FixtureTag(fixture);
    return tag != 0 && tag <= kMaxPlankTag;
}

} // namespace

dovran_OneWayWalls_demo::dovran_OneWayWalls_demo()
{
    // Built in this order, which fixes the bodies' order in the world and so its steps.
    b2Body* room = MakeRoom();
    MakeFixedPlanks();
    MakeSlider(room);
    m_movingPlatform1 = MakeOneWayWall(b2_kinematicBody, 15.0f, 15.0f, 0.0f, 1);
    m_movingPlatform2 = MakeOneWayWall(b2_kinematicBody, 15.0f, 20.0f, 0.0f, 1);
    m_rotatingPlatform = MakeOneWayWall(b2_kinematicBody, 7.5f, 5.0f, 0.0f, 1);
    m_rotateTimer = 0;
    m_rotateCount = 0;
    MakeDoor(room);
    MakeBridge(room);
    MakePlayer();
    m_numFootContacts = 0;
    m_keyState = 0;
    m_jumpTimeout = 0;

    // A jump needs a foot contact, which a plank passed from below never gives, and leaves at jumpSpeed.
    const float jumpSpeed = JumpSpeedForHeight(kJumpHeight);
    m_plots.Add(
        "foot contacts", "", [this] { return static_cast<float>(m_numFootContacts); }, 1.0f);
    m_plots.Add(
        "vertical speed", "m/s", [this] { return m_playerBody->GetLinearVelocity().y; }, jumpSpeed);
    m_plots.Add("contacts let through", "",
                [this] { return static_cast<float>(m_disabledContacts.Count()); });
}

// The room: the inside spans x -19 to 19 and y 0 to 39.
b2Body* dovran_OneWayWalls_demo::MakeRoom()
{
    b2BodyDef roomDef;
    b2Body* room = m_world->CreateBody(&roomDef);
    b2FixtureDef wall;
    wall.friction = 0.8f;
    AddRoomWalls(room, 20.0f, -1.0f, true, wall);
    return room;
}

// The planks that never move.
void dovran_OneWayWalls_demo::MakeFixedPlanks()
{
    MakeOneWayWall(b2_staticBody, 15.0f, 12.55f, 0.0f, 1);
    MakeOneWayWall(b2_staticBody, -15.0f, 2.5f, kThreeHalvesPi, 1);
    MakeOneWayWall(b2_staticBody, -15.0f, 7.5f, kHalfPi, 1);
    MakeOneWayWall(b2_staticBody, -5.0f, 7.5f, kHalfPi, 1);
    MakeOneWayWall(b2_staticBody, 10.0f, 7.5f, kHalfPi, 1);
    MakeOneWayWall(b2_staticBody, -10.0f, 2.5f, kHalfPi, 1);
    MakeOneWayWall(b2_staticBody, 15.0f, 2.5f, -kRampAngle, 1);
    MakeOneWayWall(b2_staticBody, 15.0f, 7.5f, kRampAngle, 1);
    MakeOneWayWall(b2_staticBody, 1.0f, 2.5f, kHalfPi, 1);
    MakeOneWayWall(b2_staticBody, -12.5f, 5.0f, 0.0f, 1);
    MakeOneWayWall(b2_staticBody, -7.5f, 5.0f, kPi, 1);
    MakeOneWayWall(b2_staticBody, -2.5f, 5.0f, 0.0f, 1);
    MakeOneWayWall(b2_staticBody, 2.5f, 5.0f, 0.0f, 1);
    for (int i = 0; i < 5; ++i)
        MakeOneWayWall(b2_staticBody, -12.5f + 5.0f * i, 10.0f, kPi, 1);
    MakeOneWayWall(b2_staticBody, 6.5f, 27.0f, 0.0f, 1);
    MakeOneWayWall(b2_staticBody, -16.5f, 27.0f, 0.0f, 1);
}

// The sliding platform with a small upright stopper welded to each end.
void dovran_OneWayWalls_demo::MakeSlider(b2Body* room)
{
    b2Body* slider = MakeOneWayWall(b2_dynamicBody, 1.49f, 27.0f, 0.0f, 1);
    b2Body* stopperRight = MakeOneWayWall(b2_dynamicBody, 3.865f, 28.125f, kHalfPi, 4);
    b2Body* stopperLeft = MakeOneWayWall(b2_dynamicBody, -0.885f, 28.125f, kThreeHalvesPi, 4);
    b2WeldJointDef weld;
    weld.Initialize(slider, stopperRight, stopperRight->GetPosition());
    m_world->CreateJoint(&weld);
    weld.Initialize(slider, stopperLeft, stopperLeft->GetPosition());
    m_world->CreateJoint(&weld);

    b2PrismaticJointDef slide;
    slide.bodyA = room;
    slide.bodyB = slider;
    slide.localAnchorA.Set(1.49f, 27.0f);
    slide.localAnchorB.Set(0.0f, 0.0f);
    slide.localAxisA.Set(-1.0f, 0.0f);
    slide.referenceAngle = 0.0f;
    slide.enableLimit = true;
    slide.lowerTranslation = 0.0f;
    slide.upperTranslation = 12.98f;
    slide.collideConnected = true;
    m_world->CreateJoint(&slide);
}

// The door hangs from its top end.
void dovran_OneWayWalls_demo::MakeDoor(b2Body* room)
{
    b2Body* door = MakeOneWayWall(b2_dynamicBody, -5.0f, 2.5f, kHalfPi, 1);
    b2RevoluteJointDef hinge;
    hinge.bodyA = room;
    hinge.bodyB = door;
    hinge.localAnchorA.Set(-5.0f, 5.0f);
    hinge.localAnchorB.Set(2.5f, 0.0f);
    m_world->CreateJoint(&hinge);
}

// The bridge: ten small planks, the left end anchored a little below their height.
void dovran_OneWayWalls_demo::MakeBridge(b2Body* room)
{
    b2Body* previous = nullptr;
    for (int i = 0; i < 10; ++i) {
        b2Body* plank = MakeOneWayWall(b2_dynamicBody, 9.5f + i, 27.5f, 0.0f, 5);
        b2RevoluteJointDef link;
        link.bodyA = previous ? previous : room;
        link.bodyB = plank;
        link.localAnchorA = previous ? b2Vec2(0.5f, 0.0f) : b2Vec2(9.0f, 27.375f);
        link.localAnchorB.Set(-0.5f, 0.0f);
        m_world->CreateJoint(&link);
        previous = plank;
    }
    b2RevoluteJointDef end;
    end.bodyA = room;
    end.bodyB = previous;
    end.localAnchorA.Set(19.0f, 27.5f);
    end.localAnchorB.Set(0.5f, 0.0f);
    m_world->CreateJoint(&end);
}

// The player: a box standing on a circular foot, neither of them turning.
void dovran_OneWayWalls_demo::MakePlayer()
{
    b2BodyDef playerDef;
    playerDef.type = b2_dynamicBody;
    playerDef.fixedRotation = true;
    playerDef.position.Set(-17.5f, 1.25f);
    m_playerBody = m_world->CreateBody(&playerDef);
    b2PolygonShape body;
    body.SetAsBox(0.5f, 0.75f);
    m_playerBody->CreateFixture(&body, 1.0f);

    playerDef.position.Set(-17.5f, 0.5f);
    m_footBody = m_world->CreateBody(&playerDef);
    b2CircleShape foot;
    foot.m_radius = 0.5f;
    SetFixtureTag(m_footBody->CreateFixture(&foot, 1.0f), kFootTag);

    b2RevoluteJointDef ankle;
    ankle.bodyA = m_playerBody;
    ankle.bodyB = m_footBody;
    ankle.localAnchorA.Set(0.0f, -0.75f);
    ankle.localAnchorB.Set(0.0f, 0.0f);
    m_world->CreateJoint(&ankle);
}

b2Body* dovran_OneWayWalls_demo::MakeOneWayWall(b2BodyType type, float x, float y, float angle, int divisor)
{
    // 5 m by 1 m at divisor 1, its under side coming to a shallow point in the middle.
    const float scale = 1.0f / divisor;
    const b2Vec2 vertices[] = {{0.0f, -0.75f * scale},
                               {2.5f * scale, -0.5f * scale},
                               {2.5f * scale, 0.5f * scale},
                               {-2.5f * scale, 0.5f * scale},
                               {-2.5f * scale, -0.5f * scale}};
    b2PolygonShape shape;
    shape.Set(vertices, 5);

    b2FixtureDef fd;
    fd.shape = &shape;
    fd.friction = 0.8f;
    fd.restitution = 0.0f;
    fd.density = 1.0f;

    b2BodyDef bd;
    bd.type = type;
    bd.position.Set(x, y);
    bd.angle = angle;
    b2Body* plank = m_world->CreateBody(&bd);
    SetFixtureTag(plank->CreateFixture(&fd), divisor);
    return plank;
}

void dovran_OneWayWalls_demo::BeginContact(b2Contact* contact)
{
    const b2Fixture* fixtureA = contact->GetFixtureA();
    const b2Fixture* fixtureB = contact->GetFixtureB();
    const bool plankA = IsPlank(fixtureA);
    const bool plankB = IsPlank(fixtureB);

    // Planks never hold each other up.
    if (plankA && plankB) {
        m_disabledContacts.Disable(contact);
        return;
    }
    if (plankA || plankB) {
        const b2Fixture* plank = plankA ? fixtureA : fixtureB;
        // Solid for a slow body only near the top surface, whatever the plank's size.
        const float threshold = 0.5f / FixtureTag(plank) - 0.05f;
        if (!IsOneWayContactSolid(contact, plank, threshold)) {
            m_disabledContacts.Disable(contact);
            return;
        }
    }
    CountFootContacts(contact, +1);
}

void dovran_OneWayWalls_demo::EndContact(b2Contact* contact)
{
    // Only contacts that were left solid were counted.
    if (!m_disabledContacts.IsDisabled(contact))
        CountFootContacts(contact, -1);
    m_disabledContacts.Forget(contact);
}

void dovran_OneWayWalls_demo::PreSolve(b2Contact* contact, const b2Manifold* oldManifold)
{
    m_disabledContacts.Reapply(contact);
    Test::PreSolve(contact, oldManifold);
}

void dovran_OneWayWalls_demo::CountFootContacts(b2Contact* contact, int32 delta)
{
    if (FixtureTag(contact->GetFixtureA()) == kFootTag)
        m_numFootContacts += delta;
    if (FixtureTag(contact->GetFixtureB()) == kFootTag)
        m_numFootContacts += delta;
}

float dovran_OneWayWalls_demo::JumpSpeedForHeight(float height) const
{
    return StepSpeedForHeight(height, m_world->GetGravity().y) * 60.0f;
}

void dovran_OneWayWalls_demo::Step(Settings* settings)
{
    // The platforms arrive on their targets at the end of a 60 Hz step, whatever the rate.
    const float t = m_stepCount * 0.025f;
    const b2Vec2 target1(15.0f + 2.0f * sinf(t), 15.0f + 2.55f * cosf(t));
    const b2Vec2 target2(15.0f, 20.0f - 2.55f * cosf(t));
    FollowPath(m_movingPlatform1, target1);
    FollowPath(m_movingPlatform2, target2);

    if (!settings->pause) {
        --m_rotateTimer;
        if (m_rotateTimer < 0) {
            m_rotatingPlatform->SetAngularVelocity(0.0f);
            m_rotateTimer = kRotateCycle;
            ++m_rotateCount;
        } else if (m_rotateTimer <= kRotateStart) {
            // Snap onto the multiple of pi so rounding never accumulates over the cycles.
            const float target = m_rotateCount * 180 * kDegToRad;
            if (target - m_rotatingPlatform->GetAngle() < kRotateSnap) {
                m_rotatingPlatform->SetTransform(m_rotatingPlatform->GetPosition(), target);
                m_rotatingPlatform->SetAngularVelocity(0.0f);
            } else {
                m_rotatingPlatform->SetAngularVelocity(kPi);
            }
        }
    }

    // Steering commands a speed change; without footing it is much weaker.
    const b2Vec2 velocity = m_playerBody->GetLinearVelocity();
    float desired = 0.0f;
    switch (m_keyState & (kKeyLeft | kKeyRight)) {
    case kKeyLeft:
        desired = b2Max(velocity.x - kRunSpeedStep, -kMaxRunSpeed);
        break;
    case kKeyRight:
        desired = b2Min(velocity.x + kRunSpeedStep, kMaxRunSpeed);
        break;
    default:
        break;
    }
    float impulse = m_playerBody->GetMass() * (desired - velocity.x);
    if (m_numFootContacts < 1)
        impulse *= kAirControl;
    m_playerBody->ApplyLinearImpulse(b2Vec2(impulse, 0.0f), m_playerBody->GetWorldCenter(), true);

    // Counts down on every call, paused or not; held at its floor rather than overflowing.
    if (m_jumpTimeout > INT32_MIN)
        --m_jumpTimeout;
    if (m_jumpTimeout < 0 && m_numFootContacts > 0 && (m_keyState & kKeyJump)) {
        m_jumpTimeout = kJumpTimeout;
        const b2Vec2 jump(velocity.x, JumpSpeedForHeight(kJumpHeight));
        m_playerBody->SetLinearVelocity(jump);
        m_footBody->SetLinearVelocity(jump);
    }

    Test::Step(settings);
    Draw();
}

void dovran_OneWayWalls_demo::Draw()
{
    DrawTextLine("Press a/w/d to control player body");
}

void dovran_OneWayWalls_demo::OnKeyDown(unsigned char key)
{
    m_keyState |= BitOfKey(kHeldKeys, key);
}

void dovran_OneWayWalls_demo::OnKeyUp(unsigned char key)
{
    m_keyState &= ~BitOfKey(kHeldKeys, key);
}
