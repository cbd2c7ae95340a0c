// scenefile validate: every problem of every file, with its place in the text and in the document.
#include "tools/scene_tool/commands.h"

#include "serialization/printable_text.h"
#include "serialization/scene_errors.h"
#include "tools/scene_tool/command_line.h"
#include "tools/scene_tool/file_validation.h"
#include "tools/scene_tool/report_output.h"
#include "tools/scene_tool/scene_files.h"
#include "tools/scene_tool/validation_report.h"

#include <iostream>
#include <sstream>
#include <thread>

namespace {

const char* const kHelp =
    "Usage: scenefile validate FILE|DIR... [--strict] [--report FORMAT] [--output OUT] [-j N] [--max-bytes N]\n"
    "Reads each scene file with the program's reader and checks and prints every problem as\n"
    "FILE:LINE:COLUMN: PATH: MESSAGE (line and column where the parser records them), or\n"
    "FILE: ok, followed by what the reader would skip or change as\n"
    "FILE:LINE:COLUMN: warning: PATH: MESSAGE. A directory stands for every *.json file under it,\n"
    "in sorted order, and the output then ends with the counts of files, errors and warnings.\n"
    "Exit status 0 when every file would load, 1 when any has a problem, 2 for bad usage or an\n"
    "output that cannot be written.\n"
    "  --strict   warnings are problems: printed without \"ok\", and the exit status is 1\n"
    "  --report FORMAT   a report instead of the lines: json, junit (JUnit XML) or sarif (SARIF 2.1.0)\n"
    "  --output OUT   write to OUT, replaced whole or not at all\n"
    "  -j N   check with N worker processes (default: one per core)\n"
    "A report gives each problem's code, severity, line, column, element path and JSON pointer.\n";

// The text for the size option is shared, so it is appended here instead of being repeated in
// kHelp.
std::string Help()
{
    return std::string(kHelp) + kMaxBytesHelp;
}

// hardware_concurrency may return 0 when the number of cores is not known, and one worker is used
// then.
unsigned DefaultWorkers()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores;
}

// The default is stored before the option is looked up, so a missing -j succeeds with it. False
// means that the option was given but cannot be used, and the caller then returns a usage error.
bool WorkersOption(const ParsedArguments& arguments, unsigned& workers)
{
    workers = DefaultWorkers();
    const std::string* text = arguments.Option("-j");
    if (!text)
        return true;
    long long value = 0;
    if (!ParseCount("-j", *text, 1024, value))
        return false;
    // Zero is a count that ParseCount can deliver, so it is refused separately.
    if (value == 0) {
        std::cerr << "-j wants at least 1 worker\n";
        return false;
    }
    workers = static_cast<unsigned>(value);
    return true;
}

// A verdict's text already carries its line ends, so the texts are joined as they are. The closing
// counts pick singular or plural separately, as in "1 file, 2 errors, 0 warnings".
void WriteLines(std::ostream& out, const std::vector<FileVerdict>& verdicts, bool summary)
{
    for (const FileVerdict& verdict : verdicts)
        out << verdict.text;
    if (!summary)
        return;
    const VerdictTotals totals = CountVerdicts(verdicts);
    out << totals.files << (totals.files == 1 ? " file, " : " files, ") << totals.errors
        << (totals.errors == 1 ? " error, " : " errors, ") << totals.warnings
        << (totals.warnings == 1 ? " warning\n" : " warnings\n");
}

} // namespace

