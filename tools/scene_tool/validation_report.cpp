/*
 * Writes the verdicts of checked files as JSON, JUnit XML or SARIF, building the text directly on
 * the stream. The chosen writer walks the files and their findings in the order given, so the
 * caller decides the order of the report. Paths, codes and messages go through the JSON or XML
 * escaping functions, which first deal with text that is not valid UTF-8. The writers hold no
 * state between calls and do not check the stream, so the caller has to notice a failed write.
 */
#include "tools/scene_tool/validation_report.h"

#include "serialization/printable_text.h"

#include <cstdio>
#include <map>

namespace {

// Valid text passes unchanged, and anything else is replaced as a whole by its PrintableText form.
// The XML report declares UTF-8, and a parser would reject the document over one stray byte.
std::string Utf8(const std::string& text)
{
    return IsStrictUtf8(text) ? text : PrintableText(text);
}

// A control character as \uXXXX, alike in the JSON and the XML reports.
void AppendUnicodeEscape(unsigned char c, std::string& out)
{
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04X", c);
    out += escape;
}

std::string Quoted(const std::string& text)
{
    return "\"" + JsonEscaped(text) + "\"";
}

// These words go out unescaped in the JSON report and also serve as SARIF's "level", where both
// are defined values. Changing one changes both formats.
const char* Severity(const Finding& finding)
{
    return finding.error ? "error" : "warning";
}

// "LINE:COLUMN: " or nothing, for a finding's line in JUnit text.
std::string Place(const Finding& finding)
{
    // A line of 0 or less means that the place is unknown. The JSON and SARIF writers use the same
    // test.
    if (finding.line <= 0)
        return std::string();
    return std::to_string(finding.line) + ":" + std::to_string(finding.column) + ": ";
}

// With a place and a path this gives "12:5: CODE: PATH: MESSAGE". Either part disappears together
// with its separator when it is missing.
std::string FindingLine(const Finding& finding)
{
    return Place(finding) + finding.code + ": " + (finding.path.empty() ? "" : finding.path + ": ") +
           finding.message;
}

// Separators are written before an item, not after it: the first gets a line break and later ones
// a comma as well, so no trailing comma can appear. Empty lists close on the same line as "[]".
void WriteJson(std::ostream& out, const std::vector<FileVerdict>& verdicts)
{
    const VerdictTotals totals = CountVerdicts(verdicts);
    out << "{\n  \"files\": [";
    for (size_t f = 0; f < verdicts.size(); ++f) {
        const FileVerdict& verdict = verdicts[f];
        out << (f ? ",\n" : "\n") << "    {\"path\": " << Quoted(verdict.path)
            << ", \"valid\": " << (verdict.good ? "true" : "false") << ", \"problems\": [";
        for (size_t i = 0; i < verdict.findings.size(); ++i) {
            const Finding& finding = verdict.findings[i];
            out << (i ? ",\n" : "\n") << "      {\"code\": " << Quoted(finding.code) << ", \"severity\": \""
                << Severity(finding) << "\", \"line\": ";
            // Line and column are known or unknown together, and both keys are written either way,
            // so a reader always finds them.
            if (finding.line > 0)
                out << finding.line << ", \"column\": " << finding.column;
            else
                out << "null, \"column\": null";
            out << ", \"path\": " << Quoted(finding.path) << ", \"pointer\": " << Quoted(finding.pointer)
                << ", \"message\": " << Quoted(finding.message) << "}";
        }
        out << (verdict.findings.empty() ? "]}" : "\n    ]}");
    }
    out << (verdicts.empty() ? "]" : "\n  ]") << ",\n  \"summary\": {\"files\": " << totals.files
        << ", \"errors\": " << totals.errors << ", \"warnings\": " << totals.warnings << "}\n}\n";
}

// A test case stands for a file, not for a finding, so a file with five errors counts as one
// failure. The failures are counted before anything is written, because the totals belong in the
// opening tags; the single suite repeats the totals of the root.
void WriteJunit(std::ostream& out, const std::vector<FileVerdict>& verdicts)
{
    size_t failures = 0;
    for (const FileVerdict& verdict : verdicts)
        failures += verdict.good ? 0 : 1;
    const std::string counts = " tests=\"" + std::to_string(verdicts.size()) + "\" failures=\"" +
                               std::to_string(failures) + "\" errors=\"0\"";
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<testsuites name=\"scenefile validate\"" << counts << ">\n"
        << "  <testsuite name=\"scenefile validate\"" << counts << " skipped=\"0\">\n";
    for (const FileVerdict& verdict : verdicts) {
        out << "    <testcase classname=\"scenefile.validate\" name=\"" << XmlAttribute(verdict.path)
            << "\">\n";
        std::string errors, warnings;
        // The first error supplies the type and message of the failure element, while its body
        // lists all the errors. For a file that is not good but has no error finding, this stays
        // null and those attributes are empty.
        const Finding* first = nullptr;
        for (const Finding& finding : verdict.findings) {
            (finding.error ? errors : warnings) += FindingLine(finding) + "\n";
            if (finding.error && !first)
                first = &finding;
        }
        if (!verdict.good)
            out << "      <failure type=\"" << XmlAttribute(first ? first->code : "") << "\" message=\""
                << XmlAttribute(first ? first->message : "") << "\">" << XmlEscaped(errors) << "</failure>\n";
        // Warnings are kept out of the failure element, so a file that passed can still show them.
        if (!warnings.empty())
            out << "      <system-out>" << XmlEscaped(warnings) << "</system-out>\n";
        out << "    </testcase>\n";
    }
    out << "  </testsuite>\n</testsuites>\n";
}

// A path as a URI reference: relative paths stay relative, absolute ones become file URIs.
std::string Uri(const std::string& path)
{
    std::string uri = !path.empty() && path[0] == '/' ? "file://" : "";
    // Reading the bytes as unsigned keeps those from 0x80 up positive, so the two bytes of "é"
    // become %C3%A9.
    for (unsigned char c : path) {
        // These are the unreserved characters of a URI and the slash between directories. A colon
        // is escaped, so a relative path such as "a:b.json" is not taken for a URI with the scheme
        // "a".
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            // Exactly enough for the percent sign, two digits and the terminator.
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            uri += escape;
        }
    }
    return uri;
}

