// The floor of writing a scene: a plain writer that walks the world once and appends the styled
// text straight to a string, with no tree, no light document and no checks, giving the bytes
// SaveToText gives (serializer_bench checks that before it measures). Only for measuring.
#pragma once

#include "serialization/float_text.h"
#include "serialization/scene_names.h"
#include "serialization/scene_tables.h"
#include "serialization/styled_text.h"
#include "serialization/world_serializer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Appends a world to one string in a single forward pass. Key lists, sorted once from the member
// tables, fix the order of the members; WriteRow asks each row's write function for its value and
// formats it, while the arrays and nested objects have their own methods. The writer hands itself
// to the rows as their SceneNames, so the index maps must be filled before a row that refers to a
// body or joint is written. The order of bodies, then joints, then gear joints gives that. A body
// type's comment waits in m_comment until the next member or the object's end.
class PlainSceneWriter final : public SceneNames
{
public:
    // Keeps a reference, so the serializer must outlive the writer. It supplies the names and the
    // choice between decimal and hex floats.
    explicit PlainSceneWriter(const WorldSerializer& names) : m_names(names) {}

    std::string Write(b2World* world)
    {
        // Everything from the last call goes first: the maps are keyed by raw pointers, and an
        // entry of a deleted world could match a new body at the same address.
        m_out.clear();
        m_bodies.clear();
        m_joints.clear();
        m_out += '{';
        const Keys& keys = WorldKeys();
        bool first = true;
        for (const Key& key : keys) {
            if (key.extra == 'b') {
                // A world without bodies gets no "body" key at all, not an empty array. The check
                // stands before Open, so a skipped member leaves no comma behind.
                if (!world->GetBodyList())
                    continue;
                Open(first, 3, key.name);
                WriteBodies(world, 3);
            } else if (key.extra == 'j') {
                if (!world->GetJointList())
                    continue;
                Open(first, 3, key.name);
                WriteJoints(world, 3);
            } else {
                WriteRow(first, 3, key, world);
            }
        }
        m_out += "\n}\n";
        return m_out;
    }

    std::string BodyName(b2Body* body) const override { return m_names.BodyName(body); }
    std::string FixtureName(b2Fixture* fixture) const override { return m_names.FixtureName(fixture); }
    std::string JointName(b2Joint* joint) const override { return m_names.JointName(joint); }
    // The position in the written array. A body not yet written gives 0, which is also the index
    // of the first one, so bodies have to be written before what refers to them.
    int BodyIndex(b2Body* body) const override
    {
        const auto found = m_bodies.find(body);
        return found == m_bodies.end() ? 0 : found->second;
    }
    // Counts in the order of writing, which differs from the world's list when gear joints stand
    // among the others.
    int JointIndex(b2Joint* joint) const override
    {
        const auto found = m_joints.find(joint);
        return found == m_joints.end() ? 0 : found->second;
    }

private:
    // A key of an object in jsoncpp's sorted order: one row, or an extra member ('b'odies,
    // 'j'oints, 'f'ixtures, 's'hape).
    struct Key
    {
        // A view that owns nothing: the text behind it must live as long as the static key lists.
        std::string_view name;
        // Null for an extra member, and WriteRow dereferences it, so callers test extra first.
        const MemberRow* row;
        char extra;
    };
    using Keys = std::vector<Key>;

