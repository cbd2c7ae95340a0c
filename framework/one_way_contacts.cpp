/*
 * Decides whether a plank holds a body by comparing the two bodies' speeds at the contact points,
 * and keeps a list of contacts that must stay disabled. Disable puts a contact on the list,
 * Reapply switches a listed one off again, and Forget takes it off and enables it.
 */
#include "framework/one_way_contacts.h"

#include <algorithm>

bool IsOneWayContactSolid(b2Contact* contact, const b2Fixture* plank, float heightThreshold)
{
    const b2Fixture* other =
        contact->GetFixtureA() == plank ? contact->GetFixtureB() : contact->GetFixtureA();
    const b2Body* wall = plank->GetBody();
    const b2Body* body = other->GetBody();

    const int32 pointCount = contact->GetManifold()->pointCount;
    b2WorldManifold worldManifold;
    contact->GetWorldManifold(&worldManifold);

    for (int32 i = 0; i < pointCount; ++i) {
        const b2Vec2 p = worldManifold.points[i];
        const b2Vec2 relative =
            body->GetLinearVelocityFromWorldPoint(p) - wall->GetLinearVelocityFromWorldPoint(p);
        // Speed along the plank's up axis, which turns with the plank.
        const float up = wall->GetLocalVector(relative).y;
        // One point is enough. At -3 m/s the body is held wherever the point lies; at 0.5 it is
        // held only if the point is above heightThreshold; at 2 it passes.
        if (up < -1.0f)
            return true; // coming down onto the plank
        if (up < 1.0f && wall->GetLocalPoint(p).y > heightThreshold)
            return true; // moving slowly at the level of the top surface
    }
    return false;
}

void OneWayContactMemory::Disable(b2Contact* contact)
{
    contact->SetEnabled(false);
    if (!IsDisabled(contact))
        m_disabled.push_back(contact);
}

bool OneWayContactMemory::IsDisabled(const b2Contact* contact) const
{
    return std::find(m_disabled.begin(), m_disabled.end(), contact) != m_disabled.end();
}

void OneWayContactMemory::Reapply(b2Contact* contact) const
{
    if (IsDisabled(contact))
        contact->SetEnabled(false);
}

void OneWayContactMemory::Forget(b2Contact* contact)
{
    auto it = std::find(m_disabled.begin(), m_disabled.end(), contact);
    // Disable lists a contact once at most, so one removal is enough, and as order does not matter
    // the last entry fills the gap.
    if (it != m_disabled.end()) {
        *it = m_disabled.back();
        m_disabled.pop_back();
    }
    contact->SetEnabled(true);
}
