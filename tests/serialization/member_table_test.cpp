// Walks every member table: for each member, a value written into a document reads back and is
// written again bit for bit (within rounding where the engine rounds it), and a value of the
// wrong kind or past its bound is refused with the member's path and place. Every case runs
// through both text parsers, which must say and build the same.
#include "scene_test_support.h"

#include "serialization/scene_checks.h"
#include "serialization/scene_tables.h"
#include "serialization/scene_text.h"
#include "serialization/scene_values.h"

#include <cmath>
#include <cstring>
#include <map>

namespace {

const char* const kMarker = "\"@@VALUE@@\"";

// A float given by its bits, so that both parsers see exactly these bits.
const char* const kSampleFloat = "\"3EC00000\"";                                // 0.375
const char* const kSampleVector = "{\"x\": \"3EC00000\", \"y\": \"BFA00000\"}"; // (0.375, -1.25)

Json::Value Parse(const std::string& text)
{
    Json::Value root;
    SceneTextError error;
    EXPECT_TRUE(ParseSceneText(text.data(), text.data() + text.size(), root, false, error)) << error.report;
    return root;
}

// A document holding one object of the table, and the way to it.
struct Place
{
    std::string document;   // with kMarker where the member goes
    std::string objectPath; // "body[0].fixture[0]"
};

// Documents whose objects pass every check, whatever one member is changed to.
const char* const kBodyDocument = R"({"body": [{"type": 2}]})";
const char* const kFixtureDocument = R"({"body": [{"type": 2, "fixture": [{"circle": {"radius": 0.5}}]}]})";
const char* const kJointBodies = R"("body": [{"type": 0}, {"type": 2}, {"type": 2}, {"type": 2}])";

std::string ShapeDocument(const std::string& shape)
{
    static const std::map<std::string, std::string> kShapes = {
        {"circle", R"({"radius": 0.5})"},
        {"edge", R"({"vertex1": 0, "vertex2": {"x": 1, "y": 0}})"},
        {"loop", R"({"vertices": {"x": [0, 1, 0], "y": [0, 0, 1]}})"},
        {"chain", R"({"vertices": {"x": [0, 1, 2], "y": [0, 0, 1]}})"},
        {"polygon", R"({"vertices": {"x": [0, 1, 1, 0], "y": [0, 0, 1, 1]}})"},
    };
    return R"({"body": [{"type": 2, "fixture": [{")" + shape + "\": " + kShapes.at(shape) + "}]}]}";
}

std::string JointDocument(const std::string& type)
{
    static const std::map<std::string, std::string> kMembers = {
        {"revolute", ""},
        {"prismatic", R"(, "localAxisA": {"x": 1, "y": 0})"},
        {"distance", R"(, "length": 1, "frequency": 4)"},
        // Both current lengths are 0.375: bodies 1 and 2 stand at the origin, under the ground anchors.
        {"pulley",
         R"(, "groundAnchorA": {"x": 0, "y": "3EC00000"}, "groundAnchorB": {"x": 0, "y": "3EC00000"},)"
         R"( "lengthA": "3EC00000", "lengthB": "3EC00000", "ratio": 1)"},
        {"mouse", R"(, "maxForce": 10, "frequency": 5)"},
        {"wheel", R"(, "localAxisA": {"x": 0, "y": 1}, "springFrequency": 4)"},
        {"weld", ""},
        {"friction", ""},
        {"rope", R"(, "maxLength": 1)"},
    };
    if (type == "gear") // three joints to gear (B bodies 1, 2 and 3), then the gear of the first two
        return std::string("{") + kJointBodies +
               R"(, "joint": [{"type": "revolute", "bodyA": 0, "bodyB": 1},)"
               R"( {"type": "prismatic", "bodyA": 0, "bodyB": 2}, {"type": "revolute", "bodyA": 0, "bodyB": 3},)"
               R"( {"type": "gear", "bodyA": 1, "bodyB": 2, "joint1": 0, "joint2": 1, "ratio": 1}]})";
    return std::string("{") + kJointBodies + R"(, "joint": [{"type": ")" + type +
           R"(", "bodyA": 0, "bodyB": )" + (type == "pulley" ? "2" : "1") + kMembers.at(type) + "}]}";
}

