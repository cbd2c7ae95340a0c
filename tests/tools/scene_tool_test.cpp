// The scenefile program on the golden and bad documents, the race track and small documents
// written here: its output, its exit status, and what its claims mean for the worlds read.
#include "serialization/world_serializer.h"
#include "tool_run.h"
#include "tools/scene_tool/world_stepping.h"
#include "world_bits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <cctype>
#include <sstream>

namespace {

const std::string kRoot = PROJECT_SOURCE_DIR;

// Looks only at the names directly in the directory and returns full paths. A directory that
// cannot be opened gives an empty list, not an error, so tests that need documents assert that the
// list is not empty; otherwise their loops would pass without checking anything.
std::vector<std::string> JsonFiles(const std::string& directory)
{
    std::vector<std::string> files;
    if (DIR* dir = ::opendir(directory.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            // The size test comes first so that the subtraction cannot wrap round, and it also
            // leaves out a file named just ".json". For "a.json" the size is 6 and the comparison
            // starts at 1.
            if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0)
                files.push_back(directory + "/" + name);
        }
        ::closedir(dir);
    }
    // readdir promises no order; sorting makes the tests go through the documents the same way on
    // each machine.
    std::sort(files.begin(), files.end());
    return files;
}

// The documents that load: the golden inputs and the race track, when present.
std::vector<std::string> GoodDocuments()
{
    std::vector<std::string> files = JsonFiles(kRoot + "/tests/data/golden");
    // Opening the file is only a test that it is there. Without the race track the list holds just
    // the golden inputs.
    if (FILE* track = std::fopen((kRoot + "/assets/racetrack.json").c_str(), "r")) {
        std::fclose(track);
        files.push_back(kRoot + "/assets/racetrack.json");
    }
    return files;
}

// The caller passes its own serializer when it needs the tables filled during loading, such as
// m_bodyNames or m_loadedBodies, after the world is read. The caller owns the world returned; the
// pointer is null when the reader returns none, so tests assert on it before use.
std::unique_ptr<b2World> Load(const std::string& path, WorldSerializer& serializer)
{
    // Google Test allows one capture of standard output at a time, so this function must not be
    // called while another capture is open.
    testing::internal::CaptureStdout(); // the reader's notes
    b2World* world = serializer.LoadFromFile(path.c_str());
    testing::internal::GetCapturedStdout();
    return std::unique_ptr<b2World>(world);
}

// For tests that need only the world. The serializer is destroyed on return while the world lives
// on, so names and document indices can no longer be looked up.
std::unique_ptr<b2World> Load(const std::string& path)
{
    WorldSerializer serializer;
    return Load(path, serializer);
}

// FNV-1a 64 over each body's position, angle and velocities, bytes of each float lowest first.
uint64_t ExpectedHash(b2World* world)
{
    uint64_t hash = 14695981039346656037ull;
    // The result depends on the order of the bodies. This is the world's own list, which Box2D
    // builds by putting each new body at the front, not the order of the document.
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        // Six floats fill the array without padding, so each byte hashed below belongs to a value.
        // Hashing bits rather than comparing numbers makes 0 and -0 count as different.
        const float values[6] = {
            body->GetPosition().x,       body->GetPosition().y,       body->GetAngle(),
            body->GetLinearVelocity().x, body->GetLinearVelocity().y, body->GetAngularVelocity()};
        unsigned char bytes[sizeof(values)];
        // memcpy keeps the machine's own byte order, which is lowest byte first on a little-endian
        // machine.
        std::memcpy(bytes, values, sizeof(values));
        // The byte is mixed in before the multiplication, which is what sets FNV-1a apart from
        // FNV-1. The product is meant to overflow: unsigned arithmetic keeps it modulo 2^64.
        for (unsigned char byte : bytes)
            hash = (hash ^ byte) * 1099511628211ull;
    }
    return hash;
}

// Whether text holds an eight-digit hex float string ("3F800000").
bool HasHexFloat(const std::string& text)
{
    // With an opening quote at position at, the digits stand at at+1 to at+8 and the closing quote
    // at at+9, so the loop ends once that last position would fall outside the text. Each quote is
    // tried as an opening one.
    for (size_t at = text.find('"'); at != std::string::npos && at + 9 < text.size();
         at = text.find('"', at + 1)) {
        // The closing quote is checked first, so a string of any other length is mostly dismissed
        // before its characters are looked at.
        bool digits = text[at + 9] == '"';
        // Only capital A to F count as hex digits: "3F800000" is found, "3f800000" is not.
        for (size_t k = 1; k <= 8 && digits; ++k)
            digits = std::isdigit(static_cast<unsigned char>(text[at + k])) ||
                     (text[at + k] >= 'A' && text[at + k] <= 'F');
        if (digits)
            return true;
    }
    return false;
}

// Whether a number with a fraction stands outside strings on a line other than a gear's ratio.
bool HasFractionOutsideRatio(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // The whole line is passed over, so this relies on a gear's ratio not sharing its line
        // with another value.
        if (line.find("\"ratio\"") != std::string::npos)
            continue;
        // Starts afresh on each line, since a JSON string cannot run over a line end.
        bool quoted = false;
        // The first and last characters are left out because the test below reads a neighbour on
        // both sides. Writing i + 1 < size, not i < size - 1, keeps an empty line from wrapping
        // round to a huge bound.
        for (size_t i = 1; i + 1 < line.size(); ++i) {
            if (line[i] == '"')
                quoted = !quoted;
            // A digit is wanted on both sides of the point: -0.5 is found through "0.5", while 10
            // and 1e-45 are not taken for fractions.
            if (!quoted && line[i] == '.' && std::isdigit(static_cast<unsigned char>(line[i - 1])) &&
                std::isdigit(static_cast<unsigned char>(line[i + 1])))
                return true;
        }
    }
    return false;
}

