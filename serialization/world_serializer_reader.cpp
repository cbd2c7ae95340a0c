// Reading: text or file to a checked description, then the description to a new world.
// Nothing reaches the engine before the whole document has been checked.
#include "serialization/world_serializer.h"

#include "engine/joint_softness.h"
#include "io/file_reader.h"
#include "serialization/printable_text.h"
#include "serialization/rapid_scene_reading.h"
#include "serialization/scene_bounds.h"
#include "serialization/scene_description.h"
#include "serialization/scene_tables.h"
#include "serialization/scene_text.h"
#include "serialization/scene_validation.h"
#include "serialization/scene_values.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cmath>
#include <iostream>
#include <sstream>

namespace {

// Turns scene text, a file's bytes or an already parsed JSON value into a live b2World, with two
// parsers that both fill a SceneDescription and meet in BuildChecked. BuildChecked stops at a
// problem and otherwise hands the description to BuildWorld, which creates bodies with their
// fixtures first and joints last. The loaded-body and loaded-joint vectors are shared state: an
// entry's place in them is its index in the document, which joints use to name bodies and gears
// use to name other joints. The single-object decoders check one JSON value the same way and reuse
// the same build steps. Failures come back as a null pointer, mostly with a message left by
// Report.
const char* const kDocumentSource = "document";

// Reads a parsed document into checked records; a failure thrown while reading (out of memory)
// becomes the document's problem.
template <typename Read>
void ReadChecked(Read read, std::vector<SceneProblem>& problems, std::vector<SceneProblem>& warnings,
                 const SceneText* text)
{
    // A checker can fail part way, so the description may be half filled when the exception
    // arrives. The pushed problem is what keeps BuildChecked from building it. The offset of -1
    // marks a problem with no place in the text.
    try {
        SceneChecker checker(problems, &warnings, text);
        read(checker);
    } catch (const std::exception& failure) {
        problems.push_back({std::string(), failure.what(), -1});
    }
}

// "SOURCE:LINE:COLUMN: PATH: MESSAGE", without the place when there is no parsed text.
std::string ProblemText(const std::string& source, const SceneProblem& problem,
                        const SceneText* text = nullptr, const char* kind = nullptr)
{
    std::string out = PrintableText(source);
    if (text && problem.offset >= 0) {
        int line = 0, column = 0;
        TextLineAndColumn(text->begin, text->end, problem.offset, line, column);
        out += ":" + std::to_string(line) + ":" + std::to_string(column);
    }
    out += ": ";
    if (kind)
        out += kind;
    if (!problem.path.empty())
        out += problem.path + ": ";
    return out + problem.message;
}

// A velocity component that, once the engine adds shift to it, gives wanted exactly if it can.
float CompensatedComponent(float wanted, float shift)
{
    // The subtraction rounds, so adding shift back may miss wanted by a little. With wanted 3 and
    // shift 5, start is -2 and -2 + 5 gives 3, so it is returned at once.
    float start = wanted - shift;
    if (start + shift == wanted)
        return start;
    // Tries the nearest floats on both sides, up to eight each way, closest first. When shift
    // dwarfs wanted there may be no solution: for wanted 1 and shift 33554432 the neighbouring
    // floats are whole even numbers, no sum gives 1, and the rounded difference is returned.
    float up = start, down = start;
    for (int step = 0; step < 8; ++step) {
        up = std::nextafter(up, INFINITY);
        down = std::nextafter(down, -INFINITY);
        if (up + shift == wanted)
            return up;
        if (down + shift == wanted)
            return down;
    }
    return start;
}

// Copies each member its kind's table builds from into the engine's definition of the joint.
void CopyBuiltMembers(const JointDescription& description, void* def)
{
    // The rows' places are written to when reading; building only reads them.
    void* source = const_cast<JointDescription*>(&description);
    for (const MemberRow& row : JointTable(description.kind)) {
        // A row that lacks either place has nothing to copy between. What such members contribute
        // to the joint has to come from the finish step in CreateDescribedJoint.
        if (!row.def || !row.field)
            continue;
        const void* from = row.field(source);
        void* to = row.def(def);
        // Both places are untyped pointers, so the row's kind is the only thing that says what
        // they point to. It must match the type of the description's field and of the definition's
        // member alike; a table row of a further kind needs its own case here.
        switch (row.kind) {
        case MemberKind::kFloat:
            *static_cast<float*>(to) = *static_cast<const float*>(from);
            break;
        case MemberKind::kVector:
            *static_cast<b2Vec2*>(to) = *static_cast<const b2Vec2*>(from);
            break;
        case MemberKind::kBoolean:
            *static_cast<bool*>(to) = *static_cast<const bool*>(from);
            break;
        default:
            assert(false && "a joint member built from is a float, a vector or a boolean");
        }
    }
}

// A joint of definition type Def: its bodies, its table's members, then what `finish` derives
// from the description (springs, limits, a normalised axis, a gear's joints).
template <typename Def, typename Finish>
b2Joint* CreateJointFromRows(b2World* world, const JointDescription& description, b2Body* bodyA,
                             b2Body* bodyB, Finish finish)
{
    // The order matters: finish runs after the rows are copied, so it can adjust a copied value,
    // as the wheel does with its axis, or override one, as the weld does with its angle. The
    // definition is a local, which is enough because CreateJoint only reads it during the call.
    Def def;
    def.bodyA = bodyA;
    def.bodyB = bodyB;
    def.collideConnected = description.collideConnected;
    CopyBuiltMembers(description, &def);
    finish(def);
    return world->CreateJoint(&def);
}

template <typename Def>
b2Joint* CreateJointFromRows(b2World* world, const JointDescription& description, b2Body* bodyA,
                             b2Body* bodyB)
{
    return CreateJointFromRows<Def>(world, description, bodyA, bodyB, [](Def&) {});
}

b2Joint* CreateDescribedJoint(b2World* world, const JointDescription& d, const std::vector<b2Body*>& bodies,
                              const std::vector<b2Joint*>& joints)
{
    // The indices are used without a bounds check here, so the description must already have
    // passed the checker against the same bodies and joints.
    b2Body* a = bodies[d.bodyA];
    b2Body* b = bodies[d.bodyB];
    switch (d.kind) {
    case JointKind::kRevolute:
        return CreateJointFromRows<b2RevoluteJointDef>(world, d, a, b);
    case JointKind::kPrismatic:
        return CreateJointFromRows<b2PrismaticJointDef>(world, d, a, b);
    case JointKind::kDistance:
        return CreateJointFromRows<b2DistanceJointDef>(world, d, a, b, [&](b2DistanceJointDef& def) {
            SetDistanceJointSpring(def, d.length, d.frequency, d.dampingRatio);
            // Applied after the spring is set: a longer maxLength is brought down to
            // kMaxRopeLength and a shorter one is kept.
            def.maxLength = std::min(def.maxLength, kMaxRopeLength);
        });
    case JointKind::kPulley:
        return CreateJointFromRows<b2PulleyJointDef>(world, d, a, b);
    case JointKind::kMouse: {
        b2Joint* joint = CreateJointFromRows<b2MouseJointDef>(world, d, a, b, [&](b2MouseJointDef& def) {
            // A mouse joint pulls body B alone, so no body A is passed for the softness, unlike
            // the wheel below, which passes both.
            const JointSoftness soft = LinearSoftness(d.frequency, d.dampingRatio, nullptr, b);
            def.stiffness = soft.stiffness;
            def.damping = soft.damping;
        });
        // Setting the target wakes body B. A body the document leaves asleep stays asleep, as it
        // was saved, unless it has a motion that putting it back to sleep would clear (the
        // writer leaves every sleeping body at rest).
        const bool asleep =
            !b->IsAwake() && b->GetLinearVelocity() == b2Vec2_zero && b->GetAngularVelocity() == 0.0f;
        // Box2D takes the definition's target as the point where body B is grabbed and derives the
        // local anchor from it. The point the joint pulls towards is therefore set only once the
        // joint exists.
        static_cast<b2MouseJoint*>(joint)->SetTarget(d.target);
        if (asleep)
            b->SetAwake(false);
        return joint;
    }
    case JointKind::kGear:
        return CreateJointFromRows<b2GearJointDef>(world, d, a, b, [&](b2GearJointDef& def) {
            // BuildWorld fills the joint vector while it creates joints, so a gear can only name
            // joints that stand before it in the document.
            def.joint1 = joints[d.joint1];
            def.joint2 = joints[d.joint2];
        });
    case JointKind::kWheel:
        return CreateJointFromRows<b2WheelJointDef>(world, d, a, b, [&](b2WheelJointDef& def) {
            // The engine uses the wheel's axis as given (the prismatic joint normalizes its own),
            // and its solver diverges on an axis longer than 1.
            def.localAxisA.Normalize();
            const JointSoftness soft = LinearSoftness(d.frequency, d.dampingRatio, a, b);
            def.stiffness = soft.stiffness;
            def.damping = soft.damping;
        });
    case JointKind::kWeld:
        // Set after the rows are copied, so zero stands whatever they wrote.
        return CreateJointFromRows<b2WeldJointDef>(world, d, a, b,
                                                   [](b2WeldJointDef& def) { def.referenceAngle = 0.0f; });
    case JointKind::kFriction:
        return CreateJointFromRows<b2FrictionJointDef>(world, d, a, b);
    case JointKind::kRope:
        // A rope is built as a distance joint whose limit comes from the description's maxLength,
        // so the engine object is a b2DistanceJoint.
        return CreateJointFromRows<b2DistanceJointDef>(
            world, d, a, b, [&](b2DistanceJointDef& def) { SetRopeLimit(def, d.maxLength); });
    case JointKind::kNone:
        break;
    }
    return nullptr;
}

} // namespace

