// scenefile convert: the same scene file with its floats in the other form.
#include "tools/scene_tool/commands.h"

#include "io/file_writer.h"
#include "serialization/printable_text.h"
#include "serialization/styled_text.h"

#include "tools/scene_tool/command_line.h"
#include "tools/scene_tool/float_form.h"
#include "tools/scene_tool/scene_document.h"

#include <iostream>
#include <string>

namespace {

const char* const kHelp =
    "Usage: scenefile convert --hex|--decimal IN OUT [--max-bytes N]\n"
    "Rewrites the scene file IN into OUT with every float as eight hex digits of its bit pattern\n"
    "(--hex, the program's own form) or as a decimal number (--decimal), in the writer's layout.\n"
    "Members, order, names and comments are kept, and OUT reads back to exactly the same values.\n"
    "IN may be OUT. Exit status 0 when written, 1 when IN does not load or OUT cannot be written.\n";

} // namespace

int ConvertCommand(int argc, char** argv)
{
    ParsedArguments arguments;
    size_t maxBytes = 0;
    // A value in done is the exit status of a command that is already over; past this point
    // arguments and maxBytes hold what the command line gave.
    if (std::optional<int> done = ReadFileCommandArguments({"convert", kHelp, {"--hex", "--decimal"}, {}},
                                                           argc, argv, arguments, maxBytes))
        return *done;
    const bool hex = arguments.Has("--hex");
    const bool decimal = arguments.Has("--decimal");
    // Equal means both options or neither, and both cases end here, so below this line decimal
    // alone tells the target form.
    if (hex == decimal)
        return UsageError("convert", "give one of --hex and --decimal");
    if (arguments.plain.size() != 2)
        return UsageError("convert", "give the input and the output file");
    const std::string& in = arguments.plain[0];
    const std::string& out = arguments.plain[1];

    SceneDocument document;
    // The || stops at the first failure, so the check runs on a document that was read. OUT has
    // not been touched yet: a bad IN leaves it as it was.
    if (!ReadSceneDocument(in, document, std::cout, maxBytes) || !CheckSceneDocument(document, std::cout))
        return kExitProblem;
    // Changes the tree in place, so the text below has to be made after this call to carry the new
    // form.
    const int rewritten = ConvertFloatForm(document.root, decimal);
    // The layout the writer gives files, with every string's bytes.
    const std::string text = StyledDocumentText(document.root);
    // What the reader would refuse is not written.
    if (text.size() > maxBytes) {
        // A text of exactly maxBytes passes: with a limit of 1000, 1000 bytes are written and 1001
        // are refused.
        std::cout << PrintableText(out) << ": could not write: " << text.size()
                  << " bytes, more than the limit of " << maxBytes << " bytes\n";
        return kExitProblem;
    }
    std::string reason;
    // IN was read whole before this step, which is what lets OUT name the same file.
    if (!ReplaceFile(out.c_str(), text, reason)) {
        std::cout << PrintableText(out) << ": could not write: " << reason << "\n";
        return kExitProblem;
    }
    std::cout << PrintableText(out) << ": " << rewritten << " values written as "
              << (decimal ? "decimal numbers" : "hex digits") << "\n";
    return kExitOk;
}
