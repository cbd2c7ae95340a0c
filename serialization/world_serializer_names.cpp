// The serializer's state and its name tables. Names accumulate over the serializer's life;
// reading and writing never remove any.
#include "serialization/world_serializer.h"

namespace {

template <typename T> void Name(std::map<T*, std::string>& table, T* object, const char* name)
{
    if (object)
        table[object] = name ? name : "";
}

template <typename T> std::string NameOf(const std::map<T*, std::string>& table, T* object)
{
    auto found = table.find(object);
    return found == table.end() ? std::string() : found->second;
}

template <typename T> T* First(const std::map<T*, std::string>& table, const std::string& name)
{
    for (const auto& entry : table)
        if (entry.second == name)
            return entry.first;
    return nullptr;
}

template <typename T>
int All(const std::map<T*, std::string>& table, const std::string& name, std::vector<T*>& out)
{
    for (const auto& entry : table)
        if (entry.second == name)
            out.push_back(entry.first);
    return static_cast<int>(out.size());
}

} // namespace

WorldSerializer::WorldSerializer(bool decimalFloats) : m_decimalFloats(decimalFloats) {}

void WorldSerializer::NameBody(b2Body* body, const char* name)
{
    Name(m_bodyNames, body, name);
}
void WorldSerializer::NameFixture(b2Fixture* fixture, const char* name)
{
    Name(m_fixtureNames, fixture, name);
}
void WorldSerializer::NameJoint(b2Joint* joint, const char* name)
{
    Name(m_jointNames, joint, name);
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
    return First(m_bodyNames, name);
}
b2Fixture* WorldSerializer::FindFixture(const std::string& name) const
{
    return First(m_fixtureNames, name);
}
b2Joint* WorldSerializer::FindJoint(const std::string& name) const
{
    return First(m_jointNames, name);
}

int WorldSerializer::FindAllBodies(const std::string& name, std::vector<b2Body*>& out) const
{
    return All(m_bodyNames, name, out);
}

int WorldSerializer::FindAllFixtures(const std::string& name, std::vector<b2Fixture*>& out) const
{
    return All(m_fixtureNames, name, out);
}

int WorldSerializer::FindAllJoints(const std::string& name, std::vector<b2Joint*>& out) const
{
    return All(m_jointNames, name, out);
}
