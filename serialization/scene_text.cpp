#include "serialization/scene_text.h"
#include "serialization/printable_text.h"
#include "serialization/text_escapes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Letters are in the set for true, false and null as well as for exponents. Order is not looked
// at, so 1.2.3 passes as one scalar here and is left for jsoncpp to refuse.
bool IsScalarChar(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '+' ||
           c == '-' || c == '.';
}

// The keys of one open object, as views of the text (or of decoded copies for keys with
// escapes). Most objects hold a handful, searched in a line; a large one gets a hash table, so
// that a hostile object of a million keys costs no more than its size.
class KeySet
{
public:
    void Clear()
    {
        m_small.clear();
        m_table.clear();
        m_hashed = false;
    }
    // The offset of an earlier equal key, or -1 after adding this one.
    std::ptrdiff_t Insert(std::string_view key, std::ptrdiff_t offset)
    {
        if (!m_hashed) {
            for (const auto& entry : m_small)
                if (entry.first == key)
                    return entry.second;
            m_small.emplace_back(key, offset);
            // The 17th distinct key copies all seventeen into the table. From then on m_small is
            // neither read nor extended until Clear.
            if (m_small.size() > kSmall) {
                for (const auto& entry : m_small)
                    m_table.emplace(entry.first, entry.second);
                m_hashed = true;
            }
            return -1;
        }
        auto inserted = m_table.emplace(key, offset);
        return inserted.second ? -1 : inserted.first->second;
    }

private:
    static const size_t kSmall = 16;
    std::vector<std::pair<std::string_view, std::ptrdiff_t>> m_small;
    std::unordered_map<std::string_view, std::ptrdiff_t> m_table;
    bool m_hashed = false;
};

struct Frame
{
    bool object;
    KeySet keys;
};

enum class Verdict
{
    kClean,   // nothing strict JSON forbids; the parser has the last word
    kStopped, // something the scan does not understand: the parser must refuse it too
    kProblem  // a problem found, in error
};

class StrictScan
{
public:
    StrictScan(const char* begin, const char* end) : m_begin(begin), m_end(end), m_p(begin) {}
    Verdict Run();
    std::ptrdiff_t StopOffset() const { return m_p - m_begin; }
    std::ptrdiff_t m_offset = -1;
    bool m_loneMinus = false;
    std::string m_message;

private:
    enum class Expect
    {
        kValue,
        kValueOrEnd,
        kKeyOrEnd,
        kKey,
        kColon,
        kCommaOrEnd
    };
    bool SkipSpaceAndComments();
    // Scans a string at m_p (an opening quote); fills decoded when given. kClean when it closed.
    // escaped tells whether the string held an escape.
    Verdict String(std::string* decoded, bool* escaped = nullptr);
    // One token at m_p, c its first character, where `expect` tells what may come; kClean when
    // the scan goes on. `values` counts the document's values so far.
    Verdict Step(char c, Expect& expect, bool& rootDone, size_t& values);
    Verdict Value(char c, Expect& expect, bool& rootDone, size_t& values);
    // An object's key at m_p (an opening quote), checked against the object's earlier keys.
    Verdict Key(Expect& expect);
    // The closing bracket of the innermost array or object.
    Verdict Close(Expect& expect, bool& rootDone);
    Verdict Problem(const char* at, const std::string& message)
    {
        m_offset = at - m_begin;
        m_message = message;
        return Verdict::kProblem;
    }
    void AfterValue(Expect& expect, bool& rootDone)
    {
        if (m_depth == 0)
            rootDone = true;
        else
            expect = Expect::kCommaOrEnd;
    }
    std::string Place(std::ptrdiff_t offset) const
    {
        int line, column;
        TextLineAndColumn(m_begin, m_end, offset, line, column);
        return "line " + std::to_string(line) + ", column " + std::to_string(column);
    }

    const char* m_begin;
    const char* m_end;
    const char* m_p;
    // Frames are kept when their object closes, so that their storage is reused.
    std::vector<Frame> m_frames;
    size_t m_depth = 0;
    // Decoded keys that had escapes; a deque keeps their addresses.
    std::deque<std::string> m_decodedKeys;
    Frame& Top() { return m_frames[m_depth - 1]; }
    void Push(bool object)
    {
        if (m_depth == m_frames.size())
            m_frames.emplace_back();
        // The reference is taken after the vector may have grown. Clearing the keys matters
        // because the frame may have served a sibling: in [{"a":1},{"a":2}] both objects use the
        // second frame, and the old key would look like a duplicate.
        Frame& frame = m_frames[m_depth++];
        frame.object = object;
        frame.keys.Clear();
    }
};

