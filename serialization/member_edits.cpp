/*
 * Changes mass, density, friction and restitution on live Box2D objects, and brings up to date the
 * values the engine derived from them earlier.
 */
#include "serialization/member_edits.h"

#include <cmath>

namespace {

// A Box2D contact stores its mixed friction and restitution when it is created, so existing
// contacts would keep the old mix.
void RemixContacts(b2Fixture* fixture)
{
    for (b2ContactEdge* edge = fixture->GetBody()->GetContactList(); edge; edge = edge->next) {
        b2Contact* contact = edge->contact;
        if (contact->GetFixtureA() == fixture || contact->GetFixtureB() == fixture) {
            contact->ResetFriction();
            contact->ResetRestitution();
        }
    }
}

} // namespace

void SetBodyMass(b2Body* body, float newMass)
{
    b2MassData mass;
    body->GetMassData(&mass);
    const float centreSquared = b2Dot(mass.center, mass.center);
    // Box2D gives the inertia about the body's origin, and only the part about the centre scales
    // with mass. Mass 2, centre (1, 0) and inertia 5 leave 3; at mass 4 that becomes 6, plus 4
    // again.
    const float centralInertia = mass.I - mass.mass * centreSquared;
    const float scaled = mass.mass > 0.0f ? centralInertia * (newMass / mass.mass) : 0.0f;
    // The engine aborts on an inertia about the centre that is not positive.
    mass.I = scaled > 0.0f && std::isfinite(scaled) ? scaled + newMass * centreSquared : 0.0f;
    mass.mass = newMass;
    body->SetMassData(&mass);
}

void SetFixtureDensity(b2Fixture* fixture, float density)
{
    b2Body* body = fixture->GetBody();
    fixture->SetDensity(density);
    body->ResetMassData();
    if (body->GetType() == b2_dynamicBody && body->GetMass() <= 0.0f) {
        b2MassData mass;
        mass.mass = 1.0f;
        mass.center = body->GetLocalCenter();
        mass.I = 0.0f;
        body->SetMassData(&mass);
    }
    body->SetAwake(true);
}

void SetFixtureFriction(b2Fixture* fixture, float friction)
{
    fixture->SetFriction(friction);
    RemixContacts(fixture);
}

void SetFixtureRestitution(b2Fixture* fixture, float restitution)
{
    fixture->SetRestitution(restitution);
    RemixContacts(fixture);
}
