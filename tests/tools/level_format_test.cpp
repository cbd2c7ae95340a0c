// scenefile format: the writer's layout, with the file's own order, comments and value texts.
#include "tool_run.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <string>
#include <sys/stat.h>

namespace {

// Runs scenefile format over level files and compares the outcome byte for byte with a known text.
// In the file tests a level is written to a scratch directory, the tool rewrites it in place, and
// the file is read back; the last test sends the same level through standard input and output
// instead. kHandWritten and kFormatted are the input and the expected output shared by the first
// and last tests. The middle test takes its levels from the source tree, found through this path,
// and expects no change to them.
const std::string kRoot = PROJECT_SOURCE_DIR;

// Members out of key order, a comment on the document, one after a value and one before a
// member, a hex and a decimal float, a short and a long array.
const char* const kHandWritten =
    "// my level\n"
    "{\"gravity\": {\"x\": 0, \"y\": -9.8},   // down\n"
    "  \"allowSleep\": true,\n"
    "  /* the one body */\n"
    "  \"body\": [{\"type\": 2 /*dynamic*/, \"name\": \"crate\", \"angle\": \"3F000000\",\n"
    "    \"fixture\": [{\"polygon\": {\"vertices\": {\"x\": [0, 1, 0], \"y\": [0, 0, 1.25]}}}]}]}\n";

const char* const kFormatted = "// my level\n"
                               "{\n"
                               "   \"gravity\" : {\n"
                               "      \"x\" : 0,\n"
                               "      \"y\" : -9.8\n"
                               "   }, // down\n"
                               "   \"allowSleep\" : true,\n"
                               "   /* the one body */\n"
                               "   \"body\" : [\n"
                               "      {\n"
                               "         \"type\" : 2, /*dynamic*/\n"
                               "         \"name\" : \"crate\",\n"
                               "         \"angle\" : \"3F000000\",\n"
                               "         \"fixture\" : [\n"
                               "            {\n"
                               "               \"polygon\" : {\n"
                               "                  \"vertices\" : {\n"
                               "                     \"x\" : [ 0, 1, 0 ],\n"
                               "                     \"y\" : [ 0, 0, 1.25 ]\n"
                               "                  }\n"
                               "               }\n"
                               "            }\n"
                               "         ]\n"
                               "      }\n"
                               "   ]\n"
                               "}\n";

// The second run gets the first run's output as its input, which shows that formatting settles
// after one pass.
TEST(Format, LaysOutAsTheWriterKeepingOrderCommentsAndValueTexts)
{
    ScratchDirectory scratch;
    const std::string file = scratch.File("level.json");
    WriteFile(file, kHandWritten);
    const ToolResult result = RunSceneFile({"format", file});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, file + ": formatted\n");
    EXPECT_EQ(ReadFile(file), kFormatted);

    // The struct keyword is needed because the function stat has the same name. The calls are
    // asserted since the numbers compared below would otherwise be uninitialised.
    struct stat before, after;
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    const ToolResult again = RunSceneFile({"format", file});
    EXPECT_EQ(again.out, file + ": already formatted\n");
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(ReadFile(file), kFormatted);
    // A new file renamed over the old one would normally have another inode number, so an equal
    // number shows that the second run did not replace the file.
    EXPECT_EQ(before.st_ino, after.st_ino) << "a formatted file is not replaced";
}

TEST(Format, LeavesEveryDocumentTheWriterWroteAsItIs)
{
    std::vector<std::string> files{kRoot + "/assets/racetrack.json"};
    // If the directory can't be opened, the list holds only the racetrack and the count check
    // below fails, so the test can't pass by checking next to nothing.
    if (DIR* dir = ::opendir((kRoot + "/tests/data/golden").c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            // ".expected" is nine characters long. Asking for more than nine skips "." and ".."
            // and keeps size() - 9 from wrapping round before compare uses it.
            if (name.size() > 9 && name.compare(name.size() - 9, 9, ".expected") == 0)
                files.push_back(kRoot + "/tests/data/golden/" + name);
        }
        ::closedir(dir);
    }
    // The racetrack is one of the files, so at least ten golden files must have been found.
    ASSERT_GT(files.size(), 10u);
    ScratchDirectory scratch;
    for (const std::string& original : files) {
        // The tool writes in place, so it is given a copy and the source tree stays untouched.
        // Each round overwrites the same copy.
        const std::string copy = scratch.File("copy.json");
        WriteFile(copy, ReadFile(original));
        const ToolResult result = RunSceneFile({"format", copy});
        EXPECT_EQ(result.status, 0) << original << ": " << result.out;
        EXPECT_EQ(ReadFile(copy), ReadFile(original)) << original;
    }
}

TEST(Format, StandardInputToStandardOutput)
{
    ScratchDirectory scratch;
    WriteFile(scratch.File("in.json"), kHandWritten);
    // The redirections need a shell, and the single quotes keep paths with spaces in one piece.
    const std::string command = "'" + std::string(SCENEFILE) + "' format - < '" + scratch.File("in.json") +
                                "' > '" + scratch.File("out.json") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadFile(scratch.File("out.json")), kFormatted);
    // With "-" the result must go to the output alone, so the input file still has its old text.
    EXPECT_EQ(ReadFile(scratch.File("in.json")), kHandWritten);
}

} // namespace
