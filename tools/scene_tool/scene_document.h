// A scene file as the tools see it: its text, the parsed document, and the world the program's
// reader builds from it. Problems are reported as "FILE:LINE:COLUMN: PATH: MESSAGE".
#pragma once

#include "io/file_reader.h"

#include <box2d/box2d.h>
#include <json/json.h>

#include <cstddef>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

class WorldSerializer;
struct SceneProblem;
struct SceneTextError;

struct SceneDocument
{
    std::string path;
    std::string text;
    Json::Value root;
};

// 1-based line and column (in bytes) of a byte offset into text.
void LineAndColumn(const std::string& text, std::ptrdiff_t offset, int& line, int& column);

// Reads and parses the file as the program does: regular files of at most maxBytes, strict JSON
// with comments. On failure prints the reason, with the place of a syntax error, and answers false;
// failure, when given, receives it with its code.
bool ReadSceneDocument(const std::string& path, SceneDocument& document, std::ostream& report,
                       size_t maxBytes = kDefaultMaxFileBytes, SceneProblem* failure = nullptr);

// Reads the file's bytes (after any byte order mark) into document.text, without parsing them;
// on failure prints the reason and answers false, as ReadSceneDocument.
bool ReadSceneBytes(const std::string& path, SceneDocument& document, std::ostream& report,
                    size_t maxBytes = kDefaultMaxFileBytes, SceneProblem* failure = nullptr);

// Prints a parse error of document.text as ReadSceneDocument does; failure, when given,
// receives it with its code.
void ReportSyntaxError(const SceneDocument& document, const SceneTextError& error, std::ostream& report,
                       SceneProblem* failure = nullptr);

// Runs the reader's checks and prints every problem found; true when there is none. warnings,
// when given, receives what the reader would skip or change (not printed); problems, when given,
// receives the problems printed.
bool CheckSceneDocument(const SceneDocument& document, std::ostream& report,
                        std::vector<SceneProblem>* warnings = nullptr,
                        std::vector<SceneProblem>* problems = nullptr);

// "FILE:LINE:COLUMN: KIND PATH: MESSAGE", without the place when the offset is unknown.
void PrintSceneProblem(std::ostream& report, const SceneDocument& document, const SceneProblem& problem,
                       const char* kind = "");

// Collects what is written to standard output while it lives: the reader prints its notes and
// messages there, and the tools keep their own output apart from them.
class CapturedStandardOutput
{
public:
    CapturedStandardOutput();
    ~CapturedStandardOutput();
    CapturedStandardOutput(const CapturedStandardOutput&) = delete;
    CapturedStandardOutput& operator=(const CapturedStandardOutput&) = delete;
    std::string Text() const { return m_text.str(); }

private:
    std::ostringstream m_text;
    std::streambuf* m_saved;
};

// Builds the document's world with the program's reader; the reader's messages are appended to
// messages. Null when the reader refuses the document.
b2World* BuildSceneWorld(const Json::Value& root, WorldSerializer& serializer, std::string& messages);

// Read, check and build in one: problems go to report, the reader's notes to standard error.
b2World* LoadSceneFile(const std::string& path, WorldSerializer& serializer, std::ostream& report,
                       size_t maxBytes = kDefaultMaxFileBytes, SceneDocument* document = nullptr);
