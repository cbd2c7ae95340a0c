// Reading documents: defaults of missing members, world notes, names, the joint table.
#include "scene_test_support.h"

#include "engine/joint_softness.h"

#include <cmath>

namespace {

// Switches set so that reading prints no notes.
const char* const kQuiet = R"("autoClearForces": true, "allowSleep": true)";

// Wraps body, joint or other top-level members in a whole document behind the quiet switches. Pass
// them comma-separated, without outer braces or a leading comma: an empty string adds no comma, so
// Doc("") is still valid JSON.
std::string Doc(const std::string& members)
{
    return std::string("{") + kQuiet + (members.empty() ? "" : ", " + members) + "}";
}

TEST(Reader, BodyWithOnlyATypeTakesTheDefaults)
{
    WorldSerializer serializer;
    // The three bodies give type 2, type 1 and no type, so the loop expects 2 - i: 2, 1, and 0 for
    // the missing member. The "allowSleep" that Doc adds belongs to the world; the bodies' own is
    // absent.
    WorldPtr world = LoadQuiet(serializer, Doc(R"("body": [{"type": 2}, {"type": 1}, {}])"));
    ASSERT_EQ(serializer.m_loadedBodies.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        b2Body* body = serializer.m_loadedBodies[i];
        EXPECT_EQ(body->GetType(), b2BodyType(2 - i));
        EXPECT_EQ(body->GetPosition(), b2Vec2(0.0f, 0.0f));
        EXPECT_EQ(body->GetAngle(), 0.0f);
        // A body is asleep unless the document says otherwise, whereas b2BodyDef starts awake.
        // Tests that step the world therefore write "awake": true on their moving bodies.
        EXPECT_FALSE(body->IsAwake());
        EXPECT_TRUE(body->IsEnabled());
        EXPECT_TRUE(body->IsSleepingAllowed());
        EXPECT_EQ(body->GetGravityScale(), 1.0f);
        EXPECT_FALSE(body->IsBullet());
        EXPECT_FALSE(body->IsFixedRotation());
        EXPECT_EQ(body->GetLinearDamping(), 0.0f);
        EXPECT_EQ(body->GetFixtureList(), nullptr);
    }
    EXPECT_EQ(serializer.m_loadedBodies[0]->GetMass(), 1.0f); // dynamic without mass members
}

TEST(Reader, EveryBodyMemberIsRead)
{
    WorldSerializer serializer;
    // Values unlike the defaults make a skipped member fail its check. The string "40000000" is
    // read as the bits of a float in hex, which is 2.0, and the "y" missing from linearVelocity
    // becomes 0.
    WorldPtr world = LoadQuiet(serializer, Doc(R"("body": [{"type": 2, "position": {"x": 1, "y": "40000000"},
        "angle": 0.5, "linearVelocity": {"x": 3}, "angularVelocity": -1, "linearDamping": 0.25,
        "angularDamping": 0.75, "gravityScale": 2, "bullet": true, "allowSleep": false, "awake": true,
        "active": false, "fixedRotation": true, "massData-mass": 3}])"));
    // at() throws when no body was loaded, so the test fails there and does not index past the end
    // of an empty table.
    b2Body* body = serializer.m_loadedBodies.at(0);
    EXPECT_EQ(body->GetPosition(), b2Vec2(1.0f, 2.0f));
    EXPECT_EQ(body->GetAngle(), 0.5f);
    EXPECT_EQ(body->GetLinearVelocity(), b2Vec2(3.0f, 0.0f));
    EXPECT_EQ(body->GetAngularVelocity(), -1.0f);
    EXPECT_EQ(body->GetLinearDamping(), 0.25f);
    EXPECT_EQ(body->GetAngularDamping(), 0.75f);
    EXPECT_EQ(body->GetGravityScale(), 2.0f);
    EXPECT_TRUE(body->IsBullet());
    EXPECT_FALSE(body->IsSleepingAllowed());
    EXPECT_TRUE(body->IsAwake());
    // The member is called "active" in the document but maps to what Box2D calls enabled.
    EXPECT_FALSE(body->IsEnabled());
    EXPECT_TRUE(body->IsFixedRotation());
    EXPECT_EQ(body->GetMass(), 3.0f);
}

