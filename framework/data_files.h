// Where the program's shipped scene files are found, wherever it was started from. The shell
// sets the folders once at start-up; scenes ask for a file by name.
#pragma once

#include <string>
#include <vector>

void SetDataFolders(const std::vector<std::string>& folders);
const std::vector<std::string>& DataFolders();

// The path of `name` in the first folder that has it; when none has it, `found` is false and the
// answer is its path in the first folder, so that reading it names where it was looked for.
std::string FindDataFile(const std::string& name, bool* found);
