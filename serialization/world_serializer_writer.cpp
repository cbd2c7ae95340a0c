// Writing: a live world to the scene document, as a value, styled text or a file.
#include "serialization/world_serializer.h"

#include "engine/joint_softness.h"
#include "io/file_writer.h"
#include "serialization/scene_bounds.h"
#include "serialization/scene_text.h"
#include "serialization/scene_validation.h"
#include "serialization/scene_values.h"
#include "serialization/shape_checks.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iostream>

namespace {

const char* const kBodyTypeComments[] = {"//static", "//kinematic", "//dynamic"};

// Values in a tree, as the reader's text scan counts them, stopping early past the limit.
size_t CountValues(const Json::Value& value, size_t limit)
{
    size_t count = 1;
    if (value.isArray() || value.isObject())
        for (const Json::Value& element : value) {
            count += CountValues(element, limit - count);
            if (count > limit)
                break;
        }
    return count;
}

// Values the writer derives (springs from stiffness and damping, anchors from local points) can
// round a hair past a bound that the value read met; they are written at the bound. Anything
// further out is left for the checks to refuse.
float WithinRounding(float value, float low, float high)
{
    const float kRounding = 1.0e-5f;
    if (value > high && value <= high * (1.0f + kRounding))
        return high;
    if (value < low && value >= low * (1.0f - kRounding))
        return low;
    return value;
}

JointSpring BoundedSpring(JointSpring spring)
{
    if (spring.frequencyHz > 0.0f)
        spring.frequencyHz = WithinRounding(spring.frequencyHz, kMinFrequency, kMaxFrequency);
    spring.dampingRatio = WithinRounding(spring.dampingRatio, 0.0f, kMaxDampingRatio);
    return spring;
}

b2Vec2 BoundedPoint(b2Vec2 point)
{
    const float x = WithinRounding(std::fabs(point.x), 0.0f, kMaxLength);
    const float y = WithinRounding(std::fabs(point.y), 0.0f, kMaxLength);
    return b2Vec2(std::copysign(x, point.x), std::copysign(y, point.y));
}

} // namespace

std::string WorldSerializer::FloatBitsToHex(float value)
{
    return FloatToHexDigits(value);
}

void WorldSerializer::EncodeFloat(const char* key, float value, Json::Value& object) const
{
    if (value == 0.0f)
        object[key] = 0;
    else if (value == 1.0f)
        object[key] = 1;
    else if (m_decimalFloats)
        object[key] = static_cast<double>(value);
    else
        object[key] = FloatToHexDigits(value);
}

void WorldSerializer::EncodeVector(const char* key, b2Vec2 vector, Json::Value& object, int index) const
{
    if (index < 0) {
        if (vector.x == 0.0f && vector.y == 0.0f) {
            object[key] = 0;
            return;
        }
        Json::Value& member = object[key];
        EncodeFloat("x", vector.x, member);
        EncodeFloat("y", vector.y, member);
        return;
    }
    Json::Value& member = object[key];
    const Json::ArrayIndex i = static_cast<Json::ArrayIndex>(index);
    const float components[2] = {vector.x, vector.y};
    const char* names[2] = {"x", "y"};
    for (int c = 0; c < 2; ++c) {
        Json::Value& element = member[names[c]][i];
        if (m_decimalFloats)
            element = static_cast<double>(components[c]);
        else if (components[c] == 0.0f)
            element = 0;
        else
            element = FloatToHexDigits(components[c]);
    }
}

int WorldSerializer::BodyIndex(b2Body* body) const
{
    auto found = m_bodyIndices.find(body);
    return found == m_bodyIndices.end() ? 0 : found->second;
}

int WorldSerializer::JointIndex(b2Joint* joint) const
{
    auto found = m_jointIndices.find(joint);
    return found == m_jointIndices.end() ? 0 : found->second;
}

