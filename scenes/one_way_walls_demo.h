// One-way walls demo: a small platform level of one-way planks, a door, a bridge and moving platforms.
// Keys: a and d steer the player, w jumps.
#pragma once

#include "framework/one_way_contacts.h"
#include "framework/test.h"

class dovran_OneWayWalls_demo : public Test
{
public:
    dovran_OneWayWalls_demo();
    static Test* Create() { return new dovran_OneWayWalls_demo; }

    // A one-way plank: the standard plank scaled by 1/divisor, its fixture tagged with the divisor.
    b2Body* MakeOneWayWall(b2BodyType type, float x, float y, float angle, int divisor);

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void Step(Settings* settings) override;
    void OnKeyDown(unsigned char key) override;
    void OnKeyUp(unsigned char key) override;

    b2Body* m_movingPlatform1;
    b2Body* m_movingPlatform2;
    b2Body* m_rotatingPlatform;
    int32 m_rotateTimer;
    int32 m_rotateCount;
    b2Body* m_playerBody;
    b2Body* m_footBody;
    int32 m_numFootContacts;
    uint32 m_keyState;
    int32 m_jumpTimeout;

private:
    // The level's parts; the room is the ground the joints hold to.
    b2Body* MakeRoom();
    void MakeFixedPlanks();
    void MakeSlider(b2Body* room);
    void MakeDoor(b2Body* room);
    void MakeBridge(b2Body* room);
    void MakePlayer();
    // Launch speed that lifts a body stepped at 60 Hz exactly `height` metres.
    float JumpSpeedForHeight(float height) const;
    void CountFootContacts(b2Contact* contact, int32 delta);
    void Draw();

    OneWayContactMemory m_disabledContacts;
};
