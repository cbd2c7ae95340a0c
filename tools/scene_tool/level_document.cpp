#include "tools/scene_tool/level_document.h"

#include "serialization/member_keys.h"
#include "serialization/printable_text.h"
#include "serialization/rapid_scene_reading.h"
#include "serialization/rapid_scene_text.h"
#include "serialization/scene_checker.h"
#include "serialization/scene_description.h"
#include "serialization/scene_tables.h"
#include "serialization/scene_text.h"
#include "serialization/world_serializer.h"

#include <cstdio>
#include <exception>
#include <future>
#include <vector>
#include <memory>
#include <sstream>

namespace {

bool OnlySpace(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The reader takes any object, but one with nothing a world has is some other JSON file.
bool LooksLikeScene(const RapidValue& root)
{
    if (root.m_kind != RapidKind::kObject || root.m_size == 0)
        return true;
    const TableKeys& world = KeysOf(WorldTable());
    for (uint32_t i = 0; i < root.m_size; ++i)
        if (world.Knows(root.m_data.members[i].keyId))
            return true;
    return false;
}

// Messages from the shared reading helpers name the file as given; show it escaped.
void Relay(const std::string& text, const std::string& path, std::ostream& report)
{
    const std::string shown = ShownPath(path);
    std::string out = text;
    if (shown != path)
        for (size_t at = out.find(path); at != std::string::npos; at = out.find(path, at + shown.size()))
            out.replace(at, path.size(), shown);
    report << out;
}

// Whether the program's reader takes the parsed tree: its checks run on it as a load runs them,
// and no world is built, since every check comes before the engine sees the document.
bool ReaderTakes(const RapidSceneText& parsed, const std::string& text, std::string& failure)
{
    SceneText place{text.data(), text.data() + text.size()};
    place.mayHoldLoneMinus = parsed.TookSlowPass();
    std::vector<SceneProblem> problems, warnings;
    try {
        SceneChecker checker(problems, &warnings, &place);
        SceneDescription scene;
        ReadRapidScene(parsed.Root(), checker, scene);
    } catch (const std::exception& e) {
        failure = e.what();
        return false;
    }
    return problems.empty();
}

// The program's reader has the last word, with its own message, which a load gives.
void ReportRefusal(const SceneDocument& document, const std::string& failure, std::ostream& report)
{
    WorldSerializer serializer;
    serializer.m_printMessages = false;
    std::unique_ptr<b2World> world(serializer.LoadFromText(document.text, document.path));
    // A load that takes what the checks could not finish still gets a message of its own.
    std::string message =
        world ? document.path + ": could not be checked: " + failure : serializer.LastMessage();
    if (!world && (message.empty() || message.back() != '\n'))
        message += '\n';
    Relay(message, document.path, report);
}

// The text as the program parses it: after a byte order mark.
void SkipMark(SceneDocument& document)
{
    const char* end = document.text.data() + document.text.size();
    document.text.erase(
        0, static_cast<size_t>(SkipByteOrderMark(document.text.data(), end) - document.text.data()));
}

// Parses as the program does; false with the parser's message.
bool Parsed(const SceneDocument& document, RapidSceneText& parsed, std::ostream& report)
{
    SceneTextError error;
    if (!parsed.Parse(document.text.data(), document.text.data() + document.text.size(), error, true)) {
        report << ShownPath(document.path);
        if (error.offset >= 0) {
            int line = 0, column = 0;
            LineAndColumn(document.text, error.offset, line, column);
            report << ":" << line << ":" << column;
        }
        report << ": " << (error.message.empty() ? "not a JSON document" : error.message) << "\n";
        return false;
    }
    return true;
}

// The verdict of the reader's checks on a parsed document, with its message when it refuses.
bool Accepted(const SceneDocument& document, const RapidSceneText& parsed, bool checked,
              const std::string& failure, std::ostream& report)
{
    if (!checked) {
        ReportRefusal(document, failure, report);
        return false;
    }
    if (!LooksLikeScene(parsed.Root())) {
        report << ShownPath(document.path) << ": not a scene document: it has none of a world's members\n";
        return false;
    }
    return true;
}

// Parses as the program does (a byte order mark skipped) and checks with its reader.
bool ParseChecked(SceneDocument& document, RapidSceneText& parsed, std::ostream& report)
{
    SkipMark(document);
    if (!Parsed(document, parsed, report))
        return false;
    std::string failure = "the reader's checks refuse it";
    const bool checked = ReaderTakes(parsed, document.text, failure);
    return Accepted(document, parsed, checked, failure, report);
}

// The elements from the parsed tree; a document with members no table knows is read from its
// jsoncpp tree, which alone gives their text as the report shows it.
bool ReadElements(const SceneDocument& document, const RapidSceneText& parsed, SceneElements& elements)
{
    if (ReadSceneElements(parsed.Root(), elements))
        return true;
    Json::Value root;
    SceneTextError error;
    if (!ParseSceneText(document.text.data(), document.text.data() + document.text.size(), root, false,
                        error))
        return false;
    elements = ReadSceneElements(root);
    return true;
}

} // namespace

std::string ShownPath(const std::string& path)
{
    return PrintableText(path);
}

bool ReadLevel(const std::string& path, size_t maxBytes, EmptyFile empty, bool withLayout, LevelDocument& out,
               std::ostream& report)
{
    const FileReadResult read = ReadRegularFile(path.c_str(), maxBytes, out.document.text);
    out.document.path = path;
    if (read.failure != ReadFailure::kNone) {
        report << ShownPath(path) << ": could not open for reading: " << read.reason << "\n";
        return false;
    }
    if (OnlySpace(out.document.text)) {
        if (empty == EmptyFile::kRefused) {
            report << ShownPath(path) << ": empty file, not a scene document\n";
            return false;
        }
        out.empty = true;
        out.document.root = Json::Value();
        std::string unused;
        if (withLayout)
            (out.layout = std::make_unique<SceneLayout>())->Parse("{}", unused);
        out.document.text.clear();
        return true;
    }
    // The layout, the reader's checks and the elements read the same text and tree, and nothing
    // else: each has a thread of its own. The verdicts are taken in the order a reader gives them.
    SkipMark(out.document);
    const std::string& text = out.document.text;
    std::string message;
    if (withLayout)
        out.layout = std::make_unique<SceneLayout>();
    std::future<bool> laidOut;
    if (withLayout)
        laidOut = std::async(std::launch::async, [&] { return out.layout->Parse(text, message); });
    {
        RapidSceneText parsed;
        if (!Parsed(out.document, parsed, report))
            return false;
        std::string failure = "the reader's checks refuse it";
        std::future<bool> checks =
            std::async(std::launch::async, [&] { return ReaderTakes(parsed, text, failure); });
        const bool elementsRead = ReadElements(out.document, parsed, out.elements);
        if (!Accepted(out.document, parsed, checks.get(), failure, report))
            return false;
        if (!elementsRead) {
            report << ShownPath(path) << ": not a JSON document\n";
            return false;
        }
    }
    if (withLayout && !laidOut.get()) {
        report << ShownPath(path) << ": " << message << "\n";
        return false;
    }
    return true;
}

bool CheckLevelText(const std::string& path, const std::string& text, std::ostream& report)
{
    SceneDocument document;
    document.path = path;
    document.text = text;
    RapidSceneText parsed;
    return ParseChecked(document, parsed, report);
}
