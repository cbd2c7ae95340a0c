// diff, merge and format on input they cannot use: each names the file, says why, answers its
// exit status and writes nothing.
#include "tool_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Every row of bad text goes through one parameterized test per command, which lays out files in a
// fresh scratch directory, runs the tool and checks status, message and file contents. Diff keeps
// the slot given in the row, merge moves the bad file through its three positions, and format
// takes it first with a good file behind it. A last test uses good input and makes the write fail
// instead, through a shell's file size limit.
const char* const kGood = "{\"allowSleep\": true, \"body\": [{\"type\": 2, \"name\": \"a\"}]}";
const char* const kOtherGood =
    "{\"allowSleep\": true, \"body\": [{\"type\": 2, \"name\": \"a\", \"angle\": 1}]}";

struct BadCase
{
    // Also the suffix of the generated test's name, so it must stay unique and hold only letters,
    // digits, underscores and spaces.
    const char* name;
    const char* bad;  // the text of the bad file; null: the file does not exist
    int slot;         // which argument it is: 0 A or BASE, 1 B or OURS, 2 THEIRS
    const char* said; // in what the command prints, after the file's name
};

// Positions are line:column, counted from 1. In the first row the opening quote of "3F80" is
// character 32; in the second the text ends after 10 characters, so the error is at column 11.
const BadCase kBadCases[] = {
    {"refused by the reader", "{\"body\": [{\"type\": 2, \"angle\": \"3F80\"}]}", 1,
     ":1:32: body[0].angle: \"3F80\" is not eight hex digits"},
    {"not JSON", "{\"body\": [", 0, ":1:11: "},
    {"JSON but not a scene", "{\"name\": \"my-package\", \"version\": \"1.0.0\"}", 1,
     ": not a scene document: it has none of a world's members"},
    {"empty where a scene is needed", "", 1, ": empty file, not a scene document"},
    {"missing", nullptr, 0, ": could not open for reading: "},
};

class BadInput : public testing::TestWithParam<int>
{
};

// The files of a command: the bad one in its slot, good ones elsewhere, under names holding a
// line break, which messages must not print raw.
std::vector<std::string> Files(const ScratchDirectory& scratch, const BadCase& row, int count)
{
    // A missing file still gets its path in the list, so the command is handed a name that nothing
    // was written to.
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
        const std::string file = scratch.File("level\n" + std::to_string(i) + ".json");
        if (i != row.slot)
            WriteFile(file, i == 1 ? kGood : kOtherGood);
        else if (row.bad)
            WriteFile(file, row.bad);
        files.push_back(file);
    }
    return files;
}

// Gives a path as messages must print it: the line break becomes a backslash and an n, so a raw
// one in the output fails the search.
std::string Shown(const std::string& path)
{
    std::string shown;
    for (char c : path)
        shown += c == '\n' ? std::string("\\n") : std::string(1, c);
    return shown;
}

TEST_P(BadInput, DiffSaysSoWithStatus2)
{
    const BadCase& row = kBadCases[GetParam()];
    ScratchDirectory scratch;
    const std::vector<std::string> files = Files(scratch, row, 2);
    const ToolResult result = RunSceneFile({"diff", files[0], files[1]});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(Shown(files[static_cast<size_t>(row.slot)]) + row.said), std::string::npos)
        << result.err;
}

TEST_P(BadInput, MergeWritesNothingAndSaysSoWithStatus2)
{
    const BadCase& row = kBadCases[GetParam()];
    for (int slot = 0; slot < 3; ++slot) {
        // The null test comes first because the missing-file row has no text to dereference.
        if (row.bad && !*row.bad && slot == 0)
            continue; // an empty base is the base of two additions
        ScratchDirectory scratch;
        BadCase placed = row;
        placed.slot = slot;
        const std::vector<std::string> files = Files(scratch, placed, 3);
        // Read after the bad file is placed, so with slot 1 this is the bad text itself, which
        // must survive too.
        const std::string oursBefore = ReadFile(files[1]);
        const ToolResult result =
            RunSceneFile({"merge", "--name", "level.json", files[0], files[1], files[2]});
        EXPECT_EQ(result.status, 2) << slot;
        // Merge messages carry the --name value and the side, not the scratch path.
        static const char* const kSides[] = {" (base)", " (ours)", " (theirs)"};
        EXPECT_NE(result.err.find(std::string("level.json") + kSides[slot] + row.said), std::string::npos)
            << slot << ": " << result.err;
        EXPECT_NE(result.err.find("level.json: not merged: OURS left as it was"), std::string::npos)
            << result.err;
        EXPECT_EQ(ReadFile(files[1]), oursBefore);
    }
}

