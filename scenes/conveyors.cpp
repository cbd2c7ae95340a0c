// Conveyor belts: two wavy belts carry boxes back and forth; the actors drive on their own undersides.
// Keys: q and e drive the circle, w throws it up; a and d drive the trapezoid.
#include "scenes/conveyors.h"

#include <cmath>

#include "engine/user_data.h"
#include "framework/room.h"

namespace {

constexpr float kPi = 3.1415927f;
// Within 45 degrees of the body's own -y axis: only the underside drives.
constexpr float kUndersideMin = -2.3561945f;
constexpr float kUndersideMax = -0.7853982f;
constexpr float kActorSpeed = 5.0f;
constexpr float kThrowImpulse = 150.0f;

constexpr int kBeltVertexCount = 30;
constexpr int kBoxCount = 25;

// A belt surface that carries bodies on its top and, the other way, bodies pressed to its under side.
// The engine's chains are solid from one side only, so the belt is a row of two-sided edges.
void AddBelt(b2Body* room, const b2Vec2& offset, float friction, ConveyorData* data)
{
    b2Vec2 previous;
    for (int i = 0; i < kBeltVertexCount; ++i) {
        const float x = static_cast<float>(i - 19);
        const b2Vec2 vertex(x + offset.x, 30.0f + 0.5f * sinf(x) + offset.y);
        if (i > 0) {
            b2EdgeShape edge;
            edge.SetTwoSided(previous, vertex);
            b2Fixture* fixture = room->CreateFixture(&edge, 0.0f);
            fixture->SetFriction(friction);
            SetFixtureData(fixture, data);
        }
        previous = vertex;
    }
}

// The speed a conveyor fixture gives a contact whose direction toward the other fixture is `direction`.
float ConveyorSpeed(const b2Fixture* fixture, const b2Vec2& direction)
{
    const ConveyorData* data = FixtureData<ConveyorData>(fixture);
    if (!data)
        return 0.0f;
    const b2Vec2 local = fixture->GetBody()->GetLocalVector(direction);
    const float angle = atan2f(local.y, local.x);
    return data->minAngle < angle && angle < data->maxAngle ? data->speed : 0.0f;
}

} // namespace

dovran_Conveyors::dovran_Conveyors()
{
    b2FixtureDef fd;
    fd.friction = 0.8f;
    fd.restitution = 0.0f;
    fd.density = 1.0f;

    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position.Set(-5.0f, 10.0f);
    m_circleBody = m_world->CreateBody(&bd);
    b2CircleShape circle;
    circle.m_radius = 2.0f;
    fd.shape = &circle;
    b2Fixture* circleFixture = m_circleBody->CreateFixture(&fd);

    bd.position.Set(5.0f, 10.0f);
    b2Body* trapezoid = m_world->CreateBody(&bd);
    const b2Vec2 corners[] = {{-2.4f, -2.0f}, {2.4f, -2.0f}, {2.0f, 2.0f}, {-2.0f, 2.0f}};
    b2PolygonShape polygon;
    polygon.Set(corners, 4);
    fd.shape = &polygon;
    b2Fixture* trapezoidFixture = trapezoid->CreateFixture(&fd);

    b2BodyDef roomDef;
    b2Body* room = m_world->CreateBody(&roomDef);
    AddRoomWalls(room, 20.0f, 0.0f, true, fd);

    m_circleConveyor = {kUndersideMin, kUndersideMax, 0.0f};
    m_polygonConveyor = {kUndersideMin, kUndersideMax, 0.0f};
    SetFixtureData(circleFixture, &m_circleConveyor);
    SetFixtureData(trapezoidFixture, &m_polygonConveyor);

    // Always awake so that a key takes effect at once; the circle keeps its underside down.
    m_circleBody->SetSleepingAllowed(false);
    trapezoid->SetSleepingAllowed(false);
    m_circleBody->SetFixedRotation(true);

    m_upperBelt = {-kPi, kPi, 6.0f};
    m_lowerBelt = {-kPi, kPi, -4.0f};
    AddBelt(room, b2Vec2(0.0f, 0.0f), 0.9f, &m_upperBelt);
    AddBelt(room, b2Vec2(10.0f, -10.0f), 0.9f, &m_lowerBelt);

    b2PolygonShape crate;
    crate.SetAsBox(0.4f, 0.5f);
    b2FixtureDef crateDef;
    crateDef.shape = &crate;
    crateDef.friction = 0.9f;
    crateDef.restitution = 0.0f;
    crateDef.density = 3.0f;
    for (int i = 0; i < kBoxCount; ++i) {
        // Five columns over the left end of the upper belt, a little closer than a box's height.
        bd.position.Set(fmodf(static_cast<float>(i), 5.0f) - 18.5f, i / 6.0f + 32.5f);
        m_world->CreateBody(&bd)->CreateFixture(&crateDef);
    }

    // A carried body reaches its belt's surface speed through friction alone: the gap is the slip.
    m_plots.Add(
        "upper belt load", "m/s", [this] { return CarriedSpeed(&m_upperBelt); }, m_upperBelt.speed);
    m_plots.Add(
        "lower belt load", "m/s", [this] { return CarriedSpeed(&m_lowerBelt); }, -m_lowerBelt.speed);
    m_plots.Add(
        "circle speed", "m/s", [this] { return b2Abs(m_circleBody->GetLinearVelocity().x); }, kActorSpeed);
}

