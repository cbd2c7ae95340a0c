// Writing: a live world to the scene document, as a value, styled text or a file.
#include "serialization/world_serializer.h"

#include "engine/joint_softness.h"
#include "io/file_writer.h"
#include "serialization/kept_document.h"
#include "serialization/printable_text.h"
#include "serialization/styled_text.h"
#include "serialization/write_order.h"
#include "serialization/written_checks.h"
#include "serialization/written_document.h"
#include "serialization/written_text.h"
#include "serialization/scene_bounds.h"
#include "serialization/scene_names.h"
#include "serialization/scene_tables.h"
#include "serialization/scene_text.h"
#include "serialization/scene_validation.h"
#include "serialization/scene_values.h"
#include "serialization/shape_checks.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iostream>
#include <memory>

namespace {

// Values in a tree, as the reader's text scan counts them, stopping early past the limit.
size_t CountValues(const Json::Value& value, size_t limit)
{
    // A container counts as one value besides its contents, so an object holding one array of two
    // numbers gives 4. Once the limit is passed, the result only says "too many" and is not the
    // true total.
    size_t count = 1;
    if (value.isArray() || value.isObject())
        for (const Json::Value& element : value) {
            // The child gets only what is left of the limit, so a large subtree can stop the count
            // from inside.
            count += CountValues(element, limit - count);
            if (count > limit)
                break;
        }
    return count;
}

// The index is the body type's number, so the order must stay static 0, kinematic 1, dynamic 2.
// Each string keeps its slashes because JsonCpp accepts only comment text that starts with one.
const char* const kBodyTypeComments[] = {"//static", "//kinematic", "//dynamic"};

// One float in the chosen form (0 and 1 always as integers).
void SetFloat(Json::Value& slot, float value, bool decimal)
{
    // Negative zero compares equal to zero as well, so it is stored as plain 0 and loses its sign.
    if (value == 0.0f)
        slot = 0;
    else if (value == 1.0f)
        slot = 1;
    else if (decimal)
        slot = static_cast<double>(value);
    else
        slot = FloatToHexDigits(value);
}

// The tables' names are string literals: a static key saves the tree a copy of each.
Json::Value& Member(Json::Value& object, const char* literal)
{
    // JsonCpp keeps the pointer and not a copy, so the name must outlive the tree. A missing
    // member is created as null, and a null object turns into an object here.
    return object[Json::StaticString(literal)];
}

// One component of a vertex array: a plain number in decimal form (1 included), else hex digits
// unless it is 0.
void SetVertexComponent(Json::Value& slot, float value, bool decimal)
{
    if (decimal)
        slot = static_cast<double>(value);
    else if (value == 0.0f)
        slot = 0;
    else
        slot = FloatToHexDigits(value);
}

void SetVector(Json::Value& slot, b2Vec2 vector, bool decimal)
{
    // A zero vector shrinks to a single 0 in place of an object. With only one zero component both
    // members are written: (0, 2) in decimal form becomes x 0 and y 2.0.
    if (vector.x == 0.0f && vector.y == 0.0f) {
        slot = 0;
        return;
    }
    SetFloat(Member(slot, "x"), vector.x, decimal);
    SetFloat(Member(slot, "y"), vector.y, decimal);
}

// The serializer's names and places, as the member tables' rows ask for them.
class SerializerNames final : public SceneNames
{
public:
    explicit SerializerNames(const WorldSerializer& serializer) : m_serializer(serializer) {}
    std::string BodyName(b2Body* body) const override { return m_serializer.BodyName(body); }
    std::string FixtureName(b2Fixture* fixture) const override { return m_serializer.FixtureName(fixture); }
    std::string JointName(b2Joint* joint) const override { return m_serializer.JointName(joint); }
    int BodyIndex(b2Body* body) const override { return m_serializer.BodyIndex(body); }
    int JointIndex(b2Joint* joint) const override { return m_serializer.JointIndex(joint); }

private:
    const WorldSerializer& m_serializer;
};

// Writes every member of the table that the object has, in the chosen float form.
void EncodeMembers(const WorldSerializer& writer, const MemberTable& table, void* object, Json::Value& value)
{
    const SerializerNames names(writer);
    for (const MemberRow& row : table) {
        if (!row.write || (row.flags & kReadOnly))
            continue;
        switch (row.kind) {
        case MemberKind::kFloat: {
            float number;
            if (!row.write(object, names, &number))
                break;
            if (row.flags & kPlainNumber)
                Member(value, row.name) = static_cast<double>(number);
            else
                SetFloat(Member(value, row.name), number, writer.m_decimalFloats);
            break;
        }
        case MemberKind::kVector: {
            b2Vec2 vector;
            if (row.write(object, names, &vector))
                SetVector(Member(value, row.name), vector, writer.m_decimalFloats);
            break;
        }
        case MemberKind::kInteger:
        case MemberKind::kIndex: {
            int64_t integer;
            if (!row.write(object, names, &integer))
                break;
            Json::Value& member = Member(value, row.name);
            if (row.flags & kUnsigned)
                member = static_cast<Json::UInt>(integer);
            else
                member = static_cast<Json::Int>(integer);
            if ((row.flags & kTypeComment) && integer >= 0 && integer <= 2)
                member.setComment(std::string(kBodyTypeComments[integer]), Json::commentAfterOnSameLine);
            break;
        }
        case MemberKind::kBoolean: {
            bool boolean;
            if (row.write(object, names, &boolean))
                Member(value, row.name) = boolean;
            break;
        }
        case MemberKind::kString: {
            std::string text;
            if (row.write(object, names, &text))
                Member(value, row.name) = text;
            break;
        }
        case MemberKind::kVectorArray: {
            std::vector<b2Vec2> vertices;
            if (!row.write(object, names, &vertices))
                break;
            if (vertices.empty())
                break;
            Json::Value& member = Member(value, row.name);
            Json::Value& xs = Member(member, "x");
            Json::Value& ys = Member(member, "y");
            xs.resize(static_cast<Json::ArrayIndex>(vertices.size()));
            ys.resize(static_cast<Json::ArrayIndex>(vertices.size()));
            for (size_t i = 0; i < vertices.size(); ++i) {
                const Json::ArrayIndex at = static_cast<Json::ArrayIndex>(i);
                SetVertexComponent(xs[at], vertices[i].x, writer.m_decimalFloats);
                SetVertexComponent(ys[at], vertices[i].y, writer.m_decimalFloats);
            }
            break;
        }
        case MemberKind::kObjects:
        case MemberKind::kShape:
        case MemberKind::kCheck:
            break;
        }
    }
}

} // namespace

