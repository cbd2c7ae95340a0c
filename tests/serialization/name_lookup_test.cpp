// Name lookups answer in the order names were given: a read gives them in document order, so
// with two bodies of one name FindBody finds the one earlier in the file, in every run.
#include "scene_test_support.h"

namespace {

const char* const kSharedNames = R"({"autoClearForces": true,
    "body": [{"name": "wall", "fixture": [{"name": "edge", "circle": {"radius": 1}}]},
             {"name": "barrel", "fixture": [{"name": "water", "circle": {"radius": 2}},
                                            {"name": "edge", "circle": {"radius": 3}}]},
             {"name": "barrel"}, {"name": "wall"}, {"name": "barrel"}],
    "joint": [{"type": "weld", "bodyA": 0, "bodyB": 1, "name": "glue"},
              {"type": "weld", "bodyA": 1, "bodyB": 2, "name": "pin"},
              {"type": "weld", "bodyA": 2, "bodyB": 3, "name": "glue"}]})";

TEST(NameLookup, AReadAnswersInDocumentOrder)
{
    WorldSerializer serializer;
    WorldPtr world = LoadQuiet(serializer, kSharedNames);
    const std::vector<b2Body*>& bodies = serializer.m_loadedBodies;
    const std::vector<b2Joint*>& joints = serializer.m_loadedJoints;
    ASSERT_EQ(bodies.size(), 5u);
    ASSERT_EQ(joints.size(), 3u);

    EXPECT_EQ(serializer.FindBody("barrel"), bodies[1]);
    EXPECT_EQ(serializer.FindBody("wall"), bodies[0]);
    std::vector<b2Body*> barrels;
    EXPECT_EQ(serializer.FindAllBodies("barrel", barrels), 3);
    EXPECT_EQ(barrels, (std::vector<b2Body*>{bodies[1], bodies[2], bodies[4]}));

    b2Fixture* firstEdge = bodies[0]->GetFixtureList();
    EXPECT_EQ(serializer.FindFixture("edge"), firstEdge);
    std::vector<b2Fixture*> edges;
    EXPECT_EQ(serializer.FindAllFixtures("edge", edges), 2);
    EXPECT_EQ(edges[0], firstEdge);
    EXPECT_FLOAT_EQ(edges[1]->GetShape()->m_radius, 3.0f);

    EXPECT_EQ(serializer.FindJoint("glue"), joints[0]);
    std::vector<b2Joint*> glue;
    EXPECT_EQ(serializer.FindAllJoints("glue", glue), 2);
    EXPECT_EQ(glue, (std::vector<b2Joint*>{joints[0], joints[2]}));

    // The table walks in the same order.
    std::vector<std::string> names;
    for (const auto& entry : serializer.m_bodyNames)
        names.push_back(entry.second);
    EXPECT_EQ(names, (std::vector<std::string>{"wall", "barrel", "barrel", "wall", "barrel"}));
    EXPECT_EQ(serializer.m_bodyNames.size(), 5u);
}

TEST(NameLookup, ASecondReadComesAfterTheFirst)
{
    WorldSerializer serializer;
    WorldPtr first = LoadQuiet(serializer, kSharedNames);
    const std::vector<b2Body*> firstBodies = serializer.m_loadedBodies;
    WorldPtr second = LoadQuiet(serializer, kSharedNames);
    std::vector<b2Body*> barrels;
    EXPECT_EQ(serializer.FindAllBodies("barrel", barrels), 6);
    EXPECT_EQ(barrels[0], firstBodies[1]);
    EXPECT_EQ(barrels[3], serializer.m_loadedBodies[1]);
    EXPECT_EQ(serializer.FindBody("barrel"), firstBodies[1]);
}

TEST(NameLookup, NamingOrderNotAddressOrder)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    b2BodyDef def;
    std::vector<b2Body*> bodies;
    for (int i = 0; i < 8; ++i)
        bodies.push_back(world.CreateBody(&def));
    WorldSerializer serializer;
    // Named last to first: whatever the addresses, the last body was named first.
    for (int i = 7; i >= 0; --i)
        serializer.NameBody(bodies[i], "crate");
    EXPECT_EQ(serializer.FindBody("crate"), bodies[7]);
    std::vector<b2Body*> crates;
    serializer.FindAllBodies("crate", crates);
    EXPECT_EQ(crates, std::vector<b2Body*>(bodies.rbegin(), bodies.rend()));
}

TEST(NameLookup, RenamingMovesTheObjectToTheEndOfItsNewName)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    b2BodyDef def;
    b2Body* a = world.CreateBody(&def);
    b2Body* b = world.CreateBody(&def);
    b2Body* c = world.CreateBody(&def);
    WorldSerializer serializer;
    serializer.NameBody(a, "crate");
    serializer.NameBody(b, "crate");
    serializer.NameBody(c, "barrel");
    // The same name again keeps the place.
    serializer.NameBody(a, "crate");
    EXPECT_EQ(serializer.FindBody("crate"), a);
    // A new name leaves the old one and joins the new one last.
    serializer.NameBody(a, "barrel");
    EXPECT_EQ(serializer.FindBody("crate"), b);
    EXPECT_EQ(serializer.BodyName(a), "barrel");
    std::vector<b2Body*> found;
    EXPECT_EQ(serializer.FindAllBodies("barrel", found), 2);
    EXPECT_EQ(found, (std::vector<b2Body*>{c, a}));
    found.clear();
    EXPECT_EQ(serializer.FindAllBodies("crate", found), 1);
    EXPECT_EQ(serializer.m_bodyNames.size(), 3u);
    // A null object is not entered; a null name is the empty name.
    serializer.NameBody(nullptr, "ghost");
    EXPECT_EQ(serializer.FindBody("ghost"), nullptr);
    serializer.NameBody(b, nullptr);
    EXPECT_EQ(serializer.FindBody(""), b);
    EXPECT_EQ(serializer.BodyName(b), "");
}

TEST(NameLookup, ManyRenamesKeepEveryAnswer)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    b2BodyDef def;
    std::vector<b2Body*> bodies;
    for (int i = 0; i < 500; ++i)
        bodies.push_back(world.CreateBody(&def));
    WorldSerializer serializer;
    for (b2Body* body : bodies)
        serializer.NameBody(body, "even");
    // Every round renames all bodies, so the table sheds the names given up on the way.
    for (int round = 0; round < 6; ++round)
        for (size_t i = 0; i < bodies.size(); ++i)
            serializer.NameBody(bodies[i], (i + round) % 2 ? "odd" : "even");
    std::vector<b2Body*> odd, even;
    EXPECT_EQ(serializer.FindAllBodies("odd", odd), 250);
    EXPECT_EQ(serializer.FindAllBodies("even", even), 250);
    // The last round renamed every body in order of i: even i to odd, odd i to even.
    EXPECT_EQ(odd.front(), bodies[0]);
    EXPECT_EQ(odd.back(), bodies[498]);
    EXPECT_EQ(even.front(), bodies[1]);
    EXPECT_EQ(serializer.BodyName(bodies[7]), "even");
    EXPECT_EQ(serializer.m_bodyNames.size(), 500u);
    size_t walked = 0;
    for (const auto& entry : serializer.m_bodyNames) {
        EXPECT_EQ(serializer.BodyName(entry.first), entry.second);
        ++walked;
    }
    EXPECT_EQ(walked, 500u);
}

} // namespace
