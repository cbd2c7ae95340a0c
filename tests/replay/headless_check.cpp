// --check and scenefile check with no display (DISPLAY unset, no Xvfb): every golden recording
// matches; a tampered one names its first differing frame; an unreadable one is status 2. The
// replayed world saved at a frame or at the first mismatch is a scene file both commands write
// alike; bad arguments are refused before anything is replayed or written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The three paths are built in this order, each from the one before, so a definition moved above
// its source would read a string not yet constructed.
const std::string kSource = PROJECT_SOURCE_DIR;
const std::string kReplays = kSource + "/tests/data/replays/";
const std::string kGolden = kReplays + "one_way_walls.rec";

// What one command line gave back. The tests expect status 0 when every hash matches, 1 for a
// differing frame, 2 for refused input or arguments and 3 for a world that could not be saved.
struct Outcome
{
    // Stays -1 when the run never started or did not end by exiting, a value no test accepts.
    int status = -1;
    std::string output;
};

// The two ways to check: the program's option and the tool's command, each with no display. The
// race track is found in the working folder, as for the golden tests.
const char* const kCommands[] = {"'" DEMO_PROGRAM "' --check", "'" SCENEFILE "' check"};

// Both strings go to the shell as they are, so the caller quotes whatever needs it. A relative
// path in the arguments is looked up in the assets folder.
Outcome RunCheck(const std::string& command, const std::string& arguments)
{
    Outcome outcome;
    // If cd fails, && keeps the command from running and the shell's own failure status comes
    // back. The 2>&1 puts error messages into the same pipe, where the tests search for them.
    const std::string line =
        "cd '" + kSource + "/assets' && env -u DISPLAY " + command + " " + arguments + " 2>&1";
    FILE* run = popen(line.c_str(), "r");
    if (run == nullptr)
        return outcome;
    // A line longer than 511 characters arrives in pieces, which the appending joins again.
    // Reading to the end before pclose keeps the child from blocking on a full pipe.
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), run))
        outcome.output += buffer;
    const int status = pclose(run);
    // pclose returns a wait status, not an exit code, and WEXITSTATUS means something only after a
    // normal exit. A command killed by a signal gives -1, or 128 plus the signal number when the
    // shell outlives it.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// A file that cannot be opened reads as empty, just like an empty one, so a test comparing two
// files has to rule that out separately.
std::string Read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// whole text is on disk before a command is started on it.
void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// True for a folder as well as a file; a failure of stat for whatever reason counts as absent.
bool Exists(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

// Sorted, because readdir promises no order and the tests compare whole lists. Names starting with
// a dot are left out, and with them the folder's own "." and ".." entries; a folder that cannot be
// opened gives an empty list.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The size test comes first so that the subtraction cannot wrap on a short name. For example
// "one_way_walls.rec" has 17 characters, and its first 13 are the stem.
std::vector<std::string> GoldenStems()
{
    std::vector<std::string> stems;
    for (const std::string& name : FolderEntries(kReplays))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".rec") == 0)
            stems.push_back(name.substr(0, name.size() - 4));
    return stems;
}

// The golden recording with the stored hash of each of `frames` replaced.
std::string Tampered(const std::vector<long>& frames)
{
    std::istringstream golden(Read(kGolden));
    std::string text, line;
    while (std::getline(golden, line)) {
        // rfind with position 0 tests only the start of the line, and the text after the number
        // keeps frames apart: 30 looks for "30 hash ", which "300 hash " does not begin with. A
        // frame without a hash line changes nothing.
        for (long frame : frames)
            if (line.rfind(std::to_string(frame) + " hash ", 0) == 0)
                line = std::to_string(frame) + " hash 0123456789abcdef";
        text += line + "\n";
    }
    return text;
}

// Each test gets its own new folder under /tmp, so files written by one cannot satisfy or upset
// another.
class Folder : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/headless-check-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        for (const std::string& name : FolderEntries(m_folder))
            ::unlink(Path(name).c_str());
        ::rmdir(m_folder.c_str());
    }
    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    std::string m_folder;
};

class EveryGolden : public testing::TestWithParam<std::string>
{
};

TEST_P(EveryGolden, MatchesWithNoDisplayThroughBothCommands)
{
    const std::string path = kReplays + GetParam() + ".rec";
    for (const char* command : kCommands) {
        SCOPED_TRACE(command);
        const Outcome outcome = RunCheck(command, "'" + path + "'");
        EXPECT_EQ(outcome.status, 0) << outcome.output;
        // The counts are part of the text looked for, so a recording added to the folder must also
        // have 1500 frames and 150 hashes to pass.
        EXPECT_NE(outcome.output.find(path + ": every stored hash matches (1500 frames, 150 hashes)\n"),
                  std::string::npos)
            << outcome.output;
    }
}

