#include "tools/scene_tool/scene_elements.h"

#include "serialization/scene_tables.h"
#include "serialization/scene_values.h"
#include "serialization/world_serializer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Eight hex digits of the float's bits, written without the cost of formatted output.
void AppendBits(std::string& out, float value)
{
    static const char kDigits[] = "0123456789ABCDEF";
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    for (int shift = 28; shift >= 0; shift -= 4)
        out += kDigits[(bits >> shift) & 0xF];
}

float FloatFromBits(const std::string& bits, size_t at)
{
    uint32_t value = 0;
    for (size_t i = at; i < at + 8 && i < bits.size(); ++i)
        value = value * 16 + static_cast<uint32_t>(bits[i] <= '9' ? bits[i] - '0' : bits[i] - 'A' + 10);
    float out = 0.0f;
    std::memcpy(&out, &value, sizeof(out));
    return out;
}

std::string Pair(b2Vec2 v)
{
    return "(" + ShortestFloat(v.x) + ", " + ShortestFloat(v.y) + ")";
}

std::string Compact(const Json::Value& value)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::FastWriter writer;
    std::string text = writer.write(value);
#pragma GCC diagnostic pop
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

long long IntegerOf(const Json::Value* member, long long defaultValue)
{
    if (!member || member->isNull())
        return defaultValue;
    if (member->isBool())
        return member->asBool() ? 1 : 0;
    if (member->isInt64())
        return member->asInt64();
    if (member->isUInt64())
        return static_cast<long long>(member->asUInt64());
    if (member->isDouble())
        return static_cast<long long>(member->asDouble());
    return defaultValue;
}

bool BooleanOf(const Json::Value* member, bool defaultValue)
{
    if (!member || member->isNull())
        return defaultValue;
    if (member->isBool())
        return member->asBool();
    if (member->isNumeric())
        return member->asDouble() != 0.0;
    return defaultValue;
}

// The member a row reads: its own name, or its older name when that is absent or null.
const Json::Value* RowMember(const Json::Value& object, const MemberRow& row)
{
    const Json::Value* member = FindMember(object, row.name);
    if ((!member || member->isNull()) && row.alias)
        member = FindMember(object, row.alias);
    return member;
}

void SetFloat(ElementMember& out, float value)
{
    AppendBits(out.bits, value);
    out.form = ElementMember::Form::kFloats;
}

void SetVector(ElementMember& out, b2Vec2 value)
{
    AppendBits(out.bits, value.x);
    AppendBits(out.bits, value.y);
    out.form = ElementMember::Form::kVector;
}

void SetVertices(ElementMember& out, const Json::Value& object, const char* key)
{
    const Json::Value* vertices = FindMember(object, key);
    const Json::Value* xs = vertices && vertices->isObject() ? FindMember(*vertices, "x") : nullptr;
    const int count = xs && xs->isArray() ? static_cast<int>(xs->size()) : 0;
    for (int i = 0; i < count; ++i) {
        const b2Vec2 vertex = WorldSerializer::DecodeVector(key, object, i);
        AppendBits(out.bits, vertex.x);
        AppendBits(out.bits, vertex.y);
    }
    out.form = ElementMember::Form::kVertices;
}

// One member by its row's kind, as the reader reads it.
ElementMember RowValue(const Json::Value& object, const MemberRow& row, const std::string& path)
{
    ElementMember out;
    out.path = path;
    const Json::Value* member = RowMember(object, row);
    out.present = member && !member->isNull();
    switch (row.kind) {
    case MemberKind::kFloat: {
        float value = row.defaultValue;
        DecodeFloatMember(member, row.defaultValue, value);
        SetFloat(out, value);
        break;
    }
    case MemberKind::kVector: {
        b2Vec2 value(0.0f, 0.0f);
        const char* component = nullptr;
        DecodeVectorMember(member, b2Vec2(0.0f, 0.0f), value, component);
        SetVector(out, value);
        break;
    }
    case MemberKind::kInteger:
    case MemberKind::kIndex: {
        long long value = IntegerOf(member, static_cast<long long>(row.defaultValue));
        if ((row.flags & kField16) && (row.flags & kUnsigned))
            value = static_cast<uint16_t>(value);
        else if (row.flags & kField16)
            value = static_cast<int16_t>(value);
        out.bits = out.shown = std::to_string(value);
        out.target = static_cast<int>(value);
        break;
    }
    case MemberKind::kBoolean:
        out.bits = out.shown = BooleanOf(member, row.defaultValue != 0.0f) ? "true" : "false";
        break;
    case MemberKind::kString:
        out.bits = member && member->isString() ? member->asString() : std::string();
        out.shown = member && member->isString() ? QuotedText(out.bits) : "(none)";
        break;
    case MemberKind::kVectorArray:
        SetVertices(out, object, row.name);
        break;
    case MemberKind::kObjects:
    case MemberKind::kShape:
    case MemberKind::kCheck:
        break;
    }
    return out;
}

