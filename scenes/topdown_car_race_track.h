// Top-down car: drive a four-tire car around a race track loaded from racetrack.json, with
// sliding barrels and water that drags the tires. Keys: w/s drive and brake, a/d steer.
#pragma once

#include "engine/user_data.h"
#include "framework/test.h"
#include "scenes/car.h"
#include "scenes/car_fixture_data.h"
#include "scenes/scene_document.h"

// Frees the fixtures' traction data as the world destroys them. In this scene every non-null
// fixture user data is a FixtureUserDataR.
class MyDestructionListenerR : public DestructionListener
{
public:
    // Joints are the base's: it keeps the scene's mouse joint valid (a bomb replaced mid-drag);
    // so is the inspector's selection.
    using DestructionListener::SayGoodbye;

    void SayGoodbye(b2Fixture* fixture) override
    {
        DestructionListener::SayGoodbye(fixture);
        delete FixtureData<FixtureUserDataR>(fixture);
        SetFixtureData<FixtureUserDataR>(fixture, nullptr);
    }
};

class dovran_TopdownCarRaceTrack : public Test
{
public:
    // The data file the track is built from.
    static constexpr const char* kTrackFile = "racetrack.json";

    // Built from the track's bytes as read (a recording's copy of them, or the file read now).
    explicit dovran_TopdownCarRaceTrack(const SceneDocumentPtr& track);
    ~dovran_TopdownCarRaceTrack() override;
    // Reads the track from the data folders.
    static Test* Create();
    static Test* CreateFrom(const SceneDocumentPtr& track) { return new dovran_TopdownCarRaceTrack(track); }

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void Step(Settings* settings) override;
    void OnKeyDown(unsigned char key) override;
    void OnKeyUp(unsigned char key) override;

    int m_controlState;
    MyDestructionListenerR m_fixtureDataListener;
    Car* m_raceCar;

private:
    void Draw();
    // The larger sideways impulse of the pair of tires from `firstTire` on, and the speed ahead.
    float LateralImpulse(int firstTire) const;
    float ForwardSpeed() const;
};
