// Top-down car: drive a four-tire car around a race track loaded from racetrack.json, with
// sliding barrels and water that drags the tires. Keys: w/s drive and brake, a/d steer.
#include "scenes/topdown_car_race_track.h"

#include <iostream>
#include <vector>

#include "engine/user_data.h"
#include "framework/data_files.h"
#include "scenes/data_file_document.h"
#include "framework/key_bits.h"
#include "framework/user_messages.h"
#include "serialization/world_serializer.h"

namespace {

// Barrels slide to rest against these.
constexpr float kBarrelMaxForce = 400.0f;
constexpr float kBarrelMaxTorque = 400.0f;
// Water keeps the grip but drags the tires hard.
constexpr float kWaterTraction = 1.0f;
constexpr float kWaterDrag = 30.0f;
// The camera closes a tenth of the gap each frame to a point a quarter second ahead of the car.
constexpr float kCameraFollow = 0.1f;
constexpr float kCameraLead = 0.25f;

FixtureUserDataR* TractionData(b2Fixture* fixture)
{
    return FixtureData<FixtureUserDataR>(fixture);
}

// Tells a tire when it starts or stops touching a ground area.
void HandleTireContact(b2Contact* contact, bool began)
{
    FixtureUserDataR* a = TractionData(contact->GetFixtureA());
    FixtureUserDataR* b = TractionData(contact->GetFixtureB());
    if (!a || !b)
        return;

    CarTire* tire = nullptr;
    GroundAreaFUDR* area = nullptr;
    if (a->GetKind() == kCarTire && b->GetKind() == kGroundArea) {
        tire = BodyData<CarTire>(contact->GetFixtureA()->GetBody());
        area = static_cast<GroundAreaFUDR*>(b);
    } else if (a->GetKind() == kGroundArea && b->GetKind() == kCarTire) {
        tire = BodyData<CarTire>(contact->GetFixtureB()->GetBody());
        area = static_cast<GroundAreaFUDR*>(a);
    } else {
        return;
    }
    if (began)
        tire->AddGroundArea(area);
    else
        tire->RemoveGroundArea(area);
}

constexpr KeyBit kHeldKeys[] = {
    {'a', kControlLeft}, {'d', kControlRight}, {'w', kControlUp}, {'s', kControlDown}};

// The track's world, or null with the reader's message printed and in `failure`.
b2World* LoadTrack(const SceneDocument& track, WorldSerializer* serializer, std::string* failure)
{
    if (!track.readable) {
        *failure =
            track.failure.empty() ? "Could not open file " + track.name + " for reading\n" : track.failure;
        std::cout << *failure << std::flush;
        return nullptr;
    }
    b2World* loaded = serializer->LoadFromText(track.text, track.path.empty() ? track.name : track.path);
    if (!loaded)
        *failure = serializer->LastMessage();
    return loaded;
}

} // namespace

Test* dovran_TopdownCarRaceTrack::Create()
{
    return new dovran_TopdownCarRaceTrack(ReadDataFileDocument(kTrackFile));
}