Place PlaceOf(const std::string& table, const MemberRow& row)
{
    Json::Value root;
    Json::Value* object = &root;
    std::string path;
    const bool shape = ShapeKindNamed(table) != ShapeKind::kNone;
    if (table == "world") {
        root = Json::Value(Json::objectValue);
    } else if (table == "body") {
        root = Parse(kBodyDocument);
        object = &root["body"][0];
        path = "body[0]";
    } else if (table == "fixture" || shape) {
        root = Parse(shape ? ShapeDocument(table) : kFixtureDocument);
        object = &root["body"][0]["fixture"][0];
        path = "body[0].fixture[0]";
        if (shape) {
            object = &(*object)[table];
            path += "." + table;
        }
    } else {
        const std::string type = table == "joint" ? "revolute" : table;
        root = Parse(JointDocument(type));
        const Json::ArrayIndex index = type == "gear" ? 3 : 0;
        object = &root["joint"][index];
        path = "joint[" + std::to_string(index) + "]";
    }
    (*object)[row.name] = "@@VALUE@@";
    if (row.when) // read only when its switch is on
        (*object)[row.when] = true;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return {Json::writeString(builder, root), path};
}

std::string Inject(const Place& place, const std::string& value)
{
    std::string text = place.document;
    text.replace(text.find(kMarker), std::strlen(kMarker), value);
    return text;
}

// What a sample of the member is, as document text; empty when the member takes none here.
std::string Sample(const std::string& table, const MemberRow& row)
{
    const std::string name = row.name;
    if (name == "lowerLimit")
        return "\"BEC00000\""; // below upperLimit's 0
    if (name == "localAxisA")
        return "{\"x\": 0, \"y\": -1}"; // a unit axis: the engine keeps axes normalised
    if (name == "bodyA" || name == "bodyB")
        return "2";
    if (name == "joint1" || name == "joint2")
        return "2";
    if (table == "body" && name == "type")
        return "1";
    if (name == "filter-categoryBits")
        return "6";
    if (name == "filter-maskBits")
        return "240";
    if (name == "filter-groupIndex")
        return "-3";
    switch (row.kind) {
    case MemberKind::kFloat:
        return kSampleFloat;
    case MemberKind::kVector:
        return kSampleVector;
    case MemberKind::kBoolean:
        return row.defaultValue != 0.0f ? "false" : "true";
    case MemberKind::kString:
        return "\"sample name\"";
    case MemberKind::kVectorArray:
        if (table == "polygon") // in the order the engine's hull keeps
            return "{\"x\": [\"3FA00000\", \"3FA00000\", \"BEC00000\", \"BEC00000\"], "
                   "\"y\": [\"BEC00000\", \"3FA00000\", \"3FA00000\", \"BEC00000\"]}";
        return "{\"x\": [\"3EC00000\", \"3FA00000\", \"40200000\"], \"y\": [0, \"BFA00000\", \"3EC00000\"]}";
    default:
        return std::string();
    }
}

// Members a read does not keep, or keeps in a form of another member: their values are checked
// but do not come back.
bool WrittenBack(const std::string& table, const MemberRow& row)
{
    const std::string name = row.name;
    if (row.flags & (kWriteOnly | kReadOnly))
        return false; // a loop comes back as a closed chain
    if (table == "weld" && name == "refAngle")
        return false; // welds are made with reference angle 0
    if (table == "edge" &&
        (name == "hasVertex0" || name == "hasVertex3" || name == "vertex0" || name == "vertex3"))
        return false; // read edges are two-sided
    if (table == "joint" && name == "type")
        return false; // chooses the table
    return true;
}

const Json::Value* Find(const Json::Value& root, const std::string& table, const std::string& objectPath)
{
    if (table == "world")
        return &root;
    const Json::Value& body = root["body"][0];
    if (table == "body")
        return &body;
    if (table == "fixture")
        return &body["fixture"][0];
    if (objectPath.rfind("body", 0) == 0) {
        const char* written = table == "loop" ? "chain" : table.c_str();
        return &body["fixture"][0][written];
    }
    // Joints: the one of the tested type (the gear's document has other joints).
    const std::string type = table == "joint" ? "revolute" : table;
    for (const Json::Value& joint : root["joint"])
        if (joint["type"].asString() == type && (type != "revolute" || joint["bodyB"].asInt() != 0))
            return &joint;
    return nullptr;
}

// Index members name bodies and joints by position, and the writer lists them from the engine's
// lists, newest first: the written index of what the document put at i.
int WrittenIndex(const MemberRow& row, int documentIndex)
{
    const int count = std::strncmp(row.name, "body", 4) == 0 ? 4 : 3; // bodies; joints before the gear
    return count - 1 - documentIndex;
}

