/*
 * Flattens a parsed scene into elements whose members hold comparable bits, and then shows, signs,
 * hashes and compares those elements. ElementReader walks either kind of JSON tree using the
 * member tables, and SettleReferences turns the joints' indexes into array positions or -1.
 * ResolveReferences comes after that and replaces the positions with the caller's ids, so it has
 * to run before signatures or hashes are compared between documents whose elements may have moved.
 * Members point into the scene's own paths and labels, so they can be used only while that scene
 * lives.
 */
#include "tools/scene_tool/scene_elements.h"

#include "serialization/member_keys.h"
#include "serialization/rapid_node.h"
#include "serialization/scene_tables.h"
#include "serialization/scene_values.h"
#include "serialization/styled_text.h"
#include "serialization/world_serializer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace {

// Eight hex digits of a float's four bytes, written without the cost of formatted output.
void AppendHex(std::string& out, const char* bytes)
{
    // Digits go from the highest four bits to the lowest, so the text reads as the number does
    // whatever the byte order: 1.0f gives "3F800000".
    static const char kDigits[] = "0123456789ABCDEF";
    uint32_t bits = 0;
    // The bytes may lie at any address inside a string, so they are copied, not read through a
    // float or integer pointer.
    std::memcpy(&bits, bytes, sizeof(bits));
    for (int shift = 28; shift >= 0; shift -= 4)
        out += kDigits[(bits >> shift) & 0xF];
}

// A float's bytes as they are: four of them fit in a string's own space, unlike eight hex digits.
void AppendBits(std::string& out, float value)
{
    // Comparing these bytes is stricter than comparing floats: 0 and -0 differ, while two NaNs
    // with the same bits are equal.
    char bytes[sizeof(value)];
    std::memcpy(bytes, &value, sizeof(value));
    out.append(bytes, sizeof(bytes));
}

// A part of a level's bodies read on a thread of its own holds at least this many; there are at
// most so many parts.
const size_t kBodiesPerPart = 2000;
const size_t kMostBodyParts = 3;

float FloatFromBits(std::string_view bits, size_t at)
{
    float out = 0.0f;
    // Where fewer than four bytes remain the answer is 0, with nothing read past the end.
    if (at + sizeof(out) <= bits.size())
        std::memcpy(&out, bits.data() + at, sizeof(out));
    return out;
}

// A shape member's path, "circle.radius", kept once for every document.
std::string_view ShapeMemberPath(const MemberRow& row)
{
    // Filled once, on the first call; the language guards that against several threads, which
    // matters because body parts are read in parallel. The map does not change afterwards, so
    // views of its strings stay valid.
    static const std::unordered_map<const MemberRow*, std::string> kPaths = [] {
        std::unordered_map<const MemberRow*, std::string> paths;
        for (ShapeKind kind : kShapeKinds)
            for (const MemberRow& shapeRow : ShapeTable(kind))
                paths[&shapeRow] = std::string(ShapeTable(kind).name) + "." + shapeRow.name;
        return paths;
    }();
    // Rows are found by address, so a row from a table other than the shapes' makes at() throw.
    return kPaths.at(&row);
}

std::string Pair(b2Vec2 v)
{
    return "(" + ShortestFloat(v.x) + ", " + ShortestFloat(v.y) + ")";
}

// As jsoncpp converts a number to an integer (asInt64 where it fits, else asUInt64, else a cast).
template <typename N> long long IntegerOf(const N* member, long long defaultValue)
{
    // Absent, null and non-numeric members give the default; true counts as 1.
    if (!member || member->IsNull())
        return defaultValue;
    if (member->IsBool())
        return member->Bool() ? 1 : 0;
    if (!member->IsNumber())
        return defaultValue;
    switch (member->Form()) {
    case NumberForm::kInteger:
        return static_cast<long long>(member->Int64());
    case NumberForm::kUnsigned:
        return static_cast<long long>(member->Uint64());
    case NumberForm::kReal:
        break;
    }
    const double value = member->Number();
    // The cast is undefined outside the range of long long, hence the test. The upper bound is
    // excluded because 2^63 itself does not fit. Fractions are cut toward zero: 2.7 gives 2 and
    // -2.7 gives -2.
    if (value >= -9223372036854775808.0 && value < 9223372036854775808.0)
        return static_cast<long long>(value);
    // Whole values from 2^63 up to 2^64 wrap through the unsigned type: 2^63 becomes -2^63. NaN
    // fails both tests and gets the default.
    if (value >= 0.0 && value < 18446744073709551616.0 && value == std::floor(value))
        return static_cast<long long>(static_cast<unsigned long long>(value));
    return defaultValue;
}