    static Keys Sorted(std::initializer_list<const MemberTable*> tables, std::vector<Key> extras)
    {
        // The extras go in first and the sort is stable, so an extra would stay ahead of a row
        // with an equal name.
        Keys keys = std::move(extras);
        for (const MemberTable* table : tables)
            for (const MemberRow& row : *table)
                if (row.write && !(row.flags & kReadOnly) && row.kind != MemberKind::kObjects &&
                    row.kind != MemberKind::kShape && row.kind != MemberKind::kCheck)
                    keys.push_back(Key{row.name, &row, 0});
        std::stable_sort(keys.begin(), keys.end(),
                         [](const Key& a, const Key& b) { return a.name < b.name; });
        return keys;
    }
    static const Keys& WorldKeys()
    {
        // Made at the first call and shared by every writer after it. "body" sorts before "joint",
        // which is what fills m_bodies before the first joint asks for an index.
        static const Keys keys = Sorted({&WorldTable()}, {{"body", nullptr, 'b'}, {"joint", nullptr, 'j'}});
        return keys;
    }
    static const Keys& BodyKeys()
    {
        static const Keys keys = Sorted({&BodyTable()}, {{"fixture", nullptr, 'f'}});
        return keys;
    }
    static const Keys& FixtureKeys(ShapeKind kind)
    {
        // One slot per kind, indexed by the enum's value, which must stay below 6. The outer
        // vector is never resized, so the references handed out stay valid.
        static std::vector<Keys> keys(6);
        Keys& made = keys[static_cast<size_t>(kind)];
        if (made.empty())
            made = Sorted({&FixtureTable()}, {{ShapeTable(kind).name, nullptr, 's'}});
        return made;
    }
    static const Keys& ShapeKeys(ShapeKind kind)
    {
        static std::vector<Keys> keys(6);
        Keys& made = keys[static_cast<size_t>(kind)];
        if (made.empty())
            made = Sorted({&ShapeTable(kind)}, {});
        return made;
    }
    static const Keys& JointKeys(JointKind kind)
    {
        static std::vector<Keys> keys(11);
        Keys& made = keys[static_cast<size_t>(kind)];
        // An empty slot means not made yet. The common members and the kind's own are merged into
        // one sorted list, so they can alternate in the text.
        if (made.empty())
            made = Sorted({&JointCommonTable(), &JointTable(kind)}, {});
        return made;
    }

    void Indent(size_t indent)
    {
        m_out += '\n';
        m_out.append(indent, ' ');
    }
    // The start of a member: a comma after the one before (and its type comment), the line, the key.
    void Open(bool& first, size_t indent, std::string_view key)
    {
        // The comma goes before the waiting comment, as in: "type" : 2, //dynamic. After the
        // comment a new line has to start, or the key would become part of it.
        if (!first)
            m_out += ',';
        if (m_comment) {
            m_out += m_comment;
            m_comment = nullptr;
        }
        first = false;
        Indent(indent);
        m_out += '"';
        m_out += key;
        m_out += "\" : ";
    }

    void Float(float value, bool asIntegers, bool zeroAsInteger, bool plain)
    {
        char text[kFloatTextBytes];
        // Negative zero equals 0.0f, so it too becomes a bare 0 here and loses its sign.
        if ((asIntegers && (value == 0.0f || value == 1.0f)) || (zeroAsInteger && value == 0.0f)) {
            m_out += value == 0.0f ? '0' : '1';
        } else if (plain || m_names.m_decimalFloats) {
            m_out.append(text, ShortestFloatText(value, text));
        } else {
            uint32_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            static const char kDigits[] = "0123456789ABCDEF";
            // A quote, eight digits and a quote, with no terminator, hence the append with a
            // length. The loop fills from the right, lowest four bits first: 1.5f has the bits
            // 3FC00000 and gives "3FC00000".
            char hex[10] = {'"'};
            for (int i = 8; i >= 1; --i, bits >>= 4)
                hex[i] = kDigits[bits & 0xF];
            hex[9] = '"';
            m_out.append(hex, 10);
        }
    }

    void Integer(int64_t value)
    {
        // The longest value, -9223372036854775808, takes 20 characters, so the conversion always
        // fits and its error code needs no test.
        char text[24];
        m_out.append(text, static_cast<size_t>(std::to_chars(text, text + sizeof text, value).ptr - text));
    }

