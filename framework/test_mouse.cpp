// The interaction every scene gets: picking and dragging with a mouse joint, and bombs.
#include "engine/mouse_joint.h"
#include "framework/finite_values.h"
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

// Pointer positions past what the engine can use stop at the last usable one.
void Test::OnMouseDown(const b2Vec2& pointer)
{
    m_mouseWorld = FiniteOr(pointer, m_mouseWorld);
    if (m_mouseJoint != nullptr)
        return; // one drag at a time

    const b2Vec2 p = m_mouseWorld;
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

void Test::OnShiftMouseDown(const b2Vec2& pointer)
{
    m_mouseWorld = FiniteOr(pointer, m_mouseWorld);
    if (m_mouseJoint != nullptr)
        return;
    BeginBombSpawn(m_mouseWorld);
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

void Test::OnMouseMove(const b2Vec2& pointer)
{
    m_mouseWorld = FiniteOr(pointer, m_mouseWorld);
    if (m_mouseJoint)
        m_mouseJoint->SetTarget(m_mouseWorld);
}

void Test::BeginBombSpawn(const b2Vec2& p)
{
    m_bombSpawnPoint = FiniteOr(p, m_mouseWorld);
    m_bombSpawning = true;
}

void Test::FinishBombSpawn(const b2Vec2& p)
{
    if (!m_bombSpawning)
        return;
    // The bomb flies from the spawn point away from the release point, faster the longer the drag.
    const b2Vec2 release = FiniteOr(p, m_mouseWorld);
    LaunchBomb(m_bombSpawnPoint, FiniteScaled(kSlingshotFactor, m_bombSpawnPoint - release));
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
    // Nowhere usable to put it: no bomb, and the last one stays.
    if (!IsUsable(position))
        return;
    if (m_bomb) {
        m_world->DestroyBody(m_bomb);
        m_bomb = nullptr;
    }

    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position = position;
    bd.bullet = true;
    m_bomb = m_world->CreateBody(&bd);
    m_bomb->SetLinearVelocity(FiniteScaled(1.0f, velocity));

    b2CircleShape circle;
    circle.m_radius = 0.3f;

    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = 20.0f;
    fd.restitution = 0.0f;
    fd.friction = 0.2f;
    m_bomb->CreateFixture(&fd);
}
