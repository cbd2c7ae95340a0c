// SaveToText lays its text out from a light document of the world and checks that document: on
// generated worlds (seeded) it must give the refusals and the index tables that the jsoncpp tree
// of EncodeWorld, checked by ValidateScene and styled, gives, and the same bytes where that tree's
// numbers have no shorter text (hex floats); with decimal floats, the same document with each
// number at its float's shortest text.
#include "scene_test_support.h"

#include "engine/joint_softness.h"
#include "serialization/float_text.h"
#include "serialization/scene_text.h"
#include "serialization/scene_validation.h"
#include "serialization/styled_text.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

// The writer as it was: the tree, the reader's verdict on it, the value count, the styled text.
struct TreeWriting
{
    std::string text;
    std::string problem;
};

size_t CountTreeValues(const Json::Value& value)
{
    size_t count = 1;
    if (value.isArray() || value.isObject())
        for (const Json::Value& element : value)
            count += CountTreeValues(element);
    return count;
}

TreeWriting WriteThroughTheTree(WorldSerializer& serializer, b2World* world)
{
    Json::Value root = serializer.EncodeWorld(world);
    const std::vector<SceneProblem> problems = ValidateScene(root);
    if (!problems.empty())
        return {"", (problems.front().path.empty() ? "" : problems.front().path + ": ") +
                        problems.front().message};
    if (CountTreeValues(root) > kMaxJsonValues)
        return {"", "too many values"};
    return {StyledSceneText(root), ""};
}

// Generated worlds: every shape and joint kind, names of every sort of byte, and now and then a
// value beyond what a document holds.
class WorldMaker
{
public:
    explicit WorldMaker(uint32_t seed) : m_random(seed) {}

