/*
 * Takes a scene file from path to text, to parsed tree, to checked document and to a b2World,
 * giving up at the first stage that fails. LoadSceneFile runs the whole chain. The stages can also
 * be called one by one, but in that order, since the check and the build need the root that the
 * parse filled. Offsets in problems count bytes of document.text, so that text has to stay as it
 * was parsed for the printed places to be right.
 */
#include "tools/scene_tool/scene_document.h"

#include "io/file_reader.h"
#include "serialization/printable_text.h"
#include "serialization/scene_errors.h"
#include "serialization/scene_text.h"
#include "serialization/scene_validation.h"
#include "serialization/world_serializer.h"

#include <exception>
#include <iostream>
#include <vector>

namespace {

// A negative offset means the place is unknown: "a.json:3:7: " then becomes "a.json: ".
void PrintPlace(std::ostream& report, const SceneDocument& document, std::ptrdiff_t offset)
{
    report << PrintableText(document.path);
    if (offset >= 0) {
        int line = 0, column = 0;
        LineAndColumn(document.text, offset, line, column);
        report << ":" << line << ":" << column;
    }
    report << ": ";
}

} // namespace

void LineAndColumn(const std::string& text, std::ptrdiff_t offset, int& line, int& column)
{
    TextLineAndColumn(text.data(), text.data() + text.size(), offset, line, column);
}

bool ReadSceneBytes(const std::string& path, SceneDocument& document, std::ostream& report, size_t maxBytes,
                    SceneProblem* failure)
{
    SceneProblem ignored;
    SceneProblem& why = failure ? *failure : ignored;
    document.path = path;
    document.text.clear();
    // Nothing is parsed here, so a document used a second time would otherwise keep the earlier
    // file's tree beside the new text.
    document.root = Json::Value();
    const FileReadResult read = ReadRegularFile(path.c_str(), maxBytes, document.text);
    if (read.failure != ReadFailure::kNone) {
        report << PrintableText(path) << ": could not open for reading: " << read.reason << "\n";
        why = {std::string(), "could not open for reading: " + read.reason, -1,
               SceneErrorCode(SceneError::kUnreadable)};
        return false;
    }
    // Places are counted in the text the parser sees, which starts after a byte order mark.
    const char* end = document.text.data() + document.text.size();
    const size_t mark =
        static_cast<size_t>(SkipByteOrderMark(document.text.data(), end) - document.text.data());
    document.text.erase(0, mark);
    return true;
}

void ReportSyntaxError(const SceneDocument& document, const SceneTextError& error, std::ostream& report,
                       SceneProblem* failure)
{
    SceneProblem ignored;
    SceneProblem& why = failure ? *failure : ignored;
    // An error with neither place nor message has just its report, which is printed as it stands,
    // with no newline added.
    if (error.offset >= 0 || !error.message.empty()) {
        PrintPlace(report, document, error.offset);
        report << error.message << "\n";
        why = {std::string(), error.message, error.offset, SceneErrorCode(SceneError::kSyntax)};
    } else {
        report << PrintableText(document.path) << ": " << error.report;
        why = {std::string(), error.report, -1, SceneErrorCode(SceneError::kSyntax)};
    }
}

bool ReadSceneDocument(const std::string& path, SceneDocument& document, std::ostream& report,
                       size_t maxBytes, SceneProblem* failure)
{
    if (!ReadSceneBytes(path, document, report, maxBytes, failure))
        return false;
    SceneTextError error;
    if (ParseSceneText(document.text.data(), document.text.data() + document.text.size(), document.root, true,
                       error))
        return true;
    ReportSyntaxError(document, error, report, failure);
    return false;
}

bool CheckSceneDocument(const SceneDocument& document, std::ostream& report,
                        std::vector<SceneProblem>* warnings, std::vector<SceneProblem>* found)
{
    std::vector<SceneProblem> problems;
    const SceneText text{document.text.data(), document.text.data() + document.text.size()};
    try {
        problems = ValidateScene(document.root, warnings, &text);
    } catch (const std::exception& error) {
        // The throw skips the assignment above, so this becomes the sole problem, and the document
        // counts as faulty instead of the exception reaching the caller.
        problems.push_back({std::string(), error.what(), -1, SceneErrorCode(SceneError::kInternal)});
    }
    for (const SceneProblem& problem : problems)
        PrintSceneProblem(report, document, problem);
    // Replaces what the caller's list held, also with an empty list when the document passes.
    if (found)
        *found = problems;
    return problems.empty();
}

void PrintSceneProblem(std::ostream& report, const SceneDocument& document, const SceneProblem& problem,
                       const char* kind)
{
    PrintPlace(report, document, problem.offset);
    report << kind;
    if (!problem.path.empty())
        report << problem.path << ": ";
    report << problem.message << "\n";
}

CapturedStandardOutput::CapturedStandardOutput()
{
    // Text written earlier must reach the real output before the buffers are swapped.
    std::cout.flush();
    m_saved = std::cout.rdbuf(m_text.rdbuf());
}

CapturedStandardOutput::~CapturedStandardOutput()
{
    // Runs before m_text is destroyed, so std::cout is never left pointing at a dead buffer.
    // Nested captures have to end in reverse order.
    std::cout.rdbuf(m_saved);
}

b2World* BuildSceneWorld(const Json::Value& root, WorldSerializer& serializer, std::string& messages)
{
    // Its destructor puts standard output back even if DecodeWorld throws.
    CapturedStandardOutput captured;
    b2World* world = serializer.DecodeWorld(root);
    messages += captured.Text();
    return world;
}

b2World* LoadSceneFile(const std::string& path, WorldSerializer& serializer, std::ostream& report,
                       size_t maxBytes, SceneDocument* document)
{
    SceneDocument local;
    SceneDocument& target = document ? *document : local;
    // The order matters: the check reads the root that a successful read has just filled.
    if (!ReadSceneDocument(path, target, report, maxBytes) || !CheckSceneDocument(target, report))
        return nullptr;
    std::string messages;
    b2World* world = BuildSceneWorld(target.root, serializer, messages);
    if (!world)
        report << PrintableText(path) << ": " << messages;
    else
        std::cerr << messages;
    return world;
}