// The message is kept whether or not it is printed, and it stays until the next Report. A
// successful load does not clear it, so callers should judge success by the returned pointer.
// Messages bring their own newline.
void WorldSerializer::Report(const std::string& message)
{
    m_lastMessage = message;
    if (m_printMessages)
        std::cout << message << std::flush;
}

b2World* WorldSerializer::LoadFromFile(const char* path)
{
    std::string bytes;
    bool read = false;
    return LoadFromFile(path, bytes, read);
}

// The caller gets the raw bytes back along with the world. read tells the two kinds of failure
// apart: false means the file was not read and bytes is empty, true with a null result means the
// contents were read but rejected. A null path fails without a message. Warnings are cleared here
// because a read failure never reaches BuildChecked.
b2World* WorldSerializer::LoadFromFile(const char* path, std::string& bytes, bool& read)
{
    m_warnings.clear();
    bytes.clear();
    read = false;
    if (!path)
        return nullptr;
    const FileReadResult result = ReadRegularFile(path, m_maxFileBytes, bytes);
    // A missing file gets the short message without a reason; other read failures, whose limits
    // include m_maxFileBytes, add the reader's own reason.
    if (result.failure == ReadFailure::kCannotOpen && result.error == ENOENT) {
        bytes.clear();
        Report("Could not open file " + PrintableText(path) + " for reading\n");
        return nullptr;
    }
    if (result.failure != ReadFailure::kNone) {
        bytes.clear();
        Report("Could not open file " + PrintableText(path) + " for reading: " + result.reason + "\n");
        return nullptr;
    }
    read = true;
    return ParseAndDecode(bytes, path);
}

