// scenefile info: what a scene file holds, counted by kind, with its names, extent and world switches.
#include "tools/scene_tool/commands.h"

#include "serialization/printable_text.h"
#include "serialization/scene_tables.h"
#include "serialization/scene_validation.h"
#include "serialization/scene_values.h"
#include "serialization/world_serializer.h"
#include "tools/scene_tool/command_line.h"
#include "tools/scene_tool/scene_document.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kHelp =
    "Usage: scenefile info FILE [--max-bytes N]\n"
    "Prints what the scene file holds: the world's gravity and switches, bodies by type, fixtures\n"
    "by shape, joints by kind, the bounding box of all fixtures, and every named body, fixture and\n"
    "joint with its place in the document. Exit status 0, or 1 when the file does not load.\n";

// Holds only while kRope is the last JointKind and the values run from 0 without gaps; a kind
// added after it would index past the end of the counts in PrintCounts.
const int kJointKindCount = static_cast<int>(JointKind::kRope) + 1;

// A kind's name as the tables give it; joints the reader did not make are "not created".
const char* JointKindText(int kind)
{
    return kind == 0 ? "not created" : JointTable(static_cast<JointKind>(kind)).name;
}

std::string Pair(b2Vec2 v)
{
    // %g gives six significant digits, so a float takes at most 12 characters, as in
    // "-3.40282e+38". The pair then needs 28 and the closing zero, well within the buffer.
    char text[64];
    std::snprintf(text, sizeof(text), "(%g, %g)", v.x, v.y);
    return text;
}

const char* YesNo(bool value)
{
    return value ? "true" : "false";
}

// The "joint" array positions of the description's joints, which come every other joint first
// and then the gears.
std::vector<int> JointArrayPositions(const Json::Value& root, size_t count)
{
    std::vector<int> positions;
    const Json::Value* array = FindMember(root, "joint");
    if (!array || !array->isArray())
        return positions;
    // Pass 0 collects the places of all joints but gears and pass 1 those of the gears, which
    // gives the description's order. With a gear in the middle of three joints the result is {0,
    // 2, 1}: the description's second joint is joint[2] in the file. Both passes stop at the first
    // null element.
    for (int pass = 0; pass < 2; ++pass) {
        for (Json::ArrayIndex i = 0; i < array->size() && !(*array)[i].isNull(); ++i) {
            const Json::Value* type = FindMember((*array)[i], "type");
            bool isGear = type && type->isString() && JointKindNamed(type->asString()) == JointKind::kGear;
            if (isGear == (pass == 1))
                positions.push_back(static_cast<int>(i));
        }
    }
    // Makes the length match the description's joints, so that PrintNames can index it with any of
    // them; a joint with no place found would show as -1.
    positions.resize(count, -1);
    return positions;
}

void PrintCounts(const SceneDescription& scene)
{
    // Indexed by the body type's own number, which must be 0, 1 or 2; the document has passed the
    // reader's checks before this runs.
    int bodyTypes[3] = {0, 0, 0};
    // One slot for each of the five shapes printed below and one for kNone. A new shape kind needs
    // a larger array and a place in the list below.
    int shapes[6] = {0, 0, 0, 0, 0, 0};
    int fixtures = 0;
    for (const BodyDescription& body : scene.bodies) {
        ++bodyTypes[static_cast<int>(body.def.type)];
        for (const FixtureDescription& fixture : body.fixtures) {
            ++shapes[static_cast<int>(fixture.shape)];
            ++fixtures;
        }
    }
    std::cout << "bodies: " << scene.bodies.size() << " (static " << bodyTypes[b2_staticBody]
              << ", kinematic " << bodyTypes[b2_kinematicBody] << ", dynamic " << bodyTypes[b2_dynamicBody]
              << ")\n";
    std::cout << "fixtures: " << fixtures;
    // The separator opens the bracket before the first entry and becomes a comma after it. Shapes
    // with a count of 0 are printed too, unlike the joint kinds further down.
    const char* separator = " (";
    for (ShapeKind kind :
         {ShapeKind::kCircle, ShapeKind::kEdge, ShapeKind::kPolygon, ShapeKind::kChain, ShapeKind::kLoop}) {
        std::cout << separator << ShapeTable(kind).name << " " << shapes[static_cast<int>(kind)];
        separator = ", ";
    }
    std::cout << ")";
    if (shapes[static_cast<int>(ShapeKind::kNone)] > 0)
        std::cout << ", " << shapes[static_cast<int>(ShapeKind::kNone)] << " without a shape (not created)";
    std::cout << "\n";

    int joints[kJointKindCount] = {};
    for (const JointDescription& joint : scene.joints)
        ++joints[static_cast<int>(joint.kind)];
    std::cout << "joints: " << scene.joints.size();
    separator = " (";
    // Runs from 1 up to and including the count, so that the remainder visits each kind once and
    // wraps to 0 at the very end: with 4 kinds the indexes would be 1, 2, 3, 0.
    for (int kind = 1; kind <= kJointKindCount; ++kind) {
        const int index = kind % kJointKindCount; // "not created" last
        if (joints[index] == 0)
            continue;
        std::cout << separator << JointKindText(index) << " " << joints[index];
        separator = ", ";
    }
    // Any joint at all makes one count non-zero and so has opened the bracket; without joints none
    // was opened and none is closed.
    std::cout << (scene.joints.empty() ? "" : ")") << "\n";
}

