// Writing worlds made in code: the members written, their forms, gear ordering, files.
#include "scene_test_support.h"

#include "engine/joint_softness.h"
#include "engine/mouse_joint.h"

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The world owns the body. It goes to the head of the world's list, so the body added last is
// written first and has index 0.
b2Body* AddBody(b2World& world, b2BodyType type, b2Vec2 position = b2Vec2(0.0f, 0.0f))
{
    b2BodyDef def;
    def.type = type;
    def.position = position;
    return world.CreateBody(&def);
}

// The process id keeps test processes that run at the same time from sharing a file; within one
// process each test has to pick its own name.
std::string TempPath(const char* name)
{
    return std::string(::testing::TempDir()) + "/" + std::to_string(::getpid()) + "_" + name;
}

// With nothing in the world neither a "body" nor a "joint" member is written. JsonCpp returns
// member names sorted, so the expected list is alphabetical and says nothing about the order in
// which they were set.
TEST(Writer, EmptyWorldHasExactlyTheSixWorldMembers)
{
    WorldSerializer serializer;
    b2World world(b2Vec2(0.0f, -10.0f));
    Json::Value root = serializer.EncodeWorld(&world);
    EXPECT_EQ(root.getMemberNames(),
              (std::vector<std::string>{"allowSleep", "autoClearForces", "continuousPhysics", "gravity",
                                        "subStepping", "warmStarting"}));
    EXPECT_EQ(root["gravity"]["x"], Json::Value(0));
    EXPECT_EQ(root["gravity"]["y"], Json::Value("C1200000"));
    b2World still(b2Vec2(0.0f, 0.0f));
    // Without gravity the vector takes its short form, the integer 0 in place of an object.
    EXPECT_EQ(serializer.EncodeWorld(&still)["gravity"], Json::Value(0));
    // Read back, it is an empty world again.
    WorldPtr back = LoadQuiet(serializer, serializer.SaveToText(&world));
    EXPECT_EQ(back->GetBodyCount(), 0);
    EXPECT_EQ(back->GetGravity(), b2Vec2(0.0f, -10.0f));
}

TEST(Writer, StaticBodyAtTheOriginAndItsTypeComment)
{
    WorldSerializer serializer;
    b2World world(b2Vec2(0.0f, -10.0f));
    b2Body* body = AddBody(world, b2_staticBody);
    Json::Value value = serializer.EncodeBody(body);
    // A static body without fixtures or a name writes five members: no "awake", no mass data, no
    // empty "fixture" array. Adding a member to the writer means extending this list.
    EXPECT_EQ(value.getMemberNames(),
              (std::vector<std::string>{"angle", "angularVelocity", "linearVelocity", "position", "type"}));
    // The type is stored as Box2D's enum value: 0 static, 1 kinematic, 2 dynamic. The comment in
    // the text is only for readers.
    EXPECT_EQ(value["type"], Json::Value(0));
    EXPECT_EQ(value["position"], Json::Value(0));
    EXPECT_EQ(value["linearVelocity"], Json::Value(0));
    const std::string text = serializer.SaveToText(&world);
    // The comment follows the last member's value with no comma.
    EXPECT_NE(text.find("\n         \"type\" : 0 //static\n      }"), std::string::npos) << text;
    AddBody(world, b2_kinematicBody)->SetAwake(true);
    AddBody(world, b2_dynamicBody);
    const std::string more = serializer.SaveToText(&world);
    EXPECT_NE(more.find("\"type\" : 1 //kinematic\n"), std::string::npos);
    EXPECT_NE(more.find("\"type\" : 2 //dynamic\n"), std::string::npos);
}

TEST(Writer, AStyledDocumentIndentsByThreeSpaces)
{
    WorldSerializer serializer;
    b2World world(b2Vec2(0.0f, -10.0f));
    const std::string text = serializer.SaveToText(&world);
    // rfind with position 0 can match at the start only, so this is a prefix check; it pins the
    // indent and the " : " separator.
    EXPECT_EQ(text.rfind("{\n   \"allowSleep\" : true,\n   \"autoClearForces\" : true,\n", 0), 0u) << text;
    // A null world is accepted and gives an empty text.
    EXPECT_EQ(serializer.SaveToText(nullptr), "");
}