// Options are settled first, then the output is opened, the files are checked, and the verdicts
// are written in the order of the file list. An output that cannot be written gives the usage
// status even when each file is good, so status 1 keeps meaning a problem in a scene.
int ValidateCommand(int argc, char** argv)
{
    if (WantsHelp(argc, argv)) {
        std::cout << Help();
        return kExitOk;
    }
    ParsedArguments arguments;
    ValidationOptions options;
    unsigned workers = 1;
    // The order matters: the two option readers look into the arguments that ParseArguments fills,
    // and the || stops at the first failure.
    if (!ParseArguments(argc, argv, {"--strict"}, {kMaxBytesOption, "--report", "--output", "-j"},
                        arguments) ||
        !MaxBytesOption(arguments, options.maxBytes) || !WorkersOption(arguments, workers))
        return UsageError("validate", "");
    if (arguments.plain.empty())
        return UsageError("validate", "no file given");
    // This initial value is not a default report. The format is used only when --report was given;
    // otherwise plain lines are written.
    ReportFormat format = ReportFormat::kJson;
    const std::string* report = arguments.Option("--report");
    if (report && !ReportFormatNamed(*report, format))
        return UsageError("validate",
                          "unknown report format \"" + PrintableText(*report) + "\" (json, junit or sarif)");
    options.strict = arguments.Has("--strict");

    // The output is opened first: a report that cannot be written is known before the work.
    const std::string* outputPath = arguments.Option("--output");
    ReportOutput output;
    std::string why;
    if (outputPath && !output.Open(*outputPath, why)) {
        std::cerr << "scenefile validate: cannot write " << PrintableText(*outputPath) << ": " << why << "\n";
        return kExitUsage;
    }

    const SceneFileList list = ListSceneFiles(arguments.plain);
    // Entries that already failed while being listed are kept from the workers and get a verdict
    // of their own further down.
    std::vector<std::string> readable;
    for (const SceneFileEntry& entry : list.entries)
        if (entry.failure.empty())
            readable.push_back(entry.path);
    std::vector<FileVerdict> checked = ValidateFiles(readable, options, workers);
    std::vector<FileVerdict> verdicts;
    // Merges the checked verdicts back into the listed order, which relies on ValidateFiles
    // returning one verdict per path in the order given. For the entries A, a failed one and B,
    // checked holds A and B: A takes checked[0], the failed entry is built by hand without
    // advancing next, and B takes checked[1].
    size_t next = 0;
    for (const SceneFileEntry& entry : list.entries) {
        if (entry.failure.empty()) {
            verdicts.push_back(std::move(checked[next++]));
            continue;
        }
        // The failure is stored both as a line of text and as a finding, so it shows up in plain
        // output and in reports alike. Line and column 0 mean that there is no place to show.
        FileVerdict verdict;
        verdict.path = entry.path;
        verdict.good = false;
        verdict.text = PrintableText(entry.path) + ": " + entry.failure + "\n";
        verdict.findings.push_back(
            {SceneErrorCode(SceneError::kUnreadable), true, 0, 0, "", "", entry.failure});
        verdicts.push_back(verdict);
    }
    // One bad file is enough to make this false. With no verdicts at all it stays true and the
    // command succeeds.
    bool allGood = true;
    for (const FileVerdict& verdict : verdicts)
        allGood &= verdict.good;

    // With --output the whole result is gathered in memory, because Commit takes it in one piece.
    // Otherwise it goes straight to the standard output.
    std::ostringstream text;
    std::ostream& out = outputPath ? static_cast<std::ostream&>(text) : std::cout;
    if (report)
        WriteReport(out, format, verdicts);
    else
        WriteLines(out, verdicts, list.anyDirectory);
    if (outputPath && !output.Commit(text.str(), why)) {
        std::cerr << "scenefile validate: cannot write " << PrintableText(*outputPath) << ": " << why << "\n";
        return kExitUsage;
    }
    // A report cut short (a full disk, a closed pipe) must not pass for the whole one.
    if (!outputPath && !std::cout.flush()) {
        // The flush in the condition pushes out buffered text, so a failure that would otherwise
        // surface only at exit is seen here. Earlier write errors are caught as well, since the
        // stream keeps its failed state.
        std::cerr << "scenefile validate: cannot write the standard output\n";
        return kExitUsage;
    }
    return allGood ? kExitOk : kExitProblem;
}
