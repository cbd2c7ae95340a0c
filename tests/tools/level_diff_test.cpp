// scenefile diff on pairs of small levels: which element of one file is which of the other's,
// and what the report, its counts and its exit status say.
#include "tool_run.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each row: the case, document A, document B, and scenefile diff's report (empty: the same).
const char* const kMatchingCases[][4] = {
    {"reversed order",
     R"({"body": [{"type": 2, "name": "a", "position": {"x": 1, "y": 0}}, {"type": 2, "angle": 1},
                  {"type": 0, "angle": 2}]})",
     R"({"body": [{"type": 0, "angle": 2}, {"type": 2, "angle": 1},
                  {"type": 2, "name": "a", "position": {"x": 1, "y": 0}}]})",
     ""},
    {"hex and decimal",
     R"({"gravity": {"x": 0, "y": "C1200000"}, "body": [{"type": 2, "angle": "3E99999A"}]})",
     R"({"gravity": {"x": 0.0, "y": -10}, "body": [{"type": 2, "angle": 0.3}]})", ""},
    {"renamed body",
     R"({"body": [{"type": 2, "name": "barrel", "angle": 1}, {"type": 2, "name": "crate", "angle": 2}]})",
     R"({"body": [{"type": 2, "name": "drum", "angle": 1}, {"type": 2, "name": "crate", "angle": 2}]})",
     "changed body \"drum\" (body[0] -> body[0]): name: \"barrel\" -> \"drum\"\n"},
    {"moved body",
     R"({"body": [{"type": 2, "name": "barrel"}, {"type": 2, "name": "a"}, {"type": 2, "name": "b"}]})",
     R"({"body": [{"type": 2, "name": "a"}, {"type": 2, "name": "b"}, {"type": 2, "name": "barrel",
                  "angle": 0.5}]})",
     "changed body \"barrel\" (body[0] -> body[2]): angle: 0 -> 0.5\n"},
    {"duplicate names",
     R"({"body": [{"type": 2, "name": "barrel", "position": {"x": 1, "y": 5}, "angle": 1},
                  {"type": 2, "name": "barrel", "position": {"x": 7, "y": 5}, "angle": 2}]})",
     R"({"body": [{"type": 2, "name": "barrel", "position": {"x": 7, "y": 5}, "angle": 3},
                  {"type": 2, "name": "barrel", "position": {"x": 1, "y": 5}, "angle": 1}]})",
     "changed body \"barrel\" (body[1] -> body[0]): angle: 2 -> 3\n"},
    {"unnamed bodies",
     R"({"body": [{"type": 2, "position": {"x": 1, "y": 5}, "angle": 1, "linearDamping": 0.5},
                  {"type": 2, "position": {"x": 7, "y": 5}, "angle": 2, "linearDamping": 0.5},
                  {"type": 0, "position": {"x": 3, "y": 0}}]})",
     R"({"body": [{"type": 0, "position": {"x": 3, "y": 0}},
                  {"type": 2, "position": {"x": 7, "y": 5}, "angle": 2, "linearDamping": 0.5},
                  {"type": 2, "position": {"x": 1, "y": 6}, "angle": 1, "linearDamping": 0.5}]})",
     "changed body (body[0] -> body[2]): position: (1, 5) -> (1, 6)\n"},
    {"joints whose bodies moved",
     R"({"body": [{"type": 0, "name": "ground"}, {"type": 2, "name": "door"}, {"type": 2, "name": "lid"}],
         "joint": [{"type": "revolute", "name": "hinge", "bodyA": 0, "bodyB": 1, "enableLimit": false,
                    "enableMotor": false},
                   {"type": "friction", "bodyA": 0, "bodyB": 2}]})",
     R"({"body": [{"type": 2, "name": "lid"}, {"type": 2, "name": "door"}, {"type": 0, "name": "ground"}],
         "joint": [{"type": "friction", "bodyA": 2, "bodyB": 0},
                   {"type": "revolute", "name": "hinge", "bodyA": 2, "bodyB": 0, "enableLimit": false,
                    "enableMotor": false}]})",
     "changed joint \"hinge\" (joint[0] -> joint[1]): bodyB: body \"door\" (body[1]) -> body \"lid\" (body[0])\n"},
};

// The parameter is a row's index in kMatchingCases, not the row itself, so the test body and the
// name generator below look up the same row. The class holds no state: two levels and one expected
// report are all that a case needs.
class DiffMatching : public testing::TestWithParam<int>
{
};

// Each row is checked in one direction, A before B, so "before" values in a report come from A and
// "after" values from B. The expected exit status has no column of its own but follows from the
// report.
TEST_P(DiffMatching, ReportsWhatALevelKeeperWouldSee)
{
    // The columns are 0 the case's label, 1 document A, 2 document B and 3 the report. They are
    // plain strings, so a row with two columns swapped would still compile.
    const char* const* row = kMatchingCases[GetParam()];
    SCOPED_TRACE(row[0]);
    ScratchDirectory scratch;
    WriteFile(scratch.File("a.json"), row[1]);
    WriteFile(scratch.File("b.json"), row[2]);
    const ToolResult result = RunSceneFile({"diff", scratch.File("a.json"), scratch.File("b.json")});
    // The whole output is compared, so a line too many fails as surely as a wrong one. In the
    // "moved body" row, "a" and "b" also change places, yet only "barrel" may be reported: a new
    // place alone is no change. Its angle is missing from A and is shown there as 0, giving
    // "angle: 0 -> 0.5".
    EXPECT_EQ(result.out, row[3]) << result.err;
    // As with the usual diff command, 0 means the same and 1 means different. Requiring exactly 1
    // keeps any other non-zero status from passing as a found difference.
    EXPECT_EQ(result.status, std::string(row[3]).empty() ? 0 : 1) << result.err;
}

