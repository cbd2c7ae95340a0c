// The corpus of recordings under tests/data/checks: --check of each exits with the status in its
// .expected file and prints its line ({file} stands for the path). A recording that stores no
// hash to compare fails; none is played past its last hash. Recordings that are not regular
// files are refused at once, by --check and --replay alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "program_run.h"

namespace {

const std::string kFolder = std::string(PROJECT_SOURCE_DIR) + "/tests/data/checks/";

std::vector<std::string> Names()
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(kFolder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".rec") == 0)
                names.push_back(name.substr(0, name.size() - 4));
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class CheckedRecording : public testing::TestWithParam<std::string>
{
};

TEST_P(CheckedRecording, ExitsWithItsStatusAndLine)
{
    const std::string path = kFolder + GetParam() + ".rec";
    std::ifstream expected(kFolder + GetParam() + ".expected");
    ASSERT_TRUE(expected) << "no .expected file beside " << path;
    std::string word, line;
    int wanted = -1;
    expected >> word >> wanted;
    std::getline(expected, line);
    std::getline(expected, line);
    ASSERT_EQ(word, "exit");
    int status = -1;
    const std::string output = RunDemoProgram("--check '" + path + "'", &status);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), wanted) << output;
    EXPECT_NE(output.find(Replace(line, "{file}", path) + "\n"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Corpus, CheckedRecording, testing::ValuesIn(Names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(SpecialRecording, IsRefusedAtOnceByCheckAndReplay)
{
    char folder[] = "/tmp/special-recordings-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string fifo = std::string(folder) + "/run.rec";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO without a writer would block a reader that waited for one; a device never ends.
    const std::pair<std::string, std::string> cases[] = {
        {fifo, fifo + ": a FIFO, not a regular file"},
        {"/dev/zero", "/dev/zero: a device, not a regular file"}};
    for (const auto& c : cases) {
        for (const char* mode : {"--check", "--replay"}) {
            SCOPED_TRACE(std::string(mode) + " " + c.first);
            int status = -1;
            const std::string output = RunDemoProgram(std::string(mode) + " '" + c.first + "'", &status);
            ASSERT_TRUE(WIFEXITED(status)) << output;
            EXPECT_EQ(WEXITSTATUS(status), 2) << output;
            EXPECT_NE(output.find(c.second), std::string::npos) << output;
        }
    }
    ::unlink(fifo.c_str());
    ::rmdir(folder);
}

} // namespace
