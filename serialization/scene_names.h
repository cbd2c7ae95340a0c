// What writing a member needs of the writer: the names and places it gives the engine's objects.
// Declared below the member tables, whose rows write through it; the serializer provides it.
#pragma once

#include <box2d/box2d.h>

#include <string>

class SceneNames
{
public:
    virtual std::string BodyName(b2Body* body) const = 0;
    virtual std::string FixtureName(b2Fixture* fixture) const = 0;
    virtual std::string JointName(b2Joint* joint) const = 0;
    // The place in the document's "body" array or joint table, -1 for none.
    virtual int BodyIndex(b2Body* body) const = 0;
    virtual int JointIndex(b2Joint* joint) const = 0;

protected:
    ~SceneNames() = default;
};
