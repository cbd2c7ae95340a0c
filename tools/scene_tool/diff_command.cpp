// scenefile diff: what differs between two scene files as levels: elements added, removed and
// changed, member by member.
#include "tools/scene_tool/commands.h"

#include "tools/scene_tool/command_line.h"
#include "tools/scene_tool/level_document.h"
#include "tools/scene_tool/scene_difference.h"

#include <json/json.h>

#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A level read for comparing: its text is let go once its elements are read, so that the second
// file is read without the first one's text held.
bool ReadCompared(const std::string& path, size_t maxBytes, EmptyFile empty, LevelDocument& out,
                  std::ostream& report)
{
    if (!ReadLevel(path, maxBytes, empty, false, out, report))
        return false;
    // Swapping with an empty temporary hands the buffer over to be freed at the end of this
    // statement; clear() could keep the capacity, and the memory with it.
    std::string().swap(out.document.text);
    return true;
}

const char* const kHelp =
    "Usage: scenefile diff A B [--stat] [--json] [--max-bytes N]\n"
    "Compares two scene files as the reader reads them and prints the bodies, fixtures and\n"
    "joints added, removed and changed, one line per change, e.g.\n"
    "  changed body \"barrel\" (body[3] -> body[5]): angle: 0 -> 0.5\n"
    "Elements are matched by name where a name is unique in both files, otherwise by their\n"
    "members, so reordered bodies and floats written in hex or as decimals compare equal; a\n"
    "joint's bodies compare as the bodies they name. Floats are shown as the shortest decimals\n"
    "that read back to the same float. Exit status 0 when the worlds are the same, 1 when they\n"
    "differ, 2 when a file cannot be read (with the reader's message) or on bad usage.\n"
    "  --stat   print only the counts of elements added, removed and changed\n"
    "  --json   print the report (or with --stat the counts) as JSON\n"
    "  --git    the form git's external diff driver calls (see the README)\n"
    "Git calls it as scenefile diff --git PATH OLD OLD-HEX OLD-MODE NEW NEW-HEX NEW-MODE:\n"
    "OLD or NEW may be /dev/null, a file that is no level is shown as a line diff, and the exit\n"
    "status is 0 unless the arguments are wrong, since git stops at a driver that fails.\n";

// These are the values Count uses as map keys, so they must equal the strings in
// ElementChange::element. Their order must also match the plural arrays in PrintStat and
// CountsJson, which share the index k.
const char* const kKinds[] = {"body", "fixture", "joint"};

// Tallies for --stat and for the counts in the JSON report. The maps are keyed by element kind,
// and a kind without such a change has no entry, so readers test count() before at().
struct Counts
{
    // Counts members, not elements, because the world is a single thing that is neither added nor
    // removed in this tally.
    int worldMembers = 0;
    std::map<std::string, int> added, removed, changed;
};

// Turns the list of changes into tallies. A changed body with three changed members adds 1 to
// changed["body"], while a world change with three members adds 3 to worldMembers.
Counts Count(const SceneDifferences& differences)
{
    Counts counts;
    for (const ElementChange& change : differences.changes) {
        // Tested before the kind, so that "world" never becomes a key of the three maps.
        if (change.element == "world")
            counts.worldMembers += static_cast<int>(change.members.size());
        else if (change.kind == ElementChange::Kind::kAdded)
            ++counts.added[change.element];
        else if (change.kind == ElementChange::Kind::kRemoved)
            ++counts.removed[change.element];
        else
            ++counts.changed[change.element];
    }
    return counts;
}

// Prints the changes in the order CompareScenes left them. An added or removed element takes one
// line; a changed one takes a line per member, so two changed members of one body give two lines
// with the same label.
void PrintReport(const SceneDifferences& differences, std::ostream& out)
{
    for (const ElementChange& change : differences.changes) {
        if (change.kind == ElementChange::Kind::kAdded) {
            out << "added " << change.Label() << "\n";
        } else if (change.kind == ElementChange::Kind::kRemoved) {
            out << "removed " << change.Label() << "\n";
        } else {
            for (const MemberChange& member : change.members)
                out << "changed " << change.Label() << ": " << member.path << ": " << member.before << " -> "
                    << member.after << "\n";
        }
    }
}

