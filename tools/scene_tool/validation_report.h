// The verdicts of `scenefile validate` as reports for machines: JSON of its own, JUnit XML for
// test dashboards and SARIF 2.1.0 for code review annotations.
#pragma once

#include "tools/scene_tool/file_verdict.h"

#include <ostream>
#include <string>
#include <vector>

enum class ReportFormat
{
    kJson,
    kJunit,
    kSarif
};

// The format a --report value names; false for any other text.
bool ReportFormatNamed(const std::string& name, ReportFormat& format);

void WriteReport(std::ostream& out, ReportFormat format, const std::vector<FileVerdict>& verdicts);

// Text as a JSON string's contents: quotes, backslashes and controls escaped; bytes that are not
// UTF-8 shown as escapes first, so the report stays valid UTF-8.
std::string JsonEscaped(const std::string& text);
// Text as XML 1.0 character data; controls XML cannot hold become escapes.
std::string XmlEscaped(const std::string& text);
// The same for an attribute value, whose tabs and line breaks a reader would turn into spaces.
std::string XmlAttribute(const std::string& text);