TEST_P(BadInput, FormatLeavesTheFileAsItWas)
{
    const BadCase& row = kBadCases[GetParam()];
    ScratchDirectory scratch;
    BadCase placed = row;
    placed.slot = 0;
    const std::vector<std::string> files = Files(scratch, placed, 2);
    const ToolResult result = RunSceneFile({"format", files[0], files[1]});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find(Shown(files[0]) + row.said), std::string::npos) << result.out;
    // One bad file must not stop the files after it from being handled.
    EXPECT_NE(result.out.find(Shown(files[1]) + ": formatted"), std::string::npos)
        << "the other file still is";
    EXPECT_EQ(ReadFile(files[0]), row.bad ? row.bad : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInput, testing::Range(0, static_cast<int>(std::size(kBadCases))),
                         [](const testing::TestParamInfo<int>& info) {
                             // GoogleTest accepts no spaces in parameter names, so "not JSON"
                             // becomes not_JSON.
                             std::string name = kBadCases[info.param].name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

// A merge whose result cannot be written (files may not grow past 1 KiB here) leaves OURS.
TEST(BadOutput, MergeAndFormatKeepTheOldFileWhenWritingFails)
{
    ScratchDirectory scratch;
    std::string small = "{\"body\": [{\"type\": 2, \"name\": \"a\"}]}";
    std::string big = "{\"body\": [{\"type\": 2, \"name\": \"a\"}";
    // The 40 extra bodies bring this text to 1146 bytes, past the limit. Base and ours are equal,
    // so the merge has to take them all in.
    for (int i = 0; i < 40; ++i)
        big += ", {\"type\": 2, \"name\": \"b" + std::to_string(i) + "\"}";
    big += "]}";
    WriteFile(scratch.File("base.json"), small);
    WriteFile(scratch.File("ours.json"), small);
    WriteFile(scratch.File("theirs.json"), big);
    // An ignored signal stays ignored across exec, so an oversized write returns an error instead
    // of killing the tool. The limit binds only the child shell, and exec makes the tool's exit
    // status the shell's own.
    const std::string limit = "trap '' XFSZ; ulimit -f 1; exec '" + std::string(SCENEFILE) + "' ";
    const std::string merge = limit + "merge '" + scratch.File("base.json") + "' '" +
                              scratch.File("ours.json") + "' '" + scratch.File("theirs.json") + "' 2> '" +
                              scratch.File("said") + "'";
    EXPECT_EQ(WEXITSTATUS(std::system(merge.c_str())), 2);
    EXPECT_NE(ReadFile(scratch.File("said")).find(": not merged: could not write "), std::string::npos)
        << ReadFile(scratch.File("said"));
    EXPECT_EQ(ReadFile(scratch.File("ours.json")), small);

    // Format reports on standard output, where merge uses standard error, hence the different
    // redirection.
    const std::string format =
        limit + "format '" + scratch.File("theirs.json") + "' > '" + scratch.File("said") + "'";
    EXPECT_EQ(WEXITSTATUS(std::system(format.c_str())), 1);
    EXPECT_NE(ReadFile(scratch.File("said")).find("theirs.json: could not write: File too large"),
              std::string::npos)
        << ReadFile(scratch.File("said"));
    EXPECT_EQ(ReadFile(scratch.File("theirs.json")), big);
}

} // namespace