TEST(Reader, StaticBodiesAreNeverAwake)
{
    WorldSerializer serializer;
    WorldPtr world = LoadQuiet(serializer, Doc(R"("body": [{"type": 0, "awake": true}])"));
    EXPECT_FALSE(serializer.m_loadedBodies.at(0)->IsAwake());
}

// A document that leaves a member out means the reader's default. Friction is where the two part:
// b2FixtureDef starts at 0.2, so leaving its value in place would change how such scenes slide.
TEST(Reader, FixtureDefaultsAreNotTheEngines)
{
    WorldSerializer serializer;
    WorldPtr world = LoadQuiet(serializer, Doc(R"("body": [{"fixture": [{"circle": {"radius": 0.5}}]}])"));
    b2Fixture* fixture = serializer.m_loadedBodies.at(0)->GetFixtureList();
    ASSERT_NE(fixture, nullptr);
    EXPECT_EQ(fixture->GetFriction(), 0.0f); // not 0.2
    EXPECT_EQ(fixture->GetRestitution(), 0.0f);
    EXPECT_EQ(fixture->GetDensity(), 0.0f);
    EXPECT_FALSE(fixture->IsSensor());
    EXPECT_EQ(fixture->GetFilterData().categoryBits, 1);
    EXPECT_EQ(fixture->GetFilterData().maskBits, 0xFFFF);
    EXPECT_EQ(fixture->GetFilterData().groupIndex, 0);
    EXPECT_EQ(fixture->GetShape()->m_radius, 0.5f);
}

TEST(Reader, FilterValuesAreStoredIn16Bits)
{
    WorldSerializer serializer;
    // 65540 is 65536 + 4, so keeping the low 16 bits leaves category 4. The value wraps and is
    // neither clamped nor refused. The group index is signed, so -2 comes through unchanged.
    WorldPtr world = LoadQuiet(serializer, Doc(R"("body": [{"fixture": [{"filter-categoryBits": 65540,
        "filter-maskBits": 3, "filter-groupIndex": -2, "friction": 0.5, "density": 2, "sensor": true,
        "circle": {"radius": 1}}]}])"));
    b2Fixture* fixture = serializer.m_loadedBodies.at(0)->GetFixtureList();
    EXPECT_EQ(fixture->GetFilterData().categoryBits, 4);
    EXPECT_EQ(fixture->GetFilterData().maskBits, 3);
    EXPECT_EQ(fixture->GetFilterData().groupIndex, -2);
    EXPECT_EQ(fixture->GetFriction(), 0.5f);
    EXPECT_EQ(fixture->GetDensity(), 2.0f);
    EXPECT_TRUE(fixture->IsSensor());
}

// The first fixture has friction but no shape and is dropped without failing the document. In the
// second, "circle": null counts as absent, and the edge wins although the polygon is written
// first: the reader's order of trying decides, not the text's.
TEST(Reader, FixtureWithoutShapeCreatesNothingAndShapesAreTriedInOrder)
{
    WorldSerializer serializer;
    WorldPtr world = LoadQuiet(serializer, Doc(R"("body": [{"fixture": [{"friction": 1},
        {"polygon": {"vertices": {"x": [0, 1, 0], "y": [0, 0, 1]}}, "circle": null, "edge": {"vertex2": {"x": 1}}}]}])"));
    b2Body* body = serializer.m_loadedBodies.at(0);
    ASSERT_NE(body->GetFixtureList(), nullptr);
    // With no second entry in the list, the shapeless fixture left nothing behind, and the fixture
    // naming several shapes produced just one.
    EXPECT_EQ(body->GetFixtureList()->GetNext(), nullptr);
    EXPECT_EQ(body->GetFixtureList()->GetType(), b2Shape::e_edge); // "edge" comes before "polygon"
}