Json::Value WorldSerializer::EncodeWorld(b2World* world)
{
    m_bodyIndices.clear();
    m_jointIndices.clear();
    Json::Value root(Json::objectValue);
    if (!world)
        return root;
    EncodeVector("gravity", world->GetGravity(), root);
    root["allowSleep"] = world->GetAllowSleeping();
    root["autoClearForces"] = world->GetAutoClearForces();
    root["warmStarting"] = world->GetWarmStarting();
    root["continuousPhysics"] = world->GetContinuousPhysics();
    root["subStepping"] = world->GetSubStepping();

    Json::Value bodies(Json::arrayValue);
    int i = 0;
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        m_bodyIndices[body] = i++;
        bodies.append(EncodeBody(body));
    }
    if (i > 0)
        root["body"].swap(bodies);

    // Gears last: they name the other joints by the positions recorded here.
    Json::Value joints(Json::arrayValue);
    int j = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (b2Joint* joint = world->GetJointList(); joint; joint = joint->GetNext()) {
            if ((joint->GetType() == e_gearJoint) != (pass == 1))
                continue;
            joints.append(EncodeJoint(joint));
            m_jointIndices[joint] = j++;
        }
    if (j > 0)
        root["joint"].swap(joints);
    return root;
}

Json::Value WorldSerializer::EncodeBody(b2Body* body)
{
    Json::Value value(Json::objectValue);
    std::string name = BodyName(body);
    if (!name.empty())
        value["name"] = name;

    const int type = static_cast<int>(body->GetType());
    Json::Value& typeValue = value["type"];
    typeValue = type;
    if (type >= 0 && type <= 2)
        typeValue.setComment(std::string(kBodyTypeComments[type]), Json::commentAfterOnSameLine);

    EncodeVector("position", body->GetPosition(), value);
    EncodeFloat("angle", body->GetAngle(), value);
    EncodeVector("linearVelocity", body->GetLinearVelocity(), value);
    EncodeFloat("angularVelocity", body->GetAngularVelocity(), value);
    if (body->GetLinearDamping() != 0.0f)
        EncodeFloat("linearDamping", body->GetLinearDamping(), value);
    if (body->GetAngularDamping() != 0.0f)
        EncodeFloat("angularDamping", body->GetAngularDamping(), value);
    if (body->GetGravityScale() != 1.0f)
        EncodeFloat("gravityScale", body->GetGravityScale(), value);
    if (body->IsBullet())
        value["bullet"] = true;
    if (!body->IsSleepingAllowed())
        value["allowSleep"] = false;
    if (body->IsAwake())
        value["awake"] = true;
    if (!body->IsEnabled())
        value["active"] = false;
    if (body->IsFixedRotation())
        value["fixedRotation"] = true;

    b2MassData mass;
    body->GetMassData(&mass);
    if (mass.mass != 0.0f)
        EncodeFloat("massData-mass", mass.mass, value);
    if (mass.center.x != 0.0f || mass.center.y != 0.0f)
        EncodeVector("massData-center", mass.center, value);
    // The inertia is reported about the origin. Without inertia about the centre of mass (fixed
    // rotation, or none given) that is just mass times |centre|², which would read back as an
    // impossible inertia: write it only when there is rotational inertia to restore.
    float centred = mass.I - mass.mass * b2Dot(mass.center, mass.center);
    if (mass.I != 0.0f && centred > 0.0f && std::isfinite(1.0f / centred))
        EncodeFloat("massData-I", WithinRounding(mass.I, 0.0f, kMaxInertia), value);

    Json::Value fixtures(Json::arrayValue);
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
        fixtures.append(EncodeFixture(fixture));
    if (fixtures.size() > 0)
        value["fixture"].swap(fixtures);
    return value;
}

Json::Value WorldSerializer::EncodeFixture(b2Fixture* fixture)
{
    Json::Value value(Json::objectValue);
    std::string name = FixtureName(fixture);
    if (!name.empty())
        value["name"] = name;
    if (fixture->GetRestitution() != 0.0f)
        EncodeFloat("restitution", fixture->GetRestitution(), value);
    if (fixture->GetFriction() != 0.0f)
        EncodeFloat("friction", fixture->GetFriction(), value);
    if (fixture->GetDensity() != 0.0f)
        EncodeFloat("density", fixture->GetDensity(), value);
    if (fixture->IsSensor())
        value["sensor"] = true;
    const b2Filter& filter = fixture->GetFilterData();
    if (filter.categoryBits != 0x0001)
        value["filter-categoryBits"] = static_cast<unsigned>(filter.categoryBits);
    if (filter.maskBits != 0xFFFF)
        value["filter-maskBits"] = static_cast<unsigned>(filter.maskBits);
    if (filter.groupIndex != 0)
        value["filter-groupIndex"] = static_cast<int>(filter.groupIndex);
    EncodeShape(fixture->GetShape(), value);
    return value;
}