template <typename N> bool BooleanOf(const N* member, bool defaultValue)
{
    if (!member || member->IsNull())
        return defaultValue;
    if (member->IsBool())
        return member->Bool();
    // A number other than zero is true, 0.5 included; strings, arrays and objects fall through to
    // the default.
    if (member->IsNumber())
        return member->Number() != 0.0;
    return defaultValue;
}

void SetFloat(ElementMember& out, float value)
{
    std::string bits;
    AppendBits(bits, value);
    out.bits = std::string_view(bits);
    out.form = ElementMember::Form::kFloats;
}

void SetVector(ElementMember& out, b2Vec2 value)
{
    std::string bits;
    AppendBits(bits, value.x);
    AppendBits(bits, value.y);
    out.bits = std::string_view(bits);
    out.form = ElementMember::Form::kVector;
}

// Says which rows become members of an element. Nested objects and shapes are read by ReadBody and
// ReadFixture instead.
bool Listed(const MemberRow& row)
{
    return row.kind != MemberKind::kCheck && row.kind != MemberKind::kObjects &&
           row.kind != MemberKind::kShape && !(row.flags & kWriteOnly);
}

std::string_view NameOf(const char* name)
{
    return name ? std::string_view(name) : std::string_view();
}

// Takes elements apart from any view of a parsed document (json_node.h). A member no table
// knows is kept as its compact JSON text, which only a jsoncpp tree gives: on another view such
// a member stops the reading (Unknown()), and the caller reads the document's jsoncpp tree.
template <typename N> class ElementReader
{
public:
    // Once this is true the elements read so far are incomplete and have to be thrown away.
    bool Unknown() const { return m_unknown; }

    void Read(const N& root, SceneElements& scene)
    {
        // Has to be set before members are read, because UnknownMember stores its paths there.
        m_paths = &scene.paths;
        if (root.IsObject())
            ReadMembers(root, {&WorldTable()}, "", nullptr, scene.world);
        ReadBodies(root, scene.bodies);
        ForEachElement(root, "joint",
                       [&](const N& joint, int i) { scene.joints.push_back(ReadJoint(joint, i)); });
    }

private:
    // A large level's bodies are read in parts, each by a reader on a thread of its own, into
    // their places. (A jsoncpp tree is read in one part: its unknown members go to one list.)
    void ReadBodies(const N& root, std::vector<SceneElement>& bodies)
    {
        // The nodes are gathered first so that bodies gets its final size before a thread starts.
        // Each part then writes to its own slots, which needs no lock and keeps the document's
        // order.
        std::vector<N> nodes;
        ForEachElement(root, "body", [&](const N& body, int) { nodes.push_back(body); });
        bodies.resize(nodes.size());
        size_t parts = 1;
        // 1999 bodies give 0, raised to 1; 5000 give 2; 10000 give 5, cut to 3.
        if constexpr (std::is_same<N, RapidNode>::value)
            parts = std::max<size_t>(1, std::min(kMostBodyParts, nodes.size() / kBodiesPerPart));
        const auto readPart = [&](ElementReader& reader, size_t part) {
            // Neighbouring parts share a bound, so there is no gap or overlap: 10000 bodies in 3
            // parts are split at 3333 and 6666.
            const size_t begin = nodes.size() * part / parts, end = nodes.size() * (part + 1) / parts;
            for (size_t i = begin; i < end; ++i)
                bodies[i] = reader.ReadBody(nodes[i], static_cast<int>(i));
        };
        // The lists m_keyed, m_xs and m_ys and the flag m_unknown are written while reading, so
        // threads cannot share a reader. The vector gets its full size here because the threads
        // hold references into it.
        std::vector<ElementReader> readers(parts - 1);
        // Declared after nodes and readers on purpose: if part 0 throws, these futures are
        // destroyed first, and their destructors wait for the threads that still use both.
        std::vector<std::future<void>> others;
        for (size_t part = 1; part < parts; ++part)
            others.push_back(std::async(std::launch::async, readPart, std::ref(readers[part - 1]), part));
        readPart(*this, 0);
        // Waits for the part and passes on an exception from it. The readers' flags may be looked
        // at only after this.
        for (std::future<void>& other : others)
            other.get();
        for (const ElementReader& reader : readers)
            m_unknown = m_unknown || reader.m_unknown;
    }

    static bool Find(const N& object, std::string_view key, N& out)
    {
        return object.IsObject() && object.Member(key, out);
    }

    // The object's members by interned key, where the view has them, so a row finds its member
    // with no string compared.
    void KeyMembers(const N& object)
    {
        // On this view Lookup answers from m_keyed and not from the object it is given. So this
        // must run for an object before its rows are read, and no other object may be keyed until
        // they are done.
        if constexpr (std::is_same<N, RapidNode>::value) {
            m_keyed.clear();
            object.ForEachKeyedMember(
                [&](std::string_view, SceneKey key, const N& value) { m_keyed.emplace_back(key, value); });
        }
    }

    // A row's member by its name (alias: by its older name); false when absent.
    bool Lookup(const N& object, const MemberTable& table, size_t row, bool alias, N& out) const
    {
        if constexpr (std::is_same<N, RapidNode>::value) {
            const TableKeys& keys = KeysOf(table);
            const SceneKey key = alias ? keys.aliases[row] : keys.names[row];
            // A row without a key of the wanted kind stops here; otherwise it would match a member
            // that is itself stored under kUnknownKey.
            if (key == kUnknownKey)
                return false;
            for (const std::pair<SceneKey, N>& member : m_keyed)
                if (member.first == key) {
                    out = member.second;
                    return true;
                }
            return false;
        } else {
            const char* name = alias ? table.rows[row].alias : table.rows[row].name;
            return name && Find(object, name, out);
        }
    }

    // The member a row reads: its own name, or its older name when that is absent or null.
    bool RowMember(const N& object, const MemberTable& table, size_t row, N& out) const
    {
        // The older name wins only when the own name is absent or null. If the own name is null
        // and the older one is absent, the answer is still true, with a null value, which RowValue
        // then treats as not present.
        const bool found = Lookup(object, table, row, false, out);
        if ((!found || out.IsNull()) && table.rows[row].alias) {
            N alias;
            if (Lookup(object, table, row, true, alias)) {
                out = alias;
                return true;
            }
        }
        return found;
    }

    // The vertices of the member of the row's own name (an older name is not read for them).
    void SetVertices(ElementMember& out, const N& object, const MemberTable& table, size_t row)
    {
        out.form = ElementMember::Form::kVertices;
        // A member of the wrong form leaves the bits unset, with the vertices form already chosen.
        N vertices, xs, ys;
        if (!Lookup(object, table, row, false, vertices) || !vertices.IsObject() ||
            !vertices.Member("x", xs) || !xs.IsArray())
            return;
        // Reusing the reader's lists saves an allocation for each polygon or chain; they must be
        // emptied first.
        std::vector<N>& xList = m_xs;
        std::vector<N>& yList = m_ys;
        xList.clear();
        yList.clear();
        xs.ForEachElement([&](const N& x) {
            xList.push_back(x);
            return true;
        });
        if (vertices.Member("y", ys) && ys.IsArray())
            ys.ForEachElement([&](const N& y) {
                yList.push_back(y);
                return true;
            });
        std::string bits;
        // The x list sets the count. With x [1, 2, 3] and y [4, 5] the vertices are (1, 4), (2, 5)
        // and (3, 0); surplus y values are dropped.
        for (size_t i = 0; i < xList.size(); ++i) {
            b2Vec2 vertex(0.0f, 0.0f);
            DecodeNodeComponent(xList[i], vertex.x);
            if (i < yList.size())
                DecodeNodeComponent(yList[i], vertex.y);
            AppendBits(bits, vertex.x);
            AppendBits(bits, vertex.y);
        }
        out.bits = std::string_view(bits);
    }

    // One member by its row's kind, as the reader reads it.
    ElementMember RowValue(const N& object, const MemberTable& table, size_t index, std::string_view path)
    {
        const MemberRow& row = table.rows[index];
        ElementMember out;
        out.path = path;
        N found;
        const N* member = RowMember(object, table, index, found) ? &found : nullptr;
        // The value below falls back to the row's default, so a member left out and one written
        // with its default have the same bits. This flag is what tells them apart.
        out.present = member && !member->IsNull();
        switch (row.kind) {
        case MemberKind::kFloat: {
            float value = row.defaultValue;
            DecodeNodeFloat(member, row.defaultValue, value);
            SetFloat(out, value);
            break;
        }
        case MemberKind::kVector: {
            b2Vec2 value(0.0f, 0.0f);
            const char* component = nullptr;
            N faulty;
            // One faulty component resets the whole vector, so a half-read value such as (3, 0)
            // does not remain.
            if (DecodeNodeVector(member, b2Vec2(0.0f, 0.0f), value, component, faulty) != ValueIssue::kNone)
                value.SetZero();
            SetVector(out, value);
            break;
        }
        case MemberKind::kInteger:
        case MemberKind::kIndex: {
            long long value = IntegerOf(member, static_cast<long long>(row.defaultValue));
            // Cut to the width of a 16-bit field before it becomes text, so numbers that end up
            // the same there compare equal: in a signed field 65535 and -1 both give "-1", and in
            // an unsigned one 65536 gives "0".
            if ((row.flags & kField16) && (row.flags & kUnsigned))
                value = static_cast<uint16_t>(value);
            else if (row.flags & kField16)
                value = static_cast<int16_t>(value);
            out.bits = std::to_string(value);
            // Has a use only for members that ReadJoint later marks as references.
            out.target = static_cast<int>(value);
            break;
        }
        case MemberKind::kBoolean:
            out.bits = BooleanOf(member, row.defaultValue != 0.0f) ? "true" : "false";
            break;
        case MemberKind::kString:
            out.bits = member && member->IsString() ? std::string(member->String()) : std::string();
            // A missing string and an empty one have equal bits, and the signature functions do
            // not compare this form, so they count as the same. Shown still prints them
            // differently.
            out.form =
                member && member->IsString() ? ElementMember::Form::kQuoted : ElementMember::Form::kAbsent;
            break;
        case MemberKind::kVectorArray:
            SetVertices(out, object, table, index);
            break;
        case MemberKind::kObjects:
        case MemberKind::kShape:
        case MemberKind::kCheck:
            break;
        }
        return out;
    }

    // Every member the tables know, then every other member as its JSON text (the reader ignores
    // those, but a file that says something else is not the same file).
    void ReadMembers(const N& object, std::initializer_list<const MemberTable*> tables,
                     const std::string& prefix, const char* skipped, SceneElement& element)
    {
        // Counts what is already there too, because a fixture's list holds its shape's members
        // when its own are added. Unknown members are not counted and may make the list grow.
        size_t listed = element.members.size();
        for (const MemberTable* table : tables)
            for (const MemberRow& row : *table)
                listed += Listed(row) ? 1 : 0;
        element.members.reserve(listed);
        // Must come before the rows are looked up; see Lookup.
        KeyMembers(object);
        for (const MemberTable* table : tables)
            for (size_t i = 0; i < table->count; ++i) {
                const MemberRow& row = table->rows[i];
                // The path is kept as a view, so it needs text that outlives this call, which a
                // temporary prefix + name would not. A non-empty prefix therefore goes with shape
                // tables alone.
                if (Listed(row))
                    element.members.emplace_back(
                        RowValue(object, *table, i,
                                 prefix.empty() ? std::string_view(row.name) : ShapeMemberPath(row)));
            }
        object.ForEachMember([&](std::string_view key, const N& value) {
            // In a fixture this is the key of its shape, for example "circle", whose contents were
            // already read under "circle.".
            bool known = skipped && key == NameOf(skipped);
            for (const MemberTable* table : tables)
                known = known || table->Knows(key);
            if (!known)
                UnknownMember(prefix, key, value, element);
        });
    }

    void UnknownMember(const std::string& prefix, std::string_view key, const N& value, SceneElement& element)
    {
        if constexpr (std::is_same<N, JsonCppNode>::value) {
            ElementMember member;
            // A deque's push_back leaves its earlier strings where they are, so the views held by
            // earlier members stay good; a vector could move them.
            m_paths->push_back(prefix + std::string(key));
            member.path = m_paths->back();
            // The leading "?" marks raw JSON text and keeps it apart from a table value that reads
            // the same; Shown takes it off again.
            member.bits = "?" + OneLineText(value.Value());
            member.form = ElementMember::Form::kUnknown;
            element.members.push_back(member);
        } else {
            m_unknown = true;
        }
    }

    // Array elements as the reader takes them: up to the first null.
    template <typename Visit> static void ForEachElement(const N& owner, const char* key, Visit visit)
    {
        N array;
        if (!Find(owner, key, array) || !array.IsArray())
            return;
        // Counts the elements visited, which equals the array position because nothing is skipped
        // before the end: [a, b, null, c] gives a as 0 and b as 1, and c is not read.
        int i = 0;
        array.ForEachElement([&](const N& element) {
            if (element.IsNull())
                return false;
            visit(element, i++);
            return true;
        });
    }

    static void SetName(SceneElement& element, const N& object)
    {
        N name;
        // An empty name counts as no name.
        element.named = Find(object, "name", name) && name.IsString() && !name.String().empty();
        element.name = element.named ? std::string(name.String()) : std::string();
    }

    SceneElement ReadFixture(const N& object, int index)
    {
        SceneElement fixture;
        fixture.index = index;
        SetName(fixture, object);
        ShapeKind shape = ShapeKind::kNone;
        N shapeValue;
        // If several shapes are given, the first in the order of kShapeKinds that is not null
        // wins. The break also leaves its value in shapeValue for the reading below.
        for (ShapeKind kind : kShapeKinds)
            if (Find(object, ShapeTable(kind).name, shapeValue) && !shapeValue.IsNull()) {
                shape = kind;
                break;
            }
        fixture.type = shape == ShapeKind::kNone ? "none" : ShapeTable(shape).name;
        // Made up here, not taken from the file, so that a change of shape shows up as a changed
        // member.
        ElementMember kind;
        kind.path = "shape";
        kind.bits = fixture.type;
        fixture.members.push_back(kind);
        const char* shapeKey = shape == ShapeKind::kNone ? nullptr : ShapeTable(shape).name;
        // The shape's members are read completely before the fixture's own, since both calls use
        // the same m_keyed.
        if (shapeKey)
            ReadMembers(shapeValue, {&ShapeTable(shape)}, std::string(shapeKey) + ".", nullptr, fixture);
        ReadMembers(object, {&FixtureTable()}, "", shapeKey, fixture);
        return fixture;
    }

    SceneElement ReadBody(const N& object, int index)
    {
        SceneElement body;
        body.index = index;
        SetName(body, object);
        ReadMembers(object, {&BodyTable()}, "", nullptr, body);
        // Relies on the body table listing a "type" row: RowValue adds a member even when the file
        // has none, so Find cannot return null. The type is thus the effective one, default
        // included.
        body.type = body.Find("type")->bits;
        ForEachElement(object, "fixture",
                       [&](const N& fixture, int k) { body.fixtures.push_back(ReadFixture(fixture, k)); });
        return body;
    }

    SceneElement ReadJoint(const N& object, int index)
    {
        SceneElement joint;
        joint.index = index;
        SetName(joint, object);
        N type;
        const bool typed = Find(object, "type", type) && type.IsString();
        const JointKind kind = typed ? JointKindNamed(type.String()) : JointKind::kNone;
        // Keeps the file's own word even where it names no known joint kind, so two different
        // unknown types still differ.
        joint.type = typed ? std::string(type.String()) : std::string();
        ReadMembers(object, {&JointCommonTable(), &JointTable(kind)}, "", nullptr, joint);
        // RowValue reads an index as a plain number; what it points at is settled here from the
        // row's name. Index rows whose name begins with "body" refer to bodies, the others to
        // joints. Members no table knows find no row and stay unmarked.
        for (ElementMember& member : joint.members) {
            const MemberRow* row = JointCommonTable().Find(member.path);
            if (!row)
                row = JointTable(kind).Find(member.path);
            if (row && row->kind == MemberKind::kIndex)
                member.reference = std::strncmp(row->name, "body", 4) == 0 ? ElementMember::Reference::kBody
                                                                           : ElementMember::Reference::kJoint;
        }
        return joint;
    }

    // Stays null in the readers of the extra parts, which do not store unknown members.
    std::deque<std::string>* m_paths = nullptr;
    std::vector<std::pair<SceneKey, N>> m_keyed;
    std::vector<N> m_xs, m_ys; // a vertex array's components, kept between arrays
    bool m_unknown = false;
};

