// Top-down car: drive a four-tire car around a race track loaded from racetrack.json, with
// sliding barrels and water that drags the tires. Keys: w/s drive and brake, a/d steer.
#pragma once

#include "framework/test.h"
#include "scenes/car.h"
#include "scenes/car_fixture_data.h"

// Frees the fixtures' traction data as the world destroys them. In this scene every non-null
// fixture user data is a FixtureUserDataR.
class MyDestructionListenerR : public b2DestructionListener
{
public:
    void SayGoodbye(b2Joint* joint) override
    {
        // The world takes a dragged body's mouse joint with it (a bomb replaced mid-drag).
        if (m_test && m_test->m_mouseJoint == joint)
            m_test->m_mouseJoint = nullptr;
    }

    void SayGoodbye(b2Fixture* fixture) override
    {
        delete reinterpret_cast<FixtureUserDataR*>(fixture->GetUserData().pointer);
        fixture->GetUserData().pointer = 0;
    }

    Test* m_test = nullptr;
};

class dovran_TopdownCarRaceTrack : public Test
{
public:
    dovran_TopdownCarRaceTrack();
    ~dovran_TopdownCarRaceTrack() override;
    static Test* Create() { return new dovran_TopdownCarRaceTrack; }

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void Step(Settings* settings) override;
    void OnKeyDown(unsigned char key) override;
    void OnKeyUp(unsigned char key) override;

    int m_controlState;
    MyDestructionListenerR m_fixtureDataListener;
    Car* m_raceCar;
};
