// scenefile schema: the format's JSON Schema, or its reference in Markdown, from the member tables.
#include "tools/scene_tool/commands.h"

#include "tools/scene_tool/command_line.h"
#include "tools/scene_tool/format_reference.h"
#include "tools/scene_tool/scene_schema.h"

#include <iostream>
#include <memory>

namespace {

const char* const kHelp = "Usage: scenefile schema [--markdown]\n"
                          "Prints the scene format as a JSON Schema (draft 2020-12), or with --markdown its\n"
                          "reference: every member with its kind, default, bound, unit and meaning.\n";

} // namespace

// The command reads no scene file: both forms of output come from what is built into the program,
// so a plain argument is a usage error.
int SchemaCommand(int argc, char** argv)
{
    if (WantsHelp(argc, argv)) {
        std::cout << kHelp;
        return kExitOk;
    }
    ParsedArguments arguments;
    if (!ParseArguments(argc, argv, {"--markdown"}, {}, arguments))
        return UsageError("schema", "");
    if (!arguments.plain.empty())
        return UsageError("schema", "takes no file");
    if (arguments.Has("--markdown")) {
        WriteFormatReference(std::cout);
        return kExitOk;
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    builder["emitUTF8"] = true;
    // newStreamWriter hands over a raw pointer that the caller must delete, which the unique_ptr
    // does.
    const std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
    writer->write(SceneSchema(), &std::cout);
    // The writer does not end its output with a newline by default.
    std::cout << "\n";
    return kExitOk;
}