void WorldSerializer::EncodeShape(const b2Shape* shape, Json::Value& value)
{
    switch (shape->GetType()) {
    case b2Shape::e_circle: {
        const b2CircleShape* circle = static_cast<const b2CircleShape*>(shape);
        Json::Value& member = value["circle"];
        EncodeFloat("radius", circle->m_radius, member);
        EncodeVector("center", circle->m_p, member);
        break;
    }
    case b2Shape::e_edge: {
        const b2EdgeShape* edge = static_cast<const b2EdgeShape*>(shape);
        Json::Value& member = value["edge"];
        EncodeVector("vertex1", edge->m_vertex1, member);
        EncodeVector("vertex2", edge->m_vertex2, member);
        // Only one-sided edges (made in code) have ghost vertices that matter.
        if (edge->m_oneSided) {
            member["hasVertex0"] = true;
            member["hasVertex3"] = true;
            EncodeVector("vertex0", edge->m_vertex0, member);
            EncodeVector("vertex3", edge->m_vertex3, member);
        }
        break;
    }
    case b2Shape::e_polygon: {
        const b2PolygonShape* polygon = static_cast<const b2PolygonShape*>(shape);
        assert(polygon->m_count <= b2_maxPolygonVertices && "vertexCount <= 8");
        Json::Value& member = value["polygon"];
        for (int i = 0; i < polygon->m_count; ++i)
            EncodeVector("vertices", polygon->m_vertices[i], member, i);
        break;
    }
    case b2Shape::e_chain: {
        const b2ChainShape* chain = static_cast<const b2ChainShape*>(shape);
        Json::Value& member = value["chain"];
        for (int i = 0; i < chain->m_count; ++i)
            EncodeVector("vertices", chain->m_vertices[i], member, i);
        // Straight continuations are what a chain without ghost vertices gets on reading.
        if (!(chain->m_prevVertex == StraightPrevVertex(chain->m_vertices, chain->m_count))) {
            member["hasPrevVertex"] = true;
            EncodeVector("prevVertex", chain->m_prevVertex, member);
        }
        if (!(chain->m_nextVertex == StraightNextVertex(chain->m_vertices, chain->m_count))) {
            member["hasNextVertex"] = true;
            EncodeVector("nextVertex", chain->m_nextVertex, member);
        }
        break;
    }
    default:
        std::cout << "Unknown shape type : " << static_cast<int>(shape->GetType()) << std::endl;
        break;
    }
}

Json::Value WorldSerializer::EncodeJoint(b2Joint* joint)
{
    Json::Value value(Json::objectValue);
    value["bodyA"] = BodyIndex(joint->GetBodyA());
    value["bodyB"] = BodyIndex(joint->GetBodyB());
    if (joint->GetCollideConnected())
        value["collideConnected"] = true;
    std::string name = JointName(joint);
    if (!name.empty())
        value["name"] = name;
    EncodeJointMembers(joint, value);
    return value;
}