b2World* WorldSerializer::LoadFromText(const std::string& text)
{
    return ParseAndDecode(text, std::string());
}

b2World* WorldSerializer::LoadFromText(const std::string& text, const std::string& source)
{
    return ParseAndDecode(text, source);
}

b2World* WorldSerializer::ParseAndDecode(const std::string& text, const std::string& path)
{
    // The text of the previous load is dropped first, so a failed load leaves none behind. The new
    // text is kept only when a world was built and m_keepFileOrder is set.
    m_keptText.reset();
    b2World* world = ParseAndBuild(text, path);
    if (world && m_keepFileOrder)
        m_keptText = std::make_shared<const std::string>(text);
    return world;
}

b2World* WorldSerializer::ParseAndBuild(const std::string& text, const std::string& path)
{
    const char* end = text.data() + text.size();
    // Parsing and problem positions both start after a byte order mark, so the mark does not count
    // towards a column.
    const char* begin = SkipByteOrderMark(text.data(), end);
    SceneText parsed{begin, end};
    const std::string source = path.empty() ? std::string("string") : path;
    SceneTextError error;
    if (m_textParser == TextParser::kRapidjson) {
        SceneDescription scene;
        std::vector<SceneProblem> problems;
        std::vector<SceneProblem> warnings;
        // A false result means the text itself could not be parsed, and error holds the report.
        // Text that parses but describes a bad scene returns true with entries in problems, which
        // BuildChecked then reports.
        if (!ReadRapidText(parsed, scene, problems, warnings, error)) {
            Report((path.empty() ? std::string("Failed to parse string")
                                 : "Failed to parse " + PrintableText(path)) +
                   "\n" + error.report);
            return nullptr;
        }
        return BuildChecked(scene, problems, warnings, source, &parsed);
    }
    Json::Value root;
    // Comments are allowed but not kept: reading never looks at them, and attaching them to
    // their values costs more than a tenth of a large load.
    if (!ParseSceneText(begin, end, root, false, error, &parsed.mayHoldLoneMinus)) {
        Report((path.empty() ? std::string("Failed to parse string")
                             : "Failed to parse " + PrintableText(path)) +
               "\n" + error.report);
        return nullptr;
    }
    return DecodeWorldFrom(root, source, &parsed);
}