TEST(Reader, ChainsWithoutGhostsContinueStraightAndLoopsClose)
{
    WorldSerializer serializer;
    WorldPtr world = LoadQuiet(serializer, Doc(R"("body": [{"fixture": [
        {"chain": {"vertices": {"x": [0, 1, 3], "y": [0, 0, 1]}}},
        {"chain": {"vertices": {"x": [0, 1], "y": [0, 0]}, "hasPrevVertex": true, "prevVertex": {"x": -1, "y": 5}}},
        {"loop": {"vertices": {"x": [0, 1, 0], "y": [0, 0, 1]}}}]}])"));
    // Loops and chains both end up as b2ChainShape, which is what makes the three casts below
    // valid.
    b2Body* body = serializer.m_loadedBodies.at(0);
    // Fixtures are listed newest first.
    auto* loop = static_cast<b2ChainShape*>(body->GetFixtureList()->GetShape());
    auto* ghosted = static_cast<b2ChainShape*>(body->GetFixtureList()->GetNext()->GetShape());
    auto* plain = static_cast<b2ChainShape*>(body->GetFixtureList()->GetNext()->GetNext()->GetShape());
    EXPECT_EQ(plain->m_count, 3);
    // A missing ghost vertex mirrors the neighbour across the end point. Before (0,0), (1,0) comes
    // 2·(0,0) - (1,0) = (-1,0); after (1,0), (3,1) comes 2·(3,1) - (1,0) = (5,2).
    EXPECT_EQ(plain->m_prevVertex, b2Vec2(-1.0f, 0.0f));
    EXPECT_EQ(plain->m_nextVertex, b2Vec2(5.0f, 2.0f));
    // The two ends are handled separately: the given previous vertex is kept as written, while the
    // missing next one is still mirrored to 2·(1,0) - (0,0) = (2,0).
    EXPECT_EQ(ghosted->m_prevVertex, b2Vec2(-1.0f, 5.0f));
    EXPECT_EQ(ghosted->m_nextVertex, b2Vec2(2.0f, 0.0f));
    // Closing a loop repeats its first vertex at the end, so three vertices in the document become
    // four in the shape.
    EXPECT_EQ(loop->m_count, 4);
    EXPECT_EQ(loop->m_vertices[3], loop->m_vertices[0]);
}

TEST(Reader, EdgesAreTwoSided)
{
    WorldSerializer serializer;
    // The document supplies a ghost vertex for the edge. In Box2D ghost vertices go with one-sided
    // edges, which collide from one side, so the flag must stay false for bodies to hit this edge
    // from both.
    WorldPtr world = LoadQuiet(serializer, Doc(R"("body": [{"fixture": [{"edge": {"vertex1": {"x": -1},
        "vertex2": {"x": 1}, "hasVertex0": true, "vertex0": {"x": -2, "y": 1}}}]}])"));
    auto* edge = static_cast<b2EdgeShape*>(serializer.m_loadedBodies.at(0)->GetFixtureList()->GetShape());
    EXPECT_FALSE(edge->m_oneSided);
    EXPECT_EQ(edge->m_vertex1, b2Vec2(-1.0f, 0.0f));
    EXPECT_EQ(edge->m_vertex2, b2Vec2(1.0f, 0.0f));
}

// A null element is a terminator, not a gap: the two bodies after it are ignored and the document
// is still accepted. Body indices are therefore not shifted by nulls in the middle.
TEST(Reader, BodyArrayEndsAtTheFirstNull)
{
    WorldSerializer serializer;
    WorldPtr world = LoadQuiet(serializer, Doc(R"("body": [{}, {}, null, {}, {}])"));
    EXPECT_EQ(world->GetBodyCount(), 2);
}

// The notes for one set of world switches, by the rule for each switch.
std::string ExpectedNotes(bool autoClear, bool warm, bool continuous, bool subStep)
{
    // The lines must be built in the reader's order, because the caller compares the whole text.
    // Auto clear is noted when off, the other three when on, and the closing line follows once if
    // there was a note at all. Sleeping is no parameter, since it causes no note.
    std::string notes;
    if (!autoClear)
        notes += "Note: world is not set to auto clear forces.\n";
    if (warm)
        notes += "Note: world is set to use warm starting.\n";
    if (continuous)
        notes += "Note: world is set to use continuous physics.\n";
    if (subStep)
        notes += "Note: world is set to use sub stepping.\n";
    if (!notes.empty())
        notes += "Recreated behaviour may differ from original.\n";
    return notes;
}

