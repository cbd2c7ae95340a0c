// An edit of a level file's body, kept by the file scene until "Save to level" writes it.
#pragma once

#include <box2d/box2d.h>

// One edit of a body the file holds: its place there, and the edited member as the inspector
// gave it (a place in EditableMembers()).
struct LevelEdit
{
    int body = 0;
    int fixture = -1;     // the fixture's place in the file's body, or -1
    int fixtureCount = 0; // the body's fixtures in the world when it was edited
    int code = 0;
    float value = 0.0f;
    // The edited body, not owned: a mass-changing edit the body refused is written as the body holds it.
    const b2Body* target = nullptr;
};
