// scenefile merge's rules, one row each: what is taken, what is kept, what is a conflict.
#include "tool_run.h"

#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <string>

namespace {

// Merges three versions of a small level with scenefile merge and checks the result, the messages
// and the exit status against a table. For each row the test writes base, ours, theirs and the
// expected level to files and runs the merge, which leaves its result in our file. A second run of
// the tool, its diff, then compares that file with the expected level. The rules covered concern
// members, whole bodies, joints and the bodies they name, fixtures and the world's own settings.
struct MergeCase
{
    // States the rule in words and also becomes the test's name, so two labels must still differ
    // once their punctuation has turned into underscores.
    const char* name;
    const char* base;
    const char* ours;
    const char* theirs;
    const char* merged; // the level the merge must give (compared as levels, by scenefile diff)
    const char* said;   // on standard error; empty for a clean merge (status 0), else status 1
};

// The macros rely on the compiler joining neighbouring string literals, so each argument must
// itself be a literal. This one makes a level of exactly two bodies; rows with one or three bodies
// or with joints write out the braces themselves. With GROUND first, the second body is the
// body[1] of the messages.
#define BODIES(a, b) "{\"body\": [" a ", " b "]}"
#define GROUND "{\"type\": 0, \"name\": \"ground\"}"
// The place is passed as a string: HINGE("2") ends in "bodyB": 2. bodyA is fixed at 0, the place
// of the ground in the rows that use it.
#define HINGE(body) "{\"type\": \"revolute\", \"name\": \"hinge\", \"bodyA\": 0, \"bodyB\": " body "}"

// Joints name bodies by place, so a merge has to renumber them. In the "joints follow" row the
// base hinge names place 2, "door". Ours removed "old", so there "door" is place 1 and the hinge
// still names the same body. Theirs points it at place 3, "lid". The merged level has no "old",
// "lid" is at place 2, and the hinge must say 2, a number found in neither ours nor theirs.
const MergeCase kMergeCases[] = {
    {"a member one side changed is taken", BODIES(GROUND, "{\"type\": 2, \"name\": \"a\"}"),
     BODIES(GROUND, "{\"type\": 2, \"name\": \"a\"}"),
     BODIES(GROUND, "{\"type\": 2, \"name\": \"a\", \"angle\": 1}"),
     BODIES(GROUND, "{\"type\": 2, \"name\": \"a\", \"angle\": 1}"), ""},
    {"a member both changed alike is kept, whatever its encoding",
     BODIES(GROUND, "{\"type\": 2, \"name\": \"a\"}"),
     BODIES(GROUND, "{\"type\": 2, \"name\": \"a\", \"angle\": 0.5}"),
     BODIES(GROUND, "{\"type\": 2, \"name\": \"a\", \"angle\": \"3F000000\"}"),
     BODIES(GROUND, "{\"type\": 2, \"name\": \"a\", \"angle\": 0.5}"), ""},
    {"a member both changed differently is a conflict", BODIES(GROUND, "{\"type\": 2, \"name\": \"a\"}"),
     BODIES(GROUND, "{\"type\": 2, \"name\": \"a\", \"angle\": 2}"),
     BODIES(GROUND, "{\"type\": 2, \"name\": \"a\", \"angle\": 1}"),
     BODIES(GROUND, "{\"type\": 2, \"name\": \"a\", \"angle\": 2}"),
     "m: conflict: body \"a\" (body[1]): angle: base 0, ours 2, theirs 1 (kept as ours has it)\n"},
    {"a body removed on one side and unchanged on the other goes",
     BODIES(GROUND, "{\"type\": 2, \"name\": \"a\"}"), BODIES(GROUND, "{\"type\": 2, \"name\": \"a\"}"),
     "{\"body\": [" GROUND "]}", "{\"body\": [" GROUND "]}", ""},
    {"a body OURS changed and THEIRS removed stays", BODIES(GROUND, "{\"type\": 2, \"name\": \"a\"}"),
     BODIES(GROUND, "{\"type\": 2, \"name\": \"a\", \"angle\": 1}"), "{\"body\": [" GROUND "]}",
     BODIES(GROUND, "{\"type\": 2, \"name\": \"a\", \"angle\": 1}"),
     "m: conflict: body \"a\" (body[1]): base present, ours changed, theirs removed (kept as ours has it)\n"},
    {"a body OURS removed and THEIRS changed stays removed", BODIES(GROUND, "{\"type\": 2, \"name\": \"a\"}"),
     "{\"body\": [" GROUND "]}", BODIES(GROUND, "{\"type\": 2, \"name\": \"a\", \"angle\": 1}"),
     "{\"body\": [" GROUND "]}",
     "m: conflict: body \"a\" (body[1]): base present, ours removed, theirs changed (kept as ours has it)\n"},
    {"joints follow their bodies to new places",
     "{\"body\": [" GROUND
     ", {\"type\": 2, \"name\": \"old\"}, {\"type\": 2, \"name\": \"door\"}, {\"type\": 2, "
     "\"name\": \"lid\"}], \"joint\": [" HINGE("2") "]}",
     "{\"body\": [" GROUND
     ", {\"type\": 2, \"name\": \"door\"}, {\"type\": 2, \"name\": \"lid\"}], \"joint\": [" HINGE("1") "]}",
     "{\"body\": [" GROUND
     ", {\"type\": 2, \"name\": \"old\"}, {\"type\": 2, \"name\": \"door\"}, {\"type\": 2, "
     "\"name\": \"lid\"}], \"joint\": [" HINGE("3") "]}",
     "{\"body\": [" GROUND
     ", {\"type\": 2, \"name\": \"door\"}, {\"type\": 2, \"name\": \"lid\"}], \"joint\": [" HINGE("2") "]}",
     ""},
    {"a joint THEIRS added to a body OURS removed is not added",
     BODIES(GROUND, "{\"type\": 2, \"name\": \"a\"}"), "{\"body\": [" GROUND "]}",
     "{\"body\": [" GROUND ", {\"type\": 2, \"name\": \"a\"}], \"joint\": [" HINGE("1") "]}",
     "{\"body\": [" GROUND "]}",
     "m: conflict: joint \"hinge\" (theirs joint[0]): base absent, ours absent (it names what OURS removed), theirs "
     "added (kept as ours has it)\n"},
    {"a body THEIRS removed that a joint OURS added names stays",
     BODIES(GROUND, "{\"type\": 2, \"name\": \"a\"}"),
     "{\"body\": [" GROUND ", {\"type\": 2, \"name\": \"a\"}], \"joint\": [" HINGE("1") "]}",
     "{\"body\": [" GROUND "]}",
     "{\"body\": [" GROUND ", {\"type\": 2, \"name\": \"a\"}], \"joint\": [" HINGE("1") "]}",
     "m: conflict: body \"a\" (body[1]): base present, ours present (joint \"hinge\" (joint[0]) names it), theirs "
     "removed (kept as ours has it)\n"},
    {"one fixture's different members merge",
     BODIES(GROUND, "{\"type\": 2, \"fixture\": [{\"circle\": {\"radius\": 1}}]}"),
     BODIES(GROUND, "{\"type\": 2, \"fixture\": [{\"friction\": 0.5, \"circle\": {\"radius\": 1}}]}"),
     BODIES(GROUND, "{\"type\": 2, \"fixture\": [{\"density\": 2, \"circle\": {\"radius\": 1}}]}"),
     BODIES(GROUND,
            "{\"type\": 2, \"fixture\": [{\"friction\": 0.5, \"density\": 2, \"circle\": {\"radius\": 1}}]}"),
     ""},
    {"a shape one side replaced is taken whole",
     BODIES(
         GROUND,
         "{\"type\": 2, \"position\": {\"x\": 3, \"y\": 4}, \"fixture\": [{\"circle\": {\"radius\": 1}}]}"),
     BODIES(
         GROUND,
         "{\"type\": 2, \"position\": {\"x\": 3, \"y\": 4}, \"fixture\": [{\"friction\": 0.5, \"circle\": {\"radius\": 1}}]}"),
     BODIES(
         GROUND,
         "{\"type\": 2, \"position\": {\"x\": 3, \"y\": 4}, \"fixture\": [{\"polygon\": {\"vertices\": {\"x\": [0, 1, 0], \"y\": [0, 0, 1]}}}]}"),
     BODIES(
         GROUND,
         "{\"type\": 2, \"position\": {\"x\": 3, \"y\": 4}, \"fixture\": [{\"friction\": 0.5, \"polygon\": {\"vertices\": {\"x\": [0, 1, 0], "
         "\"y\": [0, 0, 1]}}}]}"),
     ""},
    {"world switches merge like members", "{\"allowSleep\": false, \"gravity\": 0}",
     "{\"allowSleep\": true, \"gravity\": 0}", "{\"allowSleep\": false, \"gravity\": {\"x\": 0, \"y\": -10}}",
     "{\"allowSleep\": true, \"gravity\": {\"x\": 0, \"y\": -10}}", ""},
};

// As in the diff tests, the parameter is an index into the table, shared by the test and its name
// generator.
class MergeRules : public testing::TestWithParam<int>
{
};

TEST_P(MergeRules, Hold)
{
    const MergeCase& row = kMergeCases[GetParam()];
    ScratchDirectory scratch;
    WriteFile(scratch.File("base.json"), row.base);
    WriteFile(scratch.File("ours.json"), row.ours);
    WriteFile(scratch.File("theirs.json"), row.theirs);
    WriteFile(scratch.File("expected.json"), row.merged);
    // The order of the files matters: base, ours, theirs. The value given to --name starts each
    // message, which is why the expected texts begin with "m: " and hold no scratch path.
    const ToolResult merged = RunSceneFile({"merge", "--name", "m", scratch.File("base.json"),
                                            scratch.File("ours.json"), scratch.File("theirs.json")});
    // The comparison is exact, so a clean merge must print nothing to standard error.
    EXPECT_EQ(merged.err, row.said);
    // The first character of an empty string is the terminating zero, so a row without a message
    // expects 0 and a row with one expects 1.
    EXPECT_EQ(merged.status, *row.said ? 1 : 0) << merged.err;
    // ours.json holds the merged level by now. Comparing with the tool's diff instead of as text
    // leaves the layout, the order of members and the form of numbers out of the check, so a row
    // fails only if the level itself differs.
    const ToolResult compared =
        RunSceneFile({"diff", scratch.File("expected.json"), scratch.File("ours.json")});
    // On failure the differences are printed with the merged file, because the scratch files may
    // be gone by the time the output is read.
    EXPECT_EQ(compared.status, 0) << compared.out << compared.err << ReadFile(scratch.File("ours.json"));
}

// std::size counts the rows and Range stops before its upper bound, so the twelve rows are run as
// 0 to 11 and a new row is picked up by itself.
INSTANTIATE_TEST_SUITE_P(Cases, MergeRules, testing::Range(0, static_cast<int>(std::size(kMergeCases))),
                         [](const testing::TestParamInfo<int>& info) {
                             std::string name;
                             // The labels are sentences with commas and apostrophes, so each
                             // character that is no letter or digit becomes an underscore: "one
                             // fixture's" turns into "one_fixture_s". The cast is needed because
                             // isalnum is undefined for negative values, which a plain char can
                             // have.
                             for (const char* c = kMergeCases[info.param].name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

} // namespace