    WorldPtr Make(WorldSerializer& serializer)
    {
        WorldPtr world(new b2World(Vector(100.0f, true)));
        world->SetAllowSleeping(Chance(0.7));
        world->SetWarmStarting(Chance(0.7));
        world->SetContinuousPhysics(Chance(0.7));
        world->SetSubStepping(Chance(0.3));
        world->SetAutoClearForces(Chance(0.8));
        std::vector<b2Body*> bodies;
        const int bodyCount = Integer(0, 9);
        for (int i = 0; i < bodyCount; ++i)
            bodies.push_back(MakeBody(*world, serializer));
        std::vector<b2Joint*> gearable;
        const int jointCount = bodies.size() < 2 ? 0 : Integer(0, 8);
        for (int j = 0; j < jointCount; ++j) {
            b2Body* a = bodies[size_t(Integer(0, int(bodies.size()) - 1))];
            b2Body* b = bodies[size_t(Integer(0, int(bodies.size()) - 1))];
            if (a == b)
                continue;
            b2Joint* joint = MakeJoint(*world, a, b, gearable);
            if (joint && Chance(0.4))
                serializer.NameJoint(joint, Name().c_str());
        }
        if (!m_wild && Chance(0.3)) {
            const int steps = Integer(1, 20);
            for (int s = 0; s < steps; ++s)
                world->Step(1.0f / 60.0f, 8, 3);
        }
        return world;
    }

private:
    bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < p; }
    int Integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    // A value of magnitude up to scale, often a plain one; when wild, sometimes one with any
    // bit pattern, often beyond a document's bounds (the world is then not stepped: the engine
    // aborts on what such values grow into).
    float Number(float scale, bool wild = false)
    {
        static const float kSpecial[] = {0.0f,   -0.0f,           1.0f,  -1.0f, 0.5f, 0.1f, 0.3f,
                                         1e-45f, 1.17549435e-38f, 1e-7f, 0.7f,  2.5f};
        static const float kWild[] = {3.4028235e38f, -3.4028235e38f, 2.0e5f, 123456.7f, 16777217.0f, 1e-40f};
        switch (Integer(0, 9)) {
        case 0:
            return kSpecial[Integer(0, int(sizeof kSpecial / sizeof kSpecial[0]) - 1)];
        case 1: {
            if (!wild)
                return 0.25f * float(Integer(-8, 8));
            m_wild = true;
            if (Chance(0.3))
                return kWild[Integer(0, int(sizeof kWild / sizeof kWild[0]) - 1)];
            // Any finite bit pattern.
            float value;
            do {
                const uint32_t bits = std::uniform_int_distribution<uint32_t>()(m_random);
                std::memcpy(&value, &bits, sizeof value);
            } while (!std::isfinite(value));
            return value;
        }
        case 2:
            return float(Integer(-5, 5));
        default:
            return std::uniform_real_distribution<float>(-scale, scale)(m_random);
        }
    }
    float Positive(float scale)
    {
        return std::fabs(std::uniform_real_distribution<float>(0.05f, scale)(m_random));
    }
    b2Vec2 Vector(float scale, bool wild = false) { return b2Vec2(Number(scale, wild), Number(scale, wild)); }

    std::string Name()
    {
        static const std::string kNames[] = {"",
                                             "box",
                                             "wheel 2",
                                             "quote \" and \\ slash",
                                             "tab\tnew\nline",
                                             std::string("nul\0inside", 10),
                                             "\xC3\xBC"
                                             "mlaut",
                                             "\xF0\x9F\x98\x80 face",
                                             "\x80 lone continuation",
                                             "\xC3 cut",
                                             "\xED\xA0\x80 surrogate",
                                             "\x7F delete",
                                             "\xE2\x80\xA8 line separator",
                                             std::string(100, 'n')};
        return kNames[Integer(0, int(sizeof kNames / sizeof kNames[0]) - 1)];
    }

    b2Body* MakeBody(b2World& world, WorldSerializer& serializer)
    {
        b2BodyDef def;
        def.type = static_cast<b2BodyType>(Integer(0, 2));
        def.position = Vector(50.0f, true);
        def.angle = Number(6.0f, true);
        def.linearVelocity = Vector(10.0f, true);
        def.angularVelocity = Number(5.0f, true);
        def.linearDamping = Chance(0.5) ? 0.0f : Positive(2.0f);
        def.angularDamping = Chance(0.5) ? 0.0f : Positive(2.0f);
        def.gravityScale = Chance(0.7) ? 1.0f : Number(3.0f, true);
        def.allowSleep = Chance(0.8);
        def.awake = Chance(0.8);
        def.fixedRotation = Chance(0.2);
        def.bullet = Chance(0.2);
        def.enabled = Chance(0.9);
        b2Body* body = world.CreateBody(&def);
        if (Chance(0.03) && (m_wild = true))
            body->SetLinearVelocity(b2Vec2(Chance(0.5) ? NAN : INFINITY, 0.0f));
        const int fixtures = Integer(0, 3);
        for (int f = 0; f < fixtures; ++f) {
            b2Fixture* fixture = MakeFixture(*body);
            if (Chance(0.3))
                serializer.NameFixture(fixture, Name().c_str());
        }
        if (Chance(0.5))
            serializer.NameBody(body, Name().c_str());
        return body;
    }

    b2Fixture* MakeFixture(b2Body& body)
    {
        b2FixtureDef def;
        def.density = Chance(0.2) ? 0.0f : Positive(5.0f);
        def.friction = Positive(1.0f);
        def.restitution = Chance(0.5) ? 0.0f : Positive(1.0f);
        def.restitutionThreshold = Chance(0.8) ? 1.0f : Positive(3.0f);
        def.isSensor = Chance(0.1);
        def.filter.categoryBits = static_cast<uint16>(Integer(0, 0xFFFF));
        def.filter.maskBits = Chance(0.5) ? 0xFFFF : static_cast<uint16>(Integer(0, 0xFFFF));
        def.filter.groupIndex = static_cast<int16>(Integer(-32768, 32767));
        b2CircleShape circle;
        b2PolygonShape polygon;
        b2EdgeShape edge;
        b2ChainShape chain;
        switch (Integer(0, 4)) {
        case 0:
            circle.m_radius = Positive(3.0f);
            circle.m_p = Chance(0.5) ? b2Vec2(0.0f, 0.0f) : Vector(2.0f);
            def.shape = &circle;
            break;
        case 1:
            polygon.SetAsBox(Positive(2.0f), Positive(2.0f), Chance(0.5) ? b2Vec2(0.0f, 0.0f) : Vector(2.0f),
                             Number(3.0f));
            def.shape = &polygon;
            break;
        case 2: {
            // A regular polygon of 3 to 8 corners.
            b2Vec2 corners[b2_maxPolygonVertices];
            const int count = Integer(3, b2_maxPolygonVertices);
            const float radius = Positive(3.0f) + 0.1f;
            for (int k = 0; k < count; ++k)
                corners[k].Set(radius * std::cos(6.2831853f * float(k) / float(count)),
                               radius * std::sin(6.2831853f * float(k) / float(count)));
            polygon.Set(corners, count);
            def.shape = &polygon;
            break;
        }
        case 3:
            if (Chance(0.5))
                edge.SetTwoSided(Vector(3.0f), Vector(3.0f));
            else
                edge.SetOneSided(Vector(3.0f), Vector(3.0f), Vector(3.0f), Vector(3.0f));
            def.shape = &edge;
            break;
        default: {
            b2Vec2 points[30];
            const int count = Integer(3, 30);
            for (int k = 0; k < count; ++k)
                points[k].Set(0.5f * float(k) + 0.1f * float(Integer(0, 3)), 0.25f * float(Integer(-4, 4)));
            if (!m_wild && Chance(0.3)) {
                const float radius = 2.0f + float(count);
                for (int k = 0; k < count; ++k)
                    points[k].Set(radius * std::cos(6.2831853f * float(k) / float(count)),
                                  radius * std::sin(6.2831853f * float(k) / float(count)));
                chain.CreateLoop(points, count);
            } else {
                chain.CreateChain(points, count, points[0] - Vector(1.0f), points[count - 1] + Vector(1.0f));
            }
            def.shape = &chain;
            break;
        }
        }
        return body.CreateFixture(&def);
    }

    b2Joint* MakeJoint(b2World& world, b2Body* a, b2Body* b, std::vector<b2Joint*>& gearable)
    {
        const b2Vec2 at = a->GetPosition();
        switch (Integer(0, 10)) {
        case 0: {
            b2RevoluteJointDef def;
            def.Initialize(a, b, at + Vector(1.0f));
            def.enableLimit = Chance(0.5);
            def.lowerAngle = -Positive(2.0f);
            def.upperAngle = Positive(2.0f);
            def.enableMotor = Chance(0.5);
            def.motorSpeed = Number(4.0f);
            def.maxMotorTorque = Chance(0.1) ? 1.0e30f : Positive(100.0f);
            def.collideConnected = Chance(0.3);
            b2Joint* joint = world.CreateJoint(&def);
            gearable.push_back(joint);
            return joint;
        }
        case 1: {
            b2PrismaticJointDef def;
            b2Vec2 axis(Number(1.0f), Number(1.0f));
            if (axis.Normalize() < 0.1f)
                axis.Set(1.0f, 0.0f);
            def.Initialize(a, b, at, axis);
            def.enableLimit = Chance(0.5);
            def.lowerTranslation = -Positive(2.0f);
            def.upperTranslation = Positive(2.0f);
            def.enableMotor = Chance(0.5);
            def.maxMotorForce = Positive(50.0f);
            def.motorSpeed = Number(3.0f);
            b2Joint* joint = world.CreateJoint(&def);
            gearable.push_back(joint);
            return joint;
        }
        case 2: {
            b2DistanceJointDef def;
            def.Initialize(a, b, at, b->GetPosition() + Vector(0.5f));
            if (Chance(0.5))
                SetDistanceJointSpring(def, def.length, Positive(5.0f), Positive(1.0f));
            return world.CreateJoint(&def);
        }
        case 3: {
            b2PulleyJointDef def;
            def.Initialize(a, b, at + b2Vec2(0.0f, 5.0f), b->GetPosition() + b2Vec2(0.0f, 5.0f), at,
                           b->GetPosition() + b2Vec2(0.01f, 0.0f), Positive(2.0f));
            return world.CreateJoint(&def);
        }
        case 4: {
            b2MouseJointDef def;
            def.bodyA = a;
            def.bodyB = b;
            def.target = b->GetPosition() + Vector(1.0f);
            def.maxForce = Positive(100.0f);
            def.stiffness = Positive(50.0f);
            def.damping = Positive(5.0f);
            return world.CreateJoint(&def);
        }
        case 5: {
            if (gearable.size() < 2)
                return nullptr;
            b2Joint* first = gearable[size_t(Integer(0, int(gearable.size()) - 1))];
            b2Joint* second = gearable[size_t(Integer(0, int(gearable.size()) - 1))];
            if (first == second)
                return nullptr;
            b2GearJointDef def;
            def.bodyA = first->GetBodyB();
            def.bodyB = second->GetBodyB();
            def.joint1 = first;
            def.joint2 = second;
            def.ratio = 0.25f * float(Integer(-12, 12)); // plain numbers with no shorter text
            if (def.ratio == 0.0f || def.bodyA == def.bodyB || def.bodyA->GetType() != b2_dynamicBody ||
                def.bodyB->GetType() != b2_dynamicBody)
                return nullptr;
            return world.CreateJoint(&def);
        }
        case 6: {
            b2WheelJointDef def;
            def.Initialize(a, b, b->GetPosition(), b2Vec2(0.0f, 1.0f));
            def.enableMotor = Chance(0.5);
            def.maxMotorTorque = Positive(20.0f);
            def.motorSpeed = Number(10.0f);
            def.stiffness = Positive(30.0f);
            def.damping = Positive(3.0f);
            return world.CreateJoint(&def);
        }
        case 7: {
            b2WeldJointDef def;
            def.Initialize(a, b, at);
            def.stiffness = Chance(0.5) ? 0.0f : Positive(30.0f);
            def.damping = Chance(0.5) ? 0.0f : Positive(3.0f);
            return world.CreateJoint(&def);
        }
        case 8: {
            b2FrictionJointDef def;
            def.Initialize(a, b, at);
            def.maxForce = Positive(10.0f);
            def.maxTorque = Positive(10.0f);
            return world.CreateJoint(&def);
        }
        case 9: {
            b2DistanceJointDef def;
            def.bodyA = a;
            def.bodyB = b;
            def.localAnchorA = Vector(1.0f);
            SetRopeLimit(def, Positive(5.0f));
            return world.CreateJoint(&def);
        }
        default: {
            b2MotorJointDef def; // a kind the format has no table for
            def.Initialize(a, b);
            return world.CreateJoint(&def);
        }
        }
    }

    std::mt19937 m_random;
    bool m_wild = false;
};

