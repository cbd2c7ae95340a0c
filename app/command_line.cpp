/*
 * Sorts the arguments in a single pass: the program's own go into a CommandLine, while GLUT's are
 * moved to the front of argv for glutInit to read later. The first bad argument sets `error` and
 * ends the pass, so what follows it is neither read nor kept. Rules that span several options are
 * checked after the loop, since options may come in any order.
 */
#include "app/command_line.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// A frame number: decimal digits only, within a long.
bool ParseFrame(const char* text, long* frame)
{
    // strtol would accept leading spaces and a sign, so the first character must be a digit; this
    // also rejects empty text. The checks after the call reject trailing text such as "12a" and,
    // through errno, numbers too large for a long.
    if (*text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    *frame = std::strtol(text, &end, 10);
    return *end == '\0' && errno == 0;
}

// The options of --check's saves; false with the error set.
bool TakeSaveOption(int* i, int argc, char** argv, CommandLine* line)
{
    const char* argument = argv[*i];
    if (std::strcmp(argument, "--save-at") == 0) {
        if (*i + 2 >= argc) {
            line->error = "--save-at needs a frame number and an output file (--save-at N OUT.json)";
            return false;
        }
        if (!ParseFrame(argv[*i + 1], &line->saveAtFrame)) {
            line->error =
                std::string("--save-at needs a frame number (0 or more), not \"") + argv[*i + 1] + "\"";
            return false;
        }
        // The index is left on the last argument taken, because the caller's loop steps past it:
        // with --save-at at 3, the values are 4 and 5 and the index ends at 5.
        line->saveAtFile = argv[*i + 2];
        *i += 2;
        return !line->saveAtFile.empty() || (line->error = "--save-at needs an output file", false);
    }
    if (*i + 1 >= argc || argv[*i + 1][0] == '\0') {
        line->error = "--save-on-mismatch needs an output file";
        return false;
    }
    line->saveOnMismatchFile = argv[++*i];
    return true;
}

// TakeSaveOption treats whatever is not --save-at as --save-on-mismatch, so it may be called only
// after this test.
bool IsSaveOption(const char* argument)
{
    return std::strcmp(argument, "--save-at") == 0 || std::strcmp(argument, "--save-on-mismatch") == 0;
}

// GLUT's own options: the first two take a value.
const char* const kGlutOptionsWithValue[] = {"-display", "-geometry"};
const char* const kGlutFlags[] = {"-direct", "-indirect", "-iconic", "-gldebug", "-sync"};

template <size_t N> bool IsOneOf(const char* argument, const char* const (&options)[N])
{
    for (const char* option : options) {
        if (std::strcmp(argument, option) == 0)
            return true;
    }
    return false;
}

} // namespace

CommandLine ParseCommandLine(int* argc, char** argv)
{
    CommandLine line;
    // Slot 0 keeps the program name. `kept` never passes the argument being read, so moving
    // options forward overwrites only slots already handled: "prog a.json -display :0" becomes
    // "prog -display :0" with a count of 3.
    int kept = 1;
    bool onlyFiles = false;
    for (int i = 1; i < *argc; ++i) {
        const char* argument = argv[i];
        const bool hasValue = i + 1 < *argc;
        // A lone "-" counts as a file name, and after "--" so does everything else.
        if (onlyFiles || argument[0] != '-' || std::strcmp(argument, "-") == 0) {
            line.sceneFiles.push_back(argument);
        } else if (std::strcmp(argument, "--") == 0) {
            onlyFiles = true;
        } else if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            line.help = true;
        } else if (std::strcmp(argument, "--version") == 0) {
            line.version = true;
        } else if (std::strcmp(argument, "--strict-load") == 0) {
            line.strictLoad = true;
        } else if (std::strcmp(argument, "--record") == 0 || std::strcmp(argument, "--replay") == 0 ||
                   std::strcmp(argument, "--check") == 0) {
            if (!hasValue) {
                line.error = std::string(argument) + " needs a recording file";
                break;
            }
            // --replay and --check share one file field, so the later one wins, but `check` stays
            // set once given.
            const bool record = std::strcmp(argument, "--record") == 0;
            (record ? line.recordFile : line.replayFile) = argv[++i];
            line.check = line.check || std::strcmp(argument, "--check") == 0;
        } else if (IsSaveOption(argument)) {
            if (!TakeSaveOption(&i, *argc, argv, &line))
                break;
        } else if (std::strcmp(argument, "--data") == 0) {
            if (!hasValue) {
                line.error = "--data needs a folder";
                break;
            }
            line.dataFolder = argv[++i];
        } else if (std::strncmp(argument, "--data=", 7) == 0) {
            line.dataFolder = argument + 7;
        } else if (IsOneOf(argument, kGlutOptionsWithValue)) {
            if (!hasValue) {
                line.error = std::string(argument) + " needs a value";
                break;
            }
            argv[kept++] = argv[i];
            argv[kept++] = argv[++i];
        } else if (IsOneOf(argument, kGlutFlags)) {
            argv[kept++] = argv[i];
        } else {
            line.error = std::string("unknown argument ") + argument;
            break;
        }
    }
    // The saves are of a check's replayed world; a run in the window has its Files section.
    const bool saves = line.saveAtFrame >= 0 || !line.saveOnMismatchFile.empty();
    // An earlier error is kept, as the pass may have stopped before it reached --check.
    if (line.error.empty() && saves && !line.check)
        line.error = "--save-at and --save-on-mismatch need --check FILE";
    argv[kept] = nullptr;
    *argc = kept;
    return line;
}