// The message the reader prints for a bad document, as validate's line gives it after the file:
// the reader's own line for a problem (":LINE:COLUMN: PATH: MESSAGE\n", or ": MESSAGE\n" without
// a place), ":LINE:COLUMN: MESSAGE\n" for a syntax error.
std::string WantedLineEnd(const std::string& expected)
{
    const std::string problem = "{file}:";
    const std::string failed = "Failed to parse {file}\n";
    // rfind with position 0 can match only at the start, so comparing it with 0 asks whether the
    // text begins with the prefix; the tests below use the same form. Starting at size() - 1 keeps
    // the colon: "{file}:5:3: M\n" has its line end at 13, so 8 characters from 6 are taken,
    // giving ":5:3: M\n".
    if (expected.rfind(problem, 0) == 0)
        return expected.substr(problem.size() - 1, expected.find('\n') + 1 - (problem.size() - 1));
    // An empty result means that the text has neither known form; the caller asserts that it does
    // not get one.
    if (expected.rfind(failed, 0) != 0)
        return std::string();
    const std::string report = expected.substr(failed.size());
    int line = 0, column = 0, used = 0;
    if (std::sscanf(report.c_str(), "* Line %d, Column %d\n  %n", &line, &column, &used) == 2 && used > 0)
        return ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
               report.substr(used, report.find('\n', used) - used) + "\n";
    // The parser's report has no place in it, so what follows the first line is taken whole.
    return ": " + report;
}

TEST(SceneFileTool, EveryCommandHasHelp)
{
    // The empty name stands for the program without a command, whose usage line need only start
    // with "Usage: scenefile ".
    for (const char* command : {"", "validate", "info", "convert", "roundtrip", "run"}) {
        std::vector<std::string> arguments;
        if (*command)
            arguments.push_back(command);
        arguments.push_back("--help");
        ToolResult result = RunSceneFile(arguments);
        EXPECT_EQ(result.status, 0) << command;
        EXPECT_EQ(result.out.rfind(std::string("Usage: scenefile ") + command, 0), 0u) << result.out;
    }
}

// Status 2 means that the command line itself is wrong, as against 1 for a document that fails.
// Standard output must stay empty so that whoever reads the report does not take a usage message
// for one.
TEST(SceneFileTool, BadUsageExitsWithTwoAndSaysWhyOnStandardError)
{
    const std::string file = kRoot + "/tests/data/golden/world_bodies.json";
    // The cases cover a missing or unknown command, too few or too many files, options that are
    // unknown or belong to another command, an output form missing or given twice, and values
    // missing or out of range. The file named is a golden document, so the arguments are what has
    // to be refused.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"validate"},
        {"validate", "--strict"},
        {"info"},
        {"info", file, file},
        {"convert", file, "out.json"},
        {"convert", "--hex", "--decimal", file, "out.json"},
        {"convert", "--hex", file},
        {"roundtrip"},
        {"roundtrip", file, "--steps", "-1"},
        {"roundtrip", file, "--steps"},
        {"run", file, "--steps", "ten"},
        {"run", file, "--hz", "0"},
        {"run", file, "--hz", "nan"},
        {"run", file, "--fast"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        ToolResult result = RunSceneFile(arguments);
        std::string line;
        for (const std::string& argument : arguments)
            line += argument + " ";
        EXPECT_EQ(result.status, 2) << line;
        EXPECT_EQ(result.out, "") << line;
        EXPECT_NE(result.err, "") << line;
    }
}

TEST(SceneFileTool, DocumentsThatLoadValidateAndSurviveSaving)
{
    const std::vector<std::string> files = GoodDocuments();
    // With an empty list the loop below would pass without having run the tool once.
    ASSERT_FALSE(files.empty()) << "no documents in tests/data/golden and no assets/racetrack.json";
    for (const std::string& file : files) {
        ToolResult validate = RunSceneFile({"validate", file});
        EXPECT_EQ(validate.status, 0) << file;
        EXPECT_EQ(validate.out, file + ": ok\n");

        ToolResult roundtrip = RunSceneFile({"roundtrip", file});
        EXPECT_EQ(roundtrip.status, 0) << roundtrip.out;
        // No --steps is given, so this also fixes the default of 600. The search stops at the
        // bracket because the body count differs from document to document.
        EXPECT_NE(roundtrip.out.find(file + ": no difference in 600 steps ("), std::string::npos)
            << roundtrip.out;
    }
}

