// scenefile validate: every problem of every file, with its place in the text and in the document.
#include "tools/scene_tool/commands.h"

#include "serialization/printable_text.h"
#include "serialization/scene_description.h"
#include "serialization/world_serializer.h"
#include "tools/scene_tool/command_line.h"
#include "tools/scene_tool/scene_document.h"

#include <iostream>

namespace {

const char* const kHelp =
    "Usage: scenefile validate FILE... [--strict] [--max-bytes N]\n"
    "Reads each scene file with the program's reader and checks and prints every problem as\n"
    "FILE:LINE:COLUMN: PATH: MESSAGE (line and column where the parser records them), or\n"
    "FILE: ok, followed by what the reader would skip or change as\n"
    "FILE:LINE:COLUMN: warning: PATH: MESSAGE. Exit status 0 when every file would load, 1 when\n"
    "any has a problem.\n"
    "  --strict   warnings are problems: printed without \"ok\", and the exit status is 1\n";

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
    if (!ParseArguments(argc, argv, {"--strict"}, {kMaxBytesOption}, arguments) ||
        !MaxBytesOption(arguments, maxBytes))
        return UsageError("validate", "");
    if (arguments.plain.empty())
        return UsageError("validate", "no file given");

    const bool strict = arguments.Has("--strict");
    bool allGood = true;
    for (const std::string& path : arguments.plain) {
        SceneDocument document;
        std::vector<SceneProblem> warnings;
        if (!ReadSceneDocument(path, document, std::cout, maxBytes) ||
            !CheckSceneDocument(document, std::cout, &warnings)) {
            allGood = false;
            continue;
        }
        // The checks accept it; the reader itself has the last word.
        WorldSerializer serializer;
        std::string messages;
        b2World* world = BuildSceneWorld(document.root, serializer, messages);
        if (!world) {
            std::cout << PrintableText(path) << ": " << messages;
            allGood = false;
            continue;
        }
        delete world;
        if (strict && !warnings.empty()) {
            for (const SceneProblem& warning : warnings)
                PrintSceneProblem(std::cout, document, warning);
            allGood = false;
            continue;
        }
        std::cout << PrintableText(path) << ": ok\n";
        for (const SceneProblem& warning : warnings)
            PrintSceneProblem(std::cout, document, warning, "warning: ");
    }
    return allGood ? kExitOk : kExitProblem;
}
