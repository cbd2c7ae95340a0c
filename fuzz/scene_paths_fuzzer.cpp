// Feeds the same bytes to both reading paths (jsoncpp's tree and rapidjson's) and stops on any
// difference: in acceptance, in what they print (the message, with its line and column, and the
// world's notes), in the warnings, or in the world, compared by a digest of every body, fixture
// and joint value and name.
#include "serialization/world_serializer.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

using WorldPtr = std::unique_ptr<b2World>;

std::ostringstream g_printed;

// Every value as its bits, so that a digest differs exactly when a value does.
class Digest
{
public:
    void Word(uint32_t value)
    {
        char text[12];
        std::snprintf(text, sizeof text, "%08X ", value);
        m_text += text;
    }
    void Float(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Word(bits);
    }
    void Vector(b2Vec2 value)
    {
        Float(value.x);
        Float(value.y);
    }
    void Flag(bool value) { Word(value ? 1u : 0u); }
    void Text(const std::string& value) { m_text += "\"" + value + "\" "; }
    void Points(const b2Vec2* points, int count)
    {
        Word(static_cast<uint32_t>(count));
        for (int i = 0; i < count; ++i)
            Vector(points[i]);
    }
    const std::string& Result() const { return m_text; }

private:
    std::string m_text;
};

void Shape(Digest& digest, const b2Shape* shape)
{
    digest.Word(static_cast<uint32_t>(shape->GetType()));
    digest.Float(shape->m_radius);
    switch (shape->GetType()) {
    case b2Shape::e_circle:
        digest.Vector(static_cast<const b2CircleShape*>(shape)->m_p);
        break;
    case b2Shape::e_edge: {
        const b2EdgeShape* edge = static_cast<const b2EdgeShape*>(shape);
        digest.Vector(edge->m_vertex0);
        digest.Vector(edge->m_vertex1);
        digest.Vector(edge->m_vertex2);
        digest.Vector(edge->m_vertex3);
        digest.Flag(edge->m_oneSided);
        break;
    }
    case b2Shape::e_polygon: {
        const b2PolygonShape* polygon = static_cast<const b2PolygonShape*>(shape);
        digest.Vector(polygon->m_centroid);
        digest.Points(polygon->m_vertices, polygon->m_count);
        digest.Points(polygon->m_normals, polygon->m_count);
        break;
    }
    case b2Shape::e_chain: {
        const b2ChainShape* chain = static_cast<const b2ChainShape*>(shape);
        digest.Points(chain->m_vertices, chain->m_count);
        digest.Vector(chain->m_prevVertex);
        digest.Vector(chain->m_nextVertex);
        break;
    }
    default:
        break;
    }
}