// Counts the world through the library and compares the numbers with the tool's report, so a
// document can be added without writing its counts here.
TEST(SceneFileTool, InfoCountsWhatTheWorldHolds)
{
    for (const std::string& file : GoodDocuments()) {
        WorldSerializer serializer;
        std::unique_ptr<b2World> world = Load(file, serializer);
        ASSERT_TRUE(world) << file;
        int types[3] = {0, 0, 0};
        int fixtures = 0;
        for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
            // Box2D numbers its body types static 0, kinematic 1 and dynamic 2, so the type serves
            // as the index and gives the order of the numbers printed below.
            ++types[body->GetType()];
            for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
                ++fixtures;
        }
        ToolResult info = RunSceneFile({"info", file});
        EXPECT_EQ(info.status, 0) << file;
        char bodies[96], joints[32], fixtureLine[32];
        std::snprintf(bodies, sizeof(bodies), "bodies: %d (static %d, kinematic %d, dynamic %d)\n",
                      world->GetBodyCount(), types[0], types[1], types[2]);
        // Ends at the bracket: the split by shape that follows is checked in the test on a known
        // document.
        std::snprintf(fixtureLine, sizeof(fixtureLine), "fixtures: %d (", fixtures);
        std::snprintf(joints, sizeof(joints), "joints: %d", world->GetJointCount());
        EXPECT_NE(info.out.find(bodies), std::string::npos) << info.out;
        EXPECT_NE(info.out.find(fixtureLine), std::string::npos) << info.out;
        EXPECT_NE(info.out.find(joints), std::string::npos) << info.out;
        EXPECT_NE(info.out.find("file: " + file + "\n"), std::string::npos);
        // Every name the reader entered is listed.
        const size_t names =
            serializer.m_bodyNames.size() + serializer.m_fixtureNames.size() + serializer.m_jointNames.size();
        EXPECT_NE(info.out.find("names: " + std::to_string(names) + "\n"), std::string::npos) << info.out;
        for (const auto& entry : serializer.m_bodyNames)
            EXPECT_NE(info.out.find("\"" + entry.second + "\""), std::string::npos) << entry.second;
    }
}

// Compares the whole report with text worked out by hand from one small document that has each
// body type, four shapes and a joint type that is not created.
TEST(SceneFileTool, InfoOnAKnownDocument)
{
    ScratchDirectory scratch;
    const std::string file = scratch.File("known.json");
    WriteFile(file, R"({
   "gravity": {"x": 0, "y": -9.5}, "allowSleep": true, "autoClearForces": true, "warmStarting": true,
   "body": [
      {"name": "floor", "type": 0, "fixture": [
         {"edge": {"vertex1": {"x": -10, "y": 0}, "vertex2": {"x": 10, "y": 0}}},
         {"name": "rim", "chain": {"vertices": {"x": [-10, -10], "y": [0, 5]}}}]},
      {"type": 1, "position": {"x": 0, "y": 3}, "fixture": [{"circle": {"radius": 0.5}}]},
      {"name": "box", "type": 2, "awake": true, "position": {"x": 2, "y": 1},
       "fixture": [{"name": "lid", "density": 1,
                    "polygon": {"vertices": {"x": [-1, 1, 1, -1], "y": [-1, -1, 1, 1]}}}]}
   ],
   "joint": [
      {"type": "revolute", "name": "hinge", "bodyA": 0, "bodyB": 2, "anchorA": {"x": 2, "y": 1},
       "enableLimit": false, "enableMotor": false},
      {"type": "spring", "bodyA": 0, "bodyB": 2},
      {"type": "distance", "bodyA": 1, "bodyB": 2, "length": 2.828427}
   ]
})");
    // The edge runs from x -10 to 10 at y 0 and the chain rises to y 5; the circle and the box lie
    // within those limits, so the expected bounding box is these extremes widened by 0.01. The
    // spring is counted as not created, and the switches left out of the document are reported as
    // false. Indices count unnamed entries too, so the box is body[2] although it is the second
    // name.
    ToolResult info = RunSceneFile({"info", file});
    EXPECT_EQ(info.status, 0) << info.out;
    EXPECT_EQ(
        info.out,
        "file: " + file +
            "\n"
            "gravity: (0, -9.5)\n"
            "switches: allowSleep true, autoClearForces true, warmStarting true, continuousPhysics false, "
            "subStepping false\n"
            "bodies: 3 (static 1, kinematic 1, dynamic 1)\n"
            "fixtures: 4 (circle 1, edge 1, polygon 1, chain 1, loop 0)\n"
            "joints: 3 (revolute 1, distance 1, not created 1)\n"
            "bounding box: (-10.01, -0.01) to (10.01, 5.01)\n"
            "names: 5\n"
            "  body[0] \"floor\"\n"
            "  body[0].fixture[1] \"rim\"\n"
            "  body[2] \"box\"\n"
            "  body[2].fixture[0] \"lid\"\n"
            "  joint[0] \"hinge\"\n");
    // The reader's note about warm starting goes to standard error, apart from the report.
    EXPECT_NE(info.err.find("Note: world is set to use warm starting."), std::string::npos) << info.err;
}