// Returns false only for a block comment that never closes, with m_p still at its slash. A slash
// that opens no comment returns true and is left for Run, where no state accepts it.
bool StrictScan::SkipSpaceAndComments()
{
    while (m_p < m_end) {
        if (IsSpace(*m_p)) {
            ++m_p;
            continue;
        }
        if (*m_p != '/' || m_p + 1 >= m_end)
            return true;
        if (m_p[1] == '/') {
            m_p += 2;
            while (m_p < m_end && *m_p != '\n' && *m_p != '\r')
                ++m_p;
            continue;
        }
        if (m_p[1] == '*') {
            const char* close = nullptr;
            for (const char* q = m_p + 2; q + 1 < m_end; ++q)
                if (q[0] == '*' && q[1] == '/') {
                    close = q;
                    break;
                }
            if (!close)
                return false; // unterminated: the parser says so
            m_p = close + 2;
            continue;
        }
        return true;
    }
    return true;
}

// m_p moves past the closing quote only on kClean; otherwise it stays on the opening quote, which
// is where StopOffset points for an unterminated string. With decoded null the escapes are still
// checked, just not stored.
Verdict StrictScan::String(std::string* decoded, bool* escaped)
{
    const char* p = m_p + 1;
    while (p < m_end) {
        // Unsigned, so that UTF-8 bytes of 0x80 and up cannot turn negative and fall under the
        // control character test.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"') {
            m_p = p + 1;
            return Verdict::kClean;
        }
        if (c < 0x20) {
            char text[64];
            std::snprintf(text, sizeof text, "Control character U+%04X in a string (write it as an escape)",
                          c);
            return Problem(p, text);
        }
        if (c != '\\') {
            if (decoded)
                decoded->push_back(static_cast<char>(c));
            ++p;
            continue;
        }
        if (p + 1 >= m_end)
            return Verdict::kStopped;
        if (escaped)
            *escaped = true;
        const char e = p[1];
        const char* simple = std::strchr("\"\\/bfnrt", e);
        // strchr also finds the terminating zero, so a NUL byte after the backslash has to be
        // ruled out separately. The position in the list picks the decoded byte: n is at index 5,
        // and kDecoded[5] is a line feed.
        if (e != '\0' && simple) {
            static const char kDecoded[] = "\"\\/\b\f\n\r\t";
            if (decoded)
                decoded->push_back(kDecoded[simple - "\"\\/bfnrt"]);
            p += 2;
            continue;
        }
        if (e == 'u') {
            unsigned code = 0;
            bool good = p + 6 <= m_end;
            for (int i = 0; good && i < 4; ++i) {
                const int digit = HexDigitValue(p[2 + i]);
                good = digit >= 0;
                code = code * 16 + static_cast<unsigned>(digit);
            }
            if (!good)
                return Problem(p, "Malformed escape in a string: \\u needs four hex digits");
            p += 6;
            if (decoded) {
                // Keys are compared as the parser will store them: a surrogate pair is one code.
                if (code >= 0xD800 && code < 0xDC00 && p + 6 <= m_end && p[0] == '\\' && p[1] == 'u') {
                    unsigned low = 0;
                    bool pair = true;
                    for (int i = 0; pair && i < 4; ++i) {
                        const int digit = HexDigitValue(p[2 + i]);
                        pair = digit >= 0;
                        low = low * 16 + static_cast<unsigned>(digit);
                    }
                    if (pair && low >= 0xDC00 && low < 0xE000) {
                        // For D83D followed by DE00 this is 0x10000 + 0xF400 + 0x200 = 0x1F600. A
                        // high half without a matching low half keeps its own code, and what
                        // follows it is scanned as usual.
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                        p += 6;
                    }
                }
                AppendUtf8(code, *decoded);
            }
            continue;
        }
        std::string shown = e >= 0x20 && e < 0x7F ? std::string(1, e) : std::string("?");
        return Problem(p, "Malformed escape \"\\" + shown + "\" in a string");
    }
    return Verdict::kStopped; // unterminated
}

Verdict StrictScan::Run()
{
    Expect expect = Expect::kValue;
    bool rootDone = false;
    size_t values = 0;
    for (;;) {
        if (!SkipSpaceAndComments())
            return Verdict::kStopped;
        if (m_p >= m_end)
            return rootDone ? Verdict::kClean : Verdict::kStopped;
        if (rootDone)
            return Problem(m_p, "Text after the end of the document");
        const Verdict verdict = Step(*m_p, expect, rootDone, values);
        if (verdict != Verdict::kClean)
            return verdict;
    }
}

Verdict StrictScan::Step(char c, Expect& expect, bool& rootDone, size_t& values)
{
    switch (expect) {
    case Expect::kValueOrEnd:
        if (c == ']')
            return Close(expect, rootDone);
        expect = Expect::kValue;
        [[fallthrough]];
    case Expect::kValue:
        return Value(c, expect, rootDone, values);
    case Expect::kKeyOrEnd:
        if (c == '}')
            return Close(expect, rootDone);
        [[fallthrough]];
    case Expect::kKey:
        return c == '"' ? Key(expect) : Verdict::kStopped;
    case Expect::kColon:
        if (c != ':')
            return Verdict::kStopped;
        ++m_p;
        expect = Expect::kValue;
        return Verdict::kClean;
    case Expect::kCommaOrEnd:
        if (c == ',') {
            ++m_p;
            expect = Top().object ? Expect::kKey : Expect::kValue;
            return Verdict::kClean;
        }
        if (c == (Top().object ? '}' : ']'))
            return Close(expect, rootDone);
        return Verdict::kStopped;
    }
    return Verdict::kStopped;
}