// Gears name joint-table positions: every other joint first, then the gears.
void TableToArrayPositions(std::vector<SceneElement>& joints)
{
    // Maps table position to array position. With joints 0 = gear, 1 and 2 = other types, the list
    // is {1, 2, 0}, so a gear naming joint 0 means array element 1.
    std::vector<int> positions;
    for (int pass = 0; pass < 2; ++pass)
        for (const SceneElement& joint : joints)
            if ((joint.type == "gear") == (pass == 1))
                positions.push_back(joint.index);
    // Out-of-range targets become -1. This may run only once per scene, since a second pass would
    // map the mapped positions again.
    for (SceneElement& joint : joints)
        for (ElementMember& member : joint.members)
            if (member.reference == ElementMember::Reference::kJoint)
                member.target = member.target >= 0 && member.target < static_cast<int>(positions.size())
                                    ? positions[static_cast<size_t>(member.target)]
                                    : -1;
}

std::string Place(const char* kind, int index)
{
    return std::string(kind) + "[" + std::to_string(index) + "]";
}

} // namespace

// The hint is a guess and may be wrong or past the end; the scan then decides. The pointer
// returned is good until members grows or is replaced.
const ElementMember* SceneElement::Find(std::string_view path, size_t hint) const
{
    // Elements of one kind list their members in the same order: the same place is tried first.
    if (hint < members.size() && members[hint].path == path)
        return &members[hint];
    for (const ElementMember& member : members)
        if (member.path == path)
            return &member;
    return nullptr;
}