TEST(SceneFileTool, BadDocumentsFailEveryCommandWithTheReadersMessageAndItsPlace)
{
    const std::vector<std::string> files = JsonFiles(kRoot + "/tests/data/bad");
    ASSERT_FALSE(files.empty()) << "no documents in tests/data/bad";
    ScratchDirectory scratch;
    for (const std::string& file : files) {
        // Dropping the five characters of ".json" gives the name of the text that lies beside the
        // document.
        const std::string wanted = WantedLineEnd(ReadFile(file.substr(0, file.size() - 5) + ".expected"));
        ASSERT_FALSE(wanted.empty()) << "unexpected form of " << file << ".expected";

        ToolResult validate = RunSceneFile({"validate", file});
        EXPECT_EQ(validate.status, 1) << file;
        // The first problem is the one the reader reports, at its place in the text when known.
        const std::string first = validate.out.substr(0, validate.out.find('\n') + 1);
        ASSERT_EQ(first.rfind(file, 0), 0u) << validate.out;
        std::string rest = first.substr(file.size());
        // When the expected text has no place but validate gives one, the place is checked only
        // for being a real one, counted from 1, and then cut off so that the messages can be
        // compared. With ":4:7: M\n" used is 4, which leaves ": M\n".
        if (wanted.rfind(": ", 0) == 0 && rest.size() > 1 &&
            std::isdigit(static_cast<unsigned char>(rest[1]))) {
            int line = 0, column = 0, used = 0;
            ASSERT_EQ(std::sscanf(rest.c_str(), ":%d:%d%n", &line, &column, &used), 2) << first;
            EXPECT_GE(line, 1);
            EXPECT_GE(column, 1);
            rest = rest.substr(used);
        }
        EXPECT_EQ(rest, wanted) << file;

        // These commands need only begin with the same line; validate may go on to list further
        // problems.
        for (const char* command : {"info", "roundtrip", "run"}) {
            ToolResult result = RunSceneFile({command, file});
            EXPECT_EQ(result.status, 1) << command << " " << file;
            EXPECT_EQ(result.out.rfind(first, 0), 0u) << command << ": " << result.out;
        }
        const std::string out = scratch.File("converted.json");
        EXPECT_EQ(RunSceneFile({"convert", "--decimal", file, out}).status, 1) << file;
        // A convert that fails must not leave an output behind, not even an empty one. The name is
        // the same for each document, so a file left by one would fail the later ones too.
        EXPECT_EQ(std::fopen(out.c_str(), "r"), nullptr) << "convert wrote a file for " << file;
    }
}

TEST(SceneFileTool, ValidateListsEveryProblemWithLineAndColumn)
{
    ScratchDirectory scratch;
    const std::string bad = scratch.File("two_problems.json");
    // Columns count from 1 and point at the value, not its key. In the fifth line the brace is at
    // 7, "angle" at 19 and its value at 28; in the sixth, -1 stands at 25.
    WriteFile(bad, "{\n"
                   "   \"autoClearForces\": true,\n"
                   "   \"body\": [\n"
                   "      {\"type\": 2},\n"
                   "      {\"type\": 2, \"angle\": \"xyz\",\n"
                   "       \"linearDamping\": -1}\n"
                   "   ]\n"
                   "}\n");
    const std::string good = scratch.File("good.json");
    // Every switch given: a document that leaves them out is warned about.
    WriteFile(
        good,
        "{\"allowSleep\": true, \"autoClearForces\": true, \"warmStarting\": true, \"continuousPhysics\": true}");
    const std::string missing = scratch.File("missing.json");
    const std::string broken = scratch.File("broken.json");
    // The comma stands at column 15 and the brace that may not follow it at 16, which is the place
    // looked for below.
    WriteFile(broken, "{\n  \"body\": [\n    {\"type\": 2,}\n");

    // The good document comes first and the failing ones after it, to show that one failure
    // neither stops the later files nor is hidden by an earlier success. Results follow the order
    // of the arguments.
    ToolResult result = RunSceneFile({"validate", good, bad, missing, broken});
    EXPECT_EQ(result.status, 1);
    const std::string expected = good + ": ok\n" + bad +
                                 ":5:28: body[1].angle: \"xyz\" is not eight hex digits\n" + bad +
                                 ":6:25: body[1].linearDamping: must not be negative (-1)\n" + missing +
                                 ": could not open for reading: No such file or directory\n";
    EXPECT_EQ(result.out.substr(0, expected.size()), expected);
    // Only the place of the syntax error is compared; the wording after it is left open.
    EXPECT_EQ(result.out.substr(expected.size()).rfind(broken + ":3:16: ", 0), 0u) << result.out;
    EXPECT_EQ(RunSceneFile({"validate", good}).status, 0);
}

