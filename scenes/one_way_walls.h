// One-way walls: planks that bodies pass through from below and stand on from above.
// Drag bodies with the mouse; no keys of its own.
#pragma once

#include "framework/one_way_contacts.h"
#include "framework/test.h"

class dovran_OneWayWalls : public Test
{
public:
    dovran_OneWayWalls();
    static Test* Create() { return new dovran_OneWayWalls; }

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void Step(Settings* settings) override;

    b2Body* m_movingWall1;
    b2Body* m_movingWall2;
    b2Body* m_box;

private:
    OneWayContactMemory m_disabledContacts;
};