dovran_TopdownCarRaceTrack::dovran_TopdownCarRaceTrack(const SceneDocumentPtr& track)
{
    WorldSerializer serializer(false);
    std::string failure;
    if (b2World* loaded = LoadTrack(*track, &serializer, &failure)) {
        delete m_world;
        m_world = loaded;
        m_world->SetContactListener(this);
        m_world->SetDebugDraw(&m_debugDraw);
        KeepNames(
            serializer.m_loadedBodies, [&](b2Body* body) { return serializer.BodyName(body); },
            [&](b2Fixture* fixture) { return serializer.FixtureName(fixture); });
        b2BodyDef groundDef;
        m_groundBody = m_world->CreateBody(&groundDef);
    } else {
        std::string text = TrimmedMessage(failure);
        if (track->missing) {
            text = std::string("No ") + kTrackFile + " in the data folders (";
            for (size_t i = 0; i < DataFolders().size(); ++i)
                text += (i ? ", " : "") + (DataFolders()[i].empty() ? std::string(".") : DataFolders()[i]);
            text += "); use --data DIR.";
        }
        ShowUserMessage(JoinedSentences(text, "The car drives alone."), MessageScope::kScene);
    }

    b2FrictionJointDef barrelJoint;
    barrelJoint.bodyA = m_groundBody;
    barrelJoint.localAnchorA.SetZero();
    barrelJoint.localAnchorB.SetZero();
    barrelJoint.maxForce = kBarrelMaxForce;
    barrelJoint.maxTorque = kBarrelMaxTorque;
    barrelJoint.collideConnected = true;
    std::vector<b2Body*> barrels;
    serializer.FindAllBodies("barrel", barrels);
    for (b2Body* barrel : barrels) {
        barrelJoint.bodyB = barrel;
        m_world->CreateJoint(&barrelJoint);
    }

    std::vector<b2Fixture*> water;
    serializer.FindAllFixtures("water", water);
    for (b2Fixture* fixture : water)
        SetFixtureData(fixture,
                       static_cast<FixtureUserDataR*>(new GroundAreaFUDR(kWaterTraction, kWaterDrag)));

    m_world->SetGravity(b2Vec2(0.0f, 0.0f));
    m_fixtureDataListener.m_test = this;
    m_world->SetDestructionListener(&m_fixtureDataListener);

    m_raceCar = new Car(m_world);
    m_controlState = 0;

    // Grip runs out where the impulse a pair of tires asks for passes their limit: the car slides.
    const float limit = m_raceCar->m_tires[0]->m_lateralImpulseLimit;
    m_plots.Add(
        "rear tires sideways", "N s", [this] { return LateralImpulse(0); }, limit);
    m_plots.Add(
        "front tires sideways", "N s", [this] { return LateralImpulse(2); }, limit);
    m_plots.Add("forward speed", "m/s", [this] { return ForwardSpeed(); });
}

float dovran_TopdownCarRaceTrack::LateralImpulse(int firstTire) const
{
    const std::vector<CarTire*>& tires = m_raceCar->m_tires;
    return b2Max(tires[firstTire]->m_lateralImpulse, tires[firstTire + 1]->m_lateralImpulse);
}

float dovran_TopdownCarRaceTrack::ForwardSpeed() const
{
    const b2Body* chassis = m_raceCar->m_chassis;
    return b2Dot(chassis->GetWorldVector(b2Vec2(0.0f, 1.0f)), chassis->GetLinearVelocity());
}

dovran_TopdownCarRaceTrack::~dovran_TopdownCarRaceTrack()
{
    // The tires go first so their contacts end while the water data still exists.
    delete m_raceCar;
    m_raceCar = nullptr;

    // Destroying every body lets the listener free the water fixtures' data.
    b2Body* body = m_world->GetBodyList();
    while (body) {
        b2Body* next = body->GetNext();
        m_world->DestroyBody(body);
        body = next;
    }
    m_groundBody = nullptr;
    m_bomb = nullptr;
}

void dovran_TopdownCarRaceTrack::BeginContact(b2Contact* contact)
{
    HandleTireContact(contact, true);
}

void dovran_TopdownCarRaceTrack::EndContact(b2Contact* contact)
{
    HandleTireContact(contact, false);
}

void dovran_TopdownCarRaceTrack::Step(Settings* settings)
{
    // Runs while paused too: held keys keep pushing the tires.
    m_raceCar->Update(m_controlState);

    Test::Step(settings);

    const b2Body* chassis = m_raceCar->m_chassis;
    const b2Vec2 velocity = chassis->GetLinearVelocity();
    const b2Vec2 ahead = chassis->GetPosition() + kCameraLead * velocity;
    settings->viewCenter = (1.0f - kCameraFollow) * settings->viewCenter + kCameraFollow * ahead;

    Draw();
}

void dovran_TopdownCarRaceTrack::Draw()
{
    DrawTextLine("Press w/a/s/d to control the car");
    // The speed along the car's heading, sideways sliding left out.
    const b2Body* chassis = m_raceCar->m_chassis;
    const b2Vec2 forward = chassis->GetWorldVector(b2Vec2(0.0f, 1.0f));
    DrawTextLine("Speed: %.2f", (b2Dot(forward, chassis->GetLinearVelocity()) * forward).Length());
}

void dovran_TopdownCarRaceTrack::OnKeyDown(unsigned char key)
{
    m_controlState |= BitOfKey(kHeldKeys, key);
}

void dovran_TopdownCarRaceTrack::OnKeyUp(unsigned char key)
{
    m_controlState &= ~BitOfKey(kHeldKeys, key);
}
