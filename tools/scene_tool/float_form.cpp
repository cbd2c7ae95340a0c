#include "tools/scene_tool/float_form.h"

#include "serialization/scene_values.h"
#include "serialization/world_serializer.h"

#include <cmath>

namespace {

const char* const kNegativeZeroHex = "80000000";

const char* const kBodyFloats[] = {"angle",        "angularVelocity", "linearDamping", "angularDamping",
                                   "gravityScale", "massData-mass",   "massData-I"};
const char* const kBodyVectors[] = {"position", "linearVelocity", "massData-center"};
const char* const kFixtureFloats[] = {"restitution", "friction", "density"};
const char* const kShapeVectors[] = {"center",  "vertex0",    "vertex1",   "vertex2",
                                     "vertex3", "prevVertex", "nextVertex"};
const char* const kShapeMembers[] = {"circle", "edge", "loop", "chain", "polygon"};
const char* const kJointFloats[] = {
    "refAngle",      "jointSpeed", "lowerLimit",      "upperLimit",         "motorSpeed", "maxMotorTorque",
    "maxMotorForce", "length",     "frequency",       "dampingRatio",       "lengthA",    "lengthB",
    "maxForce",      "maxTorque",  "springFrequency", "springDampingRatio", "maxLength"};
const char* const kJointVectors[] = {"anchorA",       "anchorB",       "localAxisA", "localAxis1",
                                     "groundAnchorA", "groundAnchorB", "target"};

class FloatFormConverter
{
public:
    explicit FloatFormConverter(bool decimalFloats) : m_writer(decimalFloats) {}

    void World(Json::Value& root)
    {
        Vector(root, "gravity");
        ForEachObject(root, "body", [this](Json::Value& body) { Body(body); });
        ForEachObject(root, "joint", [this](Json::Value& joint) { Joint(joint); });
    }

    int m_rewritten = 0;

private:
    template <typename Visit> static void ForEachObject(Json::Value& owner, const char* key, Visit visit)
    {
        if (!owner.isObject() || !owner.isMember(key) || !owner[key].isArray())
            return;
        Json::Value& array = owner[key];
        for (Json::ArrayIndex i = 0; i < array.size(); ++i)
            if (array[i].isObject())
                visit(array[i]);
    }

    void Body(Json::Value& body)
    {
        for (const char* key : kBodyFloats)
            Float(body, key);
        for (const char* key : kBodyVectors)
            Vector(body, key);
        ForEachObject(body, "fixture", [this](Json::Value& fixture) { Fixture(fixture); });
    }

    void Fixture(Json::Value& fixture)
    {
        for (const char* key : kFixtureFloats)
            Float(fixture, key);
        for (const char* member : kShapeMembers) {
            if (!fixture.isMember(member) || !fixture[member].isObject())
                continue;
            Json::Value& shape = fixture[member];
            Float(shape, "radius");
            for (const char* key : kShapeVectors)
                Vector(shape, key);
            Vertices(shape);
        }
    }

    void Joint(Json::Value& joint)
    {
        for (const char* key : kJointFloats)
            Float(joint, key);
        for (const char* key : kJointVectors)
            Vector(joint, key);
        const Json::Value* type = FindMember(joint, "type");
        if (type && type->isString() && type->asString() == "gear")
            GearRatio(joint);
        else
            Float(joint, "ratio");
    }

    // Only the payload changes: a user's comments beside a number stay where they were.
    static void Replace(Json::Value& slot, Json::Value value) { slot.swapPayload(value); }

    // The writer's float encoding, except that negative zero keeps its sign: the writer would
    // write 0, which reads back as positive zero, and a conversion must not change a single bit.
    Json::Value Encoded(float value) const
    {
        if (value == 0.0f && std::signbit(value))
            return m_writer.m_decimalFloats ? Json::Value(-0.0) : Json::Value(kNegativeZeroHex);
        Json::Value holder(Json::objectValue);
        m_writer.EncodeFloat("value", value, holder);
        return holder["value"];
    }

    void Float(Json::Value& object, const char* key)
    {
        const Json::Value* member = FindMember(object, key);
        float value = 0.0f;
        if (!member || member->isNull() || DecodeFloatMember(member, 0.0f, value) != ValueIssue::kNone)
            return;
        Replace(object[key], Encoded(value));
        ++m_rewritten;
    }

    void GearRatio(Json::Value& joint)
    {
        const Json::Value* member = FindMember(joint, "ratio");
        float value = 0.0f;
        if (!member || member->isNull() || DecodeFloatMember(member, 0.0f, value) != ValueIssue::kNone)
            return;
        // The writer keeps a gear's ratio a plain number in both forms.
        Replace(joint["ratio"], Json::Value(static_cast<double>(value)));
        ++m_rewritten;
    }

    void Vector(Json::Value& object, const char* key)
    {
        const Json::Value* member = FindMember(object, key);
        b2Vec2 value(0.0f, 0.0f);
        const char* component = nullptr;
        if (!member || member->isNull() ||
            DecodeVectorMember(member, b2Vec2(0.0f, 0.0f), value, component) != ValueIssue::kNone)
            return;
        Json::Value encoded(Json::objectValue);
        m_writer.EncodeVector(key, value, encoded, -1);
        if (std::signbit(value.x) || std::signbit(value.y)) {
            encoded[key] = Json::Value(Json::objectValue);
            encoded[key]["x"] = Encoded(value.x);
            encoded[key]["y"] = Encoded(value.y);
        }
        Replace(object[key], encoded[key]);
        ++m_rewritten;
    }

    void Vertices(Json::Value& shape)
    {
        const Json::Value* vertices = FindMember(shape, "vertices");
        if (!vertices || !vertices->isObject())
            return;
        const Json::Value* xs = FindMember(*vertices, "x");
        if (!xs || !xs->isArray() || xs->size() == 0)
            return;
        Json::Value encoded(Json::objectValue);
        const int count = static_cast<int>(xs->size());
        for (int i = 0; i < count; ++i) {
            const b2Vec2 vertex = WorldSerializer::DecodeVector("vertices", shape, i);
            m_writer.EncodeVector("vertices", vertex, encoded, i);
            if (!m_writer.m_decimalFloats && std::signbit(vertex.x) && vertex.x == 0.0f)
                encoded["vertices"]["x"][i] = kNegativeZeroHex;
            if (!m_writer.m_decimalFloats && std::signbit(vertex.y) && vertex.y == 0.0f)
                encoded["vertices"]["y"][i] = kNegativeZeroHex;
        }
        Replace(shape["vertices"]["x"], encoded["vertices"]["x"]);
        Replace(shape["vertices"]["y"], encoded["vertices"]["y"]);
        m_rewritten += count;
    }

    WorldSerializer m_writer;
};

} // namespace

int ConvertFloatForm(Json::Value& root, bool decimalFloats)
{
    FloatFormConverter converter(decimalFloats);
    converter.World(root);
    return converter.m_rewritten;
}