// Takes each document to decimal, from there to hex and back to decimal, so a bit lost in one
// conversion would be carried into the next. Worlds are compared by their bits, not the documents
// by their text.
TEST(SceneFileTool, ConvertBothWaysReadsBackBitForBit)
{
    std::vector<std::string> files = GoodDocuments();
    ScratchDirectory scratch;
    // Values a hand-written decimal file may hold: inexact decimals, integers in float places,
    // the extremes of float, a negative zero, and a comment that must stay.
    const std::string tricky = scratch.File("tricky.json");
    WriteFile(tricky, R"({"autoClearForces": true, "gravity": {"x": 0.1, "y": -9.81},
 "body": [{"type": 2, "awake": true, "angle": 3, "angularVelocity": 1e-45, "linearDamping": 12345.678,
           "position": {"x": "80000000", "y": 0.3333333333333333}, // where it starts
           "fixture": [{"density": 0.7, "friction": 1, "polygon": {"vertices": {"x": [-0.1, 0.1, 0.1, "80000000"], "y": [0, 0, 0.2, 0.2]}}},
                       {"circle": {"radius": 0.25, "center": {"x": 0.5, "y": -0.5}}}]},
          {"type": 0, "fixture": [{"chain": {"vertices": {"x": [-5, 0, 5], "y": [0.001, -0.75, 0.001]}}}]},
          {"type": 2, "position": {"x": 1.1, "y": 2.2}, "fixture": [{"density": 2, "circle": {"radius": 0.3}}]}],
 "joint": [{"type": "revolute", "bodyA": 1, "bodyB": 0, "anchorA": {"x": 0.1, "y": 0.2}, "refAngle": 0.7,
            "enableLimit": true, "lowerLimit": -0.5, "upperLimit": 0.6, "enableMotor": false},
           {"type": "prismatic", "bodyA": 1, "bodyB": 2, "localAxisA": {"x": 0.6, "y": 0.8}, "enableLimit": false, "enableMotor": false},
           {"type": "gear", "bodyA": 0, "bodyB": 2, "joint1": 0, "joint2": 1, "ratio": 0.3}]})");
    // It must stay last: the files written in the loop have the same names each time round, and
    // the checks after the loop read what was left by this document.
    files.push_back(tricky);
    for (const std::string& file : files) {
        const std::string decimal = scratch.File("decimal.json");
        const std::string hex = scratch.File("hex.json");
        const std::string again = scratch.File("decimal_again.json");
        ToolResult toDecimal = RunSceneFile({"convert", "--decimal", file, decimal});
        // Asserted, not just expected: after a failed conversion the steps below would read the
        // files left by the document before.
        ASSERT_EQ(toDecimal.status, 0) << toDecimal.out;
        EXPECT_NE(toDecimal.out.find(" values written as decimal numbers"), std::string::npos);
        ASSERT_EQ(RunSceneFile({"convert", "--hex", decimal, hex}).status, 0);
        ASSERT_EQ(RunSceneFile({"convert", "--decimal", hex, again}).status, 0);

        std::unique_ptr<b2World> original = Load(file);
        std::unique_ptr<b2World> fromDecimal = Load(decimal);
        std::unique_ptr<b2World> fromHex = Load(hex);
        ASSERT_TRUE(original && fromDecimal && fromHex) << file;
        EXPECT_EQ(WorldBitDifference(original.get(), fromDecimal.get()), "") << file;
        EXPECT_EQ(WorldBitDifference(original.get(), fromHex.get()), "") << file;
        // A float's decimal text must not change on the way through hex, so the second decimal
        // file equals the first byte for byte.
        EXPECT_EQ(ReadFile(again), ReadFile(decimal)) << file;
        // The decimal form holds no hex digits, the hex form no numbers with a fraction (but a
        // gear's ratio, which is always a plain number).
        EXPECT_FALSE(HasHexFloat(ReadFile(decimal))) << file;
        EXPECT_TRUE(HasHexFloat(ReadFile(hex))) << file;
        EXPECT_FALSE(HasFractionOutsideRatio(ReadFile(hex))) << file;
    }
    // The comment has passed through both conversions by now, since the hex file was made from the
    // decimal one.
    EXPECT_NE(ReadFile(scratch.File("hex.json")).find("// where it starts"), std::string::npos);
    // Decimal floats are each float's shortest text that reads back: 0.7, not 0.69999998807907104.
    const std::string shortest = ReadFile(scratch.File("decimal.json"));
    EXPECT_NE(shortest.find("\"density\" : 0.7,"), std::string::npos) << shortest;
    EXPECT_NE(shortest.find("\"ratio\" : 0.3"), std::string::npos) << shortest;
    EXPECT_EQ(shortest.find("0.69999998"), std::string::npos) << shortest;
    // Converting a file onto itself works too.
    const std::string copy = scratch.File("in_place.json");
    // Works on a copy because the conversion overwrites its input, and the original is still
    // needed for the comparison.
    WriteFile(copy, ReadFile(tricky));
    EXPECT_EQ(RunSceneFile({"convert", "--hex", copy, copy}).status, 0);
    // Both temporary worlds live until the end of the whole expression, so the raw pointers stay
    // valid during the comparison.
    EXPECT_EQ(WorldBitDifference(Load(tricky).get(), Load(copy).get()), "");
    // The arguments are in order but the output's folder does not exist, so the status is 1 and
    // not the 2 of bad usage.
    EXPECT_EQ(RunSceneFile({"convert", "--hex", tricky, scratch.File("no/such/dir.json")}).status, 1);
}

// Steps the same document here through the library and wants the tool's hash to match to the last
// bit, then checks that two runs with the defaults print the same.
TEST(SceneFileTool, RunPrintsTheStepsAndAHashOfWhereEveryBodyEnded)
{
    for (const std::string& file : GoodDocuments()) {
        // Zero steps hashes the world just as loaded, so a difference there lies in loading or
        // hashing and not in stepping. The world is loaded anew for each count because stepping
        // changes it.
        for (int steps : {0, 1, 240}) {
            std::unique_ptr<b2World> world = Load(file);
            ASSERT_TRUE(world);
            for (int i = 0; i < steps; ++i)
                world->Step(1.0f / 30.0f, 8, 3);
            char expected[96];
            // The hash is printed in capitals and padded with zeros to 16 digits, so its width
            // does not depend on its value.
            std::snprintf(expected, sizeof(expected), "steps: %d\nbodies: %d\nhash: %016" PRIX64 "\n", steps,
                          world->GetBodyCount(), ExpectedHash(world.get()));
            ToolResult run = RunSceneFile({"run", file, "--steps", std::to_string(steps), "--hz", "30"});
            EXPECT_EQ(run.status, 0) << file;
            EXPECT_EQ(run.out, expected) << file;
        }
        ToolResult first = RunSceneFile({"run", file});
        ToolResult second = RunSceneFile({"run", file});
        EXPECT_EQ(first.out.rfind("steps: 600\n", 0), 0u);
        EXPECT_EQ(first.out, second.out);
    }
}

// Covers a file that cannot be opened and a run in which nothing differs.
TEST(SceneFileTool, RoundtripReportsTheFirstDifference)
{
    ScratchDirectory scratch;
    const std::string missing = scratch.File("missing.json");
    ToolResult result = RunSceneFile({"roundtrip", missing, "--steps", "5"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, missing + ": could not open for reading: No such file or directory\n");

    const std::string file = scratch.File("falling.json");
    WriteFile(file, R"({"gravity": {"x": 0, "y": -10}, "autoClearForces": true,
        "body": [{"name": "ball", "type": 2, "awake": true, "fixture": [{"density": 1, "circle": {"radius": 0.5}}]}]})");
    result = RunSceneFile({"roundtrip", file, "--steps", "1"});
    EXPECT_EQ(result.status, 0);
    // One step and one body also check the singular forms; the pulley test below has the plurals.
    EXPECT_EQ(result.out, file + ": no difference in 1 step (1 body)\n");
}

