// scenefile validate: every problem of every file, with its place in the text and in the document.
#include "tools/scene_tool/commands.h"

#include "serialization/world_serializer.h"
#include "tools/scene_tool/command_line.h"
#include "tools/scene_tool/scene_document.h"

#include <iostream>

namespace {

const char* const kHelp =
    "Usage: scenefile validate FILE... [--max-bytes N]\n"
    "Reads each scene file with the program's reader and checks and prints every problem as\n"
    "FILE:LINE:COLUMN: PATH: MESSAGE (line and column where the parser records them), or\n"
    "FILE: ok. Exit status 0 when every file would load, 1 when any has a problem.\n";

std::string Help()
{
    return std::string(kHelp) + kMaxBytesHelp;
}

} // namespace

int ValidateCommand(int argc, char** argv)
{
    if (WantsHelp(argc, argv)) {
        std::cout << Help();
        return kExitOk;
    }
    ParsedArguments arguments;
    size_t maxBytes = 0;
    if (!ParseArguments(argc, argv, {}, {kMaxBytesOption}, arguments) || !MaxBytesOption(arguments, maxBytes))
        return UsageError("validate", "");
    if (arguments.plain.empty())
        return UsageError("validate", "no file given");

    bool allGood = true;
    for (const std::string& path : arguments.plain) {
        SceneDocument document;
        if (!ReadSceneDocument(path, document, std::cout, maxBytes) ||
            !CheckSceneDocument(document, std::cout)) {
            allGood = false;
            continue;
        }
        // The checks accept it; the reader itself has the last word.
        WorldSerializer serializer;
        std::string messages;
        b2World* world = BuildSceneWorld(document.root, serializer, messages);
        if (!world) {
            std::cout << path << ": " << messages;
            allGood = false;
            continue;
        }
        delete world;
        std::cout << path << ": ok\n";
    }
    return allGood ? kExitOk : kExitProblem;
}
