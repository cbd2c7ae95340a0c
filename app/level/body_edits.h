// Changes the inspector makes to a running body and its fixtures, each leaving the body in a
// state the engine steps soundly.
#pragma once

#include <box2d/box2d.h>
#include <string>

#include "serialization/member_edits.h"

// Takes `edited` into `value` when it is finite, clamped to [lower, upper]; true when `value`
// changed. Not-a-number and infinities never reach the engine, which aborts on them.
bool AcceptEdit(float edited, float lower, float upper, float* value);

struct RecordedEvent;
// An inspector edit as the recording holds it (RecordedKind::Edit, its code a place in
// EditableMembers()), made on `world`: the same change the inspector makes, the value kept
// inside the scene format's bounds. False when the world has no such body or fixture, or the
// body's type takes no such change; also when a mass or density would take the body's mass or
// inertia past the format's bounds, so that the world could no longer be saved: the body stays
// as it was and `refusal` says why.
bool ApplyRecordedEdit(b2World* world, const RecordedEvent& edit, std::string* refusal = nullptr);