TEST(SceneFileTool, RoundtripExplainsTheRopeItsFormatGivesAPulley)
{
    ScratchDirectory scratch;
    const std::string file = scratch.File("pulley.json");
    // The lengths the file gives make a shorter rope than the anchors' distances; the writer
    // writes the distances.
    WriteFile(file, R"({"gravity": {"x": 0, "y": -10}, "autoClearForces": true,
        "body": [{"type": 2, "awake": true, "position": {"x": -2, "y": 0}, "fixture": [{"density": 1, "circle": {"radius": 0.5}}]},
                 {"type": 2, "awake": true, "position": {"x": 2, "y": 0}, "fixture": [{"density": 1, "circle": {"radius": 0.5}}]}],
        "joint": [{"type": "pulley", "bodyA": 0, "bodyB": 1, "groundAnchorA": {"x": -2, "y": 10},
                   "groundAnchorB": {"x": 2, "y": 10}, "lengthA": 6, "lengthB": 6, "ratio": 1}]})");
    // Each ground anchor is 10 above its body, so the saved lengths are 10 and 10. With ratio 1
    // the rope is 6 + 6 = 12 as given and 10 + 10 = 20 once saved. A comparison with the original
    // would differ for that reason alone, so the tool says so, compares the saved world with its
    // own save, and still ends with 0.
    ToolResult result = RunSceneFile({"roundtrip", file});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
              file +
                  ": joint[0]: the pulley's lengths 6 and 6 are saved as its anchors' distances, 10 and "
                  "10, as the format writes a pulley: its rope changes from 12 to 20\n" +
                  file + ": comparing the saved world with its own save\n" + file +
                  ": no difference in 600 steps (2 bodies)\n");
}

} // namespace