// Hands problems and warnings to the caller instead of reporting them, and uses the rapidjson
// reader whatever m_textParser says. False means the text did not parse. True with a null world
// means it parsed but has problems, so callers must look at both. A world that is returned belongs
// to the caller.
bool WorldSerializer::ReadCollecting(const std::string& text, SceneTextError& error,
                                     std::vector<SceneProblem>& problems, std::vector<SceneProblem>& warnings,
                                     b2World*& world)
{
    world = nullptr;
    m_warnings.clear();
    m_loadedBodies.clear();
    m_loadedJoints.clear();
    SceneText parsed{text.data(), text.data() + text.size()};
    SceneDescription scene;
    if (!ReadRapidText(parsed, scene, problems, warnings, error))
        return false;
    if (problems.empty())
        world = BuildWorld(scene);
    return true;
}

b2World* WorldSerializer::DecodeWorld(const Json::Value& root)
{
    // A JSON value comes without its text, so there is nothing to keep from this load, and text
    // kept from an earlier one would not match the new world.
    m_keptText.reset();
    return DecodeWorldFrom(root, kDocumentSource);
}

b2World* WorldSerializer::DecodeWorldFrom(const Json::Value& root, const std::string& source,
                                          const SceneText* text)
{
    SceneDescription scene;
    std::vector<SceneProblem> problems;
    std::vector<SceneProblem> warnings;
    ReadChecked([&](SceneChecker& checker) { checker.ReadScene(root, scene); }, problems, warnings, text);
    return BuildChecked(scene, problems, warnings, source, text);
}

b2World* WorldSerializer::BuildChecked(const SceneDescription& scene,
                                       const std::vector<SceneProblem>& problems,
                                       const std::vector<SceneProblem>& warnings, const std::string& source,
                                       const SceneText* text)
{
    // BuildWorld appends to these vectors, so they must be empty first or the document's indices
    // would point at objects of an earlier load. They are cleared before the problem check, so a
    // rejected document leaves none of the old pointers behind.
    m_loadedBodies.clear();
    m_loadedJoints.clear();
    m_warnings.clear();
    if (!problems.empty()) {
        // Only the first problem is reported, while warnings are all kept, and only for a document
        // without problems.
        Report(ProblemText(source, problems.front(), text) + "\n");
        return nullptr;
    }
    for (const SceneProblem& warning : warnings)
        m_warnings.push_back(ProblemText(source, warning, text, "warning: "));
    return BuildWorld(scene);
}

