// Levels in real git repositories, with scenefile as the diff and merge driver configured as the
// README says: branches, git merge, git diff and git log -p.
#include "tool_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

// Drives real git commands on a level file and checks their output, their exit status and the file
// they leave behind. Each test has its own repository, where SetUp makes scenefile the diff and
// merge driver for JSON files. A test commits a base level if it needs one, then either edits the
// file and asks git for a diff, or has MergeBranches commit an edit on each of two branches and
// merge them. The text helpers derive both sides from one level, so an expected merge is written
// as the same edits applied one after the other.
struct Shell
{
    // The command's exit code, or -1 if it could not be started or did not exit normally.
    int status;
    std::string out; // standard output and error together
};

// Two bodies, "a" and "b", in the writer's layout; each test edits a line or two of it.
const char* const kLevel = R"({
   "allowSleep" : true,
   "body" : [
      {
         "angle" : 0,
         "angularVelocity" : 0,
         "linearVelocity" : 0,
         "name" : "a",
         "position" : 0,
         "type" : 2 //dynamic
      },
      {
         "angle" : 0,
         "angularVelocity" : 0,
         "linearVelocity" : 0,
         "name" : "b",
         "position" : 0,
         "type" : 2 //dynamic
      }
   ],
   "gravity" : 0
}
)";

// Changes only the first occurrence. A text that isn't found fails the test but is returned
// unchanged, since replace at npos would throw.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Body "name"'s member line, as the writer writes it in kLevel.
std::string Edited(const std::string& text, const std::string& name, const std::string& from,
                   const std::string& to)
{
    // The search goes back from the name to the body's opening brace, because members such as
    // "angle" stand before "name". Searching on from the name of "a" would find the angle of "b"
    // instead. For "b", the head holds all of "a", so its equal lines are out of reach of
    // Replaced.
    const size_t body = text.find("\"name\" : \"" + name + "\"");
    const size_t start = text.rfind("{", body);
    std::string head = text.substr(0, start), tail = text.substr(start);
    return head + Replaced(tail, from, to);
}

// The text searched for is the last body's closing brace together with the end of the array, so
// the new body goes last. The inserted text ends the same way, which lets calls be nested: adding
// "ours" and then "theirs" to kLevel puts them at places 2 and 3.
std::string AddedBody(const std::string& text, const std::string& name)
{
    return Replaced(text, "      }\n   ],",
                    "      },\n      {\n         \"name\" : \"" + name +
                        "\",\n         \"type\" : 0 //static\n      }\n   ],");
}

class LevelRepository : public testing::Test
{
protected:
    void SetUp() override
    {
        const std::string tool = SCENEFILE;
        // The settings go into the repository's own configuration. Git replaces %O, %A and %B with
        // files holding the base, our and their version and takes the merged result from %A; %P is
        // the file's path in the repository, so messages can say level.json. The branch name is
        // fixed because MergeBranches goes back to "main" by name.
        ASSERT_EQ(
            Run("git init -q -b main . && git config user.name tester && git config user.email t@example.org"
                " && git config diff.scene.command '" +
                tool +
                " diff --git'"
                " && git config merge.scene.name 'scene files, by element and member'"
                " && git config merge.scene.driver '" +
                tool + " merge --name %P %O %A %B'")
                .status,
            0);
        WriteFile(m_scratch.File(".gitattributes"), "*.json diff=scene merge=scene\n");
        // The file is already written, so the text is empty. This first commit also gives the
        // branches a common base in tests that commit no level beforehand.
        Commit(".gitattributes", "", "attributes");
    }