std::string WorldSerializer::FloatBitsToHex(float value)
{
    return FloatToHexDigits(value);
}

void WorldSerializer::EncodeFloat(const char* key, float value, Json::Value& object) const
{
    SetFloat(object[key], value, m_decimalFloats);
}

// A negative index stores the vector as a member of its own, where (0, 0) shrinks to a single 0.
// Any other index fills that place in the parallel x and y arrays, where zeros must be written out
// to keep the two arrays in step. JsonCpp grows an array when the index lies past its end.
void WorldSerializer::EncodeVector(const char* key, b2Vec2 vector, Json::Value& object, int index) const
{
    if (index < 0) {
        SetVector(object[key], vector, m_decimalFloats);
        return;
    }
    Json::Value& member = object[key];
    const Json::ArrayIndex i = static_cast<Json::ArrayIndex>(index);
    SetVertexComponent(Member(member, "x")[i], vector.x, m_decimalFloats);
    SetVertexComponent(Member(member, "y")[i], vector.y, m_decimalFloats);
}

// The answer is the body's position in the written "body" array, and is meaningful only after
// EncodeWorld has recorded that body. A body not in the map gives 0, the same number as the first
// body.
int WorldSerializer::BodyIndex(b2Body* body) const
{
    auto found = m_bodyIndices.find(body);
    return found == m_bodyIndices.end() ? 0 : found->second;
}

// Works like BodyIndex, but a joint is recorded only after it has been encoded, so the answer
// depends on how far the joint passes of EncodeWorld have come.
int WorldSerializer::JointIndex(b2Joint* joint) const
{
    auto found = m_jointIndices.find(joint);
    return found == m_jointIndices.end() ? 0 : found->second;
}