std::string Shown(const ElementMember& member)
{
    const std::string_view bits = member.bits.View();
    // A resolved reference has an id in its bits, which serves for matching; the label is the
    // wording meant for people.
    if (member.label)
        return *member.label;
    switch (member.form) {
    case ElementMember::Form::kText:
        break;
    case ElementMember::Form::kQuoted:
        return QuotedText(std::string(bits));
    case ElementMember::Form::kAbsent:
        return "(none)";
    case ElementMember::Form::kUnknown:
        return std::string(bits.substr(1));
    case ElementMember::Form::kFloats:
        return ShortestFloat(FloatFromBits(bits, 0));
    case ElementMember::Form::kVector:
        return Pair(b2Vec2(FloatFromBits(bits, 0), FloatFromBits(bits, 4)));
    case ElementMember::Form::kVertices: {
        std::string shown = "[";
        // Takes eight bytes for each vertex: 16 bytes give "[(0, 0), (1, 0)]", and no bytes give
        // "[]".
        for (size_t at = 0; at + 8 <= bits.size(); at += 8)
            shown += (at ? ", " : "") + Pair(b2Vec2(FloatFromBits(bits, at), FloatFromBits(bits, at + 4)));
        return shown + "]";
    }
    }
    return std::string(bits);
}

ElementMember* SceneElement::Find(std::string_view path, size_t hint)
{
    // Casting const away is allowed because this overload is called on an element that is not
    // const.
    return const_cast<ElementMember*>(static_cast<const SceneElement&>(*this).Find(path, hint));
}