void PrintStat(const Counts& counts, std::ostream& out)
{
    out << "world: " << counts.worldMembers << (counts.worldMembers == 1 ? " member" : " members")
        << " changed\n";
    const char* const plural[] = {"bodies", "fixtures", "joints"};
    // The map is const, so operator[] cannot be used, and at() throws for a key that is not there;
    // the count() test supplies the 0.
    for (int k = 0; k < 3; ++k) {
        const std::string kind = kKinds[k];
        out << plural[k] << ": " << (counts.added.count(kind) ? counts.added.at(kind) : 0) << " added, "
            << (counts.removed.count(kind) ? counts.removed.at(kind) : 0) << " removed, "
            << (counts.changed.count(kind) ? counts.changed.at(kind) : 0) << " changed\n";
    }
}

// Builds the same numbers as PrintStat. Indexing a Json::Value by a new key creates the nested
// object, and zeros are written too, so a consumer finds the same keys whatever changed.
Json::Value CountsJson(const Counts& counts)
{
    Json::Value out(Json::objectValue);
    out["world"]["changedMembers"] = counts.worldMembers;
    const char* const plural[] = {"bodies", "fixtures", "joints"};
    for (int k = 0; k < 3; ++k) {
        const std::string kind = kKinds[k];
        out[plural[k]]["added"] = counts.added.count(kind) ? counts.added.at(kind) : 0;
        out[plural[k]]["removed"] = counts.removed.count(kind) ? counts.removed.at(kind) : 0;
        out[plural[k]]["changed"] = counts.changed.count(kind) ? counts.changed.at(kind) : 0;
    }
    return out;
}

Json::Value ChangeJson(const ElementChange& change)
{
    // Indexed by the numeric value of change.kind, so the names must stay in the order of the
    // enumerators of ElementChange::Kind.
    static const char* const kChangeNames[] = {"added", "removed", "changed"};
    Json::Value out(Json::objectValue);
    out["change"] = kChangeNames[static_cast<int>(change.kind)];
    out["element"] = change.element;
    out["label"] = change.Label();
    // An empty name, before or after is left out rather than written as an empty string, so
    // consumers must accept that the key is absent.
    if (!change.name.empty())
        out["name"] = change.name;
    if (!change.before.empty())
        out["before"] = change.before;
    if (!change.after.empty())
        out["after"] = change.after;
    if (change.kind == ElementChange::Kind::kChanged) {
        // Set before the loop so that the key holds an array even when the loop appends nothing.
        out["members"] = Json::Value(Json::arrayValue);
        for (const MemberChange& member : change.members) {
            Json::Value entry(Json::objectValue);
            entry["path"] = member.path;
            entry["before"] = member.before;
            entry["after"] = member.after;
            out["members"].append(entry);
        }
    }
    return out;
}

