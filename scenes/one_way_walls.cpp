// One-way walls: six planks, solid from above and passable from below, in a room with a box.
// Drag bodies with the mouse; no keys of its own.
#include "scenes/one_way_walls.h"

#include <cmath>

#include "engine/user_data.h"
#include "framework/path_follower.h"
#include "framework/room.h"

namespace {

// Any non-zero tag marks a one-way plank.
constexpr intptr_t kPlankTag = 1;
// A slow body counts as standing on a plank above this height in the plank's frame.
constexpr float kStandHeight = 0.45f;

b2PolygonShape PlankShape()
{
    // 5 m by 1 m, its under side coming to a shallow point in the middle.
    const b2Vec2 vertices[] = {{0.0f, -0.75f}, {2.5f, -0.5f}, {2.5f, 0.5f}, {-2.5f, 0.5f}, {-2.5f, -0.5f}};
    b2PolygonShape shape;
    shape.Set(vertices, 5);
    return shape;
}

b2Body* MakePlank(b2World* world, b2BodyType type, const b2Vec2& position, float density)
{
    b2BodyDef bd;
    bd.type = type;
    bd.position = position;
    b2Body* body = world->CreateBody(&bd);
    const b2PolygonShape shape = PlankShape();
    SetFixtureTag(body->CreateFixture(&shape, density), kPlankTag);
    return body;
}

// The plank of a contact: fixture A when both are planks.
const b2Fixture* PlankOf(b2Contact* contact)
{
    if (FixtureTag(contact->GetFixtureA()) != 0)
        return contact->GetFixtureA();
    if (FixtureTag(contact->GetFixtureB()) != 0)
        return contact->GetFixtureB();
    return nullptr;
}

} // namespace

dovran_OneWayWalls::dovran_OneWayWalls()
{
    // The room: floor and two side walls, no ceiling.
    b2BodyDef bd;
    b2Body* room = m_world->CreateBody(&bd);
    AddRoomWalls(room, 20.0f, 0.0f, false, b2FixtureDef());

    MakePlank(m_world, b2_staticBody, b2Vec2(0.0f, 7.55f), 0.0f);
    MakePlank(m_world, b2_staticBody, b2Vec2(-10.0f, 7.5f), 0.0f);
    m_movingWall1 = MakePlank(m_world, b2_kinematicBody, b2Vec2(0.0f, 10.0f), 0.0f);
    m_movingWall2 = MakePlank(m_world, b2_kinematicBody, b2Vec2(0.0f, 15.0f), 0.0f);

    // Hinged about the point 0.25 m in from its right end.
    b2Body* hinged = MakePlank(m_world, b2_dynamicBody, b2Vec2(10.0f, 15.0f), 1.0f);
    b2RevoluteJointDef hinge;
    hinge.bodyA = room;
    hinge.bodyB = hinged;
    hinge.localAnchorA.Set(12.25f, 15.0f);
    hinge.localAnchorB.Set(2.25f, 0.0f);
    m_world->CreateJoint(&hinge);

    // Upside down: bodies pass through it downwards and are stopped coming up.
    b2Body* flipped = MakePlank(m_world, b2_dynamicBody, b2Vec2(-10.0f, 15.0f), 1.0f);
    flipped->SetTransform(flipped->GetPosition(), 3.1415927f);

    b2BodyDef boxDef;
    boxDef.type = b2_dynamicBody;
    boxDef.position.Set(0.0f, 8.6f);
    m_box = m_world->CreateBody(&boxDef);
    b2PolygonShape square;
    square.SetAsBox(0.5f, 0.5f);
    m_box->CreateFixture(&square, 1.0f);

    // Contacts let through are the one-way decision itself; the box's fall shows it landing on top.
    m_plots.Add("contacts let through", "",
                [this] { return static_cast<float>(m_disabledContacts.Count()); });
    m_plots.Add("box height", "m", [this] { return m_box->GetPosition().y; });
}

void dovran_OneWayWalls::BeginContact(b2Contact* contact)
{
    const b2Fixture* plank = PlankOf(contact);
    if (plank && !IsOneWayContactSolid(contact, plank, kStandHeight))
        m_disabledContacts.Disable(contact);
}

void dovran_OneWayWalls::EndContact(b2Contact* contact)
{
    m_disabledContacts.Forget(contact);
}

void dovran_OneWayWalls::PreSolve(b2Contact* contact, const b2Manifold* oldManifold)
{
    m_disabledContacts.Reapply(contact);
    Test::PreSolve(contact, oldManifold);
}

void dovran_OneWayWalls::Step(Settings* settings)
{
    // The planks arrive on their targets at the end of a 60 Hz step, whatever the rate.
    const float t = m_stepCount * 0.025f;
    const b2Vec2 target1(2.0f * sinf(t), 10.0f + 2.55f * cosf(t));
    const b2Vec2 target2(0.0f, 15.0f - 2.55f * cosf(t));
    FollowPath(m_movingWall1, target1);
    FollowPath(m_movingWall2, target2);

    Test::Step(settings);
}