namespace {

// References checked against the arrays they index, once every element is read.
void SettleReferences(SceneElements& scene)
{
    // Needs the complete joint list, because gears are numbered after the other joints. Body
    // indexes are array positions already and need just the range check below.
    TableToArrayPositions(scene.joints);
    for (SceneElement& joint : scene.joints)
        for (ElementMember& member : joint.members)
            if (member.reference == ElementMember::Reference::kBody &&
                (member.target < 0 || member.target >= static_cast<int>(scene.bodies.size())))
                member.target = -1;
}

} // namespace

SceneElements ReadSceneElements(const Json::Value& root)
{
    SceneElements scene;
    // No test of Unknown() is needed: on a jsoncpp tree unknown members are stored as text.
    ElementReader<JsonCppNode>().Read(JsonCppNode(root), scene);
    SettleReferences(scene);
    return scene;
}

bool ReadSceneElements(const RapidValue& root, SceneElements& scene)
{
    // The scene passed in should be empty, since joints and world members are added to what it
    // holds.
    ElementReader<RapidNode> reader;
    reader.Read(RapidNode(root), scene);
    if (reader.Unknown()) {
        // Leaves no partial result behind, so the caller can start again from the jsoncpp tree.
        scene = SceneElements();
        return false;
    }
    SettleReferences(scene);
    return true;
}

