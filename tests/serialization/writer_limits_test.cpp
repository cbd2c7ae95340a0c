// Whatever loads can be saved: the reader refuses a world the writer could not write within the
// value limit, counting what each object can take at most, so the largest worlds within the
// reader's counts save and read back.
#include "scene_test_support.h"

#include "serialization/scene_bounds.h"
#include "serialization/scene_text.h"

namespace {

size_t Values(const Json::Value& value)
{
    size_t count = 1;
    if (value.isArray() || value.isObject())
        for (const Json::Value& element : value)
            count += Values(element);
    return count;
}

// A body, a fixture and joints with every member the writer can write set to something other
// than its default.
struct FullestWorld
{
    b2World world{b2Vec2(1.0f, 2.0f)};
    b2Body* ground;
    b2Body* body;
    WorldSerializer serializer;

    FullestWorld()
    {
        b2BodyDef def;
        ground = world.CreateBody(&def);
        def.type = b2_dynamicBody;
        def.position.Set(1.0f, 2.0f);
        def.angle = 0.5f;
        def.linearVelocity.Set(3.0f, 4.0f);
        def.angularVelocity = 0.25f;
        def.linearDamping = 0.5f;
        def.angularDamping = 0.5f;
        def.gravityScale = 2.0f;
        def.bullet = true;
        def.allowSleep = false;
        def.enabled = false;
        body = world.CreateBody(&def);
        b2PolygonShape octagon;
        b2Vec2 corners[8];
        for (int i = 0; i < 8; ++i)
            corners[i].Set(2.0f * std::cos(0.785398f * i) + 0.5f, 2.0f * std::sin(0.785398f * i) + 0.5f);
        octagon.Set(corners, 8);
        b2FixtureDef fixture;
        fixture.shape = &octagon;
        fixture.density = 2.0f;
        fixture.friction = 0.5f;
        fixture.restitution = 0.5f;
        fixture.isSensor = true;
        fixture.filter.categoryBits = 2;
        fixture.filter.maskBits = 3;
        fixture.filter.groupIndex = -1;
        serializer.NameFixture(body->CreateFixture(&fixture), "octagon");
        serializer.NameBody(body, "body");
    }
};

TEST(WriterLimits, NoObjectTakesMoreValuesThanTheReaderCounts)
{
    FullestWorld fullest;
    const Json::Value root = fullest.serializer.EncodeWorld(&fullest.world);
    const Json::Value& body = root["body"][0]["type"].asInt() == 2 ? root["body"][0] : root["body"][1];
    const Json::Value& fixture = body["fixture"][0];
    EXPECT_EQ(Values(fixture), kWrittenValuesPerFixture);
    EXPECT_EQ(Values(body) - Values(fixture), kWrittenValuesPerBody);
    EXPECT_LE(Values(root) - Values(root["body"]) + 2, kWrittenValuesPerWorld); // the two arrays

    // Every joint kind, with its name, as fully as the writer writes it.
    WorldSerializer& serializer = fullest.serializer;
    b2World& world = fullest.world;
    b2RevoluteJointDef revolute;
    revolute.Initialize(fullest.ground, fullest.body, b2Vec2(1.0f, 1.0f));
    revolute.collideConnected = true;
    b2PrismaticJointDef prismatic;
    prismatic.Initialize(fullest.ground, fullest.body, b2Vec2(1.0f, 1.0f), b2Vec2(0.6f, 0.8f));
    prismatic.lowerTranslation = -1.0f;
    prismatic.upperTranslation = 1.0f;
    prismatic.collideConnected = true;
    b2PulleyJointDef pulley;
    pulley.Initialize(fullest.ground, fullest.body, b2Vec2(0.0f, 5.0f), b2Vec2(3.0f, 5.0f),
                      b2Vec2(0.5f, 0.5f), b2Vec2(1.5f, 2.5f), 2.0f);
    pulley.collideConnected = true;
    b2WheelJointDef wheel;
    wheel.Initialize(fullest.ground, fullest.body, b2Vec2(1.0f, 1.0f), b2Vec2(0.6f, 0.8f));
    wheel.collideConnected = true;
    const b2JointDef* defs[] = {&revolute, &prismatic, &pulley, &wheel};
    size_t widest = 0;
    for (const b2JointDef* def : defs) {
        b2Joint* joint = world.CreateJoint(def);
        serializer.NameJoint(joint, "joint");
        const size_t values = Values(serializer.EncodeJoint(joint));
        EXPECT_LE(values, kWrittenValuesPerJoint) << joint->GetType();
        widest = std::max(widest, values);
    }
    EXPECT_EQ(widest, kWrittenValuesPerJoint);
    // The counts within the limit of a document's values.
    EXPECT_LE(kWrittenValuesPerBody * 1000 * 1000, kMaxJsonValues);
}

// A world of count copies of one body, then of one joint between the first two bodies.
std::string ManyObjects(int bodies, const std::string& body, int joints, const std::string& joint)
{
    std::string text = "{\"autoClearForces\": true, \"body\": [";
    for (int i = 0; i < bodies; ++i)
        text += (i ? "," : "") + body;
    text += "], \"joint\": [";
    for (int i = 0; i < joints; ++i)
        text += (i ? "," : "") + joint;
    return text + "]}";
}

TEST(WriterLimits, TheLargestWorldsWithinTheCountsSaveAndReadBack)
{
    const struct
    {
        const char* name;
        int bodies;
        int joints;
    } cases[] = {{"700,000 empty bodies", 700000, 0}, {"300,000 joints", 2, 300000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorldSerializer serializer;
        WorldPtr world = LoadQuiet(
            serializer, ManyObjects(c.bodies, "{}", c.joints, "{\"type\": \"prismatic\", \"bodyB\": 1}"));
        ASSERT_TRUE(world);
        // Once running, each body may write its velocities and each joint its state too.
        for (b2Body* body = world->GetBodyList(); body; body = body->GetNext())
            body->SetAwake(true);
        const std::string text = serializer.SaveToText(world.get());
        ASSERT_NE(text, "");
        WorldSerializer reader;
        WorldPtr back = LoadQuiet(reader, text);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetBodyCount(), c.bodies);
        EXPECT_EQ(back->GetJointCount(), c.joints);
    }
}

TEST(WriterLimits, AWorldTooLargeToWriteIsRefusedOnReading)
{
    WorldSerializer serializer;
    LoadResult result =
        LoadText(serializer, ManyObjects(1000000, "{}", 450000, "{\"type\": \"friction\", \"bodyB\": 1}"));
    EXPECT_FALSE(result.world);
    EXPECT_EQ(result.output,
              "string:1:1: the world may take 33900011 values when written (24 a body, 29 a fixture, "
              "22 a joint, 2 a chain vertex), more than the limit of 33554432\n");
}

TEST(WriterLimits, AWorldThatRanPastTheBoundsIsRefusedWithWhatToDo)
{
    // A valid motor at 60 rad/s turns its wheel past the angle bound of 1e5 rad in 28 minutes.
    WorldSerializer serializer;
    WorldPtr world = LoadQuiet(serializer, R"({"autoClearForces": true, "body": [{"type": 0},
        {"type": 2, "awake": true, "allowSleep": false, "massData-mass": 1, "massData-I": 0.5,
         "fixture": [{"density": 1, "circle": {"radius": 0.5}}]}],
        "joint": [{"type": "revolute", "bodyA": 0, "bodyB": 1, "enableMotor": true, "motorSpeed": 60,
                   "maxMotorTorque": 1000}]})");
    ASSERT_TRUE(world);
    for (int step = 0; step < 28 * 60 * 60; ++step)
        world->Step(1.0f / 60.0f, 8, 3);
    ASSERT_GT(world->GetBodyList()->GetAngle(), 1.0e5f);
    testing::internal::CaptureStdout();
    EXPECT_EQ(serializer.SaveToText(world.get()), "");
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output.rfind("Could not write the world: body[0].angle: ", 0), 0u) << output;
    EXPECT_NE(
        output.find(" is outside the bound of 100000 in magnitude; a scene file cannot hold the world as it "
                    "is now: bring that value within its bound, or restart the world, and save again\n"),
        std::string::npos)
        << output;
}

} // namespace