bool Listed(const MemberRow& row)
{
    return row.kind != MemberKind::kCheck && row.kind != MemberKind::kObjects &&
           row.kind != MemberKind::kShape && !(row.flags & kWriteOnly);
}

// Every member the tables know, then every other member as its JSON text (the reader ignores
// those, but a file that says something else is not the same file).
void ReadMembers(const Json::Value& object, std::initializer_list<const MemberTable*> tables,
                 const std::string& prefix, const char* skipped, SceneElement& element)
{
    for (const MemberTable* table : tables)
        for (const MemberRow& row : *table)
            if (Listed(row))
                element.members.push_back(RowValue(object, row, prefix + row.name));
    if (!object.isObject())
        return;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const char* end = nullptr;
        const char* begin = it.memberName(&end);
        const std::string_view key(begin, static_cast<size_t>(end - begin));
        bool known = skipped && key == skipped;
        for (const MemberTable* table : tables)
            known = known || table->Knows(key);
        if (known)
            continue;
        ElementMember member;
        member.path = prefix + std::string(key);
        member.shown = Compact(*it);
        member.bits = "?" + member.shown;
        element.members.push_back(member);
    }
}

// Array elements as the reader takes them: up to the first null.
template <typename Visit> void ForEachElement(const Json::Value& owner, const char* key, Visit visit)
{
    const Json::Value* array = FindMember(owner, key);
    if (!array || !array->isArray())
        return;
    for (Json::ArrayIndex i = 0; i < array->size() && !(*array)[i].isNull(); ++i)
        visit((*array)[i], static_cast<int>(i));
}

void SetName(SceneElement& element, const Json::Value& object)
{
    const Json::Value* name = FindMember(object, "name");
    element.named = name && name->isString() && !name->asString().empty();
    element.name = element.named ? name->asString() : std::string();
}

SceneElement ReadFixture(const Json::Value& object, int index)
{
    SceneElement fixture;
    fixture.index = index;
    SetName(fixture, object);
    ShapeKind shape = ShapeKind::kNone;
    for (ShapeKind kind : kShapeKinds) {
        const Json::Value* member = FindMember(object, ShapeTable(kind).name);
        if (member && !member->isNull()) {
            shape = kind;
            break;
        }
    }
    fixture.type = shape == ShapeKind::kNone ? "none" : ShapeTable(shape).name;
    ElementMember kind;
    kind.path = "shape";
    kind.bits = kind.shown = fixture.type;
    fixture.members.push_back(kind);
    const char* shapeKey = shape == ShapeKind::kNone ? nullptr : ShapeTable(shape).name;
    if (shapeKey)
        ReadMembers(object[shapeKey], {&ShapeTable(shape)}, std::string(shapeKey) + ".", nullptr, fixture);
    ReadMembers(object, {&FixtureTable()}, "", shapeKey, fixture);
    return fixture;
}

SceneElement ReadBody(const Json::Value& object, int index)
{
    SceneElement body;
    body.index = index;
    SetName(body, object);
    ReadMembers(object, {&BodyTable()}, "", nullptr, body);
    body.type = body.Find("type")->bits;
    ForEachElement(object, "fixture", [&](const Json::Value& fixture, int k) {
        body.fixtures.push_back(ReadFixture(fixture, k));
    });
    return body;
}