namespace {

void AppendSignature(const SceneElement& element, bool withName, std::string& signature)
{
    // The control characters 0x1E before a fixture and 0x1F before a member keep neighbouring
    // texts from running together. withName concerns the outer element alone: fixtures are signed
    // with their names.
    signature += element.type;
    for (const ElementMember& member : element.members)
        if (withName || member.path != "name")
            AppendMemberSignature(member, signature);
    for (const SceneElement& fixture : element.fixtures) {
        signature += '\x1e';
        AppendSignature(fixture, true, signature);
    }
}

} // namespace

void AppendMemberSignature(const ElementMember& member, std::string& signature)
{
    signature += '\x1f';
    signature += member.path;
    signature += '=';
    // Raw float bytes may hold zeros or control characters, which would clash with the separators,
    // so they are written as hex: 1.5 becomes "3FC00000" and a vector takes 16 digits.
    const bool floats = member.form == ElementMember::Form::kFloats ||
                        member.form == ElementMember::Form::kVector ||
                        member.form == ElementMember::Form::kVertices;
    if (!floats) {
        signature += member.bits;
        return;
    }
    for (size_t at = 0; at + sizeof(float) <= member.bits.size(); at += sizeof(float))
        AppendHex(signature, member.bits.Bytes() + at);
}