// Dividing the table's size by one row's size gives the number of rows, and Range leaves out its
// upper bound: seven rows give the indices 0 to 6. A row added to the table is therefore run
// without a change here.
INSTANTIATE_TEST_SUITE_P(Cases, DiffMatching,
                         testing::Range(0,
                                        static_cast<int>(sizeof(kMatchingCases) / sizeof(kMatchingCases[0]))),
                         [](const testing::TestParamInfo<int>& info) {
                             std::string name = kMatchingCases[info.param][0];
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, and no name twice. The labels hold just letters and spaces,
                             // so replacing the spaces is enough: "hex and decimal" becomes
                             // "hex_and_decimal". A label with other signs would need more than
                             // this loop.
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

// The places matter to the reports below: "barrel" is body 0, "ground" body 1 and "old" body 2,
// and the joint names its bodies by these numbers.
const char* const kBefore = R"({
   "gravity" : { "x" : 0, "y" : -10 },
   "body" : [
      { "type" : 2, "name" : "barrel", "fixture" : [ { "name" : "rim", "circle" : { "radius" : 0.5 } } ] },
      { "type" : 0, "name" : "ground", "fixture" : [ { "edge" : { "vertex1" : 0, "vertex2" : { "x" : 9, "y" : 0 } } } ] },
      { "type" : 2, "name" : "old" }
   ],
   "joint" : [ { "type" : "weld", "name" : "glue", "bodyA" : 1, "bodyB" : 0 } ]
})";

// Against kBefore, "ground" and "barrel" have swapped places, the rim's radius and the gravity
// differ, "barrel" has a second, unnamed fixture, and the joint is gone. "old" and "new" both
// stand at place 2 but share neither name nor type, and the tests expect one removal and one
// addition, not a renamed body.
const char* const kAfter = R"({
   "gravity" : { "x" : 0, "y" : -9.8 },
   "body" : [
      { "type" : 0, "name" : "ground", "fixture" : [ { "edge" : { "vertex1" : 0, "vertex2" : { "x" : 9, "y" : 0 } } } ] },
      { "type" : 2, "name" : "barrel", "fixture" : [ { "name" : "rim", "circle" : { "radius" : 0.75 } },
                                                    { "density" : 2, "polygon" : { "vertices" : { "x" : [0, 1, 0], "y" : [0, 0, 1] } } } ] },
      { "type" : 1, "name" : "new" }
   ]
})";

// Pins the text report as a whole, its wording and the order of its lines. "ground" only moved
// from place 1 to 0, so it has no line.
TEST(DiffReport, NamesEachChangeWithItsPlacesAndValues)
{
    ScratchDirectory scratch;
    WriteFile(scratch.File("a.json"), kBefore);
    WriteFile(scratch.File("b.json"), kAfter);
    const ToolResult result = RunSceneFile({"diff", scratch.File("a.json"), scratch.File("b.json")});
    EXPECT_EQ(result.status, 1) << result.err;
    // An element found in both files is given with both places, a removed one with its place in A
    // and an added one with its place in B. The removed body comes before the changes inside
    // matched bodies and the added one after them, with the joints last. The new fixture has no
    // name, so only its body's name and its place identify it.
    EXPECT_EQ(result.out,
              "changed world: gravity: (0, -10) -> (0, -9.8)\n"
              "removed body \"old\" (body[2])\n"
              "changed fixture \"rim\" of body \"barrel\" (body[0].fixture[0] -> body[1].fixture[0]): "
              "circle.radius: 0.5 -> 0.75\n"
              "added fixture of body \"barrel\" (body[1].fixture[1])\n"
              "added body \"new\" (body[2])\n"
              "removed joint \"glue\" (joint[0])\n");
}

// Runs the same pair through the two other output forms. Both must still exit with 1, so a script
// can rely on the status whichever form it asks for.
TEST(DiffReport, CountsAndJson)
{
    ScratchDirectory scratch;
    WriteFile(scratch.File("a.json"), kBefore);
    WriteFile(scratch.File("b.json"), kAfter);
    const ToolResult stat = RunSceneFile({"diff", "--stat", scratch.File("a.json"), scratch.File("b.json")});
    EXPECT_EQ(stat.status, 1);
    // The one changed body is "barrel", whose own members are the same in both files: a change
    // among its fixtures counts for the body as well as for the fixtures. The text report has no
    // such line for the body itself.
    EXPECT_EQ(stat.out, "world: 1 member changed\n"
                        "bodies: 1 added, 1 removed, 1 changed\n"
                        "fixtures: 1 added, 0 removed, 1 changed\n"
                        "joints: 0 added, 1 removed, 0 changed\n");
    const ToolResult json = RunSceneFile({"diff", "--json", scratch.File("a.json"), scratch.File("b.json")});
    EXPECT_EQ(json.status, 1);
    // From here on only fragments are looked for, so members can be added to the JSON without
    // breaking the test. The spaces around the colon are part of each fragment, though, so the
    // writer's spacing does matter.
    EXPECT_NE(json.out.find("\"same\" : false"), std::string::npos) << json.out;
    // The label is the same wording as in the text report, with the quotes around names escaped
    // for JSON.
    EXPECT_NE(json.out.find("\"label\" : \"fixture \\\"rim\\\" of body \\\"barrel\\\" (body[0].fixture[0] -> "
                            "body[1].fixture[0])\""),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"path\" : \"circle.radius\""), std::string::npos) << json.out;
    // The values are JSON strings even where the member is a number, hence the quotes around 0.5.
    EXPECT_NE(json.out.find("\"before\" : \"0.5\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"after\" : \"0.75\""), std::string::npos) << json.out;
}

} // namespace