// The stems become test names, so a recording's file name may hold only letters, digits and
// underscores before its extension.
INSTANTIATE_TEST_SUITE_P(Replays, EveryGolden, testing::ValuesIn(GoldenStems()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

using HeadlessCheck = Folder;

TEST_F(HeadlessCheck, ATamperedRecordingNamesItsFirstDifferingFrame)
{
    const std::string path = Path("tampered.rec");
    // The file keeps its own line order whatever the order of this list, so 300 comes first in the
    // replay and is the frame to be named; 500 must not be mentioned.
    Write(path, Tampered({500, 300}));
    for (const char* command : kCommands) {
        SCOPED_TRACE(command);
        const Outcome outcome = RunCheck(command, path);
        EXPECT_EQ(outcome.status, 1) << outcome.output;
        EXPECT_NE(outcome.output.find(path + ": frame 300 differs from the recording ("), std::string::npos)
            << outcome.output;
        EXPECT_EQ(outcome.output.find("frame 500"), std::string::npos) << outcome.output;
    }
}

TEST_F(HeadlessCheck, AnUnreadableRecordingIsStatusTwo)
{
    // The mouse-down line with "nan" for a number is the fourth line, hence the ":4:" in the
    // message expected below.
    Write(Path("damaged.rec"),
          "dovran-demos recording 1\nscene Trajectories\nevents\n12 mouse-down 1 nan 0\n");
    const std::pair<std::string, std::string> cases[] = {
        {Path("missing.rec"), Path("missing.rec") + ": No such file or directory"},
        {m_folder, m_folder + ": a directory, not a regular file"},
        {Path("damaged.rec"), Path("damaged.rec") + ":4: bad 'mouse-down' line"},
    };
    for (const char* command : kCommands) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(command) + " " + c.first);
            const Outcome outcome = RunCheck(command, c.first);
            EXPECT_EQ(outcome.status, 2) << outcome.output;
            EXPECT_NE(outcome.output.find(c.second), std::string::npos) << outcome.output;
        }
    }
}

TEST_F(HeadlessCheck, SavesTheReplayedWorldAtAFrameAsASceneFile)
{
    const Outcome program = RunCheck(kCommands[0], kGolden + " --save-at 700 " + Path("program.json"));
    const Outcome tool = RunCheck(kCommands[1], kGolden + " --save-at 700 " + Path("tool.json"));
    // Frame 0 is the world before a step is taken, kept to show that the save at 700 holds a later
    // state.
    const Outcome start = RunCheck(kCommands[0], kGolden + " --save-at 0 " + Path("start.json"));
    for (const Outcome* outcome : {&program, &tool, &start}) {
        EXPECT_EQ(outcome->status, 0) << outcome->output;
        EXPECT_NE(outcome->output.find("every stored hash matches"), std::string::npos) << outcome->output;
    }
    EXPECT_NE(program.output.find(kGolden + ": the world at frame 700 saved to " + Path("program.json")),
              std::string::npos)
        << program.output;
    // One replay, one world: both commands write the same bytes, and the scene moved since it was built.
    const std::string saved = Read(Path("program.json"));
    // Without this, two missing files would both read as empty and the next comparison would pass.
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(saved, Read(Path("tool.json")));
    EXPECT_NE(saved, Read(Path("start.json")));
    // A scene file the reader takes back.
    const Outcome validated = RunCheck("'" SCENEFILE "'", "validate " + Path("program.json"));
    // Here the bare tool is run, since its command word, validate, is part of the arguments.
    EXPECT_EQ(validated.status, 0) << validated.output;
}

TEST_F(HeadlessCheck, SavesTheWorldAtTheFirstMismatchOnlyWhenThereIsOne)
{
    const std::string path = Path("tampered.rec");
    // Only the stored hash changes, not the events, so the world at frame 300 is the same as in
    // the untouched recording and the two saved files can be compared byte for byte.
    Write(path, Tampered({300}));
    for (const char* command : kCommands) {
        SCOPED_TRACE(command);
        const Outcome tampered = RunCheck(command, path + " --save-on-mismatch " + Path("mismatch.json"));
        EXPECT_EQ(tampered.status, 1) << tampered.output;
        EXPECT_NE(tampered.output.find(path + ": the world at frame 300 saved to " + Path("mismatch.json")),
                  std::string::npos)
            << tampered.output;
        const Outcome at = RunCheck(command, kGolden + " --save-at 300 " + Path("at-300.json"));
        EXPECT_EQ(at.status, 0) << at.output;
        EXPECT_EQ(Read(Path("mismatch.json")), Read(Path("at-300.json")));
        const Outcome matching = RunCheck(command, kGolden + " --save-on-mismatch " + Path("none.json"));
        EXPECT_EQ(matching.status, 0) << matching.output;
        EXPECT_FALSE(Exists(Path("none.json")));
        ::unlink(Path("mismatch.json").c_str());
    }
}