TEST(Reader, NotesForEveryCombinationOfWorldSwitches)
{
    // Five switches give 32 combinations, one bit each. Mask 18, for instance, is auto clear plus
    // sub stepping: one note about sub stepping and the closing line. Masks 2 and 3 are the two
    // that print nothing.
    for (int mask = 0; mask < 32; ++mask) {
        bool sleep = mask & 1, autoClear = mask & 2, warm = mask & 4, continuous = mask & 8,
             subStep = mask & 16;
        SCOPED_TRACE(mask);
        std::string text = std::string("{\"allowSleep\": ") + (sleep ? "true" : "false") +
                           ", \"autoClearForces\": " + (autoClear ? "true" : "false") +
                           ", \"warmStarting\": " + (warm ? "true" : "false") +
                           ", \"continuousPhysics\": " + (continuous ? "true" : "false") +
                           ", \"subStepping\": " + (subStep ? "true" : "false") + "}";
        WorldSerializer serializer;
        LoadResult result = LoadText(serializer, text);
        // Stops the test when a read fails, since the checks below dereference the world.
        ASSERT_TRUE(result.world);
        EXPECT_EQ(result.output, ExpectedNotes(autoClear, warm, continuous, subStep));
        EXPECT_EQ(result.world->GetAllowSleeping(), sleep);
        EXPECT_EQ(result.world->GetAutoClearForces(), autoClear);
        EXPECT_EQ(result.world->GetWarmStarting(), warm);
        EXPECT_EQ(result.world->GetContinuousPhysics(), continuous);
        EXPECT_EQ(result.world->GetSubStepping(), subStep);
    }
}

TEST(Reader, MissingSwitchesAreOffAndTheEnginesDefaultsPrintTwoNotes)
{
    WorldSerializer serializer;
    // An empty object is a valid scene. The missing auto clear switch reads as off, unlike in a
    // new b2World, and so earns a note; missing gravity reads as zero.
    LoadResult none = LoadText(serializer, "{}");
    EXPECT_EQ(none.output, "Note: world is not set to auto clear forces.\n"
                           "Recreated behaviour may differ from original.\n");
    EXPECT_EQ(none.world->GetGravity(), b2Vec2(0.0f, 0.0f));
    LoadResult defaults =
        LoadText(serializer, R"({"autoClearForces": true, "warmStarting": true, "continuousPhysics": true})");
    EXPECT_EQ(defaults.output, "Note: world is set to use warm starting.\n"
                               "Note: world is set to use continuous physics.\n"
                               "Recreated behaviour may differ from original.\n");
}

TEST(Reader, AReaderThatDoesNotPrintStillKeepsItsMessage)
{
    // Turning printing off silences both kinds of message, notes on an accepted document and the
    // error of a refused one. The caller then has to ask LastMessage, which names the offending
    // member by its path.
    WorldSerializer serializer;
    serializer.m_printMessages = false;
    LoadResult noted = LoadText(serializer, "{}");
    ASSERT_TRUE(noted.world);
    EXPECT_EQ(noted.output, "");
    // A type must be a number, so the word refuses the whole document; the body is not created
    // with a default type.
    LoadResult refused = LoadText(serializer, R"({"body": [{"type": "dynamic"}]})");
    EXPECT_FALSE(refused.world);
    EXPECT_EQ(refused.output, "");
    EXPECT_NE(serializer.LastMessage().find("body[0].type"), std::string::npos) << serializer.LastMessage();
}

TEST(Reader, CommentsAreAllowed)
{
    WorldSerializer serializer;
    // The line break after the last comment is needed: without it the closing brackets would
    // belong to the comment.
    WorldPtr world = LoadQuiet(
        serializer,
        "// a scene\n{ /* switches */ \"autoClearForces\": true, \"body\": [{\"type\": 2 //dynamic\n}]}");
    EXPECT_EQ(world->GetBodyCount(), 1);
}

