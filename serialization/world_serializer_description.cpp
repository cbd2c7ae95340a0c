// Writing: a live world to the light document that is checked and laid out as text.
#include "serialization/world_serializer.h"

#include "serialization/float_text.h"
#include "serialization/scene_names.h"
#include "serialization/scene_tables.h"
#include "serialization/write_order.h"
#include "serialization/written_document.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iostream>
#include <string_view>

namespace {

// A member of an object beyond its table's rows.
enum class Extra
{
    kNone,
    kBodies,
    kJoints,
    kFixtures,
    kShape
};

// One key of an object as written: the rows that write it (a later one replaces an earlier one,
// as a second write of a key would), or the extra member that takes the key when it has content.
struct LayoutMember
{
    std::string_view name;
    std::vector<const MemberRow*> rows;
    Extra extra = Extra::kNone;
};

// An object's keys in the written order: sorted bytewise, as jsoncpp keeps them.
using Layout = std::vector<LayoutMember>;

Layout MakeLayout(std::initializer_list<const MemberTable*> tables,
                  std::initializer_list<std::pair<const char*, Extra>> extras)
{
    Layout layout;
    const auto entry = [&layout](const char* name) -> LayoutMember& {
        for (LayoutMember& member : layout)
            if (member.name == name)
                return member;
        layout.push_back(LayoutMember{name, {}, Extra::kNone});
        return layout.back();
    };
    for (const MemberTable* table : tables)
        for (const MemberRow& row : *table) {
            if (!row.write || (row.flags & kReadOnly) || row.kind == MemberKind::kObjects ||
                row.kind == MemberKind::kShape || row.kind == MemberKind::kCheck)
                continue;
            entry(row.name).rows.push_back(&row);
        }
    for (const auto& extra : extras)
        entry(extra.first).extra = extra.second;
    std::stable_sort(layout.begin(), layout.end(),
                     [](const LayoutMember& a, const LayoutMember& b) { return a.name < b.name; });
    return layout;
}

const Layout& WorldLayout()
{
    static const Layout layout =
        MakeLayout({&WorldTable()}, {{"body", Extra::kBodies}, {"joint", Extra::kJoints}});
    return layout;
}

const Layout& BodyLayout()
{
    static const Layout layout = MakeLayout({&BodyTable()}, {{"fixture", Extra::kFixtures}});
    return layout;
}

const ShapeKind kWrittenShapes[] = {ShapeKind::kNone, ShapeKind::kCircle, ShapeKind::kEdge,
                                    ShapeKind::kPolygon, ShapeKind::kChain};

// The fixture's keys with its shape's member; kNone: a shape the format has no member for.
const Layout& FixtureLayout(ShapeKind kind)
{
    static const std::array<Layout, 5> layouts = [] {
        std::array<Layout, 5> made;
        for (size_t i = 0; i < made.size(); ++i)
            made[i] =
                kWrittenShapes[i] == ShapeKind::kNone
                    ? MakeLayout({&FixtureTable()}, {})
                    : MakeLayout({&FixtureTable()}, {{ShapeTable(kWrittenShapes[i]).name, Extra::kShape}});
        return made;
    }();
    return layouts[static_cast<size_t>(std::find(std::begin(kWrittenShapes), std::end(kWrittenShapes), kind) -
                                       std::begin(kWrittenShapes))];
}

const Layout& ShapeLayout(ShapeKind kind)
{
    static const std::array<Layout, 5> layouts = [] {
        std::array<Layout, 5> made;
        for (size_t i = 0; i < made.size(); ++i)
            made[i] = MakeLayout({&ShapeTable(kWrittenShapes[i])}, {});
        return made;
    }();
    return layouts[static_cast<size_t>(std::find(std::begin(kWrittenShapes), std::end(kWrittenShapes), kind) -
                                       std::begin(kWrittenShapes))];
}

// The common joint members with those of the kind (only the common ones for kNone).
const Layout& JointLayout(JointKind kind)
{
    static const std::array<Layout, 11> layouts = [] {
        std::array<Layout, 11> made;
        made[0] = MakeLayout({&JointCommonTable()}, {});
        for (JointKind each : kJointKinds)
            made[static_cast<size_t>(each)] = MakeLayout({&JointCommonTable(), &JointTable(each)}, {});
        return made;
    }();
    return layouts[static_cast<size_t>(kind)];
}

ShapeKind WrittenShapeKind(const b2Shape* shape)
{
    switch (shape->GetType()) {
    case b2Shape::e_circle:
        return ShapeKind::kCircle;
    case b2Shape::e_edge:
        return ShapeKind::kEdge;
    case b2Shape::e_polygon:
        return ShapeKind::kPolygon;
    case b2Shape::e_chain:
        return ShapeKind::kChain; // loops too: their vertices read back the same as a chain's
    default:
        return ShapeKind::kNone;
    }
}

// Where a float stands, which decides the forms it may take.
enum class FloatSlot
{
    kMember,     // 0 and 1 as integers, else the chosen form
    kComponent,  // a vertex array's element: 0 as an integer in hex form; every value a number in decimal
    kPlainNumber // a JSON number in either form
};

void SetHexDigits(WrittenValue& value, float number)
{
    uint32_t bits;
    std::memcpy(&bits, &number, sizeof bits);
    static const char kDigits[] = "0123456789ABCDEF";
    for (int i = 7; i >= 0; --i, bits >>= 4)
        value.data.digits[i] = kDigits[bits & 0xF];
}

// The one place a float's written form is chosen.
void AddFloat(WrittenBuilder& builder, std::string_view key, float number, FloatSlot slot, bool decimal)
{
    const bool asInteger = slot == FloatSlot::kMember      ? (number == 0.0f || number == 1.0f)
                           : slot == FloatSlot::kComponent ? (!decimal && number == 0.0f)
                                                           : false;
    if (asInteger) {
        builder.Add(key, WrittenKind::kInteger).data.integer = number == 0.0f ? 0 : 1;
    } else if (decimal || slot == FloatSlot::kPlainNumber) {
        // The double the text reads back as, which is what the checks must see.
        builder.Add(key, WrittenKind::kReal).data.real = FloatTextValue(number);
    } else {
        SetHexDigits(builder.Add(key, WrittenKind::kHex), number);
    }
}

void AddVector(WrittenBuilder& builder, std::string_view key, b2Vec2 vector, bool decimal)
{
    if (vector.x == 0.0f && vector.y == 0.0f) {
        builder.Add(key, WrittenKind::kInteger).data.integer = 0;
        return;
    }
    builder.Open(key, WrittenKind::kObject);
    AddFloat(builder, "x", vector.x, FloatSlot::kMember, decimal);
    AddFloat(builder, "y", vector.y, FloatSlot::kMember, decimal);
    builder.Close();
}

// Adds the row's member when the object has it; false when it is left out.
bool AddRow(WrittenBuilder& builder, std::string_view key, const MemberRow& row, void* object,
            const SceneNames& names, bool decimal)
{
    switch (row.kind) {
    case MemberKind::kFloat: {
        float number;
        if (!row.write(object, names, &number))
            return false;
        AddFloat(builder, key, number,
                 (row.flags & kPlainNumber) ? FloatSlot::kPlainNumber : FloatSlot::kMember, decimal);
        return true;
    }
    case MemberKind::kVector: {
        b2Vec2 vector;
        if (!row.write(object, names, &vector))
            return false;
        AddVector(builder, key, vector, decimal);
        return true;
    }
    case MemberKind::kInteger:
    case MemberKind::kIndex: {
        int64_t integer;
        if (!row.write(object, names, &integer))
            return false;
        WrittenValue* value;
        if (row.flags & kUnsigned) {
            value = &builder.Add(key, WrittenKind::kUnsigned);
            value->data.unsignedInteger = static_cast<uint32_t>(integer);
        } else {
            value = &builder.Add(key, WrittenKind::kInteger);
            value->data.integer = static_cast<int32_t>(integer);
        }
        if ((row.flags & kTypeComment) && integer >= 0 && integer <= 2)
            value->comment = static_cast<uint8_t>(integer + 1);
        return true;
    }
    case MemberKind::kBoolean: {
        bool boolean;
        if (!row.write(object, names, &boolean))
            return false;
        builder.Add(key, WrittenKind::kBool).data.boolean = boolean;
        return true;
    }
    case MemberKind::kString: {
        std::string text;
        if (!row.write(object, names, &text))
            return false;
        builder.AddString(key, std::move(text));
        return true;
    }
    case MemberKind::kVectorArray: {
        std::vector<b2Vec2> vertices;
        if (!row.write(object, names, &vertices) || vertices.empty())
            return false;
        builder.Open(key, WrittenKind::kObject);
        for (const std::string_view axis : {std::string_view("x"), std::string_view("y")}) {
            builder.Open(axis, WrittenKind::kArray);
            for (const b2Vec2& vertex : vertices)
                AddFloat(builder, std::string_view(), axis[0] == 'x' ? vertex.x : vertex.y,
                         FloatSlot::kComponent, decimal);
            builder.Close();
        }
        builder.Close();
        return true;
    }
    case MemberKind::kObjects:
    case MemberKind::kShape:
    case MemberKind::kCheck:
        break;
    }
    return false;
}

// Every key of the layout the object has; addExtra adds an extra member and answers whether it did.
template <typename AddExtra>
void AddMembers(WrittenBuilder& builder, const Layout& layout, void* object, const SceneNames& names,
                bool decimal, AddExtra addExtra)
{
    for (const LayoutMember& member : layout) {
        if (member.extra != Extra::kNone && addExtra(member))
            continue;
        // The last row that writes the key is the one that stands.
        for (auto row = member.rows.rbegin(); row != member.rows.rend(); ++row)
            if (AddRow(builder, member.name, **row, object, names, decimal))
                break;
    }
}

const auto kNoExtra = [](const LayoutMember&) { return false; };

} // namespace