void WorldSerializer::EncodeJointMembers(b2Joint* joint, Json::Value& value)
{
    b2Body* bodyA = joint->GetBodyA();
    b2Body* bodyB = joint->GetBodyB();
    // Local anchors, axes and reference angles are written as the joint stores them, which is
    // what re-deriving them from the world anchors gives, without the rounding.
    switch (joint->GetType()) {
    case e_revoluteJoint: {
        b2RevoluteJoint* j = static_cast<b2RevoluteJoint*>(joint);
        value["type"] = "revolute";
        EncodeVector("anchorA", j->GetLocalAnchorA(), value);
        EncodeVector("anchorB", j->GetLocalAnchorB(), value);
        EncodeFloat("refAngle", j->GetReferenceAngle(), value);
        EncodeFloat("jointSpeed", j->GetJointSpeed(), value);
        value["enableLimit"] = j->IsLimitEnabled();
        EncodeFloat("lowerLimit", j->GetLowerLimit(), value);
        EncodeFloat("upperLimit", j->GetUpperLimit(), value);
        value["enableMotor"] = j->IsMotorEnabled();
        EncodeFloat("motorSpeed", j->GetMotorSpeed(), value);
        EncodeFloat("maxMotorTorque", j->GetMaxMotorTorque(), value);
        break;
    }
    case e_prismaticJoint: {
        b2PrismaticJoint* j = static_cast<b2PrismaticJoint*>(joint);
        value["type"] = "prismatic";
        EncodeVector("anchorA", j->GetLocalAnchorA(), value);
        EncodeVector("anchorB", j->GetLocalAnchorB(), value);
        EncodeVector("localAxisA", j->GetLocalAxisA(), value);
        EncodeFloat("refAngle", j->GetReferenceAngle(), value);
        value["enableLimit"] = j->IsLimitEnabled();
        EncodeFloat("lowerLimit", j->GetLowerLimit(), value);
        EncodeFloat("upperLimit", j->GetUpperLimit(), value);
        value["enableMotor"] = j->IsMotorEnabled();
        EncodeFloat("maxMotorForce", j->GetMaxMotorForce(), value);
        EncodeFloat("motorSpeed", j->GetMotorSpeed(), value);
        break;
    }
    case e_distanceJoint: {
        b2DistanceJoint* j = static_cast<b2DistanceJoint*>(joint);
        EncodeVector("anchorA", j->GetLocalAnchorA(), value);
        EncodeVector("anchorB", j->GetLocalAnchorB(), value);
        if (IsRopeJoint(j)) {
            value["type"] = "rope";
            // Longer than this is unlimited, which is how the reader builds it.
            EncodeFloat("maxLength", std::min(j->GetMaxLength(), kMaxRopeLength), value);
            break;
        }
        value["type"] = "distance";
        EncodeFloat("length", j->GetLength(), value);
        JointSpring spring = BoundedSpring(LinearSpring(j->GetStiffness(), j->GetDamping(), bodyA, bodyB));
        EncodeFloat("frequency", spring.frequencyHz, value);
        EncodeFloat("dampingRatio", spring.dampingRatio, value);
        break;
    }
    case e_pulleyJoint: {
        b2PulleyJoint* j = static_cast<b2PulleyJoint*>(joint);
        value["type"] = "pulley";
        EncodeVector("groundAnchorA", j->GetGroundAnchorA(), value);
        EncodeVector("groundAnchorB", j->GetGroundAnchorB(), value);
        EncodeVector("anchorA", BoundedPoint(bodyA->GetLocalPoint(j->GetAnchorA())), value);
        EncodeVector("anchorB", BoundedPoint(bodyB->GetLocalPoint(j->GetAnchorB())), value);
        EncodeFloat("lengthA", j->GetCurrentLengthA(), value);
        EncodeFloat("lengthB", j->GetCurrentLengthB(), value);
        EncodeFloat("ratio", j->GetRatio(), value);
        break;
    }
    case e_mouseJoint: {
        b2MouseJoint* j = static_cast<b2MouseJoint*>(joint);
        value["type"] = "mouse";
        EncodeVector("target", j->GetTarget(), value);
        EncodeVector("anchorB", BoundedPoint(j->GetAnchorB()), value);
        EncodeFloat("maxForce", j->GetMaxForce(), value);
        JointSpring spring = BoundedSpring(LinearSpring(j->GetStiffness(), j->GetDamping(), nullptr, bodyB));
        EncodeFloat("frequency", spring.frequencyHz, value);
        EncodeFloat("dampingRatio", spring.dampingRatio, value);
        break;
    }
    case e_gearJoint: {
        b2GearJoint* j = static_cast<b2GearJoint*>(joint);
        value["type"] = "gear";
        value["joint1"] = JointIndex(j->GetJoint1());
        value["joint2"] = JointIndex(j->GetJoint2());
        value["ratio"] = static_cast<double>(j->GetRatio());
        break;
    }
    case e_wheelJoint: {
        b2WheelJoint* j = static_cast<b2WheelJoint*>(joint);
        value["type"] = "wheel";
        EncodeVector("anchorA", j->GetLocalAnchorA(), value);
        EncodeVector("anchorB", j->GetLocalAnchorB(), value);
        EncodeVector("localAxisA", j->GetLocalAxisA(), value);
        value["enableMotor"] = j->IsMotorEnabled();
        EncodeFloat("motorSpeed", j->GetMotorSpeed(), value);
        EncodeFloat("maxMotorTorque", j->GetMaxMotorTorque(), value);
        JointSpring spring = BoundedSpring(LinearSpring(j->GetStiffness(), j->GetDamping(), bodyA, bodyB));
        EncodeFloat("springFrequency", spring.frequencyHz, value);
        EncodeFloat("springDampingRatio", spring.dampingRatio, value);
        break;
    }
    case e_weldJoint: {
        b2WeldJoint* j = static_cast<b2WeldJoint*>(joint);
        value["type"] = "weld";
        EncodeVector("anchorA", j->GetLocalAnchorA(), value);
        EncodeVector("anchorB", j->GetLocalAnchorB(), value);
        EncodeFloat("refAngle", j->GetReferenceAngle(), value);
        break;
    }
    case e_frictionJoint: {
        b2FrictionJoint* j = static_cast<b2FrictionJoint*>(joint);
        value["type"] = "friction";
        EncodeVector("anchorA", j->GetLocalAnchorA(), value);
        EncodeVector("anchorB", j->GetLocalAnchorB(), value);
        EncodeFloat("maxForce", j->GetMaxForce(), value);
        EncodeFloat("maxTorque", j->GetMaxTorque(), value);
        break;
    }
    default:
        std::cout << "Unknown joint type not stored in snapshot : " << static_cast<int>(joint->GetType())
                  << std::endl;
        break;
    }
}

