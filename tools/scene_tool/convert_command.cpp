// scenefile convert: the same scene file with its floats in the other form.
#include "tools/scene_tool/commands.h"

#include "tools/scene_tool/command_line.h"
#include "tools/scene_tool/float_form.h"
#include "tools/scene_tool/scene_document.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kHelp =
    "Usage: scenefile convert --hex|--decimal IN OUT\n"
    "Rewrites the scene file IN into OUT with every float as eight hex digits of its bit pattern\n"
    "(--hex, the program's own form) or as a decimal number (--decimal), in the writer's layout.\n"
    "Members, order, names and comments are kept, and OUT reads back to exactly the same values.\n"
    "IN may be OUT. Exit status 0 when written, 1 when IN does not load or OUT cannot be written.\n";

bool WriteAll(int fd, const std::string& text)
{
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// OUT is replaced only once the whole text is on disk beside it; false with errno set.
bool ReplaceFile(const std::string& path, const std::string& text)
{
    std::string temporary = path + ".XXXXXX";
    int fd = ::mkstemp(&temporary[0]);
    if (fd < 0)
        return false;
    struct stat existing;
    mode_t mode;
    if (::stat(path.c_str(), &existing) == 0)
        mode = existing.st_mode & 07777;
    else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool good = ::fchmod(fd, mode) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    int error = errno;
    good = ::close(fd) == 0 && good;
    if (good && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    if (good)
        error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    return false;
}

} // namespace

int ConvertCommand(int argc, char** argv)
{
    if (WantsHelp(argc, argv)) {
        std::cout << kHelp;
        return kExitOk;
    }
    ParsedArguments arguments;
    if (!ParseArguments(argc, argv, {"--hex", "--decimal"}, {}, arguments))
        return UsageError("convert", "");
    const bool hex = arguments.Has("--hex");
    const bool decimal = arguments.Has("--decimal");
    if (hex == decimal)
        return UsageError("convert", "give one of --hex and --decimal");
    if (arguments.plain.size() != 2)
        return UsageError("convert", "give the input and the output file");
    const std::string& in = arguments.plain[0];
    const std::string& out = arguments.plain[1];

    SceneDocument document;
    if (!ReadSceneDocument(in, document, std::cout) || !CheckSceneDocument(document, std::cout))
        return kExitProblem;
    const int rewritten = ConvertFloatForm(document.root, decimal);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // The layout the writer gives files.
    Json::StyledWriter writer;
    const std::string text = writer.write(document.root);
#pragma GCC diagnostic pop
    if (!ReplaceFile(out, text)) {
        std::cout << out << ": could not write: " << std::strerror(errno) << "\n";
        return kExitProblem;
    }
    std::cout << out << ": " << rewritten << " values written as "
              << (decimal ? "decimal numbers" : "hex digits") << "\n";
    return kExitOk;
}