    Shell Run(const std::string& command)
    {
        // The parentheses make 2>&1 cover each command of a chain, and the && keeps git from
        // running in another directory if cd fails.
        const std::string line = "cd '" + m_scratch.Path() + "' && (" + command + ") 2>&1";
        Shell result{-1, std::string()};
        FILE* pipe = ::popen(line.c_str(), "r");
        if (!pipe)
            return result;
        char buffer[4096];
        size_t got;
        // Reads until the command closes its output, before pclose waits for it. The buffer has no
        // terminating zero, so the length read is passed along.
        while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            result.out.append(buffer, got);
        const int status = ::pclose(pipe);
        // pclose returns a wait status, not the exit code itself: an exit with 1 typically arrives
        // as 256 and is unpacked here.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    // With an empty text, commits the file as it stands in the working tree. ASSERT_EQ is possible
    // because the method returns nothing; MergeBranches returns a value and has to use EXPECT_EQ.
    void Commit(const std::string& file, const std::string& text, const std::string& message)
    {
        if (!text.empty())
            WriteFile(m_scratch.File(file), text);
        const Shell done = Run("git add " + file + " && git commit -q -m '" + message + "'");
        ASSERT_EQ(done.status, 0) << done.out;
    }

    // The level on a branch "theirs" and on main, each from the committed base.
    Shell MergeBranches(const std::string& theirs, const std::string& ours)
    {
        EXPECT_EQ(Run("git checkout -q -b theirs").status, 0);
        Commit("level.json", theirs, "their edit");
        // Going back to main first makes main's version "ours" in the merge. As main then gets a
        // commit of its own, git can't just fast-forward and has to merge the file.
        EXPECT_EQ(Run("git checkout -q main").status, 0);
        Commit("level.json", ours, "our edit");
        return Run("git merge -q --no-edit theirs");
    }

    std::string Level() const { return ReadFile(m_scratch.File("level.json")); }

    ScratchDirectory m_scratch;
};

TEST_F(LevelRepository, DiffAndLogShowLevelsThroughTheDriver)
{
    Commit("level.json", kLevel, "level");
    WriteFile(m_scratch.File("level.json"),
              Edited(kLevel, "b", "\"angle\" : 0,", "\"angle\" : \"3F000000\","));
    // The edit is left uncommitted, as a plain git diff compares the working tree with the index.
    const Shell diff = Run("git diff");
    // scenefile diff by itself exits with 1 for levels that differ, but git gives up when an
    // external diff command fails, so the --git form has to end with 0.
    EXPECT_EQ(diff.status, 0) << diff.out;
    EXPECT_EQ(diff.out, "diff --scene a/level.json b/level.json\n"
                        "changed body \"b\" (body[1] -> body[1]): angle: 0 -> 0.5\n");
    Commit("level.json", "", "turn b");
    // git log runs external diff commands only when given --ext-diff.
    const Shell log = Run("git log -p --ext-diff -1 --format=%s");
    EXPECT_NE(log.out.find("turn b\n"), std::string::npos) << log.out;
    EXPECT_NE(log.out.find("changed body \"b\" (body[1] -> body[1]): angle: 0 -> 0.5\n"), std::string::npos)
        << log.out;
    // A level that only changed order and float form shows no change at all.
    const std::string reordered = R"({"body": [
        {"name": "b", "type": 2, "angle": 0.5}, {"name": "a", "type": 2}],
        "allowSleep": true})";
    // This level also leaves out the velocities, the positions and the gravity, which are 0 in the
    // committed one. Only the header line may appear, so a missing member counts as equal to one
    // written as 0.
    WriteFile(m_scratch.File("level.json"), reordered);
    EXPECT_EQ(Run("git diff").out, "diff --scene a/level.json b/level.json\n");
    // Other JSON files the pattern takes in are still shown, line by line.
    Commit("package.json", "{\"version\": 1}\n", "package");
    WriteFile(m_scratch.File("package.json"), "{\"version\": 2}\n");
    // The reason comes first and the usual line diff follows it, so a change to a file that is no
    // level is not hidden.
    EXPECT_EQ(Run("git diff package.json").out,
              "diff --scene a/package.json b/package.json\n"
              "not compared as levels, package.json: not a scene document: it has none of a world's members\n"
              "--- a/package.json\n+++ b/package.json\n@@ -1 +1 @@\n-{\"version\": 1}\n+{\"version\": 2}\n");
}

TEST_F(LevelRepository, EditsOfDifferentBodiesMerge)
{
    Commit("level.json", kLevel, "level");
    const Shell merged = MergeBranches(Edited(kLevel, "a", "\"angle\" : 0,", "\"angle\" : 1,"),
                                       Edited(kLevel, "b", "\"angle\" : 0,", "\"angle\" : 2,"));
    ASSERT_EQ(merged.status, 0) << merged.out;
    // Compared as text, so the layout and the "//dynamic" comments must come through the merge as
    // well.
    EXPECT_EQ(Level(), Edited(Edited(kLevel, "a", "\"angle\" : 0,", "\"angle\" : 1,"), "b", "\"angle\" : 0,",
                              "\"angle\" : 2,"));
}