    // The elements of one vertex axis, on one line when they fit as jsoncpp decides.
    void Components(const std::vector<b2Vec2>& vertices, bool x, size_t indent)
    {
        m_line.clear();
        m_ends.clear();
        std::string saved;
        // Float appends to m_out, so the text so far is set aside while the elements are collected
        // without separators; m_ends marks where each one stops.
        saved.swap(m_out);
        for (const b2Vec2& vertex : vertices) {
            Float(x ? vertex.x : vertex.y, false, !m_names.m_decimalFloats, false);
            m_ends.push_back(m_out.size());
        }
        m_line.swap(m_out);
        m_out.swap(saved);
        const size_t count = vertices.size();
        // Two brackets with their spaces take 4, each separator 2. Six hex values give 4 + 10 + 60
        // = 74 and are split over lines; five give 62 and stay on one. The list must not be empty,
        // or count - 1 would wrap; WriteRow sees to that.
        const size_t length = 4 + (count - 1) * 2 + m_line.size();
        size_t from = 0;
        // The count has its own limit: 24 elements give 72 and pass, 25 give 75 and do not,
        // however short they are.
        if (count * 3 < 74 && length < 74) {
            m_out += "[ ";
            for (size_t i = 0; i < count; ++i) {
                if (i > 0)
                    m_out += ", ";
                m_out.append(m_line, from, m_ends[i] - from);
                from = m_ends[i];
            }
            m_out += " ]";
            return;
        }
        m_out += '[';
        for (size_t i = 0; i < count; ++i) {
            if (i > 0)
                m_out += ',';
            Indent(indent + 3);
            m_out.append(m_line, from, m_ends[i] - from);
            from = m_ends[i];
        }
        Indent(indent);
        m_out += ']';
    }

    void WriteRow(bool& first, size_t indent, const Key& key, void* object)
    {
        const MemberRow& row = *key.row;
        switch (row.kind) {
        case MemberKind::kFloat: {
            float value;
            // A false result leaves the member out. Each case asks before it calls Open, so an
            // omitted member adds neither comma nor key.
            if (!row.write(object, *this, &value))
                return;
            Open(first, indent, key.name);
            Float(value, !(row.flags & kPlainNumber), false, row.flags & kPlainNumber);
            return;
        }
        case MemberKind::kVector: {
            b2Vec2 vector;
            if (!row.write(object, *this, &vector))
                return;
            Open(first, indent, key.name);
            // A zero vector shrinks to a bare 0. Otherwise each component is shortened by itself:
            // (0, -10) in hex form has x as 0 and y as "C1200000".
            if (vector.x == 0.0f && vector.y == 0.0f) {
                m_out += '0';
                return;
            }
            m_out += '{';
            Indent(indent + 3);
            m_out += "\"x\" : ";
            Float(vector.x, true, false, false);
            m_out += ',';
            Indent(indent + 3);
            m_out += "\"y\" : ";
            Float(vector.y, true, false, false);
            Indent(indent);
            m_out += '}';
            return;
        }
        case MemberKind::kInteger:
        case MemberKind::kIndex: {
            int64_t value;
            if (!row.write(object, *this, &value))
                return;
            Open(first, indent, key.name);
            // The low 32 bits are written, read by the row's flag: 4294967295 stays so as unsigned
            // and becomes -1 as signed.
            if (row.flags & kUnsigned)
                Integer(static_cast<uint32_t>(value));
            else
                Integer(static_cast<int32_t>(value));
            // Held back because the comment belongs after the comma, and whether one follows is
            // known only at the next member.
            if ((row.flags & kTypeComment) && value >= 0 && value <= 2)
                m_comment = value == 0 ? " //static" : value == 1 ? " //kinematic" : " //dynamic";
            return;
        }
        case MemberKind::kBoolean: {
            bool value;
            if (!row.write(object, *this, &value))
                return;
            Open(first, indent, key.name);
            m_out += value ? "true" : "false";
            return;
        }
        case MemberKind::kString: {
            std::string value;
            if (!row.write(object, *this, &value))
                return;
            Open(first, indent, key.name);
            m_out += QuotedSceneString(value);
            return;
        }
        case MemberKind::kVectorArray: {
            std::vector<b2Vec2> vertices;
            if (!row.write(object, *this, &vertices) || vertices.empty())
                return;
            Open(first, indent, key.name);
            m_out += '{';
            Indent(indent + 3);
            m_out += "\"x\" : ";
            Components(vertices, true, indent + 3);
            m_out += ',';
            Indent(indent + 3);
            m_out += "\"y\" : ";
            Components(vertices, false, indent + 3);
            Indent(indent);
            m_out += '}';
            return;
        }
        default:
            return;
        }
    }