std::string ElementSignature(const SceneElement& element, bool withName)
{
    std::string signature;
    // An estimate that saves regrowing; a longer signature is still complete.
    signature.reserve(element.members.size() * 28 + element.fixtures.size() * 320);
    AppendSignature(element, withName, signature);
    return signature;
}

namespace {

// The next member at or after k that a signature holds.
size_t SignedMember(const SceneElement& element, size_t k, bool withName)
{
    // Returns the member count when nothing is left, which ends the callers' loops.
    while (!withName && k < element.members.size() && element.members[k].path == "name")
        ++k;
    return k;
}

// A table member's path is one static text for every document: most paths are the same text.
bool SamePath(std::string_view a, std::string_view b)
{
    return (a.data() == b.data() && a.size() == b.size()) || a == b;
}

} // namespace

bool SameSignature(const SceneElement& a, const SceneElement& b, bool withName)
{
    // Compares what ElementSignature would write, without building the strings. The element's
    // index is left out, so moving it in the document makes no difference.
    if (a.type != b.type || a.fixtures.size() != b.fixtures.size())
        return false;
    // Two positions are kept because the elements may differ in whether and where a skipped "name"
    // stands.
    size_t i = SignedMember(a, 0, withName), j = SignedMember(b, 0, withName);
    for (; i < a.members.size() && j < b.members.size();
         i = SignedMember(a, i + 1, withName), j = SignedMember(b, j + 1, withName))
        if (a.members[i].bits != b.members[j].bits || !SamePath(a.members[i].path, b.members[j].path))
            return false;
    // One side has members left over, for instance one that no table knows.
    if (i < a.members.size() || j < b.members.size())
        return false;
    // Fixtures are compared in order, so the same fixtures in another order count as a difference.
    for (size_t k = 0; k < a.fixtures.size(); ++k)
        if (!SameSignature(a.fixtures[k], b.fixtures[k], true))
            return false;
    return true;
}