// Expects a description that passed the checker, and returns a world the caller owns. World
// settings go first, then bodies, then joints, since each joint is created from bodies already in
// m_loadedBodies.
b2World* WorldSerializer::BuildWorld(const SceneDescription& scene)
{
    b2World* world = new b2World(scene.gravity);
    world->SetAllowSleeping(scene.allowSleep);
    world->SetAutoClearForces(scene.autoClearForces);
    world->SetWarmStarting(scene.warmStarting);
    world->SetContinuousPhysics(scene.continuousPhysics);
    world->SetSubStepping(scene.subStepping);

    // The settings are read back from the new world. One with Box2D's defaults gets two notes, for
    // warm starting and continuous physics, followed by the closing line.
    if (m_printMessages) {
        bool noted = false;
        if (!world->GetAutoClearForces()) {
            std::cout << "Note: world is not set to auto clear forces.\n";
            noted = true;
        }
        if (world->GetWarmStarting()) {
            std::cout << "Note: world is set to use warm starting.\n";
            noted = true;
        }
        if (world->GetContinuousPhysics()) {
            std::cout << "Note: world is set to use continuous physics.\n";
            noted = true;
        }
        if (world->GetSubStepping()) {
            std::cout << "Note: world is set to use sub stepping.\n";
            noted = true;
        }
        if (noted)
            std::cout << "Recreated behaviour may differ from original.\n" << std::flush;
    }

    m_loadedBodies.reserve(scene.bodies.size());
    for (const BodyDescription& body : scene.bodies)
        m_loadedBodies.push_back(BuildBody(world, body));
    m_loadedJoints.reserve(scene.joints.size());
    // A joint that cannot be built still adds a null entry, so later joints keep the index they
    // have in the document.
    for (const JointDescription& joint : scene.joints)
        m_loadedJoints.push_back(BuildJoint(world, joint));
    return world;
}

b2Body* WorldSerializer::BuildBody(b2World* world, const BodyDescription& description)
{
    b2BodyDef def = description.def;
    const b2Vec2 velocity = def.linearVelocity;
    // Setting the mass moves the centre of mass, and the engine then adds the spin's share to the
    // velocity. The document holds the centre's velocity, so that share is taken out again:
    // exactly for an awake body, by compensating in advance for a sleeping one, which cannot be
    // given a velocity later without waking it.
    bool dynamic = def.type == b2_dynamicBody;
    // The shift is the spin crossed with the offset from the body's origin to its centre of mass,
    // in world axes. With angle 0, centre (1, 0) and spin 2 it is (0, 2), so a wanted velocity of
    // (3, 5) is created as (3, 3), and SetMassData brings it back to (3, 5).
    if (dynamic && !def.awake) {
        b2Transform xf(def.position, b2Rot(def.angle));
        b2Vec2 shift = b2Cross(def.angularVelocity, b2Mul(xf, description.mass.center) - def.position);
        def.linearVelocity.Set(CompensatedComponent(velocity.x, shift.x),
                               CompensatedComponent(velocity.y, shift.y));
    }
    b2Body* body = world->CreateBody(&def);
    if (!description.name.empty())
        m_bodyNames.Name(body, description.name);
    for (const FixtureDescription& fixture : description.fixtures)
        BuildFixture(body, fixture);
    b2MassData mass = description.mass;
    body->SetMassData(&mass);
    // Skipped when the velocity already matches, as it does for a body without spin or with its
    // centre of mass at its origin.
    if (dynamic && body->IsAwake() && !(body->GetLinearVelocity() == velocity))
        body->SetLinearVelocity(velocity);
    return body;
}