float dovran_Conveyors::CarriedSpeed(const ConveyorData* belt) const
{
    float sum = 0.0f;
    int count = 0;
    for (const b2Contact* c = m_world->GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching())
            continue;
        const b2Fixture* a = c->GetFixtureA();
        const b2Fixture* b = c->GetFixtureB();
        const b2Fixture* carried = FixtureData<ConveyorData>(a) == belt   ? b
                                   : FixtureData<ConveyorData>(b) == belt ? a
                                                                          : nullptr;
        if (!carried)
            continue;
        sum += carried->GetBody()->GetLinearVelocity().Length();
        ++count;
    }
    return count > 0 ? sum / count : 0.0f;
}

void dovran_Conveyors::PreSolve(b2Contact* contact, const b2Manifold* /*oldManifold*/)
{
    // Both fixtures may drive; each looks along the direction from itself toward the other.
    b2WorldManifold worldManifold;
    contact->GetWorldManifold(&worldManifold);
    const b2Vec2 normal = worldManifold.normal;
    const float speed =
        ConveyorSpeed(contact->GetFixtureA(), normal) + ConveyorSpeed(contact->GetFixtureB(), -normal);
    contact->SetTangentSpeed(speed);
}

void dovran_Conveyors::Step(Settings* settings)
{
    // The help line comes first, above the base's lines: its row is kept before the base step.
    const int32 helpRow = m_textLine;
    SkipTextLine();
    Test::Step(settings);
    Draw(helpRow);
}

void dovran_Conveyors::Draw(int32 helpRow)
{
    const int32 nextRow = m_textLine;
    m_textLine = helpRow;
    DrawTextLine("Use q/w/e to control circle, a/d to control polygon");
    m_textLine = nextRow;
}

void dovran_Conveyors::OnKeyDown(unsigned char key)
{
    switch (key) {
    case 'q':
        m_circleConveyor.speed = -kActorSpeed;
        break;
    case 'e':
        m_circleConveyor.speed = kActorSpeed;
        break;
    case 'a':
        m_polygonConveyor.speed = -kActorSpeed;
        break;
    case 'd':
        m_polygonConveyor.speed = kActorSpeed;
        break;
    case 'w':
        m_circleBody->ApplyLinearImpulse(b2Vec2(0.0f, kThrowImpulse), m_circleBody->GetWorldCenter(), true);
        break;
    default:
        break;
    }
}

void dovran_Conveyors::OnKeyUp(unsigned char key)
{
    switch (key) {
    case 'q':
    case 'e':
        m_circleConveyor.speed = 0.0f;
        break;
    case 'a':
    case 'd':
        m_polygonConveyor.speed = 0.0f;
        break;
    default:
        break;
    }
}