namespace {

// Special files made in the scratch folder, and what the tool says of each.
struct SpecialFile
{
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing; each
    // gets the full path to create.
    void (*make)(const std::string& path);
    // The end of the expected line, after "could not open for reading: ".
    const char* reason;
};

// Opening a FIFO to read normally waits for a writer, and /dev/zero never comes to an end, so a
// tool that simply opened and read them would hang. The last entry is two links that point at each
// other, which the system itself refuses to follow; its text is the system's message and not the
// tool's.
const SpecialFile kSpecialFiles[] = {
    {"folder", [](const std::string& path) { ::mkdir(path.c_str(), 0755); },
     "a directory, not a regular file"},
    {"fifo", [](const std::string& path) { ::mkfifo(path.c_str(), 0644); }, "a FIFO, not a regular file"},
    {"zero", [](const std::string& path) { ::symlink("/dev/zero", path.c_str()); },
     "a device, not a regular file"},
    {"loop",
     [](const std::string& path) {
         ::symlink((path + "_other").c_str(), path.c_str());
         ::symlink(path.c_str(), (path + "_other").c_str());
     },
     "Too many levels of symbolic links"},
};

TEST(SceneFileToolFiles, SpecialFilesFailEveryCommandAtOnceSayingWhat)
{
    ScratchDirectory scratch;
    for (const SpecialFile& special : kSpecialFiles) {
        const std::string path = scratch.File(special.name);
        // Made once and then used by each command in turn, so the commands must leave it in place.
        special.make(path);
        const std::string wanted = path + ": could not open for reading: " + special.reason + "\n";
        for (const char* command : {"validate", "info", "run", "roundtrip"}) {
            // A directory is a proper argument for validate alone, so it gets a different message
            // and a summary line, in which the directory counts as the one file with the one
            // error.
            if (std::string(command) == "validate" && std::string(special.name) == "folder") {
                // validate checks the scene files under a directory: here there is none.
                ToolResult result = RunSceneFile({command, path});
                EXPECT_EQ(result.status, 1);
                EXPECT_EQ(result.out,
                          path + ": no *.json file under this directory\n1 file, 1 error, 0 warnings\n");
                continue;
            }
            ToolResult result = RunSceneFile({command, path});
            EXPECT_EQ(result.status, 1) << command << " " << special.name;
            EXPECT_EQ(result.out, wanted) << command;
        }
        ToolResult convert = RunSceneFile({"convert", "--hex", path, scratch.File("out.json")});
        EXPECT_EQ(convert.status, 1);
        EXPECT_EQ(convert.out, wanted);
    }
}

// The limit includes its own value: a file of exactly that many bytes loads, and a limit one byte
// smaller refuses it. The option is given both after and before the file name.
TEST(SceneFileToolFiles, MaxBytesRefusesLargerFilesWhileReading)
{
    ScratchDirectory scratch;
    const std::string file = scratch.File("small.json");
    const std::string text =
        "{\"allowSleep\": true, \"autoClearForces\": true, \"warmStarting\": true, \"continuousPhysics\": true, \"body\": [{\"type\": 2}]}\n";
    WriteFile(file, text);
    const std::string size = std::to_string(text.size());
    EXPECT_EQ(RunSceneFile({"validate", file, "--max-bytes", size}).out, file + ": ok\n");
    const std::string smaller = std::to_string(text.size() - 1);
    for (const char* command : {"validate", "info", "run", "roundtrip"}) {
        ToolResult result = RunSceneFile({command, "--max-bytes", smaller, file});
        EXPECT_EQ(result.status, 1) << command;
        EXPECT_EQ(result.out,
                  file + ": could not open for reading: larger than the limit of " + smaller + " bytes\n");
    }
    // Files under /proc report a size of 0 and go on: the limit counts what was read.
    ToolResult endless = RunSceneFile({"validate", "--max-bytes", "16", "/proc/self/mountinfo"});
    EXPECT_EQ(endless.status, 1);
    EXPECT_EQ(endless.out,
              "/proc/self/mountinfo: could not open for reading: larger than the limit of 16 bytes\n");
    // A limit that is not a number is a usage mistake, so the status is 2, unlike the 1 for a file
    // over the limit.
    ToolResult bad = RunSceneFile({"validate", "--max-bytes", "lots", file});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--max-bytes wants a whole number"), std::string::npos) << bad.err;
}

TEST(SceneFileToolFiles, StrictJsonProblemsArePlacedOnTheirLineAndColumn)
{
    ScratchDirectory scratch;
    const struct
    {
        const char* text;
        const char* wanted;
    } cases[] = {
        {"{\"autoClearForces\": true}\n{}\n", ":2:1: Text after the end of the document\n"},
        {"{\"body\": [{\"type\": 2,\n  \"type\": 0}]}",
         ":2:3: Duplicate key \"type\", first at line 1, column 12\n"},
        {"{\"body\": [{\"name\": \"a\tb\"}]}",
         ":1:22: Control character U+0009 in a string (write it as an escape)\n"},
        {"{\"body\": [{\"name\": \"a\\xb\"}]}", ":1:22: Malformed escape \"\\x\" in a string\n"},
        {"\xEF\xBB\xBF{\"autoClearForces\": true, \"x\": 1, \"x\": 2}",
         ":1:35: Duplicate key \"x\", first at line 1, column 27\n"},
    };
    for (const auto& c : cases) {
        const std::string file = scratch.File("strict.json");
        WriteFile(file, c.text);
        ToolResult result = RunSceneFile({"validate", file});
        EXPECT_EQ(result.status, 1) << c.text;
        // The whole output is compared, so a second problem line for the same document would fail
        // the test.
        EXPECT_EQ(result.out, file + c.wanted);
    }
    // A byte order mark alone is skipped.
    const std::string marked = scratch.File("marked.json");
    WriteFile(
        marked,
        "\xEF\xBB\xBF{\"allowSleep\": true, \"autoClearForces\": true, \"warmStarting\": true, \"continuousPhysics\": true}");
    EXPECT_EQ(RunSceneFile({"validate", marked}).out, marked + ": ok\n");
}

// The static body comes first so that the expected label, body[1], shows that the index is the
// place in the document.
TEST(SceneFileToolFiles, RunStopsAtTheFirstBodyThatIsNoLongerFinite)
{
    ScratchDirectory scratch;
    const std::string file = scratch.File("ball.json");
    WriteFile(file, R"({"gravity": {"x": 0, "y": -10}, "autoClearForces": true,
        "body": [{"type": 0}, {"name": "ball", "type": 2, "awake": true, "fixture": [{"density": 1, "circle": {"radius": 0.5}}]}]})");
    // A step of 1e38 seconds overflows the velocity the engine integrates.
    ToolResult result = RunSceneFile({"run", file, "--hz", "1e-38", "--steps", "5"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, file + ": step 1: body[1] \"ball\": position is no longer finite\n");
    // The same document at the default rate stays finite, so the failure above comes from the
    // step's length and not from the document.
    EXPECT_EQ(RunSceneFile({"run", file, "--steps", "5"}).status, 0);
}

TEST(SceneFileToolFiles, ConvertWritesThroughLinksAndKeepsTheOldFileWhenWritingFails)
{
    ScratchDirectory scratch;
    const std::string in = scratch.File("in.json");
    WriteFile(in, "{\"autoClearForces\": true, \"gravity\": {\"x\": 0, \"y\": -10}}");
    const std::string target = scratch.File("target.json");
    WriteFile(target, "old");
    const std::string link = scratch.File("link.json");
    // The link's target is relative, so it is looked up in the link's own folder, the scratch
    // directory, wherever the test runs.
    ASSERT_EQ(::symlink("target.json", link.c_str()), 0);
    ToolResult converted = RunSceneFile({"convert", "--decimal", in, link});
    EXPECT_EQ(converted.status, 0) << converted.out;
    struct stat info;
    // lstat looks at the link itself where stat would follow it, so this shows that the link was
    // not replaced by a regular file.
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_NE(ReadFile(target).find("-10"), std::string::npos) << ReadFile(target);

    // A full disk, as far as this process is concerned: files may not grow past 1 KiB.
    std::string big = "{\"autoClearForces\": true, \"body\": [";
    // Two hundred bodies make the output far larger than the limit set below. A comma goes before
    // each entry but the first.
    for (int i = 0; i < 200; ++i)
        big += std::string(i ? ", " : "") + "{\"type\": 2, \"position\": {\"x\": " + std::to_string(i) +
               ", \"y\": 1}}";
    big += "]}";
    WriteFile(in, big);
    // The conversion above has changed the target, so it gets its old text back for the comparison
    // at the end.
    WriteFile(target, "old");
    // Going over the file size limit normally kills a process by signal. An ignored signal stays
    // ignored across exec, so the write returns an error that the tool can report. The limit holds
    // for the tool as well, and exec puts it in the shell's place, so the status is its own.
    const std::string command = "trap '' XFSZ; ulimit -f 1; exec '" + std::string(SCENEFILE) +
                                "' convert --hex '" + in + "' '" + link + "' > '" + scratch.File("said") +
                                "'";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadFile(scratch.File("said")), link + ": could not write: File too large\n");
    // The old text is still whole, so a failed write must not have begun by emptying or
    // overwriting the target.
    EXPECT_EQ(ReadFile(target), "old");
}

} // namespace

