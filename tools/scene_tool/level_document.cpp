#include "tools/scene_tool/level_document.h"

#include "serialization/printable_text.h"
#include "serialization/scene_tables.h"
#include "serialization/scene_text.h"
#include "serialization/world_serializer.h"

#include <cstdio>
#include <memory>
#include <sstream>

namespace {

bool OnlySpace(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The reader takes any object, but one with nothing a world has is some other JSON file.
bool LooksLikeScene(const Json::Value& root)
{
    if (!root.isObject() || root.empty())
        return true;
    for (const std::string& key : root.getMemberNames())
        if (WorldTable().Knows(key))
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

// The program's reader has the last word, on the text itself, with its own message.
bool CheckDocument(const SceneDocument& document, std::ostream& report)
{
    WorldSerializer serializer;
    serializer.m_printMessages = false;
    std::unique_ptr<b2World> world(serializer.LoadFromText(document.text, document.path));
    if (!world) {
        std::string message = serializer.LastMessage();
        if (message.empty() || message.back() != '\n')
            message += '\n';
        Relay(message, document.path, report);
        return false;
    }
    if (!LooksLikeScene(document.root)) {
        report << ShownPath(document.path) << ": not a scene document: it has none of a world's members\n";
        return false;
    }
    return true;
}

// Parses as the program does: a byte order mark skipped, comments kept on their values.
bool ParseDocument(SceneDocument& document, std::ostream& report)
{
    const char* end = document.text.data() + document.text.size();
    document.text.erase(
        0, static_cast<size_t>(SkipByteOrderMark(document.text.data(), end) - document.text.data()));
    SceneTextError error;
    if (ParseSceneText(document.text.data(), document.text.data() + document.text.size(), document.root, true,
                       error))
        return true;
    report << ShownPath(document.path);
    if (error.offset >= 0) {
        int line = 0, column = 0;
        LineAndColumn(document.text, error.offset, line, column);
        report << ":" << line << ":" << column;
    }
    report << ": " << (error.message.empty() ? "not a JSON document" : error.message) << "\n";
    return false;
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
        if (withLayout)
            ParseLayout("{}", out.layout, out.document.text);
        out.document.text.clear();
        return true;
    }
    if (!ParseDocument(out.document, report))
        return false;
    if (!CheckDocument(out.document, report))
        return false;
    out.elements = ReadSceneElements(out.document.root);
    std::string message;
    if (withLayout && !ParseLayout(out.document.text, out.layout, message)) {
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
    return ParseDocument(document, report) && CheckDocument(document, report);
}
