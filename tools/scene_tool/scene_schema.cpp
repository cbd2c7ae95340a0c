/*
 * Turns the member tables into one JSON Schema document, so a row's kind, flags, bound and default
 * decide which keywords its property gets. The world becomes the top level, while bodies,
 * fixtures, shapes, joints and the hex float form go under "$defs" and are reached through "$ref".
 * Rows that nest other objects are skipped while a table is turned into properties, and the
 * function building the enclosing object adds them afterwards. The builders share no state and
 * return their values, so a caller may extend a result before placing it in the document.
 */
#include "tools/scene_tool/scene_schema.h"

#include "serialization/member_notes.h"
#include "serialization/scene_bounds.h"
#include "serialization/scene_tables.h"
#include "serialization/scene_values.h"
#include "serialization/scene_checks.h"

#include <cstdlib>
#include <string>

namespace {

// A bound as the shortest decimal that reads back as the same float.
Json::Value Number(float value)
{
    // Widening the float directly would show its rounding error: 0.1f as a double is
    // 0.10000000149011612. Going through the text "0.1" gives the double 0.1, which prints short
    // in the schema.
    return Json::Value(std::strtod(ShortestNumber(value).c_str(), nullptr));
}

// The name has to be a key that SceneSchema puts under "$defs". Nothing here checks that, so a
// renamed definition leaves a dangling reference.
Json::Value Ref(const std::string& name)
{
    Json::Value ref(Json::objectValue);
    ref["$ref"] = "#/$defs/" + name;
    return ref;
}

Json::Value Typed(const char* type)
{
    Json::Value value(Json::objectValue);
    value["type"] = type;
    return value;
}

// A float: a number within the bound, or eight hex digits of its bit pattern (not infinity or
// NaN, whose exponent bits are all set).
Json::Value FloatSchema(const MemberRow& row)
{
    Json::Value number = Typed("number");
    // A member written for people only is not read, so it has no bound.
    if (!(row.flags & kWriteOnly)) {
        // Both ends are inclusive. A bound of 100 gives -100 to 100, or 0 to 100 when the row is
        // marked kNonNegative.
        number["minimum"] = (row.flags & kNonNegative) ? Json::Value(0) : Number(-row.bound);
        number["maximum"] = Number(row.bound);
    }
    // The two forms cannot both match, as one is a number and the other a string. Keywords such as
    // "default" are later set beside "anyOf", not inside a branch.
    Json::Value schema(Json::objectValue);
    schema["anyOf"].append(number);
    schema["anyOf"].append(Ref("hexFloat"));
    return schema;
}

// A vector is either the plain number 0 or an object with x and y, each within the row's bound.
// Neither coordinate is required, so {"x": 1} passes, while {"z": 1} is refused by
// additionalProperties.
Json::Value VectorSchema(const MemberRow& row)
{
    Json::Value object = Typed("object");
    object["properties"]["x"] = FloatSchema(row);
    object["properties"]["y"] = FloatSchema(row);
    object["additionalProperties"] = false;
    Json::Value zero(Json::objectValue);
    zero["const"] = 0;
    Json::Value schema(Json::objectValue);
    schema["anyOf"].append(zero);
    schema["anyOf"].append(object);
    return schema;
}

// The index kind is tested first and gets a lower end only. A 16-bit field gets the range of its
// type, 0 to 65535 or -32768 to 32767, and other integers are checked for their type alone.
Json::Value IntegerSchema(const MemberRow& row)
{
    Json::Value schema = Typed("integer");
    if (row.kind == MemberKind::kIndex) {
        schema["minimum"] = 0;
    } else if (row.flags & kField16) {
        const bool isUnsigned = (row.flags & kUnsigned) != 0;
        schema["minimum"] = isUnsigned ? 0 : -32768;
        schema["maximum"] = isUnsigned ? 65535 : 32767;
    }
    return schema;
}

// The coordinates are two parallel arrays, not an array of points. Both must be present and each
// is limited on its own; the schema does not say that their lengths must agree.
Json::Value VerticesSchema(const MemberRow& row)
{
    Json::Value array = Typed("array");
    array["items"] = FloatSchema(row);
    // Json::Value has constructors for several number types, so the cast settles which one is
    // used, whatever integer type the constant has.
    array["maxItems"] = static_cast<Json::UInt64>(kMaxChainVertices);
    Json::Value schema = Typed("object");
    schema["properties"]["x"] = array;
    schema["properties"]["y"] = array;
    schema["required"].append("x");
    schema["required"].append("y");
    schema["additionalProperties"] = false;
    return schema;
}

// A null result means that the kind has no default to show, and MemberSchema tests for it. The
// value comes from the row's one number: a boolean is true for anything but 0, and an integer
// loses any fraction.
Json::Value DefaultOf(const MemberRow& row)
{
    switch (row.kind) {
    case MemberKind::kFloat:
        return Number(row.defaultValue);
    case MemberKind::kVector:
        // The default of a vector is the short form, the same 0 that VectorSchema accepts as a
        // constant.
        return Json::Value(0);
    case MemberKind::kInteger:
    case MemberKind::kIndex:
        return Json::Value(static_cast<Json::Int64>(row.defaultValue));
    case MemberKind::kBoolean:
        return Json::Value(row.defaultValue != 0.0f);
    case MemberKind::kString:
        return Json::Value("");
    default:
        return Json::Value();
    }
}

// Combines the schema for the row's kind with its default and its note. The last three kinds get
// no schema here because Properties passes over them before calling. As the switch has no default
// label, a compiler can warn when a new kind is not handled.
Json::Value MemberSchema(const MemberTable& table, const MemberRow& row)
{
    Json::Value schema;
    switch (row.kind) {
    case MemberKind::kFloat:
        schema = FloatSchema(row);
        break;
    case MemberKind::kVector:
        schema = VectorSchema(row);
        break;
    case MemberKind::kInteger:
    case MemberKind::kIndex:
        schema = IntegerSchema(row);
        break;
    case MemberKind::kBoolean:
        schema = Typed("boolean");
        break;
    case MemberKind::kString:
        schema = Typed("string");
        break;
    case MemberKind::kVectorArray:
        schema = VerticesSchema(row);
        break;
    case MemberKind::kObjects:
    case MemberKind::kShape:
    case MemberKind::kCheck:
        break;
    }
    // Without the null test, a vertex array would be given "default": null, a value its own schema
    // refuses.
    const Json::Value fallback = DefaultOf(row);
    if (!fallback.isNull())
        schema["default"] = fallback;
    // A member without a note simply has no description. The unit is a C string that must not be
    // null; an empty one leaves out the parentheses, so the meaning "mass" with the unit "kg"
    // becomes "mass (kg)".
    if (const MemberNote* note = FindMemberNote(table.name, row.name))
        schema["description"] =
            std::string(note->meaning) + (*note->unit ? std::string(" (") + note->unit + ")" : std::string());
    return schema;
}

// The description may stand beside a "$ref", because draft 2020-12 applies the keywords next to a
// reference, where draft 7 and earlier ignored them. The schema is taken by value, so the caller's
// own copy is not changed.
Json::Value Described(Json::Value schema, const char* table, const char* member)
{
    if (const MemberNote* note = FindMemberNote(table, member))
        schema["description"] = note->meaning;
    return schema;
}

// An array whose reading stops at its first null.
Json::Value ObjectArray(const std::string& element, size_t limit)
{
    // Entries after a null are still checked against the element's schema, and nulls count towards
    // maxItems, since a schema cannot express that reading has stopped.
    Json::Value schema = Typed("array");
    Json::Value item(Json::objectValue);
    item["anyOf"].append(Ref(element));
    item["anyOf"].append(Typed("null"));
    schema["items"] = item;
    schema["maxItems"] = static_cast<Json::UInt64>(limit);
    return schema;
}

// The members of a table as properties; nested rows are left to the caller.
Json::Value Properties(const MemberTable& table)
{
    // An aliased row yields two independent properties with the same limits, and the alias has its
    // description replaced by a pointer to the current name. The schema does not refuse an object
    // that uses both names.
    Json::Value properties(Json::objectValue);
    for (const MemberRow& row : table) {
        if (row.kind == MemberKind::kCheck || row.kind == MemberKind::kObjects ||
            row.kind == MemberKind::kShape)
            continue;
        properties[row.name] = MemberSchema(table, row);
        if (row.alias) {
            properties[row.alias] = MemberSchema(table, row);
            properties[row.alias]["description"] = std::string("older name of ") + row.name;
        }
    }
    return properties;
}

// additionalProperties looks only at the "properties" of the same schema object. A nested member
// added later must therefore go into that very object, as FixtureSchema does for shapes and
// SceneSchema for a body's fixtures.
Json::Value ClosedObject(const MemberTable& table)
{
    Json::Value schema = Typed("object");
    schema["properties"] = Properties(table);
    schema["additionalProperties"] = false;
    return schema;
}

Json::Value FixtureSchema()
{
    Json::Value schema = ClosedObject(FixtureTable());
    // The reference stays valid while other members are added below, because a Json::Value object
    // keeps its members in a map. It starts as null and becomes an array at the first append.
    Json::Value& oneOf = schema["oneOf"];
    // The reader takes the first shape member present; a schema asks for exactly one.
    for (ShapeKind kind : kShapeKinds) {
        const char* name = ShapeTable(kind).name;
        schema["properties"][name] = Described(Ref(std::string("shape-") + name), "fixture", name);
        // Each branch only demands that its shape's name is present. With no shape zero branches
        // match and with two shapes two match, and "oneOf" fails in both cases.
        Json::Value one(Json::objectValue);
        one["required"].append(name);
        oneOf.append(one);
    }
    return schema;
}

// Joint members depend on the value of "type", so each kind adds an if/then rule beside the common
// properties. ClosedObject would not do here: additionalProperties does not see properties that
// come from "allOf" and would refuse the members of the joint's own type. unevaluatedProperties
// does take them into account.
Json::Value JointSchema()
{
    Json::Value schema = Typed("object");
    schema["properties"] = Properties(JointCommonTable());
    Json::Value names(Json::arrayValue);
    for (JointKind kind : kJointKinds)
        names.append(JointTable(kind).name);
    // This extends the property made from the common table, so it has to follow the assignment of
    // "properties", which would overwrite it.
    schema["properties"]["type"]["enum"] = names;
    schema["required"].append("type");
    for (JointKind kind : kJointKinds) {
        const MemberTable& table = JointTable(kind);
        Json::Value rule(Json::objectValue);
        rule["if"]["properties"]["type"]["const"] = table.name;
        // "properties" alone also holds for an object that lacks the member. Without "required", a
        // joint with no type would satisfy the condition of each rule and have the members of all
        // kinds applied to it.
        rule["if"]["required"].append("type");
        rule["then"]["properties"] = Properties(table);
        schema["allOf"].append(rule);
    }
    // Members of the common table or of the joint's own type, and no others.
    schema["unevaluatedProperties"] = false;
    return schema;
}

} // namespace

