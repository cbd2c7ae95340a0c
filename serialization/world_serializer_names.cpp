// The serializer's state and its name tables. Names accumulate over the serializer's life;
// reading and writing never remove any.
#include "serialization/world_serializer.h"

namespace {

template <typename T> std::string NameOf(const NameTable<T>& table, T* object)
{
    // The table answers null for an object without a name; the caller gets its own copy, so a
    // later renaming cannot change it.
    const std::string* name = table.NameOf(object);
    return name ? *name : std::string();
}

} // namespace

WorldSerializer::WorldSerializer(bool decimalFloats) : m_decimalFloats(decimalFloats) {}

// Reading enters names this way too: BuildBody calls it for a body whose document name is not
// empty.
void WorldSerializer::NameBody(b2Body* body, const char* name)
{
    m_bodyNames.Name(body, name);
}
void WorldSerializer::NameFixture(b2Fixture* fixture, const char* name)
{
    m_fixtureNames.Name(fixture, name);
}
// BuildJoint calls this only once a joint exists, so the null entries of m_loadedJoints get no
// name.
void WorldSerializer::NameJoint(b2Joint* joint, const char* name)
{
    m_jointNames.Name(joint, name);
}

std::string WorldSerializer::BodyName(b2Body* body) const
{
    return NameOf(m_bodyNames, body);
}
std::string WorldSerializer::FixtureName(b2Fixture* fixture) const
{
    return NameOf(m_fixtureNames, fixture);
}
std::string WorldSerializer::JointName(b2Joint* joint) const
{
    return NameOf(m_jointNames, joint);
}

b2Body* WorldSerializer::FindBody(const std::string& name) const
{
    return m_bodyNames.First(name);
}
b2Fixture* WorldSerializer::FindFixture(const std::string& name) const
{
    return m_fixtureNames.First(name);
}
b2Joint* WorldSerializer::FindJoint(const std::string& name) const
{
    return m_jointNames.First(name);
}

int WorldSerializer::FindAllBodies(const std::string& name, std::vector<b2Body*>& out) const
{
    // The result counts what out held before: two earlier entries and three matches give 5. Clear
    // out first when the number of matches is wanted.
    return m_bodyNames.All(name, out);
}

int WorldSerializer::FindAllFixtures(const std::string& name, std::vector<b2Fixture*>& out) const
{
    return m_fixtureNames.All(name, out);
}

int WorldSerializer::FindAllJoints(const std::string& name, std::vector<b2Joint*>& out) const
{
    return m_jointNames.All(name, out);
}
