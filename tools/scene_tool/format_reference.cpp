/*
 * Writes the scene format's reference as Markdown: fixed prose at both ends and, between them, one
 * table for each kind of object. WriteFormatReference sets the order of the sections, and
 * WriteTable turns a member table into rows, asking KindName, DefaultText and BoundText for the
 * cells and FindMemberNote for the unit and meaning. Names, defaults and bounds therefore follow
 * the member tables by themselves, while the prose and the error meanings are kept by hand here.
 * Output goes straight to the given stream, with no state kept between calls.
 */
#include "tools/scene_tool/format_reference.h"

#include "serialization/member_notes.h"
#include "serialization/scene_bounds.h"
#include "serialization/scene_checks.h"
#include "serialization/scene_errors.h"
#include "serialization/scene_tables.h"
#include "serialization/scene_values.h"

#include <string>

namespace {

// This prose is not derived from the tables, so a change to the float forms, the kinds or the
// order in which shapes are looked for must be made here too. The kinds it explains are the words
// KindName puts in the tables. Its hex example works out as sign 0, exponent bits 127 and fraction
// 0, which is 2 to the power 127 - 127, or 1.
const char* const kIntroduction =
    "# The scene file format\n"
    "\n"
    "<!-- Made by `scenefile schema --markdown` from the member tables; edit those, not this file. -->\n"
    "\n"
    "A scene file is one JSON object (comments allowed) holding the world's settings, an array `body` of\n"
    "bodies, each with an array `fixture` of fixtures holding one shape, and an array `joint` of joints.\n"
    "Members are listed below in the order the program writes them. An absent member (or `null`) takes\n"
    "its default. A member no table knows is ignored with an `unknown-member` warning; the\n"
    "warnings are listed in [scene-warnings.md](scene-warnings.md) and the problem codes in\n"
    "problem codes at the end.\n"
    "\n"
    "Kinds:\n"
    "\n"
    "- *float*: a JSON number, or a string of eight hex digits holding the float's IEEE 754 bit\n"
    "  pattern (`\"3F800000\"` is 1); the program writes the hex form, `scenefile convert --decimal`\n"
    "  the other. The bound is the largest magnitude taken; *non-negative* floats take 0 to it.\n"
    "- *vector*: `0`, or an object `{\"x\": float, \"y\": float}`.\n"
    "- *integer*, *boolean*, *string*: the JSON kinds; an *index* is a place in the body array\n"
    "  (or the joint array, for a gear's joints), from 0.\n"
    "- *vertices*: an object `{\"x\": [float...], \"y\": [float...]}` of equal lengths.\n"
    "\n"
    "`scenefile schema` prints the same as a JSON Schema (draft 2020-12).\n";

// Kept by hand: these rules span several members or need geometry, so no row of a member table can
// carry them. The leading newline leaves a blank line after the last table, which Markdown needs
// to end it.
const char* const kRules =
    "\n## Rules a schema cannot express\n"
    "\n"
    "The reader also refuses documents that break rules over several members or over a shape's\n"
    "geometry (code `broken-rule`), which the schema leaves to `scenefile validate`:\n"
    "\n"
    "- a float written as hex digits beyond its member's bound, or a mass between 0 and "
    "the least mass (`mass-too-small`);\n"
    "- a body type other than 0, 1 or 2; mass data whose inertia cannot belong to its mass and centre;\n"
    "- a polygon that is not convex, has fewer than 3 or more than 8 vertices, or too little area;\n"
    "  an edge, chain or loop with vertices too close together; a circle's radius within bounds;\n"
    "- x and y of a vertex array of different lengths (`vertex-counts`); more than the limits of\n"
    "  bodies, fixtures in the document, joints or vertices (`too-many`);\n"
    "- a joint whose two bodies are one (`same-body`), whose anchors start too far apart, too far\n"
    "  from their bodies or on levers the engine cannot hold; limits whose lower end is above the\n"
    "  upper; springs too stiff for the bodies' masses; a gear whose joints are not revolute or\n"
    "  prismatic joints made before it, or a pulley whose ratio is too small;\n"
    "- what the engine itself refuses when the checked world is built (`refused`).\n";

// Pairs an error with its explanation only; the code shown beside it comes from SceneErrorCode, so
// the two cannot drift apart in spelling.
struct ErrorMeaning
{
    SceneError error;
    const char* meaning;
};

// The table of problem codes follows this order. Nothing ties the list to the enum, so a new
// SceneError stays out of the reference until it gets an entry here.
const ErrorMeaning kErrorMeanings[] = {
    {SceneError::kUnreadable, "the file cannot be opened or read, is not a regular file, or is too large"},
    {SceneError::kSyntax,
     "the text is not strict JSON (comments are allowed), or is nested or long beyond the limits"},
    {SceneError::kWrongKind, "a member of the wrong JSON kind"},
    {SceneError::kBadHexFloat, "a float written as text that is not eight hex digits"},
    {SceneError::kNotFinite, "a float that is infinite or not a number"},
    {SceneError::kOutOfBounds, "a number beyond its member's bound"},
    {SceneError::kNegative, "a number below 0 where none is taken"},
    {SceneError::kMassTooSmall, "a mass too small for a float, which would read as 0 (1 kg)"},
    {SceneError::kTooMany, "more bodies, fixtures, joints or vertices than the limits"},
    {SceneError::kVertexCounts, "a vertex array whose x and y differ in length"},
    {SceneError::kSameBody, "a joint whose two bodies are one"},
    {SceneError::kBrokenRule, "a rule over several members or over a shape's geometry (below)"},
    {SceneError::kInvalidValue, "any other value the reader refuses"},
    {SceneError::kRefused, "the engine refused the world the checks passed"},
    {SceneError::kInternal, "the check stopped on an internal failure"},
};

void WriteErrorCodes(std::ostream& out)
{
    out << "\n## Problem codes\n\n"
           "`scenefile validate --report json|junit|sarif` names each problem by its code (severity error);\n"
           "warnings have codes of their own, listed in [scene-warnings.md](scene-warnings.md).\n\n"
           "| Code | Meaning |\n|---|---|\n";
    for (const ErrorMeaning& entry : kErrorMeanings)
        out << "| `" << SceneErrorCode(entry.error) << "` | " << entry.meaning << " |\n";
}

// The word for the Kind column. Flags change it only for floats and integers; a non-negative bound
// on a vector shows in the Bound column alone.
std::string KindName(const MemberRow& row)
{
    switch (row.kind) {
    case MemberKind::kFloat:
        return (row.flags & kNonNegative) ? "non-negative float" : "float";
    case MemberKind::kVector:
        return "vector";
    case MemberKind::kInteger:
        // kUnsigned is looked at only together with kField16, so an integer without kField16 is a
        // plain "integer" whatever its sign.
        return (row.flags & kField16)
                   ? ((row.flags & kUnsigned) ? "integer (16 bits, unsigned)" : "integer (16 bits, signed)")
                   : "integer";
    case MemberKind::kIndex:
        return "index";
    case MemberKind::kBoolean:
        return "boolean";
    case MemberKind::kString:
        return "string";
    case MemberKind::kVectorArray:
        return "vertices";
    case MemberKind::kObjects:
        return "array of objects";
    case MemberKind::kShape:
        return "object";
    // WriteTable drops these rows before asking for a kind. With the case spelled out and no
    // default label, a compiler that checks enum switches can point at a kind added later.
    case MemberKind::kCheck:
        break;
    }
    return "";
}

// The Default column, written as the value would stand in a scene file where there is a short
// form, and left blank for a kind without a default to show, such as a shape.
std::string DefaultText(const MemberRow& row)
{
    switch (row.kind) {
    case MemberKind::kFloat:
        return ShortestNumber(row.defaultValue);
    case MemberKind::kVector:
        return "0";
    case MemberKind::kInteger:
    case MemberKind::kIndex:
        // The default is held as a floating-point number; the cast prints 3 as "3", where
        // std::to_string on the number itself would give "3.000000".
        return std::to_string(static_cast<long long>(row.defaultValue));
    case MemberKind::kBoolean:
        return row.defaultValue != 0.0f ? "true" : "false";
    case MemberKind::kString:
        return "\"\"";
    case MemberKind::kVectorArray:
    case MemberKind::kObjects:
        return "empty";
    default:
        return "";
    }
}

// The Bound column, where the first test that fits wins. A write-only member has no bound to show,
// whatever its kind. A float with bound 100 gives "±100", or "0 to 100" when non-negative; for
// vectors and vertex arrays the bound is that of each coordinate.
std::string BoundText(const MemberRow& row)
{
    if (row.flags & kWriteOnly)
        return "not read";
    if (row.kind == MemberKind::kFloat || row.kind == MemberKind::kVector ||
        row.kind == MemberKind::kVectorArray)
        return ((row.flags & kNonNegative) ? "0 to " : "±") + ShortestNumber(row.bound);
    // The ranges of a 16-bit field: 2^16 - 1 = 65535 unsigned, and -2^15 to 2^15 - 1 signed.
    // Tested before the index case, so an index with this flag would show its range instead of
    // "from 0".
    if (row.flags & kField16)
        return (row.flags & kUnsigned) ? "0 to 65535" : "-32768 to 32767";
    if (row.kind == MemberKind::kIndex)
        return "from 0";
    return "";
}

// One section: heading, optional lead paragraph, then a row per member in table order, which the
// introduction promises is the order of writing. Cells are not escaped, so notes and names must
// hold no '|' or line break, either of which would break the row.
void WriteTable(std::ostream& out, const MemberTable& table, const std::string& heading, const char* lead)
{
    out << "\n## " << heading << "\n\n";
    // Callers without a lead pass "" and not a null pointer, since the first character is read
    // here.
    if (*lead)
        out << lead << "\n\n";
    out << "| Member | Kind | Default | Bound | Unit | Meaning |\n|---|---|---|---|---|---|\n";
    for (const MemberRow& row : table) {
        // Check rows are no members a file can hold, so they get no line in the reference.
        if (row.kind == MemberKind::kCheck)
            continue;
        // A member without a note still gets its row, with the last two cells empty.
        const MemberNote* note = FindMemberNote(table.name, row.name);
        std::string name = std::string("`") + row.name + "`";
        if (row.alias)
            name += std::string(" (or `") + row.alias + "`)";
        out << "| " << name << " | " << KindName(row) << " | " << DefaultText(row) << " | " << BoundText(row)
            << " | " << (note ? note->unit : "") << " | " << (note ? note->meaning : "") << " |\n";
    }
}

} // namespace

// The order matters to the prose: the introduction sends readers to the problem codes at the end,
// and the leads of the fixture and joint sections speak of the shapes and joint types that follow
// them.
void WriteFormatReference(std::ostream& out)
{
    out << kIntroduction;
    WriteTable(out, WorldTable(), "World (the top-level object)", "");
    WriteTable(out, BodyTable(), "Body (an element of `body`)", "");
    WriteTable(out, FixtureTable(), "Fixture (an element of a body's `fixture`)",
               "A fixture holds one shape member; the first present in the order circle, edge, loop, chain, "
               "polygon is its shape.");
    for (ShapeKind kind : kShapeKinds) {
        const MemberTable& table = ShapeTable(kind);
        WriteTable(out, table, std::string("Shape `") + table.name + "`", "");
    }
    WriteTable(out, JointCommonTable(), "Joint (an element of `joint`)",
               "Every joint has these members; `type` names its kind, whose own members follow.");
    for (JointKind kind : kJointKinds) {
        const MemberTable& table = JointTable(kind);
        WriteTable(out, table, std::string("Joint type `") + table.name + "`", "");
    }
    out << kRules;
    WriteErrorCodes(out);
}