std::string WorldSerializer::WritableProblem(const Json::Value& root) const
{
    // What the reader would say about the document: a world changed by stepping, or built in
    // code, may hold values no document can carry (an infinite length, a position out of bounds).
    std::vector<SceneProblem> problems = ValidateScene(root);
    if (!problems.empty())
        return (problems.front().path.empty() ? "" : problems.front().path + ": ") + problems.front().message;
    if (CountValues(root, kMaxJsonValues) > kMaxJsonValues)
        return "more than " + std::to_string(kMaxJsonValues) + " values, more than the reader takes";
    return std::string();
}

bool WorldSerializer::EncodeChecked(b2World* world, std::string& text, std::string& problem)
{
    const Json::Value root = EncodeWorld(world);
    problem = WritableProblem(root);
    if (!problem.empty())
        return false;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::StyledWriter writer;
    text = writer.write(root);
#pragma GCC diagnostic pop
    return true;
}

std::string WorldSerializer::SaveToText(b2World* world)
{
    if (!world)
        return std::string();
    std::string text, problem;
    if (!EncodeChecked(world, text, problem)) {
        Report("Could not write the world: " + problem + "\n");
        return std::string();
    }
    return text;
}

bool WorldSerializer::SaveToFile(b2World* world, const char* path)
{
    if (!world || !path)
        return false;
    // The file holds exactly the text SaveToText gives (the stream writer would lay it out differently).
    std::string text, problem;
    if (!EncodeChecked(world, text, problem)) {
        Report(std::string("Could not write file ") + path + ": " + problem + "\n");
        return false;
    }
    if (text.size() > m_maxFileBytes) {
        Report(std::string("Could not write file ") + path + ": " + std::to_string(text.size()) +
               " bytes, more than the reader's limit of " + std::to_string(m_maxFileBytes) + "\n");
        return false;
    }
    std::string reason;
    if (!ReplaceFile(path, text, reason)) {
        Report(std::string("Could not open file ") + path + " for writing: " + reason + "\n");
        return false;
    }
    return true;
}
