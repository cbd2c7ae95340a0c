// Changes made to a running body or fixture, each leaving it in a state the engine steps
// soundly. The member tables' edits use them.
#pragma once

#include <box2d/box2d.h>

// A new mass (above 0) with the rotational inertia about the centre scaled with it, so the body
// turns as before relative to its weight.
void SetBodyMass(b2Body* body, float mass);

// A fixture's density (0 or more); the body's mass follows the densities as when it was built,
// and a dynamic body left without mass gets 1, as a file's body without mass data does.
void SetFixtureDensity(b2Fixture* fixture, float density);

// Contacts mix friction and restitution when they begin; existing ones take the new values now.
void SetFixtureFriction(b2Fixture* fixture, float friction);
void SetFixtureRestitution(b2Fixture* fixture, float restitution);