// Writes one JSON object for the whole comparison. The counts are there with or without stat; stat
// leaves out the list of changes.
void PrintJson(const std::string& a, const std::string& b, const SceneDifferences& differences, bool stat,
               std::ostream& out)
{
    Json::Value report(Json::objectValue);
    report["a"] = a;
    report["b"] = b;
    report["same"] = differences.Same();
    report["counts"] = CountsJson(Count(differences));
    if (!stat) {
        // Created before the loop, so two equal scenes give an empty array and not a missing key.
        report["changes"] = Json::Value(Json::arrayValue);
        for (const ElementChange& change : differences.changes)
            report["changes"].append(ChangeJson(change));
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // The layout scene files have.
    Json::StyledWriter writer;
    out << writer.write(report);
#pragma GCC diagnostic pop
}

// A line diff, for a file that is no level.
void PlainTextDiff(const std::string& path, const std::string& a, const std::string& b)
{
    // The child writes to the same standard output through its own buffers. What is buffered here
    // must go out first, or the header line could land after the diff.
    std::cout.flush();
    const std::string labelA = "a/" + path, labelB = "b/" + path;
    const pid_t child = ::fork();
    if (child == 0) {
        // The labels put the repository path in the diff's header in place of the names of the
        // files compared. execvp returns only when it fails, and _exit then ends the child without
        // running the exit handlers or flushing the buffers it copied from the parent.
        const char* argv[] = {"diff",         "-u",      "--label", labelA.c_str(), "--label",
                              labelB.c_str(), a.c_str(), b.c_str(), nullptr};
        ::execvp("diff", const_cast<char* const*>(argv));
        ::_exit(127);
    }
    // Waiting keeps the diff's lines ahead of anything printed later and reaps the child. The
    // status is not examined, as diff itself exits with 1 when the files merely differ.
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
}

// git hands a driver seven arguments (nine for a rename); a side that does not exist is /dev/null.
int GitDiff(const std::vector<std::string>& plain, size_t maxBytes)
{
    if (plain.size() != 7 && plain.size() != 9)
        return UsageError("diff", "--git takes the seven arguments git gives an external diff driver");
    // Of git's arguments, 0 is the path, 1 the old file and 4 the new one; the hashes and modes
    // between them are not used. In the nine-argument form, 7 is the new name and appears in the
    // header.
    const std::string& path = plain[0];
    const std::string shownPath = ShownPath(path);
    std::cout << "diff --scene a/" << shownPath << " b/" << ShownPath(plain.size() == 9 ? plain[7] : path)
              << "\n";
    // A side that is /dev/null is not read and stays as constructed here, so the comparison still
    // has two documents to work on.
    LevelDocument a, b;
    std::ostringstream problems;
    // The two reads are separate statements, so the second happens even when the first fails, and
    // problems can hold messages about both files.
    const bool readA =
        plain[1] == "/dev/null" || ReadCompared(plain[1], maxBytes, EmptyFile::kNothing, a, problems);
    const bool readB =
        plain[4] == "/dev/null" || ReadCompared(plain[4], maxBytes, EmptyFile::kNothing, b, problems);
    if (!readA || !readB) {
        // The temporary files git names mean nothing to the user: name the path instead.
        std::string text = problems.str();
        // After a replacement the search goes on behind the inserted path, so a path that itself
        // contains the temporary name is not expanded again and the loop ends.
        for (const std::string& temporary : {plain[1], plain[4]})
            for (size_t at = text.find(ShownPath(temporary)); at != std::string::npos;
                 at = text.find(ShownPath(temporary), at + shownPath.size()))
                text.replace(at, ShownPath(temporary).size(), shownPath);
        // Shows just the first line of the messages, newline included; the line diff follows it.
        std::cout << "not compared as levels, " << text.substr(0, text.find('\n') + 1);
        PlainTextDiff(path, plain[1], plain[4]);
        return kExitOk;
    }
    SceneDifferences differences = CompareScenes(a.elements, b.elements);
    PrintReport(differences, std::cout);
    return kExitOk;
}

} // namespace

int DiffCommand(int argc, char** argv)
{
    ParsedArguments arguments;
    size_t maxBytes = 0;
    if (std::optional<int> done = ReadFileCommandArguments({"diff", kHelp, {"--stat", "--json", "--git"}, {}},
                                                           argc, argv, arguments, maxBytes))
        return *done;
    // Has to come before the check for two files, because git passes seven or nine.
    if (arguments.Has("--git"))
        return GitDiff(arguments.plain, maxBytes);
    if (arguments.plain.size() != 2)
        return UsageError("diff", "give the two files to compare");

    LevelDocument a, b;
    // Messages go to std::cerr so that standard output holds nothing but the report, which matters
    // for --json. A failed read answers kExitUsage, since 1 already means that the files differ.
    if (!ReadCompared(arguments.plain[0], maxBytes, EmptyFile::kRefused, a, std::cerr) ||
        !ReadCompared(arguments.plain[1], maxBytes, EmptyFile::kRefused, b, std::cerr))
        return kExitUsage;
    SceneDifferences differences = CompareScenes(a.elements, b.elements);
    const bool stat = arguments.Has("--stat");
    if (arguments.Has("--json"))
        PrintJson(arguments.plain[0], arguments.plain[1], differences, stat, std::cout);
    else if (stat)
        PrintStat(Count(differences), std::cout);
    else
        PrintReport(differences, std::cout);
    // The status depends on the comparison alone and is the same for the three output forms.
    return differences.Same() ? kExitOk : kExitProblem;
}
