// The interaction every scene gets: picking and dragging with a mouse joint, and bombs.
#include "engine/mouse_joint.h"
#include "framework/query_callback.h"
#include "framework/random_source.h"
#include "framework/test.h"

namespace {

constexpr float kPickHalfSize = 0.001f;
constexpr float kMouseForcePerKg = 1000.0f;
constexpr float kMouseFrequencyHz = 5.0f;
constexpr float kMouseDampingRatio = 0.7f;
constexpr float kSlingshotFactor = 30.0f;

} // namespace

void Test::OnMouseDown(const b2Vec2& p)
{
    m_mouseWorld = p;
    if (m_mouseJoint != nullptr)
        return; // one drag at a time

    b2AABB aabb;
    const b2Vec2 d(kPickHalfSize, kPickHalfSize);
    aabb.lowerBound = p - d;
    aabb.upperBound = p + d;
    QueryCallback callback(p);
    m_world->QueryAABB(&callback, aabb);
    if (callback.m_fixture == nullptr)
        return;

    b2Body* body = callback.m_fixture->GetBody();
    b2MouseJointDef md;
    md.bodyA = m_groundBody;
    md.bodyB = body;
    md.target = p;
    md.maxForce = kMouseForcePerKg * body->GetMass();
    SetMouseJointSoftness(md, kMouseFrequencyHz, kMouseDampingRatio);
    m_mouseJoint = static_cast<b2MouseJoint*>(m_world->CreateJoint(&md));
    body->SetAwake(true);
}

void Test::OnShiftMouseDown(const b2Vec2& p)
{
    m_mouseWorld = p;
    if (m_mouseJoint != nullptr)
        return;
    BeginBombSpawn(p);
}

void Test::OnMouseUp(const b2Vec2& p)
{
    if (m_mouseJoint) {
        m_world->DestroyJoint(m_mouseJoint);
        m_mouseJoint = nullptr;
    }
    if (m_bombSpawning)
        FinishBombSpawn(p);
}

void Test::OnMouseMove(const b2Vec2& p)
{
    m_mouseWorld = p;
    if (m_mouseJoint)
        m_mouseJoint->SetTarget(p);
}

void Test::BeginBombSpawn(const b2Vec2& p)
{
    m_bombSpawnPoint = p;
    m_bombSpawning = true;
}

void Test::FinishBombSpawn(const b2Vec2& p)
{
    if (!m_bombSpawning)
        return;
    // The bomb flies from the spawn point away from the release point, faster the longer the drag.
    const b2Vec2 velocity = kSlingshotFactor * (m_bombSpawnPoint - p);
    LaunchBomb(m_bombSpawnPoint, velocity);
    m_bombSpawning = false;
}

void Test::LaunchBomb()
{
    // The program's seeded source: the sequence of bombs is the same in every run and in replays.
    const float r = RandomUnit();
    const b2Vec2 position(30.0f * r - 15.0f, 30.0f);
    const b2Vec2 velocity = -5.0f * position;
    LaunchBomb(position, velocity);
}

void Test::LaunchBomb(const b2Vec2& position, const b2Vec2& velocity)
{
    if (m_bomb) {
        m_world->DestroyBody(m_bomb);
        m_bomb = nullptr;
    }

    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position = position;
    bd.bullet = true;
    m_bomb = m_world->CreateBody(&bd);
    m_bomb->SetLinearVelocity(velocity);

    b2CircleShape circle;
    circle.m_radius = 0.3f;

    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = 20.0f;
    fd.restitution = 0.0f;
    fd.friction = 0.2f;
    m_bomb->CreateFixture(&fd);
}