::testing::AssertionResult SameValue(const MemberRow& row, const Json::Value& given,
                                     const Json::Value& written)
{
    const bool rounded = (row.flags & kRounded) != 0;
    auto same = [rounded](float a, float b) {
        return rounded ? std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(a))
                       : std::memcmp(&a, &b, 4) == 0;
    };
    switch (row.kind) {
    case MemberKind::kFloat: {
        float a = 0.0f, b = 0.0f;
        DecodeFloatMember(&given, 0.0f, a);
        DecodeFloatMember(&written, 0.0f, b);
        if (same(a, b))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << FloatToHexDigits(a) << " written as " << FloatToHexDigits(b);
    }
    case MemberKind::kVector: {
        b2Vec2 a, b;
        const char* component;
        DecodeVectorMember(&given, b2Vec2(0.0f, 0.0f), a, component);
        DecodeVectorMember(&written, b2Vec2(0.0f, 0.0f), b, component);
        if (same(a.x, b.x) && same(a.y, b.y))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "(" << a.x << ", " << a.y << ") written as (" << b.x << ", " << b.y << ")";
    }
    case MemberKind::kVectorArray: {
        for (const char* axis : {"x", "y"}) {
            if (given[axis].size() != written[axis].size())
                return ::testing::AssertionFailure()
                       << axis << " has " << written[axis].size() << " elements";
            for (Json::ArrayIndex i = 0; i < given[axis].size(); ++i) {
                float a = 0.0f, b = 0.0f;
                DecodeArrayComponent(given[axis][i], a);
                DecodeArrayComponent(written[axis][i], b);
                if (!same(a, b))
                    return ::testing::AssertionFailure()
                           << axis << "[" << i << "]: " << a << " written as " << b;
            }
        }
        return ::testing::AssertionSuccess();
    }
    case MemberKind::kIndex:
        if (written.asInt() == WrittenIndex(row, given.asInt()))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << given << " written as " << written;
    default:
        if (given == written ||
            (given.isNumeric() && written.isNumeric() && given.asInt64() == written.asInt64()))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << given << " written as " << written;
    }
}

struct Case
{
    std::string table;
    const MemberRow* row;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.table << "." << c.row->name;
}

bool IsValue(const std::string&, const MemberRow& row)
{
    return row.kind != MemberKind::kCheck && row.kind != MemberKind::kObjects &&
           row.kind != MemberKind::kShape;
}

// Members a read takes in (some are written only, for readers of the file).
bool IsRead(const std::string& table, const MemberRow& row)
{
    return IsValue(table, row) && !(row.flags & kWriteOnly);
}

// Members a read keeps, so that writing gives them back.
bool IsKept(const std::string& table, const MemberRow& row)
{
    return IsValue(table, row) && WrittenBack(table, row);
}

bool IsBounded(const std::string&, const MemberRow& row)
{
    return !(row.flags & kWriteOnly) && (row.kind == MemberKind::kFloat || row.kind == MemberKind::kVector ||
                                         row.kind == MemberKind::kVectorArray);
}

std::vector<Case> AllMembers(bool (*which)(const std::string&, const MemberRow&) = IsValue)
{
    std::vector<Case> cases;
    auto add = [&cases, which](const MemberTable& table) {
        for (const MemberRow& row : table)
            if (which(table.name, row))
                cases.push_back({table.name, &row});
    };
    add(WorldTable());
    add(BodyTable());
    add(FixtureTable());
    for (ShapeKind kind : kShapeKinds)
        add(ShapeTable(kind));
    add(JointCommonTable());
    for (JointKind kind : kJointKinds)
        add(JointTable(kind));
    return cases;
}

struct Outcome
{
    LoadResult load;
    std::string written;
};

// The same text through both parsers: the same messages, warnings and written world.
Outcome LoadBoth(const std::string& text)
{
    Outcome outcomes[2];
    std::vector<std::string> warnings[2];
    int i = 0;
    for (WorldSerializer::TextParser parser :
         {WorldSerializer::TextParser::kRapidjson, WorldSerializer::TextParser::kJsoncpp}) {
        WorldSerializer serializer;
        serializer.m_textParser = parser;
        outcomes[i].load = LoadText(serializer, text);
        warnings[i] = serializer.Warnings();
        if (outcomes[i].load.world)
            outcomes[i].written = serializer.SaveToText(outcomes[i].load.world.get());
        ++i;
    }
    EXPECT_EQ(outcomes[0].load.output, outcomes[1].load.output) << text;
    EXPECT_EQ(warnings[0], warnings[1]) << text;
    EXPECT_EQ(outcomes[0].written, outcomes[1].written) << text;
    return std::move(outcomes[0]);
}

std::string MemberPath(const Place& place, const char* name)
{
    return place.objectPath.empty() ? name : place.objectPath + "." + name;
}

// "string:LINE:COLUMN: PATH: " of a value starting at offset.
std::string Prefix(const std::string& text, size_t offset, const std::string& path)
{
    int line = 0, column = 0;
    TextLineAndColumn(text.data(), text.data() + text.size(), static_cast<std::ptrdiff_t>(offset), line,
                      column);
    return "string:" + std::to_string(line) + ":" + std::to_string(column) + ": " + path + ": ";
}

class KeptMember : public testing::TestWithParam<Case>
{
};