TEST(Names, FindAllAppendsAndLookupsOfUnknownNamesFindNothing)
{
    WorldSerializer serializer;
    WorldPtr world = LoadQuiet(
        serializer, Doc(R"("body": [{"name": "barrel"}, {"name": "wall"}, {"name": "barrel"}, {}])"));
    std::vector<b2Body*> found;
    // The return value is the size of the vector after appending, not the number of matches: the
    // second call finds the same two bodies and returns 4. Callers reusing a vector must clear it
    // to get a plain count.
    EXPECT_EQ(serializer.FindAllBodies("barrel", found), 2);
    EXPECT_EQ(serializer.FindAllBodies("barrel", found), 4);
    EXPECT_EQ(found[0], found[2]);
    EXPECT_EQ(serializer.BodyName(serializer.m_loadedBodies[1]), "wall");
    // An unnamed object answers with the empty name, so asking for a name needs no check first.
    EXPECT_EQ(serializer.BodyName(serializer.m_loadedBodies[3]), "");
    EXPECT_EQ(serializer.FindBody("wall"), serializer.m_loadedBodies[1]);
    EXPECT_EQ(serializer.FindBody("Wall"), nullptr); // exact, case-sensitive
    EXPECT_EQ(serializer.FindBody("nobody"), nullptr);
}

TEST(Names, FixturesAndJointsCarryTheirNames)
{
    WorldSerializer serializer;
    WorldPtr world = LoadQuiet(serializer, Doc(R"("body": [{"type": 2, "fixture": [{"name": "water",
        "circle": {"radius": 1}}, {"name": "water", "circle": {"radius": 2}}, {"circle": {"radius": 3}}]}, {"type": 2}],
        "joint": [{"type": "weld", "bodyA": 0, "bodyB": 1, "name": "glue"}])"));
    // The third fixture has no name and radius 3, so the bound of 2.5 in the loop separates it
    // from the two named ones with radius 1 and 2.
    std::vector<b2Fixture*> water;
    EXPECT_EQ(serializer.FindAllFixtures("water", water), 2);
    for (b2Fixture* fixture : water)
        EXPECT_LT(fixture->GetShape()->m_radius, 2.5f);
    EXPECT_EQ(serializer.FindJoint("glue"), world->GetJointList());
    EXPECT_EQ(serializer.JointName(world->GetJointList()), "glue");
    std::vector<b2Joint*> joints;
    EXPECT_EQ(serializer.FindAllJoints("glue", joints), 1);
    // Naming again replaces the name.
    serializer.NameFixture(water[0], "ice");
    EXPECT_EQ(serializer.FixtureName(water[0]), "ice");
    // The old name must let go of the renamed fixture, or this lookup would still answer water[0].
    EXPECT_EQ(serializer.FindFixture("water"), water[1]);
}

const char* const kJointTableDoc = R"({"autoClearForces": true, "allowSleep": true,
    "body": [{"type": 0}, {"type": 2, "position": {"x": 1}}, {"type": 2, "position": {"x": 3}}],
    "joint": [
        {"type": "gear", "bodyA": 1, "bodyB": 2, "joint1": 0, "joint2": 3, "ratio": 2},
        {"type": "revolute", "bodyA": 0, "bodyB": 1},
        {"type": "revolute", "bodyA": 0, "bodyB": 3},
        {"type": "spring", "bodyA": 0, "bodyB": 1},
        {"type": "prismatic", "bodyA": 0, "bodyB": 2, "localAxisA": {"x": 1}}
    ]})";