// The one place the order of the written bodies and joints is chosen: the engine's lists (gears
// last, as they name the joints before them), or the document's when the level is kept.
void WorldSerializer::ChooseWrittenOrder(b2World* world, const KeptDocument* kept, WrittenOrder& order) const
{
    if (m_keepFileOrder) {
        order.bodies = KeptBodies(world, m_loadedBodies, order.bodyPlaces);
        order.joints = KeptJoints(world, m_loadedJoints, order.jointPlaces);
        if (kept)
            DocumentOrderOfJoints(*kept, order.joints, order.jointPlaces);
        return;
    }
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext())
        order.bodies.push_back(body);
    for (int pass = 0; pass < 2; ++pass)
        for (b2Joint* joint = world->GetJointList(); joint; joint = joint->GetNext())
            if ((joint->GetType() == e_gearJoint) == (pass == 1))
                order.joints.push_back(joint);
}

Json::Value WorldSerializer::EncodeWorld(b2World* world)
{
    m_bodyIndices.clear();
    m_jointIndices.clear();
    if (!world)
        return Json::Value(Json::objectValue);
    KeptDocument kept;
    const bool keepsForms = m_keepFileOrder && m_keptText && ExpandKeptText(kept);
    WrittenOrder order;
    ChooseWrittenOrder(world, keepsForms ? &kept : nullptr, order);
    Json::Value root = EncodeInOrder(world, order);
    if (keepsForms)
        KeepValueForms(root, order.bodyPlaces, order.jointPlaces, kept);
    return root;
}

Json::Value WorldSerializer::EncodeInOrder(b2World* world, const WrittenOrder& order)
{
    Json::Value root(Json::objectValue);
    EncodeMembers(*this, WorldTable(), world, root);
    Json::Value bodies(Json::arrayValue);
    int i = 0;
    for (b2Body* body : order.bodies) {
        m_bodyIndices[body] = i++;
        bodies.append(EncodeBody(body));
    }
    if (i > 0)
        root["body"].swap(bodies);

    // A gear names its joints by their places in the reader's table, every other joint first,
    // then the gears; a document may write a gear before the joints it names.
    int j = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (b2Joint* joint : order.joints)
            if ((joint->GetType() == e_gearJoint) == (pass == 1))
                m_jointIndices[joint] = j++;
    Json::Value joints(Json::arrayValue);
    for (b2Joint* joint : order.joints)
        joints.append(EncodeJoint(joint));
    if (j > 0)
        root["joint"].swap(joints);
    return root;
}

// The kept text parsed, and the world it gives as the writer writes it: what the world held
// right after the read. Built again from the text for each write, so that a read costs no more.
bool WorldSerializer::ExpandKeptText(KeptDocument& kept) const
{
    if (!KeepReadText(*m_keptText, kept))
        return false;
    WorldSerializer twin(m_decimalFloats);
    twin.m_printMessages = false;
    twin.m_textParser = m_textParser;
    twin.m_maxFileBytes = m_maxFileBytes;
    twin.m_keepFileOrder = true;
    std::unique_ptr<b2World> world(twin.LoadFromText(*m_keptText));
    if (!world)
        return false;
    WrittenOrder order;
    twin.ChooseWrittenOrder(world.get(), &kept, order);
    kept.baseline = twin.EncodeInOrder(world.get(), order);
    kept.bodyPlaces = order.bodyPlaces;
    kept.jointPlaces = order.jointPlaces;
    return true;
}

Json::Value WorldSerializer::EncodeBody(b2Body* body)
{
    Json::Value value(Json::objectValue);
    EncodeMembers(*this, BodyTable(), body, value);
    std::vector<b2Fixture*> order;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
        order.push_back(fixture);
    // The engine lists the fixture made last first: the document's order is the other way round.
    if (m_keepFileOrder)
        std::reverse(order.begin(), order.end());
    Json::Value fixtures(Json::arrayValue);
    for (b2Fixture* fixture : order)
        fixtures.append(EncodeFixture(fixture));
    if (fixtures.size() > 0)
        value["fixture"].swap(fixtures);
    return value;
}

Json::Value WorldSerializer::EncodeFixture(b2Fixture* fixture)
{
    Json::Value value(Json::objectValue);
    EncodeMembers(*this, FixtureTable(), fixture, value);
    EncodeShape(fixture->GetShape(), value);
    return value;
}