TEST(Writer, BoxOfDensityOneWritesItsMassAndInertiaButNoCentre)
{
    WorldSerializer serializer;
    b2World world(b2Vec2(0.0f, -10.0f));
    b2Body* body = AddBody(world, b2_dynamicBody);
    b2PolygonShape box;
    // SetAsBox takes half extents, so this is a 2 by 2 box: area 4, and mass 4 at density 1.
    box.SetAsBox(1.0f, 1.0f);
    body->CreateFixture(&box, 1.0f);
    Json::Value value = serializer.EncodeBody(body);
    EXPECT_EQ(value["massData-mass"], Json::Value("40800000")); // 4 kg
    ASSERT_TRUE(value.isMember("massData-I"));
    float inertia = WorldSerializer::DecodeFloat("massData-I", value);
    // With w = h = 2 this is 4·8/12, about 2.667. The engine sums the inertia over triangles in
    // float, hence a tolerance and not an exact hex string.
    EXPECT_NEAR(inertia, 4.0f * (4.0f + 4.0f) / 12.0f, 1e-5f); // m(w² + h²)/12
    // The centre of mass lies at the body's origin, and a zero centre is left out.
    EXPECT_FALSE(value.isMember("massData-center"));
    EXPECT_EQ(value["awake"], Json::Value(true));
    EXPECT_EQ(value["fixture"][0]["density"], Json::Value(1));
    EXPECT_EQ(value["fixture"][0]["friction"], Json::Value("3E4CCCCD")); // the engine's 0.2
}

TEST(Writer, BodyWithoutRotationalInertiaWritesNone)
{
    // Fixed rotation: the origin inertia would be just m·|c|², which reads back as impossible.
    WorldSerializer serializer;
    b2World world(b2Vec2(0.0f, -10.0f));
    b2Body* body = AddBody(world, b2_dynamicBody);
    // This has to come before SetMassData: changing the flag makes Box2D recompute the mass from
    // the fixtures, and with none attached that would wipe the mass set below.
    body->SetFixedRotation(true);
    // Mass 2 with its centre one unit from the origin: m·|c|² = 2·1² = 2 is the value that must
    // not appear as "massData-I".
    b2MassData mass{2.0f, b2Vec2(1.0f, 0.0f), 0.0f};
    body->SetMassData(&mass);
    Json::Value value = serializer.EncodeBody(body);
    EXPECT_FALSE(value.isMember("massData-I"));
    EXPECT_TRUE(value.isMember("massData-center"));
    WorldPtr back = LoadQuiet(serializer, serializer.SaveToText(&world));
    EXPECT_EQ(back->GetBodyList()->GetLocalCenter(), b2Vec2(1.0f, 0.0f));
}

TEST(Writer, RevoluteReferenceAngleIsWrittenAndReadBackButNotTheSpeed)
{
    WorldSerializer serializer;
    b2World world(b2Vec2(0.0f, -10.0f));
    b2Body* ground = AddBody(world, b2_staticBody);
    b2Body* arm = AddBody(world, b2_dynamicBody, b2Vec2(1.0f, 0.0f));
    arm->SetAngularVelocity(2.0f);
    b2RevoluteJointDef def;
    def.Initialize(ground, arm, b2Vec2(0.0f, 0.0f));
    // Set after Initialize, which computes the reference angle from the two bodies' angles and
    // would overwrite it with 0.
    def.referenceAngle = 0.25f;
    world.CreateJoint(&def);
    Json::Value root = serializer.EncodeWorld(&world);
    const Json::Value& joint = root["joint"][0];
    EXPECT_EQ(joint["type"], Json::Value("revolute"));
    EXPECT_EQ(joint["refAngle"], Json::Value("3E800000"));
    // The joint speed is the arm's angular velocity minus the ground's, 2 - 0.
    EXPECT_EQ(joint["jointSpeed"], Json::Value("40000000"));
    EXPECT_EQ(joint["bodyA"], Json::Value(1)); // bodies are listed newest first
    EXPECT_EQ(joint["bodyB"], Json::Value(0));
    // The anchor is the world origin seen from the arm, whose position is (1, 0), hence (-1, 0).
    EXPECT_EQ(joint["anchorB"], ParseJson(R"({"x": "BF800000", "y": 0})"));
    WorldPtr back = LoadQuiet(serializer, serializer.SaveToText(&world));
    auto* read = static_cast<b2RevoluteJoint*>(back->GetJointList());
    EXPECT_EQ(read->GetReferenceAngle(), 0.25f);
    EXPECT_EQ(read->GetLocalAnchorB(), b2Vec2(-1.0f, 0.0f));
}

