/*
 * Turns a FileVerdict into a flat run of bytes and back, and tallies findings over many verdicts.
 * EncodeVerdict appends its fields as 8-byte numbers and length-prefixed texts, and DecodeVerdict
 * takes them back in the same order, moving the cursor `at` past what it reads. Nothing in the
 * bytes names a field or marks its kind, so a field added or moved on one side must change the
 * same way on the other.
 */
#include "tools/scene_tool/file_verdict.h"

#include <cstdint>
#include <cstring>

namespace {

void PutNumber(uint64_t value, std::string& out)
{
    // The bytes keep the machine's own order, which suits processes on one machine but not data
    // carried to another.
    char bytes[8];
    std::memcpy(bytes, &value, sizeof bytes);
    out.append(bytes, sizeof bytes);
}

void PutText(const std::string& text, std::string& out)
{
    // The length goes first, so a text may hold any byte: "ab" takes 10 bytes, the number 2 in
    // eight and then the two letters.
    PutNumber(text.size(), out);
    out += text;
}

bool GetNumber(const std::string& bytes, size_t& at, uint64_t& value)
{
    // The subtraction needs `at` to be no larger than bytes.size(), or the unsigned result wraps;
    // here `at` moves only after such a check.
    if (bytes.size() - at < sizeof value)
        return false;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    at += sizeof value;
    return true;
}

bool GetText(const std::string& bytes, size_t& at, std::string& text)
{
    uint64_t size = 0;
    // The length is compared with what is left rather than added to `at`, so a huge one cannot
    // wrap round, and it fits size_t by the time it is cast.
    if (!GetNumber(bytes, at, size) || bytes.size() - at < size)
        return false;
    text.assign(bytes, at, static_cast<size_t>(size));
    at += static_cast<size_t>(size);
    return true;
}

} // namespace

VerdictTotals CountVerdicts(const std::vector<FileVerdict>& verdicts)
{
    VerdictTotals totals;
    totals.files = verdicts.size();
    for (const FileVerdict& verdict : verdicts)
        for (const Finding& finding : verdict.findings)
            ++(finding.error ? totals.errors : totals.warnings);
    return totals;
}

void EncodeVerdict(const FileVerdict& verdict, std::string& out)
{
    PutText(verdict.path, out);
    PutNumber(verdict.good ? 1 : 0, out);
    PutText(verdict.text, out);
    PutNumber(verdict.findings.size(), out);
    for (const Finding& finding : verdict.findings) {
        PutText(finding.code, out);
        PutNumber(finding.error ? 1 : 0, out);
        PutNumber(static_cast<uint64_t>(finding.line), out);
        PutNumber(static_cast<uint64_t>(finding.column), out);
        PutText(finding.path, out);
        PutText(finding.pointer, out);
        PutText(finding.message, out);
    }
}

// `at` ends just past the verdict, so several can be read end to end. On false, `at` may have
// moved and the verdict may be half filled.
bool DecodeVerdict(const std::string& bytes, size_t& at, FileVerdict& verdict)
{
    uint64_t good = 0, count = 0;
    if (!GetText(bytes, at, verdict.path) || !GetNumber(bytes, at, good) ||
        !GetText(bytes, at, verdict.text) || !GetNumber(bytes, at, count))
        return false;
    verdict.good = good != 0;
    verdict.findings.clear();
    for (uint64_t i = 0; i < count; ++i) {
        Finding finding;
        uint64_t error = 0, line = 0, column = 0;
        if (!GetText(bytes, at, finding.code) || !GetNumber(bytes, at, error) ||
            !GetNumber(bytes, at, line) || !GetNumber(bytes, at, column) ||
            !GetText(bytes, at, finding.path) || !GetText(bytes, at, finding.pointer) ||
            !GetText(bytes, at, finding.message))
            return false;
        finding.error = error != 0;
        finding.line = static_cast<int>(line);
        finding.column = static_cast<int>(column);
        verdict.findings.push_back(finding);
    }
    return true;
}