TEST(JointTable, SkippedJointsKeepTheirPlaceAndGearsComeLast)
{
    // Table: revolute, skipped (body 3), skipped (unknown type), prismatic, then the gear, which
    // therefore finds the prismatic joint at position 3 although it is the array's fifth element.
    WorldSerializer serializer;
    LoadResult result = LoadText(serializer, kJointTableDoc);
    ASSERT_TRUE(result.world) << result.output;
    // Skipped joints are silent: neither the missing body nor the unknown type prints a message.
    EXPECT_EQ(result.output, "");
    ASSERT_EQ(serializer.m_loadedJoints.size(), 5u);
    EXPECT_EQ(serializer.m_loadedJoints[0]->GetType(), e_revoluteJoint);
    EXPECT_EQ(serializer.m_loadedJoints[1], nullptr);
    EXPECT_EQ(serializer.m_loadedJoints[2], nullptr);
    EXPECT_EQ(serializer.m_loadedJoints[3]->GetType(), e_prismaticJoint);
    auto* gear = static_cast<b2GearJoint*>(serializer.m_loadedJoints[4]);
    ASSERT_EQ(gear->GetType(), e_gearJoint);
    EXPECT_EQ(gear->GetJoint1(), serializer.m_loadedJoints[0]);
    EXPECT_EQ(gear->GetJoint2(), serializer.m_loadedJoints[3]);
    EXPECT_EQ(gear->GetRatio(), 2.0f);
    // Box2D takes a gear's bodies from the second bodies of the two joints it couples, here 1 from
    // the revolute and 2 from the prismatic, so this also confirms that the right joints were
    // found.
    EXPECT_EQ(gear->GetBodyA(), serializer.m_loadedBodies[1]);
    EXPECT_EQ(gear->GetBodyB(), serializer.m_loadedBodies[2]);
    // The world counts the joints that exist, 3, while the table holds 5 entries, two of them
    // null. Code walking the table must check for null.
    EXPECT_EQ(result.world->GetJointCount(), 3);
}

TEST(JointTable, AGearOnAnEmptyEntryRefusesTheDocument)
{
    std::string text = kJointTableDoc;
    // The 11 characters replaced are as long as their replacement, so the column in the expected
    // error does not move. Position 1 is the joint skipped for its missing body.
    text.replace(text.find("\"joint1\": 0"), 11, "\"joint1\": 1");
    WorldSerializer serializer;
    LoadResult result = LoadText(serializer, text);
    EXPECT_FALSE(result.world);
    // The two numbers count differently: joint[0] is the gear's place in the document's array,
    // while joint 1 is a position in the table.
    EXPECT_EQ(result.output, "string:4:60: joint[0].joint1: joint 1 was not created\n");
}