// Picks the member table from the shape's type and writes the members into an object stored under
// the table's name. An unknown type is logged and returns before that object is created, so the
// fixture keeps its other members but gets no shape.
void WorldSerializer::EncodeShape(const b2Shape* shape, Json::Value& value)
{
    ShapeKind kind = ShapeKind::kNone;
    switch (shape->GetType()) {
    case b2Shape::e_circle:
        kind = ShapeKind::kCircle;
        break;
    case b2Shape::e_edge:
        kind = ShapeKind::kEdge;
        break;
    case b2Shape::e_polygon:
        kind = ShapeKind::kPolygon;
        break;
    case b2Shape::e_chain:
        kind = ShapeKind::kChain; // loops too: their vertices read back the same as a chain's
        break;
    default:
        std::cout << "Unknown shape type : " << static_cast<int>(shape->GetType()) << std::endl;
        return;
    }
    const MemberTable& table = ShapeTable(kind);
    // The member tables take an untyped, non-const pointer for all kinds of object, hence the
    // cast.
    EncodeMembers(*this, table, const_cast<b2Shape*>(shape), value[table.name]);
}

Json::Value WorldSerializer::EncodeJoint(b2Joint* joint)
{
    Json::Value value(Json::objectValue);
    EncodeMembers(*this, JointCommonTable(), joint, value);
    EncodeJointMembers(joint, value);
    return value;
}

// Adds the members of the joint's own kind to the common ones already in the value. For an unknown
// kind the entry keeps just the common members, and because it stays in the array the positions of
// later joints still hold.
void WorldSerializer::EncodeJointMembers(b2Joint* joint, Json::Value& value)
{
    const JointKind kind = JointKindOf(joint);
    if (kind == JointKind::kNone) {
        std::cout << "Unknown joint type not stored in snapshot : " << static_cast<int>(joint->GetType())
                  << std::endl;
        return;
    }
    EncodeMembers(*this, JointTable(kind), joint, value);
}

namespace {

// What to do about a world that ran out of what the format holds (a body that turned or fell
// too far, say).
const char* const kRefusalAdvice =
    "; a scene file cannot hold the world as it is now: bring that value within its bound, or "
    "restart the world, and save again";

} // namespace

// An empty result means the document can be written. Otherwise only the first problem is
// described, with its path in front when it has one.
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
    // A kept level is written through the document tree, where the file's forms are restored.
    if (m_keepFileOrder) {
        Json::Value root = EncodeWorld(world);
        problem = WritableProblem(root);
        if (!problem.empty())
            return false;
        text = StyledSceneText(root);
        return true;
    }
    // Checked and laid out from a light document of the world: what the reader would say about
    // it (a world changed by stepping, or built in code, may hold values no document can carry,
    // an infinite length or a position out of bounds), then its styled text.
    const SerializerNames names(*this);
    WrittenDocument document;
    DescribeWorld(world, names, document);
    const std::vector<SceneProblem> problems = WrittenProblems(document);
    if (!problems.empty()) {
        problem =
            (problems.front().path.empty() ? "" : problems.front().path + ": ") + problems.front().message;
        return false;
    }
    if (document.m_values.size() > kMaxJsonValues) {
        problem = "more than " + std::to_string(kMaxJsonValues) + " values, more than the reader takes";
        return false;
    }
    text = WrittenText(document);
    return true;
}

std::string WorldSerializer::SaveToText(b2World* world)
{
    if (!world)
        return std::string();
    std::string text, problem;
    if (!EncodeChecked(world, text, problem)) {
        Report("Could not write the world: " + problem + kRefusalAdvice + "\n");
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
        Report("Could not write file " + PrintableText(path) + ": " + problem + kRefusalAdvice + "\n");
        return false;
    }
    if (text.size() > m_maxFileBytes) {
        Report("Could not write file " + PrintableText(path) + ": " + std::to_string(text.size()) +
               " bytes, more than the reader's limit of " + std::to_string(m_maxFileBytes) + "\n");
        return false;
    }
    std::string reason;
    if (!ReplaceFile(path, text, reason)) {
        Report("Could not open file " + PrintableText(path) + " for writing: " + reason + "\n");
        return false;
    }
    return true;
}