b2Fixture* WorldSerializer::BuildFixture(b2Body* body, const FixtureDescription& description)
{
    b2FixtureDef def = description.def;
    // Created without density, so the engine does not recompute the mass for every fixture;
    // the body's mass comes from its document members once all fixtures exist.
    const float density = def.density;
    def.density = 0.0f;
    // The shapes live on the stack and def.shape points at one of them. That is enough because
    // CreateFixture makes its own copy of the shape, but they must stay in scope until that call.
    b2CircleShape circle;
    b2EdgeShape edge;
    b2ChainShape chain;
    b2PolygonShape polygon;
    const std::vector<b2Vec2>& vertices = description.vertices;
    const int count = static_cast<int>(vertices.size());
    switch (description.shape) {
    case ShapeKind::kCircle:
        circle.m_radius = description.radius;
        circle.m_p = description.center;
        def.shape = &circle;
        break;
    case ShapeKind::kEdge:
        // Two-sided edges collide from both sides and use no neighbouring vertices.
        edge.SetTwoSided(description.vertex1, description.vertex2);
        def.shape = &edge;
        break;
    case ShapeKind::kLoop:
        // CreateLoop joins the last vertex to the first by itself, so the list must not repeat the
        // first one at its end. An open chain instead takes explicit neighbour vertices for its
        // two ends.
        chain.CreateLoop(vertices.data(), count);
        def.shape = &chain;
        break;
    case ShapeKind::kChain:
        chain.CreateChain(vertices.data(), count, description.prevVertex, description.nextVertex);
        def.shape = &chain;
        break;
    case ShapeKind::kPolygon:
        // Set builds the convex hull, so the stored vertices may come in another order than the
        // document's. It asserts on fewer than three vertices or more than b2_maxPolygonVertices.
        polygon.Set(vertices.data(), count);
        def.shape = &polygon;
        break;
    case ShapeKind::kNone:
        return nullptr;
    }
    b2Fixture* fixture = body->CreateFixture(&def);
    // SetDensity stores the number without touching the body's mass. A later ResetMassData on the
    // body would use it.
    fixture->SetDensity(density);
    if (!description.name.empty())
        m_fixtureNames.Name(fixture, description.name);
    return fixture;
}

b2Joint* WorldSerializer::BuildJoint(b2World* world, const JointDescription& description)
{
    if (description.kind == JointKind::kNone)
        return nullptr;
    b2Joint* joint = CreateDescribedJoint(world, description, m_loadedBodies, m_loadedJoints);
    if (joint && !description.name.empty())
        m_jointNames.Name(joint, description.name);
    return joint;
}

// Nothing is created in the world unless the whole value passes the check. The new body does not
// join m_loadedBodies, so DecodeJoint cannot name it by index.
b2Body* WorldSerializer::DecodeBody(b2World* world, const Json::Value& bodyValue)
{
    if (!world)
        return nullptr;
    BodyDescription description;
    std::vector<SceneProblem> problems;
    const ScenePath path{nullptr, "body", -1};
    try {
        SceneChecker(problems).ReadBody(bodyValue, path, description);
    } catch (const std::exception& error) {
        problems.push_back({"body", error.what(), -1});
    }
    if (!problems.empty()) {
        Report(ProblemText(kDocumentSource, problems.front()) + "\n");
        return nullptr;
    }
    return BuildBody(world, description);
}

// A null body or JSON null gives a null result without a message, while other bad values are
// reported. The body's mass stays as it was, because BuildFixture creates the fixture without
// density; a caller who wants the fixture to count must update the mass.
b2Fixture* WorldSerializer::DecodeFixture(b2Body* body, const Json::Value& fixtureValue)
{
    if (!body || fixtureValue.isNull())
        return nullptr;
    FixtureDescription description;
    std::vector<SceneProblem> problems;
    const ScenePath path{nullptr, "fixture", -1};
    try {
        SceneChecker(problems).ReadFixture(fixtureValue, path, description);
    } catch (const std::exception& error) {
        problems.push_back({"fixture", error.what(), -1});
    }
    if (!problems.empty()) {
        Report(ProblemText(kDocumentSource, problems.front()) + "\n");
        return nullptr;
    }
    return BuildFixture(body, description);
}

