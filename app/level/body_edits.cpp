#include "app/level/body_edits.h"

#include <cmath>

#include "app/history/recording_file.h"
#include "serialization/scene_bounds.h"

namespace {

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

bool AcceptEdit(float edited, float lower, float upper, float* value)
{
    if (!std::isfinite(edited))
        return false;
    edited = b2Clamp(edited, lower, upper);
    if (edited == *value)
        return false;
    *value = edited;
    return true;
}

void SetBodyMass(b2Body* body, float newMass)
{
    b2MassData mass;
    body->GetMassData(&mass);
    const float centreSquared = b2Dot(mass.center, mass.center);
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

bool ApplyRecordedEdit(b2World* world, const RecordedEvent& edit)
{
    b2Body* body = world->GetBodyList();
    for (int i = 0; body && i < edit.body; ++i)
        body = body->GetNext();
    if (!body)
        return false;
    b2Fixture* fixture = nullptr;
    if (edit.fixture >= 0) {
        fixture = body->GetFixtureList();
        for (int i = 0; fixture && i < edit.fixture; ++i)
            fixture = fixture->GetNext();
        if (!fixture)
            return false;
    }
    const bool isStatic = body->GetType() == b2_staticBody;
    const float v = edit.x;
    auto clamped = [v](float lower, float upper) { return b2Clamp(v, lower, upper); };
    // A sleeping body given a new place or weight would hang there until something touched it.
    bool moved = false;
    switch (static_cast<EditField>(edit.code)) {
    case EditField::PositionX:
        body->SetTransform(b2Vec2(clamped(-kMaxLength, kMaxLength), body->GetPosition().y), body->GetAngle());
        moved = true;
        break;
    case EditField::PositionY:
        body->SetTransform(b2Vec2(body->GetPosition().x, clamped(-kMaxLength, kMaxLength)), body->GetAngle());
        moved = true;
        break;
    case EditField::Angle:
        body->SetTransform(body->GetPosition(), clamped(-kMaxAngle, kMaxAngle));
        moved = true;
        break;
    case EditField::VelocityX:
    case EditField::VelocityY:
    case EditField::Spin: {
        if (isStatic)
            return false;
        const float speed = clamped(-kMaxSpeed, kMaxSpeed);
        b2Vec2 velocity = body->GetLinearVelocity();
        if (static_cast<EditField>(edit.code) == EditField::Spin) {
            body->SetAngularVelocity(speed);
            break;
        }
        (static_cast<EditField>(edit.code) == EditField::VelocityX ? velocity.x : velocity.y) = speed;
        body->SetLinearVelocity(velocity);
        break;
    }
    case EditField::Mass:
        if (body->GetType() != b2_dynamicBody)
            return false;
        SetBodyMass(body, clamped(kMinMass, kMaxMass));
        moved = true;
        break;
    case EditField::LinearDamping:
        body->SetLinearDamping(clamped(0.0f, kMaxDamping));
        moved = true;
        break;
    case EditField::AngularDamping:
        body->SetAngularDamping(clamped(0.0f, kMaxDamping));
        moved = true;
        break;
    case EditField::GravityScale:
        body->SetGravityScale(clamped(-kMaxGravityScale, kMaxGravityScale));
        moved = true;
        break;
    case EditField::Bullet:
        body->SetBullet(v != 0.0f);
        break;
    case EditField::Awake:
        if (isStatic)
            return false;
        body->SetAwake(v != 0.0f);
        break;
    case EditField::Density:
        SetFixtureDensity(fixture, clamped(0.0f, kMaxDensity));
        break;
    case EditField::Friction:
        SetFixtureFriction(fixture, clamped(0.0f, kMaxCoefficient));
        break;
    case EditField::Restitution:
        SetFixtureRestitution(fixture, clamped(0.0f, kMaxCoefficient));
        break;
    case EditField::Sensor:
        fixture->SetSensor(v != 0.0f);
        break;
    case EditField::Category:
    case EditField::Mask:
    case EditField::Group: {
        b2Filter filter = fixture->GetFilterData();
        const EditField field = static_cast<EditField>(edit.code);
        if (field == EditField::Group)
            filter.groupIndex = static_cast<int16>(clamped(-32768.0f, 32767.0f));
        else
            (field == EditField::Category ? filter.categoryBits : filter.maskBits) =
                static_cast<uint16>(clamped(0.0f, 65535.0f));
        fixture->SetFilterData(filter);
        break;
    }
    default:
        return false;
    }
    if (moved && !isStatic)
        body->SetAwake(true);
    return true;
}
