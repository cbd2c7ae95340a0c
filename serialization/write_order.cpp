/*
 * Flattens the world's linked lists into arrays, reading the world without changing it.
 */
#include "serialization/write_order.h"

WriteOrder EngineWriteOrder(b2World* world)
{
    WriteOrder order;
    order.bodies.reserve(static_cast<size_t>(world->GetBodyCount()));
    order.fixtureEnds.reserve(static_cast<size_t>(world->GetBodyCount()));
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        order.bodies.push_back(body);
        for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
            order.fixtures.push_back(fixture);
        // Pushed even for a body without fixtures, so the ends stay parallel to bodies: fixture
        // counts 2, 0, 1 give ends 2, 2, 3.
        order.fixtureEnds.push_back(order.fixtures.size());
    }
    order.joints.reserve(static_cast<size_t>(world->GetJointCount()));
    // Each pass keeps the list's order: gear, A, B becomes A, B, gear.
    for (int pass = 0; pass < 2; ++pass)
        for (b2Joint* joint = world->GetJointList(); joint; joint = joint->GetNext())
            if ((joint->GetType() == e_gearJoint) == (pass == 1))
                order.joints.push_back(joint);
    return order;
}
