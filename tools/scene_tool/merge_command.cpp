// scenefile merge: the three-way merge git calls as a merge driver, by element and member.
#include "tools/scene_tool/commands.h"

#include "io/file_writer.h"
#include "tools/scene_tool/command_line.h"
#include "tools/scene_tool/level_document.h"
#include "tools/scene_tool/scene_merge.h"

#include <iostream>
#include <sstream>

namespace {

const char* const kHelp =
    "Usage: scenefile merge BASE OURS THEIRS [--name PATH] [--max-bytes N]\n"
    "Merges the changes from BASE to THEIRS into OURS, element by element and member by\n"
    "member, and writes the result over OURS (git's merge driver passes %O %A %B; see the\n"
    "README). A member changed on one side only is taken; one changed on both sides to the\n"
    "same value is kept; one changed on both sides to different values is a conflict: OURS'\n"
    "value stays in the file and the element, the member and the three values are printed on\n"
    "standard error. Elements added on one side are added, removed on one side are removed\n"
    "unless the other side changed them (a conflict). An empty BASE (git's base for a file both\n"
    "sides added) merges two additions. The result is checked with the program's reader before\n"
    "it replaces OURS, and OURS' order, comments and encodings are kept. Exit status 0 when\n"
    "merged cleanly, 1 when there are conflicts (OURS holds the merge with OURS' values where\n"
    "they conflict), 2 when nothing was written: a file that cannot be read, a merge the reader\n"
    "refuses, OURS that cannot be replaced, or bad usage.\n"
    "  --name PATH   the file's name in messages (git's %P) instead of the temporary files'\n";

// Messages name the temporary files git hands over; the user knows the file by its path.
std::string Renamed(std::string text, const std::string& from, const std::string& to)
{
    // The problems name the file in its escaped form, so that is the form to search for.
    const std::string shown = ShownPath(from);
    // The search resumes after the inserted name: if that name contains the text being replaced,
    // searching it again would never end.
    for (size_t at = text.find(shown); at != std::string::npos; at = text.find(shown, at + to.size()))
        text.replace(at, shown.size(), to);
    return text;
}

void PrintConflict(const std::string& name, const MergeConflict& conflict)
{
    std::cerr << name << ": conflict: " << conflict.element << ": ";
    // Without a member path the line names the element alone.
    if (!conflict.path.empty())
        std::cerr << conflict.path << ": ";
    std::cerr << "base " << conflict.base << ", ours " << conflict.ours << ", theirs " << conflict.theirs
              << " (kept as ours has it)\n";
}

} // namespace

int MergeCommand(int argc, char** argv)
{
    ParsedArguments arguments;
    size_t maxBytes = 0;
    if (std::optional<int> done =
            ReadFileCommandArguments({"merge", kHelp, {}, {"--name"}}, argc, argv, arguments, maxBytes))
        return *done;
    if (arguments.plain.size() != 3)
        return UsageError("merge", "give BASE, OURS and THEIRS");
    const std::string& oursPath = arguments.plain[1];
    // The escaped name is for messages only; the file is written through the raw oursPath.
    const std::string name =
        arguments.Has("--name") ? ShownPath(*arguments.Option("--name")) : ShownPath(oursPath);
    // Same order as the positional arguments, since one index serves both.
    const char* const sides[] = {"base", "ours", "theirs"};

    LevelDocument levels[3];
    for (int i = 0; i < 3; ++i) {
        // Problems are collected first so that the temporary file's name can be replaced before
        // they reach standard error.
        std::ostringstream problems;
        // Only the base may be empty, standing for a file that did not exist before both sides
        // added it; an empty OURS or THEIRS stops the merge.
        const EmptyFile empty = i == 0 ? EmptyFile::kNothing : EmptyFile::kRefused;
        if (ReadLevel(arguments.plain[static_cast<size_t>(i)], maxBytes, empty, i > 0, levels[i], problems)) {
            // The base is needed as elements only.
            if (i == 0)
                std::string().swap(levels[i].document.text);
            continue;
        }
        std::string text = problems.str();
        if (arguments.Has("--name"))
            text = Renamed(text, arguments.plain[static_cast<size_t>(i)], name + " (" + sides[i] + ")");
        std::cerr << text << name << ": not merged: OURS left as it was\n";
        // All three files are read before anything is written, so a failure here leaves OURS
        // alone.
        return kExitUsage;
    }
    if (levels[0].empty)
        std::cerr << name << ": the base is empty (a file both sides added): merging two additions\n";

    MergeResult result = MergeScenes(levels[0], levels[1], levels[2]);
    // The tree is printed before the layouts, elements and texts it was built from are let go.
    const std::string text = result.tree->Print();
    // Only the merged text and OURS' are needed from here on: the check reads the text again.
    result.tree.reset();
    for (LevelDocument& level : levels)
        level.elements = SceneElements();
    // Swapping with a temporary gives the memory back, which clear() need not do. OURS' text has
    // to stay, as it is compared with the result below.
    std::string().swap(levels[2].document.text);
    std::ostringstream problems;
    // The check comes before the write, so a merge the reader refuses never replaces a file that
    // loads.
    if (!CheckLevelText(name + " (merged)", text, problems)) {
        std::cerr << problems.str() << name
                  << ": not merged: the merged document does not load; OURS left as it was\n";
        return kExitUsage;
    }
    std::string reason;
    // When the merge changes nothing, for example because THEIRS equals BASE, the file is not
    // rewritten at all.
    if (text != levels[1].document.text && !ReplaceFile(oursPath.c_str(), text, reason)) {
        std::cerr << name << ": not merged: could not write " << ShownPath(oursPath) << ": " << reason
                  << "\n";
        return kExitUsage;
    }
    // Conflicts are listed only once the merge is in place, because each line says that the file
    // kept OURS' value.
    for (const MergeConflict& conflict : result.conflicts)
        PrintConflict(name, conflict);
    // Conflicts give a failing status although the file was written; git then marks the path as
    // conflicted.
    return result.conflicts.empty() ? kExitOk : kExitProblem;
}