// The two members stand on neighbouring lines, which git's own line merge would report as a
// conflict. It passes only because the members are compared one by one.
TEST_F(LevelRepository, EditsOfOneBodysDifferentMembersMerge)
{
    Commit("level.json", kLevel, "level");
    const Shell merged =
        MergeBranches(Edited(kLevel, "a", "\"angle\" : 0,", "\"angle\" : 1,"),
                      Edited(kLevel, "a", "\"angularVelocity\" : 0,", "\"angularVelocity\" : 3,"));
    ASSERT_EQ(merged.status, 0) << merged.out;
    EXPECT_EQ(Level(), Edited(Edited(kLevel, "a", "\"angle\" : 0,", "\"angle\" : 1,"), "a",
                              "\"angularVelocity\" : 0,", "\"angularVelocity\" : 3,"));
}

TEST_F(LevelRepository, OneMemberChangedTwiceIsAConflictKeepingOurs)
{
    Commit("level.json", kLevel, "level");
    const std::string ours = Edited(kLevel, "a", "\"angle\" : 0,", "\"angle\" : 2,");
    const Shell merged = MergeBranches(Edited(kLevel, "a", "\"angle\" : 0,", "\"angle\" : 1,"), ours);
    // The driver's non-zero status is what makes git report the merge as failed.
    EXPECT_NE(merged.status, 0) << merged.out;
    EXPECT_NE(merged.out.find("level.json: conflict: body \"a\" (body[0]): angle: base 0, ours 2, theirs 1 "
                              "(kept as ours has it)"),
              std::string::npos)
        << merged.out;
    // The file is exactly our version, with no conflict markers, so it can still be loaded as a
    // level.
    EXPECT_EQ(Level(), ours);
    EXPECT_EQ(Run("git diff --name-only --diff-filter=U").out, "level.json\n")
        << "left unmerged for the user";
}

// Both sides insert at the same spot, which a line merge can't put in order. Here our body stays
// at place 2 and theirs follows at place 3.
TEST_F(LevelRepository, BodiesAddedOnEachSideMerge)
{
    Commit("level.json", kLevel, "level");
    const Shell merged = MergeBranches(AddedBody(kLevel, "theirs"), AddedBody(kLevel, "ours"));
    ASSERT_EQ(merged.status, 0) << merged.out;
    EXPECT_EQ(Level(), AddedBody(AddedBody(kLevel, "ours"), "theirs"));
    // HEAD~1 is the merge's first parent, our own commit, so the diff shows just what the merge
    // brought in.
    const Shell diff = Run("git diff HEAD~1 HEAD");
    EXPECT_EQ(diff.out, "diff --scene a/level.json b/level.json\nadded body \"theirs\" (body[3])\n")
        << diff.out;
}

// level.json is not in the common commit, so git hands the driver an empty base. What both sides
// have alike is accepted, but for the angle of "a", 0 in ours and 1 in theirs, there is no base
// value to tell which side changed it, so it is a conflict.
TEST_F(LevelRepository, FileAddedOnBothSidesMergesFromAnEmptyBase)
{
    const std::string theirs = Edited(AddedBody(kLevel, "theirs"), "a", "\"angle\" : 0,", "\"angle\" : 1,");
    const std::string ours = AddedBody(kLevel, "ours");
    const Shell merged = MergeBranches(theirs, ours);
    EXPECT_NE(merged.status, 0) << merged.out;
    EXPECT_NE(merged.out.find("base is empty"), std::string::npos) << merged.out;
    EXPECT_NE(
        merged.out.find("level.json: conflict: body \"a\" (body[0]): angle: base (absent), ours 0, theirs 1 "
                        "(kept as ours has it)"),
        std::string::npos)
        << merged.out;
    EXPECT_EQ(Level(), AddedBody(ours, "theirs")) << "the rest of both additions is merged";
}

} // namespace
