// scenefile format: scene files rewritten in the writer's layout, nothing else changed.
#include "tools/scene_tool/commands.h"

#include "io/file_reader.h"
#include "io/file_writer.h"
#include "serialization/scene_text.h"
#include "tools/scene_tool/command_line.h"
#include "tools/scene_tool/level_document.h"
#include "serialization/scene_layout.h"

#include <iostream>
#include <iterator>
#include <memory>

namespace {

const char* const kHelp =
    "Usage: scenefile format FILE...|- [--max-bytes N]\n"
    "Rewrites each scene file in place in the writer's layout (three-space indentation, one\n"
    "member per line, short arrays on one line), keeping the order of members and elements,\n"
    "names, comments and every value as written (a hex float stays hex, a decimal one decimal).\n"
    "A formatted file is left as it is, byte for byte. '-' formats standard input to standard\n"
    "output. A file the reader refuses is named with the reader's message and left untouched;\n"
    "files are replaced only once the new text is on disk. Exit status 0 when every file is\n"
    "formatted, 1 when any is refused or cannot be written, 2 on bad usage.\n";

// The layout of text the reader accepts; false with a message when it cannot be laid out
// without changing what the document says.
bool Layout(const std::string& shown, const std::string& text, std::string& out, std::ostream& report)
{
    SceneLayout layout;
    std::string message;
    if (!layout.Parse(text, message)) {
        report << shown << ": " << message << "\n";
        return false;
    }
    out = layout.Print();
    // What the document says must read back the same, and a second pass must change nothing.
    Json::Value before, after;
    // These receive what the second readings report; the caller hears only that the layout would
    // change the document.
    SceneTextError error;
    SceneLayout again;
    // The chain stops at the first failure, so the trees are compared only after both texts
    // parsed, and again.Print() runs only after a good Parse. jsoncpp keeps an object's members
    // sorted by key, so == compares values and not the order of members or their comments.
    const bool same = ParseSceneText(text.data(), text.data() + text.size(), before, false, error) &&
                      ParseSceneText(out.data(), out.data() + out.size(), after, false, error) &&
                      before == after && again.Parse(out, message) && again.Print() == out;
    if (!same)
        report << shown << ": not formatted: the layout would change the document\n";
    // `out` is already filled when this is false, so callers must use it only on true.
    return same;
}

// Text as the parser sees it: after a byte order mark.
std::string WithoutMark(const std::string& text)
{
    const char* begin = text.data();
    return std::string(SkipByteOrderMark(begin, begin + text.size()), begin + text.size());
}

// Only the formatted text goes to standard output; messages go to standard error, so they cannot
// end up inside a piped result. A refused document prints nothing to standard output.
bool FormatStandardInput(size_t maxBytes)
{
    std::string text;
    const FileReadResult read = ReadRegularFile("/dev/stdin", maxBytes, text);
    // Input redirected from a regular file is read through its path. A pipe or terminal, or a
    // system where /dev/stdin does not open, falls back to the stream, which knows no limit, so
    // the size is compared here.
    if (read.failure == ReadFailure::kNotRegular || read.failure == ReadFailure::kCannotOpen) {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        if (text.size() > maxBytes) {
            std::cerr << "-: larger than the limit of " << maxBytes << " bytes\n";
            return false;
        }
    } else if (read.failure != ReadFailure::kNone) {
        std::cerr << "-: could not read: " << read.reason << "\n";
        return false;
    }
    std::string formatted;
    // CheckLevelText skips a byte order mark in its own copy of the text, but Layout parses
    // exactly what it is given and so needs the mark taken off first.
    if (!CheckLevelText("-", text, std::cerr) || !Layout("-", WithoutMark(text), formatted, std::cerr))
        return false;
    std::cout << formatted;
    return true;
}

bool FormatFile(const std::string& path, size_t maxBytes)
{
    LevelDocument level;
    std::string formatted;
    // The reader's checks come first, so Layout sees only text that a load would take. No layout
    // is asked of ReadLevel (the false), since Layout parses its own.
    if (!ReadLevel(path, maxBytes, EmptyFile::kRefused, false, level, std::cout) ||
        !Layout(ShownPath(path), level.document.text, formatted, std::cout))
        return false;
    std::string original;
    // ReadLevel took any byte order mark off its text, so the file is read again to compare the
    // new text with the bytes really on disk. Equal bytes mean no write at all.
    ReadRegularFile(path.c_str(), maxBytes, original);
    if (formatted == original) {
        std::cout << ShownPath(path) << ": already formatted\n";
        return true;
    }
    std::string reason;
    if (!ReplaceFile(path.c_str(), formatted, reason)) {
        std::cout << ShownPath(path) << ": could not write: " << reason << "\n";
        return false;
    }
    std::cout << ShownPath(path) << ": formatted\n";
    return true;
}

} // namespace

int FormatCommand(int argc, char** argv)
{
    ParsedArguments arguments;
    size_t maxBytes = 0;
    // A value here means the command is already over, and it is the exit status to return.
    if (std::optional<int> done =
            ReadFileCommandArguments({"format", kHelp, {}, {}}, argc, argv, arguments, maxBytes))
        return *done;
    if (arguments.plain.empty())
        return UsageError("format", "no file given");
    if (arguments.plain.size() == 1 && arguments.plain[0] == "-")
        return FormatStandardInput(maxBytes) ? kExitOk : kExitProblem;
    bool allGood = true;
    for (const std::string& path : arguments.plain) {
        if (path == "-")
            return UsageError("format", "'-' formats standard input alone");
        // FormatFile stands left of && so that it runs for each file even after an earlier one
        // failed; the other way round, the first refusal would leave the rest unformatted.
        allGood = FormatFile(path, maxBytes) && allGood;
    }
    return allGood ? kExitOk : kExitProblem;
}