    // The members of one object; a type comment left after the last member ends its line.
    template <typename Extra>
    void WriteObjectMembers(const Keys& keys, void* object, size_t indent, Extra extra)
    {
        m_out += '{';
        bool first = true;
        for (const Key& key : keys) {
            if (key.extra)
                extra(first, key);
            else
                WriteRow(first, indent + 3, key, object);
        }
        // No comma follows the last member, so its comment goes straight after the value. Left
        // waiting, it would turn up in the next object.
        if (m_comment) {
            m_out += m_comment;
            m_comment = nullptr;
        }
        Indent(indent);
        m_out += '}';
    }

    void WriteBodies(b2World* world, size_t indent)
    {
        m_out += '[';
        int index = 0;
        for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
            // Box2D puts a new body at the head of its list, so index 0 is the body created last.
            m_bodies[body] = index;
            if (index++ > 0)
                m_out += ',';
            Indent(indent + 3);
            WriteObjectMembers(BodyKeys(), body, indent + 3, [&](bool& first, const Key& key) {
                if (!body->GetFixtureList())
                    return;
                Open(first, indent + 6, key.name);
                m_out += '[';
                for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
                    if (fixture != body->GetFixtureList())
                        m_out += ',';
                    Indent(indent + 9);
                    WriteFixture(fixture, indent + 9);
                }
                Indent(indent + 6);
                m_out += ']';
            });
        }
        Indent(indent);
        m_out += ']';
    }

    void WriteFixture(b2Fixture* fixture, size_t indent)
    {
        b2Shape* shape = fixture->GetShape();
        // Whatever is not a circle, edge or polygon is written as a chain.
        const ShapeKind kind = shape->GetType() == b2Shape::e_circle    ? ShapeKind::kCircle
                               : shape->GetType() == b2Shape::e_edge    ? ShapeKind::kEdge
                               : shape->GetType() == b2Shape::e_polygon ? ShapeKind::kPolygon
                                                                        : ShapeKind::kChain;
        WriteObjectMembers(FixtureKeys(kind), fixture, indent, [&](bool& first, const Key& key) {
            Open(first, indent + 3, key.name);
            WriteObjectMembers(ShapeKeys(kind), shape, indent + 3, [](bool&, const Key&) {});
        });
    }

    void WriteJoints(b2World* world, size_t indent)
    {
        m_out += '[';
        int index = 0;
        // Gear joints refer to two other joints by index, so they wait for the second pass. A list
        // of gear, revolute, distance is written as revolute 0, distance 1, gear 2.
        for (int pass = 0; pass < 2; ++pass)
            for (b2Joint* joint = world->GetJointList(); joint; joint = joint->GetNext()) {
                if ((joint->GetType() == e_gearJoint) != (pass == 1))
                    continue;
                if (index > 0)
                    m_out += ',';
                Indent(indent + 3);
                WriteObjectMembers(JointKeys(JointKindOf(joint)), joint, indent + 3,
                                   [](bool&, const Key&) {});
                m_joints[joint] = index++;
            }
        Indent(indent);
        m_out += ']';
    }

    const WorldSerializer& m_names;
    std::string m_out;
    std::string m_line;
    std::vector<size_t> m_ends;
    std::unordered_map<b2Body*, int> m_bodies;
    std::unordered_map<b2Joint*, int> m_joints;
    // Points at a string literal, so there is nothing to free; null means no comment is waiting.
    const char* m_comment = nullptr;
};