// Pins a difference between writer and reader: the angle 0.5 goes into the document as 3F000000,
// but the joint made from it has angle 0. The revolute joint does restore its angle.
TEST(Writer, WeldReferenceAngleIsWrittenThoughReadAsZero)
{
    WorldSerializer serializer;
    b2World world(b2Vec2(0.0f, -10.0f));
    b2WeldJointDef def;
    def.bodyA = AddBody(world, b2_dynamicBody);
    def.bodyB = AddBody(world, b2_dynamicBody, b2Vec2(1.0f, 0.0f));
    def.referenceAngle = 0.5f;
    world.CreateJoint(&def);
    EXPECT_EQ(serializer.EncodeWorld(&world)["joint"][0]["refAngle"], Json::Value("3F000000"));
    WorldPtr back = LoadQuiet(serializer, serializer.SaveToText(&world));
    EXPECT_EQ(static_cast<b2WeldJoint*>(back->GetJointList())->GetReferenceAngle(), 0.0f);
}

// A gear names its two joints by their index in the "joint" array. The world's list runs newest
// first, so here it starts with the gear; writing in that order would put the gear ahead of the
// joints it refers to.
TEST(Writer, GearJointsComeAfterTheJointsTheyGear)
{
    WorldSerializer serializer;
    b2World world(b2Vec2(0.0f, -10.0f));
    b2Body* ground = AddBody(world, b2_staticBody);
    b2Body* a = AddBody(world, b2_dynamicBody, b2Vec2(-1.0f, 0.0f));
    b2Body* b = AddBody(world, b2_dynamicBody, b2Vec2(1.0f, 0.0f));
    b2RevoluteJointDef revolute;
    revolute.Initialize(ground, a, a->GetPosition());
    b2Joint* first = world.CreateJoint(&revolute);
    revolute.Initialize(ground, b, b->GetPosition());
    b2Joint* second = world.CreateJoint(&revolute);
    b2GearJointDef gear;
    // The gear's bodies are the second bodies of the two geared joints: `a` from the first, `b`
    // from the second.
    gear.bodyA = a;
    gear.bodyB = b;
    gear.joint1 = first;
    gear.joint2 = second;
    gear.ratio = 0.1f;
    world.CreateJoint(&gear); // the newest, so first in the world's list
    Json::Value root = serializer.EncodeWorld(&world);
    ASSERT_EQ(root["joint"].size(), 3u);
    const Json::Value& written = root["joint"][2];
    EXPECT_EQ(written["type"], Json::Value("gear"));
    // JointIndex answers from the tables EncodeWorld has just filled, so it is asked only after
    // the world was encoded.
    EXPECT_EQ(written["joint1"].asInt(), serializer.JointIndex(first));
    EXPECT_EQ(written["joint2"].asInt(), serializer.JointIndex(second));
    // Follows the written index back into the array: the entry found there must be the joint that
    // moves `a`, not merely one with a valid number.
    EXPECT_EQ(root["joint"][written["joint1"].asInt()]["bodyB"].asInt(), serializer.BodyIndex(a));
    EXPECT_TRUE(written["ratio"].isDouble()); // a plain number in hex mode too
    // 0.1f widens to double and narrows back without change, so exact equality holds.
    EXPECT_EQ(written["ratio"].asFloat(), 0.1f);
    // Encoded on its own, a joint finds no indices.
    WorldSerializer fresh;
    // In the world's list `a` is at index 1, between `b` and the ground. A serializer that has
    // encoded no world cannot know that and writes 0.
    EXPECT_EQ(fresh.EncodeJoint(first)["bodyB"], Json::Value(0));
}