size_t SignatureHash(const SceneElement& element, bool withName)
{
    // Has to agree with SameSignature: elements equal there must hash alike, so both skip the same
    // name members and take fixtures with their names. Equal hashes alone prove nothing and still
    // need the comparison.
    const std::hash<std::string_view> hash;
    size_t out = hash(element.type);
    // The running value goes into each step, so the order of the members counts as well as their
    // contents.
    const auto mix = [&out](size_t value) { out ^= value + 0x9E3779B97F4A7C15ull + (out << 6) + (out >> 2); };
    for (size_t k = SignedMember(element, 0, withName); k < element.members.size();
         k = SignedMember(element, k + 1, withName)) {
        // (Equal paths are equally long: their length is hash enough beside the value.)
        mix(element.members[k].path.size());
        mix(element.members[k].bits.Hash());
    }
    for (const SceneElement& fixture : element.fixtures)
        mix(SignatureHash(fixture, true));
    return out;
}

// Both id lists are indexed by array position, so the targets must have been settled first.
// Afterwards a joint's bits hold its body's id and not a position: if the body moves from 3 to 5
// but keeps its id, the joint compares as unchanged.
void ResolveReferences(SceneElements& scene, const std::vector<std::string>& bodyIds,
                       const std::vector<std::string>& jointIds)
{
    std::vector<SceneElement>& joints = scene.joints;
    const std::vector<SceneElement>& bodies = scene.bodies;
    for (SceneElement& joint : joints)
        for (ElementMember& member : joint.members) {
            if (member.reference == ElementMember::Reference::kNone)
                continue;
            const bool isBody = member.reference == ElementMember::Reference::kBody;
            const std::vector<std::string>& ids = isBody ? bodyIds : jointIds;
            const int target = member.target;
            // A target of -1 fails this test and becomes "none".
            const bool known = target >= 0 && target < static_cast<int>(ids.size());
            member.bits =
                known ? std::string_view(ids[static_cast<size_t>(target)]) : std::string_view("none");
            member.form = ElementMember::Form::kText;
            std::string label;
            if (!known) {
                label = "(none)";
            } else if (isBody) {
                label = ElementWhat("body", bodies[static_cast<size_t>(target)]) + " (" +
                        Place("body", target) + ")";
            } else {
                // Searches by the stored index instead of using target as a subscript, so the
                // joints need not stand in document order.
                for (const SceneElement& other : joints)
                    if (other.index == target)
                        label = ElementWhat("joint", other) + " (" + Place("joint", target) + ")";
            }
            scene.labels.push_back(std::move(label));
            // Points into the scene's own list, which therefore must keep its strings in place
            // while members are in use.
            member.label = &scene.labels.back();
        }
}

std::string ShortestFloat(float value)
{
    // -0 equals 0 but has other bits, so the two are shown apart; otherwise a reported change
    // could read "0" to "0".
    if (value == 0.0f)
        return std::signbit(value) ? "-0" : "0";
    // Plain digits where a number is usually written so ("-10", not "-1e+01").
    const bool plain = std::fabs(value) >= 1e-4f && std::fabs(value) < 1e16f;
    char text[48];
    // Tries more digits until the text reads back as the same float: 0.1f stops at "0.1". NaN
    // never equals itself and runs to the last precision.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(text, sizeof(text), "%.*g", precision, static_cast<double>(value));
        // For -10 one digit gives "-1e+01", which is passed over, and two digits give "-10". In
        // the plain range 17 digits always suffice to avoid an exponent.
        if (plain && std::strchr(text, 'e'))
            continue;
        if (std::strtof(text, nullptr) == value)
            break;
    }
    return text;
}

std::string QuotedText(const std::string& text)
{
    std::string out = "\"";
    // Unsigned, because as negative chars the bytes from 0x80 up would pass the control character
    // test; as it is, UTF-8 text goes through unchanged.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string ElementWhat(const char* kind, const SceneElement& element)
{
    // Gives `body "barrel"` for a named element and plain `body` for one without a name.
    return element.named ? std::string(kind) + " " + QuotedText(element.name) : std::string(kind);
}
