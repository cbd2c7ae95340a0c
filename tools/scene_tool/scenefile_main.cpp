// scenefile: command-line tools for scene files, run without a window.
#include "tools/scene_tool/commands.h"

#include <cstring>
#include <iostream>

namespace {

// Nothing ties this list to kCommands, so a new command needs a line here as well as an entry
// there.
const char* const kHelp =
    "Usage: scenefile COMMAND [ARGUMENTS]\n"
    "Commands:\n"
    "  validate [--strict] FILE|DIR...    print every problem and warning of each file\n"
    "  info FILE                          counts, names, extent, gravity and switches\n"
    "  convert --hex|--decimal IN OUT     rewrite the floats in the other form\n"
    "  roundtrip FILE [--steps N]         check that the world survives being saved\n"
    "  run FILE [--steps N] [--hz H]      step headless and print a hash of the result\n"
    "  diff A B [--stat] [--json]         what differs between two files, element by element\n"
    "  merge BASE OURS THEIRS             three-way merge into OURS (git's merge driver)\n"
    "  format FILE...|-                   rewrite files in the writer's layout, keeping the rest\n"
    "  schema [--markdown]                the format as a JSON Schema, or its reference\n"
    "  check FILE.rec [--save-at N OUT]   replay a recording without a display, compare its hashes\n"
    "Every command takes --max-bytes N: files larger than N bytes (default 128 MiB) are refused.\n"
    "'scenefile COMMAND --help' describes a command; 'scenefile --version' prints the version.\n"
    "Exit status: 0 success, 1 a problem was found, 2 bad usage.\n";

// The name is compared whole and with case. The function gets just the arguments after the name,
// and its result becomes the exit status of the process.
struct Command
{
    const char* name;
    int (*run)(int argc, char** argv);
};

// Searched from the front, so with two equal names the later entry would never run.
const Command kCommands[] = {
    {"validate", ValidateCommand},   {"info", InfoCommand},     {"convert", ConvertCommand},
    {"roundtrip", RoundtripCommand}, {"run", RunCommand},       {"diff", DiffCommand},
    {"merge", MergeCommand},         {"format", FormatCommand}, {"schema", SchemaCommand},
    {"check", CheckCommand},
};

} // namespace

int main(int argc, char** argv)
{
    // Without a command the help goes to the error stream with the usage status, so a script
    // reading the output gets nothing. Help that was asked for goes to the standard output with
    // success.
    if (argc < 2) {
        std::cerr << kHelp;
        return kExitUsage;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
        std::strcmp(argv[1], "help") == 0) {
        std::cout << kHelp;
        return kExitOk;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        // SCENEFILE_VERSION has to be a string literal, since it is joined with its neighbours at
        // compile time.
        std::cout << "scenefile " SCENEFILE_VERSION "\n";
        return kExitOk;
    }
    // For "scenefile info a.json" argc is 3, so the command receives 1 argument and its argv[0] is
    // "a.json", not a program name.
    for (const Command& command : kCommands)
        if (std::strcmp(argv[1], command.name) == 0)
            return command.run(argc - 2, argv + 2);
    std::cerr << "scenefile: unknown command \"" << argv[1] << "\"\n" << kHelp;
    return kExitUsage;
}
