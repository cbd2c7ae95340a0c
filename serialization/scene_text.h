// Scene documents as text: strict JSON with the format's comments. jsoncpp's reader builds the
// tree; a pass of our own first refuses what that reader would let through: text after the
// document, duplicate keys (a later copy would hide an earlier value from the checks), raw
// control characters and malformed escapes in strings, and nesting or value counts that would
// exhaust the parser.
#pragma once

#include <json/json.h>

#include <cstddef>
#include <string>

// Real scenes nest seven levels deep; the limit only stops hostile documents.
constexpr int kMaxNestingDepth = 100;
// Values (numbers, strings, objects, ...) in one document: a scene of 100,000 boxes holds about
// 2.2 million, a chain of a million vertices 2 million, and the writer may spend 24 on an empty
// body, so 700,000 of them take 16.8 million. jsoncpp spends about 100 bytes on each, so this
// keeps the tree of any document under 3.5 gigabytes (rapidjson's under 1.5).
constexpr size_t kMaxJsonValues = size_t(32) << 20;

struct SceneTextError
{
    std::ptrdiff_t offset = -1; // byte offset into the parsed text (after a byte order mark), -1 unknown
    std::string message;        // one line, without the place
    std::string report;         // in jsoncpp's form: "* Line 3, Column 7\n  message\n"
};

// A UTF-8 byte order mark at the start is skipped in every reading path.
const char* SkipByteOrderMark(const char* begin, const char* end);

// Parses [begin, end) into root; false with the first problem. Comments are allowed, and kept
// on their values only when keepComments is set. loneMinus, when given, tells whether the text
// holds a number written as a lone "-", which the parser takes for 0.
bool ParseSceneText(const char* begin, const char* end, Json::Value& root, bool keepComments,
                    SceneTextError& error, bool* loneMinus = nullptr);

// The text a document was parsed from, for turning its values' offsets into places.
struct SceneText
{
    const char* begin;
    const char* end;
    // False when the parse found no number written as a lone "-".
    bool mayHoldLoneMinus = true;
};

// 1-based line and column (in bytes) of a byte offset into [begin, end).
void TextLineAndColumn(const char* begin, const char* end, std::ptrdiff_t offset, int& line, int& column);