// The written document is the tree with each real at its float's shortest text.
void ExpectTheTreeWithShortestReals(const Json::Value& written, const Json::Value& tree,
                                    const std::string& path)
{
    if (tree.type() == Json::realValue) {
        ASSERT_EQ(written.type(), Json::realValue) << path;
        const float value = static_cast<float>(tree.asDouble());
        EXPECT_EQ(written.asDouble(), FloatTextValue(value)) << path;
        EXPECT_EQ(static_cast<float>(written.asDouble()), value) << path;
        return;
    }
    if (tree.isIntegral()) {
        ASSERT_TRUE(written.isIntegral()) << path;
        EXPECT_EQ(written.asInt64(), tree.asInt64()) << path;
        return;
    }
    ASSERT_EQ(written.type(), tree.type()) << path;
    if (tree.isString()) {
        EXPECT_EQ(written.asString(), tree.asString()) << path;
    } else if (tree.isArray()) {
        ASSERT_EQ(written.size(), tree.size()) << path;
        for (Json::ArrayIndex i = 0; i < tree.size(); ++i)
            ExpectTheTreeWithShortestReals(written[i], tree[i], path + "[" + std::to_string(i) + "]");
    } else if (tree.isObject()) {
        ASSERT_EQ(written.getMemberNames(), tree.getMemberNames()) << path;
        for (const std::string& key : tree.getMemberNames())
            ExpectTheTreeWithShortestReals(written[key], tree[key], path + "." + key);
    } else {
        EXPECT_EQ(written, tree) << path;
    }
}