TEST_F(HeadlessCheck, BadArgumentsAreRefusedBeforeAnythingIsReplayedOrWritten)
{
    ::mkdir(Path("folder").c_str(), 0700);
    // Serves twice: as a file standing where a path needs a folder, and as content that must
    // survive every case.
    Write(Path("kept.json"), "kept");
    const std::string out = Path("out.json");
    struct Case
    {
        std::string arguments, message;
        bool programOnly;
    };
    // The numbers sit at the edges: 1501 is one past the last frame, and the twenty nines exceed
    // what 64 bits can hold, so they must be refused and not wrapped or clamped.
    const Case cases[] = {
        {Path("missing.rec") + " --save-at 10 " + out, Path("missing.rec") + ": No such file or directory",
         false},
        {kGolden + " --save-at 1501 " + out, "--save-at 1501: " + kGolden + " ends at frame 1500", false},
        {kGolden + " --save-at ten " + out, "--save-at needs a frame number (0 or more), not \"ten\"", false},
        {kGolden + " --save-at -5 " + out, "--save-at needs a frame number (0 or more), not \"-5\"", false},
        {kGolden + " --save-at 99999999999999999999 " + out, "not \"99999999999999999999\"", false},
        {kGolden + " --save-at 10", "--save-at needs a frame number and an output file", false},
        {kGolden + " --save-on-mismatch", "--save-on-mismatch needs an output file", false},
        {kGolden + " --save-at 10 " + Path("no/out.json"),
         "cannot write " + Path("no/out.json") + ": " + Path("no") + ": No such file or directory", false},
        {kGolden + " --save-on-mismatch " + Path("folder"),
         "cannot write " + Path("folder") + ": a directory, not a file", false},
        {kGolden + " --save-at 10 " + Path("kept.json/out.json"), ": Not a directory", false},
        // The program's own option needs --check beside it.
        {"--save-at 10 " + out, "--save-at and --save-on-mismatch need --check FILE", true},
    };
    for (const char* command : kCommands) {
        for (const Case& c : cases) {
            // This compares pointers, not text, which works because command is copied out of the
            // same array.
            if (c.programOnly && command != kCommands[0])
                continue;
            SCOPED_TRACE(std::string(command) + " " + c.arguments);
            // The program's option without --check: its own name, then the arguments.
            const std::string name = c.programOnly ? std::string("'" DEMO_PROGRAM "'") : command;
            const Outcome outcome = RunCheck(name, c.arguments);
            EXPECT_EQ(outcome.status, 2) << outcome.output;
            EXPECT_NE(outcome.output.find(c.message), std::string::npos) << outcome.output;
            EXPECT_EQ(outcome.output.find("every stored hash"), std::string::npos) << outcome.output;
        }
    }
    // Looked at after all the cases, so an out.json created by one of them, or a leftover
    // temporary file not starting with a dot, would show here.
    EXPECT_EQ(FolderEntries(m_folder), (std::vector<std::string>{"folder", "kept.json"}));
    EXPECT_EQ(Read(Path("kept.json")), "kept");
}

// A world the writer refuses (a body past the coordinate bound) is not saved: the check is made,
// the status is 3, and the file there stays as it was, with nothing left beside it.
TEST_F(HeadlessCheck, AWorldThatCannotBeSavedLeavesTheFileAsItWas)
{
    // The body starts 1 unit inside the bound of 100000 and moves at 100 units a second without
    // gravity, so it crosses after about 0.01 seconds: frame 0 can be saved, frame 20 cannot.
    const std::string level =
        "{\"gravity\": {\"x\": 0, \"y\": 0}, \"allowSleep\": false, \"body\": [{\"type\": 2, \"awake\": true, "
        "\"position\": {\"x\": 99999, \"y\": 0}, \"linearVelocity\": {\"x\": 100, \"y\": 0}, \"fixture\": "
        "[{\"density\": 1, \"circle\": {\"center\": {\"x\": 0, \"y\": 0}, \"radius\": 0.5}}]}]}";
    const std::string path = Path("far.rec");
    // The document's length is taken from the level itself, so the JSON can be edited without
    // counting by hand. The end at frame 30 leaves both save frames inside the recording.
    Write(path, "dovran-demos recording 1\nscene File: far.json\ndocument 1 " + std::to_string(level.size()) +
                    " far.json\n|" + level + "\\\nfile 1\nevents\nend 30\n");
    Write(Path("world.json"), "old");
    for (const char* command : kCommands) {
        SCOPED_TRACE(command);
        // The recording has no hash lines, and this run is judged by its message alone. It shows
        // that the same world can be saved before the body leaves the bound.
        const Outcome early = RunCheck(command, path + " --save-at 0 " + Path("start.json"));
        EXPECT_NE(early.output.find(path + ": the world at frame 0 saved to"), std::string::npos)
            << early.output;
        const Outcome late = RunCheck(command, path + " --save-at 20 " + Path("world.json"));
        EXPECT_EQ(late.status, 3) << late.output;
        EXPECT_NE(late.output.find(path + ": the world at frame 20 was not saved to " + Path("world.json") +
                                   ": Could not write file"),
                  std::string::npos)
            << late.output;
        EXPECT_NE(late.output.find("outside the bound of 100000"), std::string::npos) << late.output;
        EXPECT_EQ(Read(Path("world.json")), "old");
        ::unlink(Path("start.json").c_str());
    }
    EXPECT_EQ(FolderEntries(m_folder), (std::vector<std::string>{"far.rec", "world.json"}));
}

} // namespace