void Joint(Digest& digest, b2Joint* joint, const std::map<const b2Body*, uint32_t>& bodies,
           const std::map<const b2Joint*, uint32_t>& joints)
{
    digest.Word(static_cast<uint32_t>(joint->GetType()));
    digest.Word(bodies.at(joint->GetBodyA()));
    digest.Word(bodies.at(joint->GetBodyB()));
    digest.Flag(joint->GetCollideConnected());
    digest.Vector(joint->GetAnchorA());
    digest.Vector(joint->GetAnchorB());
    switch (joint->GetType()) {
    case e_revoluteJoint: {
        b2RevoluteJoint* j = static_cast<b2RevoluteJoint*>(joint);
        digest.Vector(j->GetLocalAnchorA());
        digest.Vector(j->GetLocalAnchorB());
        digest.Float(j->GetReferenceAngle());
        digest.Flag(j->IsLimitEnabled());
        digest.Float(j->GetLowerLimit());
        digest.Float(j->GetUpperLimit());
        digest.Flag(j->IsMotorEnabled());
        digest.Float(j->GetMotorSpeed());
        digest.Float(j->GetMaxMotorTorque());
        break;
    }
    case e_prismaticJoint: {
        b2PrismaticJoint* j = static_cast<b2PrismaticJoint*>(joint);
        digest.Vector(j->GetLocalAnchorA());
        digest.Vector(j->GetLocalAnchorB());
        digest.Vector(j->GetLocalAxisA());
        digest.Float(j->GetReferenceAngle());
        digest.Flag(j->IsLimitEnabled());
        digest.Float(j->GetLowerLimit());
        digest.Float(j->GetUpperLimit());
        digest.Flag(j->IsMotorEnabled());
        digest.Float(j->GetMotorSpeed());
        digest.Float(j->GetMaxMotorForce());
        break;
    }
    case e_distanceJoint: {
        b2DistanceJoint* j = static_cast<b2DistanceJoint*>(joint);
        digest.Vector(j->GetLocalAnchorA());
        digest.Vector(j->GetLocalAnchorB());
        digest.Float(j->GetLength());
        digest.Float(j->GetMinLength());
        digest.Float(j->GetMaxLength());
        digest.Float(j->GetStiffness());
        digest.Float(j->GetDamping());
        break;
    }
    case e_pulleyJoint: {
        b2PulleyJoint* j = static_cast<b2PulleyJoint*>(joint);
        digest.Vector(j->GetGroundAnchorA());
        digest.Vector(j->GetGroundAnchorB());
        digest.Float(j->GetLengthA());
        digest.Float(j->GetLengthB());
        digest.Float(j->GetRatio());
        break;
    }
    case e_mouseJoint: {
        b2MouseJoint* j = static_cast<b2MouseJoint*>(joint);
        digest.Vector(j->GetTarget());
        digest.Float(j->GetMaxForce());
        digest.Float(j->GetStiffness());
        digest.Float(j->GetDamping());
        break;
    }
    case e_gearJoint: {
        b2GearJoint* j = static_cast<b2GearJoint*>(joint);
        digest.Word(joints.at(j->GetJoint1()));
        digest.Word(joints.at(j->GetJoint2()));
        digest.Float(j->GetRatio());
        break;
    }
    case e_wheelJoint: {
        b2WheelJoint* j = static_cast<b2WheelJoint*>(joint);
        digest.Vector(j->GetLocalAnchorA());
        digest.Vector(j->GetLocalAnchorB());
        digest.Vector(j->GetLocalAxisA());
        digest.Flag(j->IsMotorEnabled());
        digest.Float(j->GetMotorSpeed());
        digest.Float(j->GetMaxMotorTorque());
        digest.Float(j->GetStiffness());
        digest.Float(j->GetDamping());
        digest.Flag(j->IsLimitEnabled());
        digest.Float(j->GetLowerLimit());
        digest.Float(j->GetUpperLimit());
        break;
    }
    case e_weldJoint: {
        b2WeldJoint* j = static_cast<b2WeldJoint*>(joint);
        digest.Vector(j->GetLocalAnchorA());
        digest.Vector(j->GetLocalAnchorB());
        digest.Float(j->GetReferenceAngle());
        digest.Float(j->GetStiffness());
        digest.Float(j->GetDamping());
        break;
    }
    case e_frictionJoint: {
        b2FrictionJoint* j = static_cast<b2FrictionJoint*>(joint);
        digest.Vector(j->GetLocalAnchorA());
        digest.Vector(j->GetLocalAnchorB());
        digest.Float(j->GetMaxForce());
        digest.Float(j->GetMaxTorque());
        break;
    }
    default:
        break;
    }
}