TEST(Writer, WritingTwiceGivesTheSameTextAndASecondWorldRestartsTheIndices)
{
    WorldSerializer serializer;
    b2World world(b2Vec2(0.0f, -10.0f));
    AddBody(world, b2_staticBody);
    AddBody(world, b2_dynamicBody);
    EXPECT_EQ(serializer.SaveToText(&world), serializer.SaveToText(&world));
    b2World other(b2Vec2(0.0f, 0.0f));
    b2Body* only = AddBody(other, b2_dynamicBody);
    serializer.EncodeWorld(&other);
    // The first world had two bodies. A count of 1 shows that encoding replaces the index table
    // instead of adding to it, so pointers into an earlier world do not linger.
    EXPECT_EQ(serializer.m_bodyIndices.size(), 1u);
    EXPECT_EQ(serializer.BodyIndex(only), 0);
}

TEST(Writer, NamesComeFromTheTables)
{
    WorldSerializer serializer;
    b2World world(b2Vec2(0.0f, -10.0f));
    b2Body* body = AddBody(world, b2_dynamicBody);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    b2Fixture* fixture = body->CreateFixture(&circle, 1.0f);
    // Names live in the serializer's tables, not in the Box2D objects, so the same serializer has
    // to do the writing.
    serializer.NameBody(body, "barrel");
    serializer.NameFixture(fixture, "water");
    Json::Value value = serializer.EncodeBody(body);
    EXPECT_EQ(value["name"], Json::Value("barrel"));
    EXPECT_EQ(value["fixture"][0]["name"], Json::Value("water"));
    EXPECT_EQ(value["fixture"][0]["circle"]["radius"], Json::Value("3F000000"));
    // A separate reader, so that the name it finds can only come from the text and not from the
    // writer's own table.
    WorldSerializer reader;
    WorldPtr back = LoadQuiet(reader, serializer.SaveToText(&world));
    std::vector<b2Body*> barrels;
    EXPECT_EQ(reader.FindAllBodies("barrel", barrels), 1);
}

TEST(Writer, OneSidedEdgesKeepTheirGhostsAndStraightChainEndsAreLeftOut)
{
    WorldSerializer serializer;
    b2World world(b2Vec2(0.0f, -10.0f));
    b2Body* ground = AddBody(world, b2_staticBody);
    b2EdgeShape edge;
    // The order is ghost, start, end, ghost: only the middle two points form the edge. The outer
    // ones are what "vertex0" and "vertex3" must keep.
    edge.SetOneSided(b2Vec2(-2.0f, 1.0f), b2Vec2(-1.0f, 0.0f), b2Vec2(1.0f, 0.0f), b2Vec2(2.0f, 1.0f));
    ground->CreateFixture(&edge, 0.0f);
    b2ChainShape chain;
    const b2Vec2 points[] = {b2Vec2(0.0f, 0.0f), b2Vec2(1.0f, 0.0f), b2Vec2(2.0f, 1.0f)};
    // The two ends differ on purpose. The chain starts (0, 0) to (1, 0), so a previous vertex of
    // (-1, 0) lies straight behind it. It ends (1, 0) to (2, 1), where a straight continuation
    // would be (3, 2), so (9, 9) is a real bend and has to be written.
    chain.CreateChain(points, 3, b2Vec2(-1.0f, 0.0f), b2Vec2(9.0f, 9.0f));
    ground->CreateFixture(&chain, 0.0f);
    Json::Value value = serializer.EncodeBody(ground);
    // A body lists its newest fixture first, so the chain, created last, is at index 0 and the
    // edge at 1.
    const Json::Value& chainValue = value["fixture"][0]["chain"];
    EXPECT_FALSE(chainValue.isMember("hasPrevVertex")); // (-1, 0) continues the first segment
    EXPECT_EQ(chainValue["hasNextVertex"], Json::Value(true));
    EXPECT_EQ(chainValue["nextVertex"], ParseJson(R"({"x": "41100000", "y": "41100000"})"));
    const Json::Value& edgeValue = value["fixture"][1]["edge"];
    EXPECT_EQ(edgeValue["hasVertex0"], Json::Value(true));
    EXPECT_EQ(edgeValue["hasVertex3"], Json::Value(true));
    EXPECT_EQ(edgeValue["vertex0"], ParseJson(R"({"x": "C0000000", "y": 1})"));
}

