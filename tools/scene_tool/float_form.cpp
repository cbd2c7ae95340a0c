/*
 * Walks a scene's JSON tree from the root through bodies, fixtures and shapes, then joints, and
 * rewrites in place the members that the tables list as floats or vectors. At each object, Members
 * finds a row for each key with RowFor and picks the conversion by the row's kind. That conversion
 * decodes the value, encodes it through a WorldSerializer set to the target form and swaps it into
 * the slot. Keys without a row are left alone. One counter runs through the whole walk and becomes
 * the result of ConvertFloatForm.
 */
#include "tools/scene_tool/float_form.h"

#include "serialization/scene_tables.h"
#include "serialization/scene_values.h"
#include "serialization/world_serializer.h"

#include <cmath>

namespace {

// The bit pattern of -0.0f: the sign bit alone is set.
const char* const kNegativeZeroHex = "80000000";

// The rows of every table that may describe a member of this name, first the object's own:
// a conversion keeps the floats of members a table of a sibling kind knows (a revolute joint's
// "length"), as the reader keeps them.
template <size_t N> const MemberRow* RowFor(const std::string& key, const MemberTable* const (&tables)[N])
{
    // The first match wins, so the order of the tables decides when two of them know the same key.
    // Within one table the proper names are tried before the aliases. Null entries are skipped.
    for (const MemberTable* table : tables)
        if (table) {
            if (const MemberRow* row = table->Find(key))
                return row;
            for (const MemberRow& row : *table)
                if (row.alias && key == row.alias)
                    return &row;
        }
    return nullptr;
}

// Serves one conversion: the constructor fixes the target form in m_writer, and m_rewritten adds
// up from zero. The form of the input is not asked for, so values already in the target form are
// encoded again and counted too.
class FloatFormConverter
{
public:
    explicit FloatFormConverter(bool decimalFloats) : m_writer(decimalFloats) {}

    void World(Json::Value& root)
    {
        const MemberTable* tables[] = {&WorldTable()};
        Members(root, tables);
        ForEachObject(root, "body", [this](Json::Value& body) { Body(body); });
        ForEachObject(root, "joint", [this](Json::Value& joint) { Joint(joint); });
    }

    // A float or a vector adds one and a vertex array adds one for each vertex, so a position and
    // a polygon of four vertices make 5.
    int m_rewritten = 0;

private:
    // The tests come before owner[key] for a reason: on a non-const Json::Value that operator
    // inserts a null member when the key is missing, which would add members to the user's
    // document. Array entries that are not objects are passed over.
    template <typename Visit> static void ForEachObject(Json::Value& owner, const char* key, Visit visit)
    {
        if (!owner.isObject() || !owner.isMember(key) || !owner[key].isArray())
            return;
        Json::Value& array = owner[key];
        for (Json::ArrayIndex i = 0; i < array.size(); ++i)
            if (array[i].isObject())
                visit(array[i]);
    }

    // Converts every float, vector and vertex array member the tables know.
    template <size_t N> void Members(Json::Value& object, const MemberTable* const (&tables)[N])
    {
        // getMemberNames returns a copy of the keys, so the loop does not iterate over the object
        // whose slots are being changed.
        for (const std::string& key : object.getMemberNames()) {
            const MemberRow* row = RowFor(key, tables);
            if (!row)
                continue;
            // Both float cases have the kind kFloat, so the flagged one must be tested first;
            // otherwise a plain number would be turned into hex digits.
            if (row->kind == MemberKind::kFloat && (row->flags & kPlainNumber))
                PlainNumber(object, key.c_str());
            else if (row->kind == MemberKind::kFloat)
                Float(object, key.c_str());
            else if (row->kind == MemberKind::kVector)
                Vector(object, key.c_str());
            else if (row->kind == MemberKind::kVectorArray)
                Vertices(object, key.c_str());
        }
    }

    void Body(Json::Value& body)
    {
        const MemberTable* tables[] = {&BodyTable()};
        Members(body, tables);
        ForEachObject(body, "fixture", [this](Json::Value& fixture) { Fixture(fixture); });
    }

    void Fixture(Json::Value& fixture)
    {
        const MemberTable* tables[] = {&FixtureTable()};
        Members(fixture, tables);
        for (ShapeKind kind : kShapeKinds) {
            const char* member = ShapeTable(kind).name;
            if (!fixture.isMember(member) || !fixture[member].isObject())
                continue;
            // Any shape's members, whichever shape holds them.
            const MemberTable* shapes[] = {&ShapeTable(kind), &ShapeTable(ShapeKind::kCircle),
                                           &ShapeTable(ShapeKind::kEdge), &ShapeTable(ShapeKind::kChain),
                                           &ShapeTable(ShapeKind::kPolygon)};
            // The shape's own table stands first, so its row wins over one of the same name from
            // another shape. Its second appearance in the list changes nothing.
            Members(fixture[member], shapes);
        }
    }