// Joint and body tables are replaced by each read, unlike the name tables, which keep the entries
// of earlier reads. The second document swaps the two revolute joints so that a stale table would
// show.
TEST(JointTable, ReadingTwiceStartsAFreshTable)
{
    WorldSerializer serializer;
    WorldPtr first = LoadQuiet(serializer, Doc(R"("body": [{}, {"type": 2}, {"type": 2}],
        "joint": [{"type": "revolute", "bodyA": 0, "bodyB": 1}, {"type": "revolute", "bodyA": 0, "bodyB": 2},
                  {"type": "weld", "bodyA": 1, "bodyB": 2}])"));
    WorldPtr second = LoadQuiet(serializer, Doc(R"("body": [{}, {"type": 2}, {"type": 2}],
        "joint": [{"type": "revolute", "bodyA": 0, "bodyB": 2}, {"type": "revolute", "bodyA": 0, "bodyB": 1},
                  {"type": "gear", "bodyA": 1, "bodyB": 2, "joint1": 0, "joint2": 1, "ratio": 1}])"));
    ASSERT_EQ(serializer.m_loadedJoints.size(), 3u);
    auto* gear = static_cast<b2GearJoint*>(serializer.m_loadedJoints[2]);
    // Had the first read's entries stayed in front, position 0 would be a joint to body 1 in the
    // first world. The three checks catch that by pointer, by body and by world.
    EXPECT_EQ(gear->GetJoint1(), serializer.m_loadedJoints[0]);
    EXPECT_EQ(gear->GetJoint1()->GetBodyB(), serializer.m_loadedBodies[2]);
    EXPECT_EQ(gear->GetJoint1()->GetBodyB()->GetWorld(), second.get());
    EXPECT_EQ(serializer.m_loadedBodies.size(), 3u);
}

TEST(Joints, PrismaticFromAnotherToolUsesLocalAxis1)
{
    WorldSerializer serializer;
    // The axis is given under the other key and points along y. Box2D's own default axis is x, so
    // a reader that overlooked "localAxis1" could not pass by falling back to it.
    WorldPtr world = LoadQuiet(serializer, Doc(R"("body": [{}, {"type": 2}],
        "joint": [{"type": "prismatic", "bodyA": 0, "bodyB": 1, "localAxis1": {"y": 1}, "enableLimit": true,
                   "lowerLimit": -1, "upperLimit": 2, "enableMotor": true, "maxMotorForce": 10, "motorSpeed": 3}])"));
    auto* joint = static_cast<b2PrismaticJoint*>(world->GetJointList());
    EXPECT_EQ(joint->GetLocalAxisA(), b2Vec2(0.0f, 1.0f));
    EXPECT_TRUE(joint->IsLimitEnabled());
    EXPECT_EQ(joint->GetLowerLimit(), -1.0f);
    EXPECT_EQ(joint->GetUpperLimit(), 2.0f);
    EXPECT_EQ(joint->GetMaxMotorForce(), 10.0f);
    EXPECT_EQ(joint->GetMotorSpeed(), 3.0f);
}

TEST(Joints, MouseJointGrabsAtAnchorBAndPullsToTheTarget)
{
    WorldSerializer serializer;
    WorldPtr world =
        LoadQuiet(serializer, Doc(R"("body": [{}, {"type": 2, "massData-mass": 2, "awake": true}],
        "joint": [{"type": "mouse", "bodyA": 0, "bodyB": 1, "anchorB": {"x": 1}, "target": {"x": 3},
                   "maxForce": 1000, "frequency": 5, "dampingRatio": 0.7}])"));
    auto* mouse = static_cast<b2MouseJoint*>(world->GetJointList());
    // Box2D derives the grabbed point from the target a mouse joint is created with. For the
    // anchor to be at 1 and the target at 3 before any step, the joint has to be created at the
    // anchor and its target moved afterwards.
    EXPECT_EQ(mouse->GetTarget(), b2Vec2(3.0f, 0.0f));
    EXPECT_EQ(mouse->GetAnchorB(), b2Vec2(1.0f, 0.0f));
    // stiffness = m·ω², damping = 2·m·ratio·ω with m the dragged body's mass.
    const double omega = 2.0 * M_PI * 5.0;
    // With a mass of 2 and 5 Hz, ω is about 31.416, so stiffness is about 1973.9 and damping about
    // 87.96.
    EXPECT_NEAR(mouse->GetStiffness(), 2.0 * omega * omega, 1e-3);
    EXPECT_NEAR(mouse->GetDamping(), 2.0 * 2.0 * 0.7 * omega, 1e-4);
    // Three simulated seconds let the damped spring settle. The document sets no gravity, so the
    // body comes to rest on the target without sagging.
    for (int i = 0; i < 180; ++i)
        world->Step(1.0f / 60.0f, 8, 3);
    EXPECT_NEAR(mouse->GetAnchorB().x, 3.0f, 0.01f);
}

TEST(Joints, DistanceJointsAreRodsOrSpringsAndRopesOnlyLimit)
{
    WorldSerializer serializer;
    // "C1200000" is a float in hex again, -10. The rope starts slack, with its body 1 m below the
    // anchor, and the remaining 2 m of fall take about 0.63 s, well within the two seconds
    // simulated.
    WorldPtr world = LoadQuiet(serializer, R"({"autoClearForces": true, "gravity": {"y": "C1200000"},
        "body": [{}, {"type": 2, "position": {"y": -2}, "massData-mass": 1, "awake": true, "allowSleep": false},
                     {"type": 2, "position": {"x": 5, "y": -1}, "massData-mass": 1, "awake": true, "allowSleep": false}],
        "joint": [{"type": "distance", "bodyA": 0, "bodyB": 1, "length": 2},
                  {"type": "rope", "bodyA": 0, "bodyB": 2, "anchorA": {"x": 5}, "maxLength": 3}]})");
    b2Body* rodEnd = serializer.m_loadedBodies[1];
    b2Body* ropeEnd = serializer.m_loadedBodies[2];
    for (int i = 0; i < 120; ++i)
        world->Step(1.0f / 60.0f, 8, 3);
    // The rod keeps its length; the rope lets its body fall until taut at 3 m.
    EXPECT_NEAR(rodEnd->GetPosition().Length(), 2.0f, 0.01f);
    EXPECT_NEAR((ropeEnd->GetPosition() - b2Vec2(5.0f, 0.0f)).Length(), 3.0f, 0.02f);
    // Both kinds are b2DistanceJoint objects, so the joint type cannot tell them apart and
    // IsRopeJoint has to.
    auto* rope = static_cast<b2DistanceJoint*>(serializer.m_loadedJoints[1]);
    EXPECT_TRUE(IsRopeJoint(rope));
    EXPECT_FALSE(IsRopeJoint(static_cast<b2DistanceJoint*>(serializer.m_loadedJoints[0])));
}

TEST(Bodies, DynamicBodyWithoutMassFallsLikeAOneKilogramBody)
{
    WorldSerializer serializer;
    // The circle has no density, which reads as 0, so the fixture contributes no mass and the
    // expected 1 comes from the body's fallback.
    WorldPtr world = LoadQuiet(serializer, R"({"autoClearForces": true, "allowSleep": true,
        "gravity": {"y": "C1200000"}, "body": [{"type": 2, "awake": true, "fixture": [{"circle": {"radius": 1}}]}]})");
    b2Body* body = serializer.m_loadedBodies[0];
    EXPECT_EQ(body->GetMass(), 1.0f);
    for (int i = 0; i < 60; ++i)
        world->Step(1.0f / 60.0f, 8, 3);
    EXPECT_NEAR(body->GetLinearVelocity().y, -10.0f, 1e-3f); // v = g·t
}

TEST(Bodies, TheCentreOfMassVelocityIsKeptWhenTheCentreMoves)
{
    // A spinning body whose centre of mass is off its origin: the document gives the centre's velocity.
    for (const char* awake : {"true", "false"}) {
        SCOPED_TRACE(awake);
        WorldSerializer serializer;
        // The inertia is about the body's origin. Box2D subtracts mass times squared centre
        // distance, 2·0.3125 = 0.625, and needs a positive rest, here 2.375. A smaller
        // "massData-I" or a farther centre could break that.
        WorldPtr world = LoadQuiet(serializer, Doc(std::string(R"("body": [{"type": 2, "angle": 0.3,
            "linearVelocity": {"x": 1.5, "y": -2}, "angularVelocity": 4, "massData-mass": 2,
            "massData-center": {"x": 0.5, "y": 0.25}, "massData-I": 3, "awake": )") +
                                                   awake + "}]"));
        b2Body* body = serializer.m_loadedBodies[0];
        // Moving the centre makes Box2D add the spin's share to the velocity, here roughly (-1.55,
        // 1.62), so the document's value survives only if that is undone. The sleeping case is
        // harder: SetLinearVelocity wakes a body given a nonzero velocity, and SetAwake(false)
        // clears its velocities.
        EXPECT_EQ(body->GetLinearVelocity(), b2Vec2(1.5f, -2.0f));
        EXPECT_EQ(body->GetAngularVelocity(), 4.0f);
        // The std::string makes this a comparison of text; two char pointers would be compared by
        // address.
        EXPECT_EQ(body->IsAwake(), std::string(awake) == "true");
        EXPECT_EQ(body->GetLocalCenter(), b2Vec2(0.5f, 0.25f));
    }
}

TEST(Files, MissingFileIsReportedAndGivesNoWorld)
{
    WorldSerializer serializer;
    LoadResult result = LoadFile(serializer, "/nonexistent/dir/racetrack.json");
    EXPECT_FALSE(result.world);
    // With no text to point into, the message names the path and has no line and column.
    EXPECT_EQ(result.output, "Could not open file /nonexistent/dir/racetrack.json for reading\n");
    // A null file name gives no world instead of a crash.
    EXPECT_EQ(serializer.LoadFromFile(nullptr), nullptr);
}

} // namespace
