// Changes the inspector makes to a running body and its fixtures, each leaving the body in a
// state the engine steps soundly.
#pragma once

#include <box2d/box2d.h>
#include <string>

// Takes `edited` into `value` when it is finite, clamped to [lower, upper]; true when `value`
// changed. Not-a-number and infinities never reach the engine, which aborts on them.
bool AcceptEdit(float edited, float lower, float upper, float* value);

// A new mass (above 0) with the rotational inertia about the centre scaled with it, so the body
// turns as before relative to its weight.
void SetBodyMass(b2Body* body, float mass);

// A fixture's density (0 or more); the body's mass follows the densities as when it was built,
// and a dynamic body left without mass gets 1, as a file's body without mass data does.
void SetFixtureDensity(b2Fixture* fixture, float density);

// Contacts mix friction and restitution when they begin; existing ones take the new values now.
void SetFixtureFriction(b2Fixture* fixture, float friction);
void SetFixtureRestitution(b2Fixture* fixture, float restitution);

struct RecordedEvent;
// An inspector edit as the recording holds it (RecordedKind::Edit), made on `world`: the same
// change the inspector makes, the value kept inside the scene format's bounds. False when the
// world has no such body or fixture, or the body's type takes no such change; also when a mass
// or density would take the body's mass or inertia past the format's bounds, so that the world
// could no longer be saved: the body stays as it was and `refusal` says why.
bool ApplyRecordedEdit(b2World* world, const RecordedEvent& edit, std::string* refusal = nullptr);
