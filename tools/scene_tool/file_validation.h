// Validating scene files, one at a time or many in worker processes.
#pragma once

#include "tools/scene_tool/file_verdict.h"

#include <cstddef>
#include <string>
#include <vector>

struct ValidationOptions
{
    bool strict = false; // warnings are problems
    size_t maxBytes = 0;
};

// Reads, checks and builds one file as `scenefile validate` does.
FileVerdict ValidateFile(const std::string& path, const ValidationOptions& options);

// Every file's verdict, in the order given. With more than one worker the files are shared among
// that many processes: the reader's build writes to standard output, which threads could not
// keep apart. A worker that dies leaves its files with an "internal" problem.
std::vector<FileVerdict> ValidateFiles(const std::vector<std::string>& paths,
                                       const ValidationOptions& options, unsigned workers);