b2Joint* WorldSerializer::DecodeJoint(b2World* world, const Json::Value& jointValue)
{
    if (!world)
        return nullptr;
    // The joint is checked against the bodies and joints of the last read.
    std::vector<BodySummary> bodies;
    std::map<b2Body*, int> bodyPositions;
    // Reads the bodies' present state, not the one they were loaded with, so the bodies and joints
    // of the last read must still exist. A body's place in this list is the index the joint value
    // uses for it.
    for (b2Body* body : m_loadedBodies) {
        bodyPositions.emplace(body, static_cast<int>(bodies.size()));
        BodySummary summary;
        summary.type = body->GetType();
        summary.mass = body->GetMass();
        summary.invMass = summary.mass > 0.0f ? 1.0f / summary.mass : 0.0f;
        summary.localCenter = body->GetLocalCenter();
        // GetInertia is taken about the body's origin, and subtracting mass times the squared
        // centre distance moves it to the centre of mass. For mass 2, centre (3, 0) and inertia 20
        // this gives 20 - 2 * 9 = 2, so invInertia is 0.5. A result of zero or less, as for a
        // static body, gives an inverse of 0.
        const float centred =
            body->GetInertia() - summary.mass * b2Dot(summary.localCenter, summary.localCenter);
        summary.invInertia = centred > 0.0f ? 1.0f / centred : 0.0f;
        summary.transform = body->GetTransform();
        summary.angle = body->GetAngle();
        summary.enabled = body->IsEnabled();
        bodies.push_back(summary);
    }
    std::vector<JointSummary> table;
    for (b2Joint* joint : m_loadedJoints) {
        if (!joint) {
            // The placeholder keeps each table entry at the same index as its joint in
            // m_loadedJoints, with -1 standing for no body. A joint whose bodies are not both
            // among the loaded ones gets the same entry.
            table.push_back({JointKind::kNone, -1});
            continue;
        }
        auto found = bodyPositions.find(joint->GetBodyB());
        auto foundA = bodyPositions.find(joint->GetBodyA());
        if (found == bodyPositions.end() || foundA == bodyPositions.end())
            table.push_back({JointKind::kNone, -1});
        else
            table.push_back({JointKindOf(joint), found->second, foundA->second});
    }
    JointDescription description;
    std::vector<SceneProblem> problems;
    const ScenePath path{nullptr, "joint", -1};
    try {
        SceneChecker(problems).ReadJoint(jointValue, path, bodies, table, description);
    } catch (const std::exception& error) {
        problems.push_back({"joint", error.what(), -1});
    }
    if (!problems.empty()) {
        Report(ProblemText(kDocumentSource, problems.front()) + "\n");
        return nullptr;
    }
    // The new joint is not added to m_loadedJoints, so a gear decoded later cannot refer to it.
    return BuildJoint(world, description);
}

float WorldSerializer::DecodeFloat(const char* key, const Json::Value& object, float defaultValue)
{
    float value = defaultValue;
    // A member with an issue yields the default silently; Report is not called.
    if (DecodeFloatMember(FindMember(object, key), defaultValue, value) != ValueIssue::kNone)
        return defaultValue;
    return value;
}

b2Vec2 WorldSerializer::DecodeVector(const char* key, const Json::Value& object, int index,
                                     b2Vec2 defaultValue)
{
    const Json::Value* member = FindMember(object, key);
    // A negative index reads the member as one vector. Otherwise the member holds separate x and y
    // arrays and index picks from both: {"x":[1,2],"y":[3,4]} with index 1 gives (2, 4).
    if (index < 0) {
        b2Vec2 value;
        const char* component;
        if (DecodeVectorMember(member, defaultValue, value, component) != ValueIssue::kNone)
            return defaultValue;
        return value;
    }
    if (!member || !member->isObject())
        return defaultValue;
    // From here on the default no longer applies. A component whose array is missing or too short
    // stays 0, so with "y":[3] the example above would give (2, 0).
    b2Vec2 value(0.0f, 0.0f);
    const char* names[2] = {"x", "y"};
    float* targets[2] = {&value.x, &value.y};
    for (int c = 0; c < 2; ++c) {
        const Json::Value* array = FindMember(*member, names[c]);
        if (array && array->isArray() && static_cast<Json::ArrayIndex>(index) < array->size())
            DecodeArrayComponent((*array)[static_cast<Json::ArrayIndex>(index)], *targets[c]);
    }
    return value;
}

float WorldSerializer::HexToFloatBits(const std::string& digits)
{
    return HexDigitsToFloat(digits);
}