TEST(Writer, SpringsAreWrittenAsFrequencyAndRatio)
{
    // Decimal mode, so that the members below are plain numbers and can be compared with a
    // tolerance.
    WorldSerializer serializer(true);
    b2World world(b2Vec2(0.0f, -10.0f));
    b2Body* a = AddBody(world, b2_dynamicBody);
    b2Body* b = AddBody(world, b2_dynamicBody, b2Vec2(0.0f, 2.0f));
    b2MassData mass{3.0f, b2Vec2(0.0f, 0.0f), 1.0f};
    // The bodies have no fixtures; their masses, 3 and 6, are set directly and must be in place
    // before the spring is computed from them.
    a->SetMassData(&mass);
    mass.mass = 6.0f;
    b->SetMassData(&mass);
    b2DistanceJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    // Called after both bodies are in the definition, since the stiffness for a given frequency
    // depends on their masses.
    SetDistanceJointSpring(def, 2.0f, 3.0f, 0.4f);
    world.CreateJoint(&def);
    const Json::Value joint = serializer.EncodeWorld(&world)["joint"][0];
    EXPECT_EQ(joint["type"], Json::Value("distance"));
    // Box2D stores stiffness and damping, so the writer has to convert back to frequency and
    // ratio; rounding in both directions calls for the tolerance.
    EXPECT_NEAR(joint["frequency"].asDouble(), 3.0, 1e-5);
    EXPECT_NEAR(joint["dampingRatio"].asDouble(), 0.4, 1e-6);
    // Reduced mass 3·6/9 = 2: stiffness = 2·(2π·3)².
    auto* distance = static_cast<b2DistanceJoint*>(world.GetJointList());
    // The formula gives 2·(6π)², about 710.6, which checks the conversion on its own and not just
    // the round trip.
    EXPECT_NEAR(distance->GetStiffness(), 2.0 * std::pow(2.0 * M_PI * 3.0, 2.0), 1e-2);
}

// The writer has no form for a motor joint, which is type 11 in Box2D. It prints a note and leaves
// an entry without "type", so that the indices of other joints in the array still hold.
TEST(Writer, AnUnknownJointKindIsReportedAndKeepsItsPlace)
{
    WorldSerializer serializer;
    b2World world(b2Vec2(0.0f, -10.0f));
    b2MotorJointDef def;
    def.Initialize(AddBody(world, b2_staticBody), AddBody(world, b2_dynamicBody));
    world.CreateJoint(&def);
    testing::internal::CaptureStdout();
    Json::Value root = serializer.EncodeWorld(&world);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unknown joint type not stored in snapshot : 11\n");
    ASSERT_EQ(root["joint"].size(), 1u);
    EXPECT_FALSE(root["joint"][0].isMember("type"));
    WorldPtr back = LoadQuiet(serializer, serializer.SaveToText(&world));
    EXPECT_EQ(back->GetJointCount(), 0);
    // The reader creates no joint for the entry but keeps a slot for it, so later indices line up
    // on this side too.
    EXPECT_EQ(serializer.m_loadedJoints.size(), 1u);
}

TEST(Writer, ASleepingBodyThatAMouseJointHoldsReadsBackAsleep)
{
    WorldSerializer serializer;
    b2World world(b2Vec2(0.0f, -10.0f));
    b2Body* ground = AddBody(world, b2_staticBody);
    b2Body* body = AddBody(world, b2_dynamicBody, b2Vec2(0.0f, 5.0f));
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    body->CreateFixture(&box, 1.0f);
    // Held below its target, as a dragged body that came to rest and fell asleep.
    b2MouseJointDef def;
    def.bodyA = ground;
    def.bodyB = body;
    def.target.Set(0.2f, 5.3f);
    def.maxForce = 1000.0f;
    SetMouseJointSoftness(def, 5.0f, 0.7f);
    static_cast<b2MouseJoint*>(world.CreateJoint(&def))->SetTarget(b2Vec2(0.2f, 5.6f));
    body->SetAwake(false);

    // The body list is newest first: the held body is written first.
    for (bool awake : {false, true}) {
        SCOPED_TRACE(awake ? "awake" : "asleep");
        body->SetAwake(awake);
        WorldSerializer reader;
        WorldPtr back = LoadQuiet(reader, serializer.SaveToText(&world));
        ASSERT_TRUE(back);
        ASSERT_EQ(reader.m_loadedBodies[0]->GetType(), b2_dynamicBody);
        EXPECT_EQ(reader.m_loadedBodies[0]->IsAwake(), awake);
    }
}

