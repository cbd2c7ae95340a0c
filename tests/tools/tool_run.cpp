/*
 * Runs a program as a child process with its output caught in files, and gives tests a temporary
 * directory and whole-file reads and writes. RunSceneFile works in a fixed order: open the files,
 * fork and exec, wait, rewind, then read back through ReadAll. ScratchDirectory ties a directory
 * to its own lifetime, and its destructor removes the tree through RemoveEntry.
 */
#include "tool_run.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <ftw.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof(buffer))) > 0)
        text.append(buffer, static_cast<size_t>(got));
    return text;
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return ::remove(path);
}

} // namespace

ToolResult RunSceneFile(const std::vector<std::string>& arguments)
{
    // Output goes to unlinked temporary files, so a long report cannot fill a pipe and stall.
    char outName[] = "/tmp/scenefile-out-XXXXXX";
    char errName[] = "/tmp/scenefile-err-XXXXXX";
    int outFd = ::mkstemp(outName);
    int errFd = ::mkstemp(errName);
    if (outFd < 0 || errFd < 0)
        throw std::runtime_error("cannot make temporary files");
    ::unlink(outName);
    ::unlink(errName);

    std::vector<char*> argv;
    std::string program = SCENEFILE;
    argv.push_back(&program[0]);
    // The argv entries point into these strings, so the vector must stay alive and unresized until
    // execv.
    std::vector<std::string> copies(arguments);
    for (std::string& argument : copies)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);

    // Child and parent share each file's offset, which ends up past the output; hence the rewinds
    // before reading.
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(outFd, 1);
        ::dup2(errFd, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ToolResult result;
    int status = 0;
    ::waitpid(child, &status, 0);
    // A program killed by a signal keeps -1, and a failed exec shows as 127.
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    ::lseek(outFd, 0, SEEK_SET);
    ::lseek(errFd, 0, SEEK_SET);
    result.out = ReadAll(outFd);
    result.err = ReadAll(errFd);
    ::close(outFd);
    ::close(errFd);
    return result;
}

ScratchDirectory::ScratchDirectory()
{
    char name[] = "/tmp/scenefile-test-XXXXXX";
    if (!::mkdtemp(name))
        throw std::runtime_error("cannot make a scratch directory");
    m_path = name;
}

// Depth-first order empties a directory before its own removal, and symbolic links are removed,
// not followed.
ScratchDirectory::~ScratchDirectory()
{
    ::nftw(m_path.c_str(), RemoveEntry, 8, FTW_DEPTH | FTW_PHYS);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
}
