/*
 * Applies one change at a time to a live Box2D body or fixture and brings the state that depends
 * on it up to date. ApplyRecordedEdit finds its target by position in the engine's lists, clamps
 * the value, and passes it to a setter here or to the engine. Mass and density are rehearsed
 * first: the body is copied into a throwaway world, changed there and serialized, and the real
 * body is touched only if the writer takes the result.
 */
#include "app/body_edits.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "app/recording_file.h"
#include "framework/user_messages.h"
#include "serialization/scene_bounds.h"
#include "serialization/world_serializer.h"

namespace {

// The body's contact list covers all its fixtures, so contacts of the others are skipped. A
// contact stores its mixed values, so it needs the resets after a fixture's value changes.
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

bool SameMassData(const b2MassData& a, const b2MassData& b)
{
    return a.mass == b.mass && a.center == b.center && a.I == b.I;
}

// A copy of the body, its fixtures in the same order and its mass as it is, in `world`.
b2Body* CopyBody(const b2Body* body, b2World* world)
{
    // Damping, gravity scale, friction, restitution and filters stay at their defaults, so a trial
    // on the copy does not cover them.
    b2BodyDef def;
    def.type = body->GetType();
    def.position = body->GetPosition();
    def.angle = body->GetAngle();
    def.linearVelocity = body->GetLinearVelocity();
    def.angularVelocity = body->GetAngularVelocity();
    def.fixedRotation = body->IsFixedRotation();
    b2Body* copy = world->CreateBody(&def);
    // Collected first because the list runs one way and CreateFixture puts each new fixture at the
    // head. Creating from the oldest on gives the copy the same order, which FixtureAt relies on.
    std::vector<const b2Fixture*> fixtures;
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        fixtures.push_back(f);
    // The newest fixture comes first in a body's list.
    for (auto f = fixtures.rbegin(); f != fixtures.rend(); ++f) {
        b2FixtureDef fd;
        fd.shape = (*f)->GetShape();
        fd.density = (*f)->GetDensity();
        fd.isSensor = (*f)->IsSensor();
        copy->CreateFixture(&fd);
    }
    // Mass data a file gave, or an earlier edit made, is not what the densities give.
    b2MassData mass, copied;
    body->GetMassData(&mass);
    copy->GetMassData(&copied);
    if (!SameMassData(mass, copied))
        copy->SetMassData(&mass);
    return copy;
}

// Index 0 is the newest fixture; null when the list ends before `index`.
b2Fixture* FixtureAt(b2Body* body, int index)
{
    b2Fixture* fixture = body->GetFixtureList();
    for (int i = 0; fixture && i < index; ++i)
        fixture = fixture->GetNext();
    return fixture;
}

// Empty when `body`, with its mass or a fixture's density changed as `change` does, is still
// a body the scene format can hold; otherwise why not. The change is tried on a copy of the
// body alone in a world of its own, which the writer must take.
template <typename Change> std::string MassProblem(const b2Body* body, Change change)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    change(CopyBody(body, &world));
    WorldSerializer serializer;
    serializer.m_printMessages = false;
    if (!serializer.SaveToText(&world).empty())
        return "";
    const std::string why = TrimmedMessage(serializer.LastMessage());
    // The trial world holds one body, so its index is 0 whatever place the real body has. Cutting
    // the prefix drops that misleading index; a message of another form is passed on whole.
    const std::string prefix = "Could not write the world: body[0].";
    return why.compare(0, prefix.size(), prefix) == 0 ? why.substr(prefix.size()) : why;
}

std::string Refusal(const char* what, float value, const std::string& problem)
{
    char number[32];
    std::snprintf(number, sizeof(number), "%g", value);
    return std::string("Not applied: ") + what + " " + number +
           " would give the body a mass or inertia the scene format cannot hold (" + problem + ").";
}

// The constant false lets a caller store the reason and fail in one return statement.
bool Refuse(std::string* refusal, const std::string& why)
{
    if (refusal)
        *refusal = why;
    return false;
}

} // namespace

bool AcceptEdit(float edited, float lower, float upper, float* value)
{
    // Has to come before the clamp, which would turn an infinity into a bound and let it through
    // as an ordinary value.
    if (!std::isfinite(edited))
        return false;
    edited = b2Clamp(edited, lower, upper);
    // Compared after clamping: with bounds 0 to 10, entering 12 over 5 stores 10 and reports a
    // change, and entering 12 again reports none.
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
    // The engine gives inertia about the body's origin, so the share due to the centre's offset is
    // taken off before scaling and added back for the new mass. With mass 2, centre (1, 0) and
    // inertia 5, the central part is 3; a new mass of 4 makes it 6, and 6 + 4 * 1 = 10 is set.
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
    // SetDensity alone leaves the body's mass untouched. The reset adds up all fixtures again, and
    // so drops a mass set earlier through SetBodyMass.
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

bool ApplyRecordedEdit(b2World* world, const RecordedEvent& edit, std::string* refusal)
{
    // Indices count along the engine's lists, where a new body or fixture goes to the front, so
    // they fit only while the world holds the same bodies in the same order as when recorded.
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
        // Read back so that an edit of one component keeps the other. These cases leave `moved`
        // alone: the engine itself wakes a body that is given a nonzero velocity.
        b2Vec2 velocity = body->GetLinearVelocity();
        if (static_cast<EditField>(edit.code) == EditField::Spin) {
            body->SetAngularVelocity(speed);
            break;
        }
        (static_cast<EditField>(edit.code) == EditField::VelocityX ? velocity.x : velocity.y) = speed;
        body->SetLinearVelocity(velocity);
        break;
    }
    case EditField::Mass: {
        if (body->GetType() != b2_dynamicBody)
            return false;
        const float mass = clamped(kMinMass, kMaxMass);
        const std::string problem = MassProblem(body, [mass](b2Body* copy) { SetBodyMass(copy, mass); });
        if (!problem.empty())
            return Refuse(refusal, Refusal("a mass of", mass, problem));
        SetBodyMass(body, mass);
        moved = true;
        break;
    }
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
        // Does not set `moved`, as the wake-up after the switch would undo a request to sleep.
        body->SetAwake(v != 0.0f);
        break;
    case EditField::Density: {
        const float density = clamped(0.0f, kMaxDensity);
        const int index = edit.fixture;
        // The fixture is looked up again by index, since `fixture` belongs to the real body and
        // the change must land on the copy.
        const std::string problem =
            MassProblem(body, [=](b2Body* copy) { SetFixtureDensity(FixtureAt(copy, index), density); });
        if (!problem.empty())
            return Refuse(refusal, Refusal("a density of", density, problem));
        SetFixtureDensity(fixture, density);
        break;
    }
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
        // The engine takes the whole filter at once, so a copy is changed in one field and handed
        // back. The clamps keep the casts within 16 bits: a category of 70000 becomes 65535 and
        // does not wrap.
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