// SARIF lists the rules ahead of the results that refer to them by position, so the findings are
// walked twice: once to collect the codes and once to write the results.
void WriteSarif(std::ostream& out, const std::vector<FileVerdict>& verdicts)
{
    std::map<std::string, size_t> rules;
    for (const FileVerdict& verdict : verdicts)
        for (const Finding& finding : verdict.findings)
            rules.emplace(finding.code, 0);
    // Numbers are given only after all codes are in the map, as a later code may sort before an
    // earlier one. The codes "b", "a", "b" give a = 0 and b = 1, the positions at which the sorted
    // loop below writes them.
    size_t index = 0;
    for (auto& rule : rules)
        rule.second = index++;
    out << "{\n  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n  \"version\": \"2.1.0\",\n"
        << "  \"runs\": [{\n    \"tool\": {\"driver\": {\"name\": \"scenefile\", \"rules\": [";
    index = 0;
    for (const auto& rule : rules)
        out << (index++ ? ", " : "") << "{\"id\": " << Quoted(rule.first) << "}";
    out << "]}},\n    \"results\": [";
    // The results form one flat list across the files, so the separator depends on whether
    // anything was written before, not on an inner index.
    bool any = false;
    for (const FileVerdict& verdict : verdicts) {
        for (const Finding& finding : verdict.findings) {
            out << (any ? ",\n" : "\n") << "      {\"ruleId\": " << Quoted(finding.code)
                << ", \"ruleIndex\": " << rules[finding.code] << ", \"level\": \"" << Severity(finding)
                << "\", \"message\": {\"text\": "
                << Quoted(finding.path.empty() ? finding.message : finding.path + ": " + finding.message)
                << "},\n       \"locations\": [{\"physicalLocation\": {\"artifactLocation\": {\"uri\": "
                << Quoted(Uri(verdict.path)) << "}";
            // SARIF counts lines from 1, so a finding without a place leaves the region out
            // instead of giving 0.
            if (finding.line > 0)
                out << ", \"region\": {\"startLine\": " << finding.line
                    << ", \"startColumn\": " << finding.column << "}";
            out << "}";
            if (!finding.path.empty())
                out << ", \"logicalLocations\": [{\"fullyQualifiedName\": " << Quoted(finding.path)
                    << ", \"kind\": \"member\"}]";
            // Closes the location and the list of locations, then the properties and the result
            // itself. The physical location was closed above, which makes logicalLocations its
            // sibling.
            out << "}],\n       \"properties\": {\"jsonPointer\": " << Quoted(finding.pointer) << "}}";
            any = true;
        }
    }
    out << (any ? "\n    ]" : "]") << "\n  }]\n}\n";
}

} // namespace

// The names are matched exactly, case included. An unknown name returns false and leaves the
// format as it was.
bool ReportFormatNamed(const std::string& name, ReportFormat& format)
{
    if (name == "json")
        format = ReportFormat::kJson;
    else if (name == "junit")
        format = ReportFormat::kJunit;
    else if (name == "sarif")
        format = ReportFormat::kSarif;
    else
        return false;
    return true;
}

// A new format needs a case here as well as a name in ReportFormatNamed; a value without a case
// writes nothing.
void WriteReport(std::ostream& out, ReportFormat format, const std::vector<FileVerdict>& verdicts)
{
    switch (format) {
    case ReportFormat::kJson:
        WriteJson(out, verdicts);
        return;
    case ReportFormat::kJunit:
        WriteJunit(out, verdicts);
        return;
    case ReportFormat::kSarif:
        WriteSarif(out, verdicts);
        return;
    }
}

std::string JsonEscaped(const std::string& text)
{
    std::string out;
    for (unsigned char c : Utf8(text)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            AppendUnicodeEscape(c, out);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Works in one pass over the input, so the ampersands it writes are not escaped again. Both kinds
// of quotes are replaced, which lets XmlAttribute build on the result. Tab, newline and carriage
// return stay as they are, being the control characters below 0x20 that XML allows.
std::string XmlEscaped(const std::string& text)
{
    std::string out;
    for (unsigned char c : Utf8(text)) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                AppendUnicodeEscape(c, out);
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

// An XML parser turns a raw tab or line break inside an attribute into a space, while a character
// reference survives. The replacement has to come after XmlEscaped, which would otherwise turn
// "&#10;" into "&amp;#10;".
std::string XmlAttribute(const std::string& text)
{
    std::string out;
    for (char c : XmlEscaped(text)) {
        if (c == '\t')
            out += "&#9;";
        else if (c == '\n')
            out += "&#10;";
        else if (c == '\r')
            out += "&#13;";
        else
            out += c;
    }
    return out;
}