Verdict StrictScan::Close(Expect& expect, bool& rootDone)
{
    ++m_p;
    --m_depth;
    AfterValue(expect, rootDone);
    return Verdict::kClean;
}

Verdict StrictScan::Value(char c, Expect& expect, bool& rootDone, size_t& values)
{
    if (++values > kMaxJsonValues)
        return Problem(m_p, "More than " + std::to_string(kMaxJsonValues) + " values in the document");
    if (c == '{' || c == '[') {
        if (static_cast<int>(m_depth) >= kMaxNestingDepth)
            return Problem(m_p, "Nested deeper than " + std::to_string(kMaxNestingDepth) + " levels");
        Push(c == '{');
        ++m_p;
        expect = c == '{' ? Expect::kKeyOrEnd : Expect::kValueOrEnd;
        return Verdict::kClean;
    }
    if (c == '"') {
        const Verdict verdict = String(nullptr);
        if (verdict != Verdict::kClean)
            return verdict;
        AfterValue(expect, rootDone);
        return Verdict::kClean;
    }
    if (!IsScalarChar(c))
        return Verdict::kStopped;
    const char* token = m_p;
    while (m_p < m_end && IsScalarChar(*m_p))
        ++m_p;
    m_loneMinus |= m_p - token == 1 && *token == '-';
    AfterValue(expect, rootDone);
    return Verdict::kClean;
}

Verdict StrictScan::Key(Expect& expect)
{
    const char* at = m_p;
    bool escaped = false;
    const Verdict verdict = String(nullptr, &escaped);
    if (verdict != Verdict::kClean)
        return verdict;
    std::string_view key(at + 1, static_cast<size_t>(m_p - at - 2));
    if (escaped) {
        // Compared as the parser will store it.
        m_p = at;
        m_decodedKeys.emplace_back();
        String(&m_decodedKeys.back(), &escaped);
        key = m_decodedKeys.back();
    }
    const std::ptrdiff_t earlier = Top().keys.Insert(key, at - m_begin);
    if (earlier >= 0)
        return Problem(at, "Duplicate key " + PrintableSource(std::string_view(at, m_p - at)) +
                               ", first at " + Place(earlier));
    expect = Expect::kColon;
    return Verdict::kClean;
}

std::string Report(const char* begin, const char* end, std::ptrdiff_t offset, const std::string& message)
{
    int line, column;
    TextLineAndColumn(begin, end, offset, line, column);
    return "* Line " + std::to_string(line) + ", Column " + std::to_string(column) + "\n  " + message + "\n";
}

} // namespace

// ParseSceneText does not call this itself: a mark left in place stops the strict scan at its
// first byte, and the text is refused.
const char* SkipByteOrderMark(const char* begin, const char* end)
{
    if (end - begin >= 3 && std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0)
        return begin + 3;
    return begin;
}

void TextLineAndColumn(const char* begin, const char* end, std::ptrdiff_t offset, int& line, int& column)
{
    line = 1;
    column = 1;
    const char* stop = offset < 0 ? begin : (offset > end - begin ? end : begin + offset);
    for (const char* p = begin; p < stop; ++p) {
        if (*p == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

bool ParseSceneText(const char* begin, const char* end, Json::Value& root, bool keepComments,
                    SceneTextError& error, bool* loneMinus)
{
    error = SceneTextError();
    // Nothing but blanks: the parser would ask for a value at line 1; say what the text is.
    if (std::all_of(begin, end, [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; })) {
        error.offset = 0;
        error.message = "Syntax error: the text is empty.";
        error.report = Report(begin, end, error.offset, error.message);
        return false;
    }
    StrictScan scan(begin, end);
    const Verdict verdict = scan.Run();
    if (verdict == Verdict::kProblem) {
        error.offset = scan.m_offset;
        error.message = scan.m_message;
        error.report = Report(begin, end, error.offset, error.message);
        return false;
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::Reader reader;
    bool parsed = false;
    try {
        parsed = reader.parse(begin, end, root, keepComments);
    } catch (const std::exception& failure) {
        error.message = failure.what();
        error.report = error.message + "\n";
        return false;
    }
    if (!parsed) {
        const std::vector<Json::Reader::StructuredError> errors = reader.getStructuredErrors();
        if (!errors.empty()) {
            error.offset = errors.front().offset_start;
            error.message = errors.front().message;
        }
        error.report = reader.getFormattedErrorMessages();
        return false;
    }
#pragma GCC diagnostic pop
    if (loneMinus)
        *loneMinus = scan.m_loneMinus;
    if (verdict == Verdict::kStopped) {
        // The parser took something the strict scan does not know: refuse rather than guess.
        error.offset = scan.StopOffset();
        error.message = "Syntax error: not strict JSON";
        error.report = Report(begin, end, error.offset, error.message);
        root = Json::Value();
        return false;
    }
    return true;
}
