// Where the program's shipped scene files are found, wherever it was started from. The shell
// sets the folders once at start-up; scenes ask for a file by name.
#pragma once

#include <string>
#include <vector>

void SetDataFolders(const std::vector<std::string>& folders);
const std::vector<std::string>& DataFolders();

// The path of the first folder's `name` that exists, or empty when none has it.
std::string FindDataFile(const std::string& name);