TEST_P(KeptMember, AWrittenValueReadsBackBitForBit)
{
    const Case& c = GetParam();
    const std::string sample = Sample(c.table, *c.row);
    ASSERT_FALSE(sample.empty());
    const Place place = PlaceOf(c.table, *c.row);
    const std::string text = Inject(place, sample);
    Outcome outcome = LoadBoth(text);
    ASSERT_TRUE(outcome.load.world) << text << "\n" << outcome.load.output;
    const Json::Value written = Parse(outcome.written);
    const Json::Value* object = Find(written, c.table, place.objectPath);
    ASSERT_TRUE(object && object->isMember(c.row->name)) << outcome.written;
    EXPECT_TRUE(SameValue(*c.row, Parse("{\"v\": " + sample + "}")["v"], (*object)[c.row->name])) << text;
}

class ReadMember : public testing::TestWithParam<Case>
{
};

TEST_P(ReadMember, AValueOfTheWrongKindIsRefusedAtItsPath)
{
    const Case& c = GetParam();
    const Place place = PlaceOf(c.table, *c.row);
    const std::map<MemberKind, std::pair<std::string, std::string>> kWrong = {
        {MemberKind::kFloat, {"[1]", "expected a number or eight hex digits, found an array"}},
        {MemberKind::kVector, {"true", "expected a vector (0 or an object with x and y), found a boolean"}},
        {MemberKind::kInteger, {"\"1\"", "expected an integer, found a string"}},
        {MemberKind::kIndex, {"\"1\"", "expected an integer, found a string"}},
        {MemberKind::kBoolean, {"\"true\"", "expected a boolean, found a string"}},
        {MemberKind::kString, {"5", "expected a string, found an integer"}},
        {MemberKind::kVectorArray, {"5", "expected an object with arrays x and y, found an integer"}},
    };
    const auto& wrong = kWrong.at(c.row->kind);
    const std::string text = Inject(place, wrong.first);
    Outcome outcome = LoadBoth(text);
    EXPECT_FALSE(outcome.load.world);
    EXPECT_EQ(outcome.load.output,
              Prefix(text, place.document.find(kMarker), MemberPath(place, c.row->name)) + wrong.second +
                  "\n");
}

class BoundedMember : public testing::TestWithParam<Case>
{
};

TEST_P(BoundedMember, AValuePastItsBoundIsRefusedAtItsPath)
{
    const Case& c = GetParam();
    const MemberKind kind = c.row->kind;
    const Place place = PlaceOf(c.table, *c.row);
    const std::string beyond = ShortestNumber(2.0 * c.row->bound);
    std::string value = beyond;
    std::string path = MemberPath(place, c.row->name);
    size_t at = 0; // of the value at fault, within value
    if (kind == MemberKind::kVector) {
        value = "{\"x\": " + beyond + ", \"y\": 0}";
        at = 6;
        path += ".x";
    } else if (kind == MemberKind::kVectorArray) {
        value = "{\"x\": [0, " + beyond + ", 0, 1], \"y\": [0, 0, 1, 1]}";
        at = 10;
        path += ".x[1]";
    }
    const std::string text = Inject(place, value);
    Outcome outcome = LoadBoth(text);
    EXPECT_FALSE(outcome.load.world);
    const std::string expected = Prefix(text, place.document.find(kMarker) + at, path);
    EXPECT_EQ(outcome.load.output.substr(0, expected.size()), expected) << outcome.load.output;
    EXPECT_NE(outcome.load.output.find("bound of " + ShortestNumber(c.row->bound)), std::string::npos)
        << outcome.load.output;
    // A negative value of a member that must not be negative.
    if (c.row->flags & kNonNegative) {
        const std::string negative = Inject(place, "-1");
        Outcome refused = LoadBoth(negative);
        EXPECT_FALSE(refused.load.world);
        EXPECT_EQ(refused.load.output,
                  Prefix(negative, place.document.find(kMarker), MemberPath(place, c.row->name)) +
                      "must not be negative (-1)\n");
    }
}

std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    std::string name = info.param.table + "_" + info.param.row->name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryMember, KeptMember, testing::ValuesIn(AllMembers(IsKept)), CaseName);
INSTANTIATE_TEST_SUITE_P(EveryMember, ReadMember, testing::ValuesIn(AllMembers(IsRead)), CaseName);
INSTANTIATE_TEST_SUITE_P(EveryMember, BoundedMember, testing::ValuesIn(AllMembers(IsBounded)), CaseName);

TEST(MemberTables, EveryObjectKindHasOne)
{
    for (ShapeKind kind : kShapeKinds)
        EXPECT_GT(ShapeTable(kind).count, 0u) << ShapeTable(kind).name;
    for (JointKind kind : kJointKinds)
        EXPECT_GT(JointTable(kind).count, 0u) << JointTable(kind).name;
    EXPECT_EQ(AllMembers().size() > 80, true);
}

} // namespace