SceneElement ReadJoint(const Json::Value& object, int index)
{
    SceneElement joint;
    joint.index = index;
    SetName(joint, object);
    const Json::Value* type = FindMember(object, "type");
    const JointKind kind = type && type->isString() ? JointKindNamed(type->asString()) : JointKind::kNone;
    joint.type = type && type->isString() ? type->asString() : std::string();
    ReadMembers(object, {&JointCommonTable(), &JointTable(kind)}, "", nullptr, joint);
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

// Gears name joint-table positions: every other joint first, then the gears.
void TableToArrayPositions(std::vector<SceneElement>& joints)
{
    std::vector<int> positions;
    for (int pass = 0; pass < 2; ++pass)
        for (const SceneElement& joint : joints)
            if ((joint.type == "gear") == (pass == 1))
                positions.push_back(joint.index);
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

const ElementMember* SceneElement::Find(const std::string& path) const
{
    for (const ElementMember& member : members)
        if (member.path == path)
            return &member;
    return nullptr;
}

std::string Shown(const ElementMember& member)
{
    const std::string& bits = member.bits;
    switch (member.form) {
    case ElementMember::Form::kText:
        break;
    case ElementMember::Form::kFloats:
        return ShortestFloat(FloatFromBits(bits, 0));
    case ElementMember::Form::kVector:
        return Pair(b2Vec2(FloatFromBits(bits, 0), FloatFromBits(bits, 8)));
    case ElementMember::Form::kVertices: {
        std::string shown = "[";
        for (size_t at = 0; at + 16 <= bits.size(); at += 16)
            shown += (at ? ", " : "") + Pair(b2Vec2(FloatFromBits(bits, at), FloatFromBits(bits, at + 8)));
        return shown + "]";
    }
    }
    return member.shown;
}

ElementMember* SceneElement::Find(const std::string& path)
{
    for (ElementMember& member : members)
        if (member.path == path)
            return &member;
    return nullptr;
}

SceneElements ReadSceneElements(const Json::Value& root)
{
    SceneElements scene;
    if (root.isObject())
        ReadMembers(root, {&WorldTable()}, "", nullptr, scene.world);
    ForEachElement(root, "body",
                   [&](const Json::Value& body, int i) { scene.bodies.push_back(ReadBody(body, i)); });
    ForEachElement(root, "joint",
                   [&](const Json::Value& joint, int i) { scene.joints.push_back(ReadJoint(joint, i)); });
    TableToArrayPositions(scene.joints);
    for (SceneElement& joint : scene.joints)
        for (ElementMember& member : joint.members)
            if (member.reference == ElementMember::Reference::kBody &&
                (member.target < 0 || member.target >= static_cast<int>(scene.bodies.size())))
                member.target = -1;
    return scene;
}

std::string ElementSignature(const SceneElement& element, bool withName)
{
    std::string signature = element.type;
    for (const ElementMember& member : element.members)
        if (withName || member.path != "name")
            signature += "\x1f" + member.path + "=" + member.bits;
    for (const SceneElement& fixture : element.fixtures)
        signature += "\x1e" + ElementSignature(fixture, true);
    return signature;
}

void ResolveReferences(std::vector<SceneElement>& joints, const std::vector<SceneElement>& bodies,
                       const std::vector<std::string>& bodyIds, const std::vector<std::string>& jointIds)
{
    for (SceneElement& joint : joints)
        for (ElementMember& member : joint.members) {
            if (member.reference == ElementMember::Reference::kNone)
                continue;
            const bool isBody = member.reference == ElementMember::Reference::kBody;
            const std::vector<std::string>& ids = isBody ? bodyIds : jointIds;
            const int target = member.target;
            const bool known = target >= 0 && target < static_cast<int>(ids.size());
            member.bits = known ? ids[static_cast<size_t>(target)] : "none";
            member.form = ElementMember::Form::kText;
            if (!known) {
                member.shown = "(none)";
            } else if (isBody) {
                member.shown = ElementWhat("body", bodies[static_cast<size_t>(target)]) + " (" +
                               Place("body", target) + ")";
            } else {
                for (const SceneElement& other : joints)
                    if (other.index == target)
                        member.shown = ElementWhat("joint", other) + " (" + Place("joint", target) + ")";
            }
        }
}

std::string ShortestFloat(float value)
{
    if (value == 0.0f)
        return std::signbit(value) ? "-0" : "0";
    // Plain digits where a number is usually written so ("-10", not "-1e+01").
    const bool plain = std::fabs(value) >= 1e-4f && std::fabs(value) < 1e16f;
    char text[48];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(text, sizeof(text), "%.*g", precision, static_cast<double>(value));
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
    return element.named ? std::string(kind) + " " + QuotedText(element.name) : std::string(kind);
}