// Uses the built world and not the description, because the engine works out each shape's box
// under its body's transform. A chain has one child per edge, so the children are joined one by
// one to cover the whole shape.
void PrintBounds(b2World* world)
{
    bool any = false;
    b2AABB box;
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            const b2Shape* shape = fixture->GetShape();
            for (int32 child = 0; child < shape->GetChildCount(); ++child) {
                b2AABB part;
                shape->ComputeAABB(&part, body->GetTransform(), child);
                // The first box is copied, not combined, since `box` holds nothing meaningful yet.
                // Starting from a zero box would pull the origin in: one fixture from (5, 5) to
                // (6, 6) would be shown as (0, 0) to (6, 6).
                if (any)
                    box.Combine(part);
                else
                    box = part;
                any = true;
            }
        }
    }
    if (any)
        std::cout << "bounding box: " << Pair(box.lowerBound) << " to " << Pair(box.upperBound) << "\n";
    else
        std::cout << "bounding box: none (no fixtures)\n";
}

void PrintNames(const Json::Value& root, const SceneDescription& scene)
{
    // Lines are gathered before any is printed because their number comes first. Each body is
    // followed by its own fixtures, and the joints come last.
    std::vector<std::string> lines;
    for (size_t b = 0; b < scene.bodies.size(); ++b) {
        const BodyDescription& body = scene.bodies[b];
        const std::string place = "body[" + std::to_string(b) + "]";
        if (!body.name.empty())
            lines.push_back(place + " \"" + PrintableText(body.name) + "\"");
        for (size_t f = 0; f < body.fixtures.size(); ++f)
            if (!body.fixtures[f].name.empty())
                lines.push_back(place + ".fixture[" + std::to_string(f) + "] \"" +
                                PrintableText(body.fixtures[f].name) + "\"");
    }
    const std::vector<int> positions = JointArrayPositions(root, scene.joints.size());
    // Joints are listed in the description's order, gears last, but each shows its place in the
    // file, so the printed indexes need not rise.
    for (size_t j = 0; j < scene.joints.size(); ++j)
        if (!scene.joints[j].name.empty())
            lines.push_back("joint[" + std::to_string(positions[j]) + "] \"" +
                            PrintableText(scene.joints[j].name) + "\"");
    std::cout << "names: " << lines.size() << "\n";
    for (const std::string& line : lines)
        std::cout << "  " << line << "\n";
}

} // namespace

int InfoCommand(int argc, char** argv)
{
    ParsedArguments arguments;
    size_t maxBytes = 0;
    if (std::optional<int> done =
            ReadFileCommandArguments({"info", kHelp, {}, {}}, argc, argv, arguments, maxBytes))
        return *done;
    if (arguments.plain.size() != 1)
        return UsageError("info", "give exactly one file");

    SceneDocument document;
    WorldSerializer serializer;
    // Loading fills `document` as well as the world, and a failed load has its message written to
    // standard output. Both results are needed: the world for the bounding box, the document for
    // counts and names.
    std::unique_ptr<b2World> world(
        LoadSceneFile(arguments.plain[0], serializer, std::cout, maxBytes, &document));
    if (!world)
        return kExitProblem;
    // The checks that accepted the document also give it as plain records.
    SceneDescription scene;
    // The checker needs somewhere to put problems; the list is not looked at, as a document that
    // fails has already ended the command above.
    std::vector<SceneProblem> problems;
    SceneChecker(problems).ReadScene(document.root, scene);

    std::cout << "file: " << PrintableText(document.path) << "\n";
    std::cout << "gravity: " << Pair(scene.gravity) << "\n";
    std::cout << "switches: allowSleep " << YesNo(scene.allowSleep) << ", autoClearForces "
              << YesNo(scene.autoClearForces) << ", warmStarting " << YesNo(scene.warmStarting)
              << ", continuousPhysics " << YesNo(scene.continuousPhysics) << ", subStepping "
              << YesNo(scene.subStepping) << "\n";
    PrintCounts(scene);
    PrintBounds(world.get());
    PrintNames(document.root, scene);
    return kExitOk;
}
