// What validating one scene file found: the lines a person reads and each problem as data, for
// the reports that machines read.
#pragma once

#include <string>
#include <vector>

struct Finding
{
    std::string code;
    bool error = true; // else a warning
    int line = 0;      // 1-based; 0 when the place is unknown
    int column = 0;
    std::string path;    // the element path, "body[3].fixture[0]"; empty for the document
    std::string pointer; // the same place as a JSON pointer
    std::string message;
};

struct FileVerdict
{
    std::string path;
    bool good = true; // the file would load (and, with --strict, has no warning)
    std::string text; // the human-readable lines
    std::vector<Finding> findings;
};

// Counts over many files, for the closing summary.
struct VerdictTotals
{
    size_t files = 0;
    size_t errors = 0;
    size_t warnings = 0;
};

VerdictTotals CountVerdicts(const std::vector<FileVerdict>& verdicts);

// A verdict as bytes and back, for handing it between processes; false when the bytes are cut.
void EncodeVerdict(const FileVerdict& verdict, std::string& out);
bool DecodeVerdict(const std::string& bytes, size_t& at, FileVerdict& verdict);