void WorldSerializer::DescribeWorld(b2World* world, const SceneNames& names, WrittenDocument& document)
{
    m_bodyIndices.clear();
    m_jointIndices.clear();
    WrittenBuilder builder(document);
    builder.Open(std::string_view(), WrittenKind::kObject);
    if (!world) {
        builder.Close();
        return;
    }
    const WriteOrder order = EngineWriteOrder(world);
    document.m_values.reserve(order.bodies.size() * 24 + order.fixtures.size() * 24 +
                              order.joints.size() * 24 + 16);
    const bool decimal = m_decimalFloats;

    const auto addFixture = [&](b2Fixture* fixture) {
        const b2Shape* shape = fixture->GetShape();
        const ShapeKind kind = WrittenShapeKind(shape);
        if (kind == ShapeKind::kNone)
            std::cout << "Unknown shape type : " << static_cast<int>(shape->GetType()) << std::endl;
        builder.Open(std::string_view(), WrittenKind::kObject);
        AddMembers(builder, FixtureLayout(kind), fixture, names, decimal, [&](const LayoutMember& member) {
            builder.Open(member.name, WrittenKind::kObject);
            AddMembers(builder, ShapeLayout(kind), const_cast<b2Shape*>(shape), names, decimal, kNoExtra);
            builder.Close(true);
            return true;
        });
        builder.Close();
    };
    const auto addBodies = [&]() {
        if (order.bodies.empty())
            return false;
        builder.Open("body", WrittenKind::kArray);
        for (size_t i = 0; i < order.bodies.size(); ++i) {
            b2Body* body = order.bodies[i];
            m_bodyIndices[body] = static_cast<int>(i);
            const size_t first = i == 0 ? 0 : order.fixtureEnds[i - 1];
            const size_t end = order.fixtureEnds[i];
            builder.Open(std::string_view(), WrittenKind::kObject);
            AddMembers(builder, BodyLayout(), body, names, decimal, [&](const LayoutMember&) {
                if (first == end)
                    return false;
                builder.Open("fixture", WrittenKind::kArray);
                for (size_t f = first; f < end; ++f)
                    addFixture(order.fixtures[f]);
                builder.Close();
                return true;
            });
            builder.Close();
        }
        builder.Close();
        return true;
    };
    const auto addJoints = [&]() {
        if (order.joints.empty())
            return false;
        builder.Open("joint", WrittenKind::kArray);
        for (size_t j = 0; j < order.joints.size(); ++j) {
            b2Joint* joint = order.joints[j];
            const JointKind kind = JointKindOf(joint);
            builder.Open(std::string_view(), WrittenKind::kObject);
            AddMembers(builder, JointLayout(kind), joint, names, decimal, kNoExtra);
            builder.Close();
            if (kind == JointKind::kNone)
                std::cout << "Unknown joint type not stored in snapshot : "
                          << static_cast<int>(joint->GetType()) << std::endl;
            m_jointIndices[joint] = static_cast<int>(j);
        }
        builder.Close();
        return true;
    };
    // Bodies come before joints in the key order, so every body has its place before a joint
    // names it.
    AddMembers(builder, WorldLayout(), world, names, decimal, [&](const LayoutMember& member) {
        return member.extra == Extra::kBodies ? addBodies() : addJoints();
    });
    builder.Close();
}
