// A file a command writes whole or not at all: the text goes to a temporary file beside it,
// which replaces the file only once it is complete.
#pragma once

#include <string>

class ReportOutput
{
public:
    ReportOutput() = default;
    ~ReportOutput();
    ReportOutput(const ReportOutput&) = delete;
    ReportOutput& operator=(const ReportOutput&) = delete;

    // Creates the temporary file; false with the reason when the folder takes no file.
    bool Open(const std::string& path, std::string& why);
    // Writes text and puts it in place; false with the reason, the file at path untouched.
    bool Commit(const std::string& text, std::string& why);

private:
    std::string m_path;
    std::string m_temporary;
    int m_fd = -1;
};