namespace {

// Calls the check directly, with values set by hand, so each kind of failure can be tried without
// finding a document that leads to it.
TEST(SceneFileToolFiles, TheStepCheckNamesTheBodyByItsPlaceInTheDocument)
{
    WorldSerializer serializer;
    // The serializer's m_loadedBodies holds pointers to bodies of this world, so both must stay
    // alive to the end of the test.
    std::unique_ptr<b2World> world(Load(kRoot + "/tests/data/golden/world_bodies.json", serializer));
    ASSERT_TRUE(world);
    ASSERT_GE(serializer.m_loadedBodies.size(), 2u);
    // An empty text means that each value is finite. The step number is only repeated in the
    // message; nothing is stepped here.
    EXPECT_EQ(NonFiniteProblem(serializer, *world, 3), "");
    b2Body* second = serializer.m_loadedBodies[1];
    second->SetAngularVelocity(NAN);
    EXPECT_EQ(NonFiniteProblem(serializer, *world, 3),
              "step 3: " + BodyLabel(serializer, second, 1) + ": angular velocity is no longer finite");
    // The angular velocity is still NaN from above, so this also fixes the order of the checks:
    // position is reported before it.
    second->SetTransform(b2Vec2(INFINITY, 0.0f), 0.0f);
    EXPECT_EQ(NonFiniteProblem(serializer, *world, 4),
              "step 4: " + BodyLabel(serializer, second, 1) + ": position is no longer finite");
}

} // namespace

TEST(SceneFileToolFiles, ValidatePrintsWarningsAfterOkAndStrictMakesThemProblems)
{
    const std::vector<std::string> files = JsonFiles(kRoot + "/tests/data/warnings");
    ASSERT_FALSE(files.empty()) << "no documents in tests/data/warnings";
    for (const std::string& file : files) {
        // One warning a line, each placed in {file}.
        std::istringstream expected(ReadFile(file.substr(0, file.size() - 5) + ".expected"));
        std::string warnings, problems;
        for (std::string line; std::getline(expected, line);) {
            // Cuts off the six characters of "{file}", puts the real path in their place and gives
            // back the line end that getline removed.
            line = file + line.substr(std::string("{file}").size()) + "\n";
            warnings += line;
            // erase changes the line itself, so the warning must be stored before this. "F:2:3:
            // warning: M" becomes "F:2:3: M": under --strict the same line is printed as a
            // problem, without the word.
            problems += line.erase(line.find("warning: "), std::string("warning: ").size());
        }
        ToolResult result = RunSceneFile({"validate", file});
        EXPECT_EQ(result.status, 0) << file;
        EXPECT_EQ(result.out, file + ": ok\n" + warnings);

        ToolResult strict = RunSceneFile({"validate", "--strict", file});
        EXPECT_EQ(strict.status, 1) << file;
        // With --strict the "ok" line is gone too, since the document no longer passes.
        EXPECT_EQ(strict.out, problems);
    }
    // Without warnings --strict changes nothing.
    const std::string good = kRoot + "/tests/data/golden/world_bodies.json";
    ToolResult strict = RunSceneFile({"validate", "--strict", good});
    EXPECT_EQ(strict.status, 0);
    EXPECT_EQ(strict.out, good + ": ok\n");
}

TEST(SceneFileToolFiles, NoFileNameOrNameInAFileForgesALineOfTheReport)
{
    ScratchDirectory scratch;
    // A file whose name holds a line of its own, and whose body's name holds another.
    const std::string forged = scratch.File("bad\nx.json: ok");
    WriteFile(forged, "{\"body\": [{\"type\": 2, \"angle\": \"xyz\"}]}");
    const std::string named = scratch.File("named.json");
    // The JSON escapes are decoded on reading, so the body's name really holds a line end and an
    // escape character, the start of a terminal control sequence.
    WriteFile(named, "{\"allowSleep\": true, \"autoClearForces\": true, \"warmStarting\": true, "
                     "\"continuousPhysics\": true, \"body\": [{\"name\": \"a\\nbodies: 99\\u001b[2K\"}]}");
    ToolResult validate = RunSceneFile({"validate", forged});
    EXPECT_EQ(validate.status, 1);
    // The path is built with a backslash and an n, two characters, as the tool prints it; no file
    // of that name is made. The value "xyz" starts at column 32.
    EXPECT_EQ(validate.out,
              scratch.File("bad\\nx.json: ok") + ":1:32: body[0].angle: \"xyz\" is not eight hex digits\n");
    ToolResult info = RunSceneFile({"info", named});
    EXPECT_EQ(info.status, 0);
    // The name must come out escaped on one line, with the hex digits in capitals: 001B although
    // the document has 001b.
    EXPECT_NE(info.out.find("\n  body[0] \"a\\nbodies: 99\\u001B[2K\"\n"), std::string::npos) << info.out;
    // The report has its own line starting with "bodies: ", so the count in the name must not
    // appear at the start of a line.
    EXPECT_EQ(info.out.find("\nbodies: 99"), std::string::npos);
}