TEST(WriterEquivalence, GeneratedWorldsGiveTheTreeWritersBytesRefusalsAndIndices)
{
    int written = 0, refused = 0;
    for (uint32_t seed = 1; seed <= 600; ++seed)
        for (bool decimal : {false, true}) {
            WorldSerializer serializer(decimal);
            testing::internal::CaptureStdout();
            WorldPtr world = WorldMaker(seed).Make(serializer);
            const TreeWriting expected = WriteThroughTheTree(serializer, world.get());
            const std::map<b2Body*, int> bodyIndices = serializer.m_bodyIndices;
            const std::map<b2Joint*, int> jointIndices = serializer.m_jointIndices;
            serializer.m_bodyIndices.clear();
            serializer.m_jointIndices.clear();
            const Json::Value tree = serializer.EncodeWorld(world.get());
            const std::string text = serializer.SaveToText(world.get());
            testing::internal::GetCapturedStdout();
            if (!decimal || expected.text.empty())
                ASSERT_EQ(text, expected.text) << "seed " << seed << (decimal ? " decimal" : " hex");
            else
                ExpectTheTreeWithShortestReals(ParseJson(text), tree, "seed " + std::to_string(seed));
            if (expected.problem.empty()) {
                ++written;
            } else {
                ++refused;
                EXPECT_EQ(
                    serializer.LastMessage().rfind("Could not write the world: " + expected.problem + ";", 0),
                    0u)
                    << "seed " << seed << ": " << serializer.LastMessage();
            }
            EXPECT_EQ(serializer.m_bodyIndices, bodyIndices) << "seed " << seed;
            EXPECT_EQ(serializer.m_jointIndices, jointIndices) << "seed " << seed;
        }
    // Both outcomes are well exercised.
    EXPECT_GT(written, 300);
    EXPECT_GT(refused, 100);
}

} // namespace