Json::Value SceneSchema()
{
    // Used only for its properties, which are copied into the top level below.
    Json::Value schema = ClosedObject(WorldTable());
    Json::Value top(Json::objectValue);
    top["$schema"] = "https://json-schema.org/draft/2020-12/schema";
    top["title"] = "Scene file";
    top["description"] = "A 2-D physics world: its settings, bodies with their fixtures, and joints.";
    top["type"] = "object";
    top["properties"] = schema["properties"];
    // The body and joint arrays are nested rows, which Properties leaves out, so they are added
    // here before the object is closed to other names.
    top["properties"]["body"] = Described(ObjectArray("body", kMaxBodies), "world", "body");
    top["properties"]["joint"] = Described(ObjectArray("joint", kMaxJoints), "world", "joint");
    top["additionalProperties"] = false;

    Json::Value& defs = top["$defs"];
    Json::Value hex = Typed("string");
    // The lookahead refuses patterns whose eight exponent bits are all set. 7F800000 and FF800000
    // are refused, while 7F7FFFFF, the largest finite float, passes because its third digit is
    // below 8.
    hex["pattern"] = "^(?![7Ff][Ff][89A-Fa-f])[0-9A-Fa-f]{8}$";
    hex["description"] = "a float's IEEE 754 bit pattern as eight hex digits, not infinity or NaN";
    defs["hexFloat"] = hex;
    defs["body"] = ClosedObject(BodyTable());
    // This must follow the assignment of defs["body"], which replaces the whole definition.
    defs["body"]["properties"]["fixture"] =
        Described(ObjectArray("fixture", kMaxFixtures), "body", "fixture");
    defs["fixture"] = FixtureSchema();
    // These keys must match the references FixtureSchema makes. The prefix keeps a shape's name
    // from clashing with another definition such as "body".
    for (ShapeKind kind : kShapeKinds)
        defs[std::string("shape-") + ShapeTable(kind).name] = ClosedObject(ShapeTable(kind));
    defs["joint"] = JointSchema();
    return top;
}
