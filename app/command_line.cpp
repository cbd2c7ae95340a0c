/*
 * Sorts argv in one pass into the program's own settings and GLUT's options, packing the latter to
 * the front of the same array. The first bad argument sets the error text and ends the pass, so
 * the caller has to look at that before relying on the rest.
 */
#include "app/command_line.h"

#include <cstring>

namespace {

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

// From "demos -iconic a.json --data d -geometry 800x600", argv is left as "demos -iconic -geometry
// 800x600" with argc 4, while a.json and d go into the result.
CommandLine ParseCommandLine(int* argc, char** argv)
{
    CommandLine line;
    // Slot 0 keeps the program name. `kept` never passes `i`, so packing cannot overwrite an
    // argument still to be read.
    int kept = 1;
    bool onlyFiles = false;
    for (int i = 1; i < *argc; ++i) {
        const char* argument = argv[i];
        const bool hasValue = i + 1 < *argc;
        // A lone "-" counts as a file name, and after "--" so does everything else, which lets a
        // file whose name starts with a dash be given.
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
            // --check fills replayFile just as --replay does and differs only in the flag. The
            // value is taken as it stands, even when it begins with a dash.
            const bool record = std::strcmp(argument, "--record") == 0;
            (record ? line.recordFile : line.replayFile) = argv[++i];
            line.check = line.check || std::strcmp(argument, "--check") == 0;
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
    // Ends the shortened array with a null pointer, as argv is by convention.
    argv[kept] = nullptr;
    *argc = kept;
    return line;
}