// The world, every body (in creation order), its fixtures and the joints, with their names.
std::string WorldDigest(b2World& world, const WorldSerializer& serializer)
{
    Digest digest;
    digest.Vector(world.GetGravity());
    digest.Flag(world.GetAllowSleeping());
    digest.Flag(world.GetAutoClearForces());
    digest.Flag(world.GetWarmStarting());
    digest.Flag(world.GetContinuousPhysics());
    digest.Flag(world.GetSubStepping());
    std::map<const b2Body*, uint32_t> bodies;
    for (b2Body* body : serializer.m_loadedBodies)
        bodies.emplace(body, static_cast<uint32_t>(bodies.size()));
    std::map<const b2Joint*, uint32_t> joints;
    for (b2Joint* joint : serializer.m_loadedJoints)
        if (joint)
            joints.emplace(joint, static_cast<uint32_t>(joints.size()));
    digest.Word(static_cast<uint32_t>(world.GetBodyCount()));
    for (b2Body* body : serializer.m_loadedBodies) {
        digest.Text(serializer.BodyName(body));
        digest.Word(static_cast<uint32_t>(body->GetType()));
        digest.Flag(body->IsAwake());
        digest.Flag(body->IsSleepingAllowed());
        digest.Flag(body->IsBullet());
        digest.Flag(body->IsFixedRotation());
        digest.Flag(body->IsEnabled());
        digest.Vector(body->GetPosition());
        digest.Float(body->GetAngle());
        digest.Vector(body->GetTransform().q.GetXAxis());
        digest.Vector(body->GetWorldCenter());
        digest.Vector(body->GetLocalCenter());
        digest.Vector(body->GetLinearVelocity());
        digest.Float(body->GetAngularVelocity());
        digest.Float(body->GetLinearDamping());
        digest.Float(body->GetAngularDamping());
        digest.Float(body->GetGravityScale());
        digest.Float(body->GetMass());
        digest.Float(body->GetInertia());
        for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            digest.Text(serializer.FixtureName(fixture));
            digest.Float(fixture->GetFriction());
            digest.Float(fixture->GetRestitution());
            digest.Float(fixture->GetDensity());
            digest.Flag(fixture->IsSensor());
            const b2Filter& filter = fixture->GetFilterData();
            digest.Word(filter.categoryBits);
            digest.Word(filter.maskBits);
            digest.Word(static_cast<uint16_t>(filter.groupIndex));
            Shape(digest, fixture->GetShape());
        }
    }
    digest.Word(static_cast<uint32_t>(world.GetJointCount()));
    for (b2Joint* joint : serializer.m_loadedJoints) {
        if (!joint) {
            digest.Text("not made");
            continue;
        }
        digest.Text(serializer.JointName(joint));
        Joint(digest, joint, bodies, joints);
    }
    return digest.Result();
}

struct Reading
{
    bool accepted;
    std::string printed;
    std::string message;
    std::string warnings;
    std::string world;
};

Reading Read(const std::string& text, WorldSerializer::TextParser parser)
{
    g_printed.str(std::string());
    WorldSerializer serializer;
    serializer.m_textParser = parser;
    WorldPtr world(serializer.LoadFromText(text));
    Reading reading{world != nullptr, g_printed.str(), serializer.LastMessage(), std::string(),
                    std::string()};
    for (const std::string& warning : serializer.Warnings())
        reading.warnings += warning + "\n";
    if (world)
        reading.world = WorldDigest(*world, serializer);
    return reading;
}

void Compare(const char* what, const std::string& jsoncpp, const std::string& rapidjson)
{
    if (jsoncpp == rapidjson)
        return;
    std::fprintf(stderr, "the reading paths differ in %s\n--- jsoncpp ---\n%s\n--- rapidjson ---\n%s\n", what,
                 jsoncpp.c_str(), rapidjson.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::cout.rdbuf(g_printed.rdbuf());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Reading jsoncpp = Read(text, WorldSerializer::TextParser::kJsoncpp);
    const Reading rapidjson = Read(text, WorldSerializer::TextParser::kRapidjson);
    Compare("acceptance", jsoncpp.accepted ? "accepted" : "refused",
            rapidjson.accepted ? "accepted" : "refused");
    Compare("what they print", jsoncpp.printed, rapidjson.printed);
    Compare("the message", jsoncpp.message, rapidjson.message);
    Compare("the warnings", jsoncpp.warnings, rapidjson.warnings);
    Compare("the world", jsoncpp.world, rapidjson.world);
    return 0;
}