TEST(Files, SaveThenLoadGivesTheSameText)
{
    WorldSerializer serializer;
    b2World world(b2Vec2(0.0f, -10.0f));
    AddBody(world, b2_dynamicBody, b2Vec2(1.0f, 2.0f));
    const std::string path = TempPath("scene.json");
    serializer.SaveToFile(&world, path.c_str());
    // The file holds exactly the bytes of SaveToText, with nothing added before or after.
    EXPECT_EQ(ReadTextFile(path), serializer.SaveToText(&world));
    LoadResult result = LoadFile(serializer, path);
    ASSERT_TRUE(result.world);
    EXPECT_EQ(result.world->GetBodyList()->GetPosition(), b2Vec2(1.0f, 2.0f));
    std::remove(path.c_str());
}

TEST(Files, SavingIntoAMissingDirectoryIsReported)
{
    WorldSerializer serializer;
    b2World world(b2Vec2(0.0f, -10.0f));
    testing::internal::CaptureStdout();
    serializer.SaveToFile(&world, "/nonexistent/dir/out.json");
    // Only the first of the three calls prints: a null world and a null path are ignored without a
    // message, and with a null world the path is not even reported as missing.
    serializer.SaveToFile(nullptr, "/nonexistent/dir/out.json");
    serializer.SaveToFile(&world, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Could not open file /nonexistent/dir/out.json for writing: No such file or directory\n");
}

TEST(Files, AFailedSaveLeavesTheOldFileUntouched)
{
    const std::string path = TempPath("keep.json");
    WriteTextFile(path, "{\"old\": true}\n");
    WorldSerializer serializer;
    b2World world(b2Vec2(0.0f, -10.0f));
    // 500 bodies make a text far larger than the 4096 bytes allowed below, so the write is sure to
    // fail.
    for (int i = 0; i < 500; ++i)
        AddBody(world, b2_dynamicBody, b2Vec2(float(i), 0.0f));
    // Let the disk "fill up" after 4096 bytes: the write fails part way (the limit also holds
    // for the file that captures standard output, which stays far below it).
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with "File too large" instead.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, as a process without privileges could
    // not raise it again afterwards.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    testing::internal::CaptureStdout();
    serializer.SaveToFile(&world, path.c_str());
    std::string output = testing::internal::GetCapturedStdout();
    // Restored before the checks, so that a failure report is not cut short, and before the signal
    // handler, so that the signal cannot strike while the low limit holds.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(output, "Could not open file " + path + " for writing: File too large\n");
    EXPECT_EQ(ReadTextFile(path), "{\"old\": true}\n");
    // Nothing is left beside it.
    std::string listing;
    // The pattern matches names that continue the path after a dot, such as a partly written file,
    // but not keep.json itself. When nothing matches, ls complains to stderr, which is dropped,
    // and the listing stays empty.
    FILE* pipe = popen(("ls " + path + ".* 2>/dev/null").c_str(), "r");
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe))
        listing += buffer;
    if (pipe)
        pclose(pipe);
    EXPECT_EQ(listing, "");
    // A directory in the way cannot be replaced either.
    const std::string directory = TempPath("a_directory");
    // With -p the command also succeeds when the directory already exists.
    ASSERT_EQ(system(("mkdir -p " + directory).c_str()), 0);
    testing::internal::CaptureStdout();
    serializer.SaveToFile(&world, directory.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Could not open file " + directory + " for writing: Is a directory\n");
    std::remove(path.c_str());
    rmdir(directory.c_str());
}

} // namespace