    void Joint(Json::Value& joint)
    {
        const Json::Value* type = FindMember(joint, "type");
        const JointKind kind = type && type->isString() ? JointKindNamed(type->asString()) : JointKind::kNone;
        // Slots 0 and 1 hold the common rows and those of the joint's own kind, and the loop fills
        // slots 2 to 11 from kJointKinds. A missing or non-string type gives kNone, and the
        // members are then still found through the later tables.
        const MemberTable* tables[12] = {&JointCommonTable(), &JointTable(kind)};
        for (int i = 0; i < 10; ++i)
            tables[i + 2] = &JointTable(kJointKinds[i]);
        Members(joint, tables);
    }

    // Only the payload changes: a user's comments beside a number stay where they were.
    static void Replace(Json::Value& slot, Json::Value value) { slot.swapPayload(value); }

    // The writer's float encoding, except that negative zero keeps its sign: the writer would
    // write 0, which reads back as positive zero, and a conversion must not change a single bit.
    Json::Value Encoded(float value) const
    {
        // -0.0f compares equal to 0.0f, so only signbit tells them apart.
        if (value == 0.0f && std::signbit(value))
            return m_writer.m_decimalFloats ? Json::Value(-0.0) : Json::Value(kNegativeZeroHex);
        // EncodeFloat stores its result as a member of an object, so a temporary one receives it.
        Json::Value holder(Json::objectValue);
        m_writer.EncodeFloat("value", value, holder);
        return holder["value"];
    }

    void Float(Json::Value& object, const char* key)
    {
        const Json::Value* member = FindMember(object, key);
        float value = 0.0f;
        // Leaving here before object[key] keeps an absent member absent and a null one null.
        if (!member || member->isNull() || DecodeFloatMember(member, 0.0f, value) != ValueIssue::kNone)
            return;
        Replace(object[key], Encoded(value));
        ++m_rewritten;
    }

    // The number passes through a float, and widening that to double is exact. A 0.1 in the file
    // therefore becomes about 0.10000000149, which reads back to the same float.
    void PlainNumber(Json::Value& object, const char* key)
    {
        const Json::Value* member = FindMember(object, key);
        float value = 0.0f;
        if (!member || member->isNull() || DecodeFloatMember(member, 0.0f, value) != ValueIssue::kNone)
            return;
        // The writer keeps this a plain number in both forms.
        Replace(object[key], Json::Value(static_cast<double>(value)));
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
        // True for any negative component, not just negative zero. The pair is then built
        // component by component through Encoded, so (-0.0, 3) in hex becomes x "80000000" and y
        // "40400000".
        if (std::signbit(value.x) || std::signbit(value.y)) {
            encoded[key] = Json::Value(Json::objectValue);
            encoded[key]["x"] = Encoded(value.x);
            encoded[key]["y"] = Encoded(value.y);
        }
        Replace(object[key], encoded[key]);
        ++m_rewritten;
    }

    void Vertices(Json::Value& shape, const char* key)
    {
        const Json::Value* vertices = FindMember(shape, key);
        if (!vertices || !vertices->isObject())
            return;
        const Json::Value* xs = FindMember(*vertices, "x");
        if (!xs || !xs->isArray() || xs->size() == 0)
            return;
        // The new arrays are built apart from the shape, because DecodeVector still reads the old
        // ones from it on each pass. Swapping earlier would mix the two forms. The length of "x"
        // sets the number of vertices.
        Json::Value encoded(Json::objectValue);
        const int count = static_cast<int>(xs->size());
        for (int i = 0; i < count; ++i) {
            const b2Vec2 vertex = WorldSerializer::DecodeVector(key, shape, i);
            m_writer.EncodeVector(key, vertex, encoded, i);
            // Only the hex form needs its sign restored here, and it must happen after
            // EncodeVector has written the entry, or the writer's value would replace it.
            if (!m_writer.m_decimalFloats && std::signbit(vertex.x) && vertex.x == 0.0f)
                encoded[key]["x"][i] = kNegativeZeroHex;
            if (!m_writer.m_decimalFloats && std::signbit(vertex.y) && vertex.y == 0.0f)
                encoded[key]["y"][i] = kNegativeZeroHex;
        }
        // The two arrays are swapped separately, so anything else in the vertices object stays.
        Replace(shape[key]["x"], encoded[key]["x"]);
        Replace(shape[key]["y"], encoded[key]["y"]);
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
