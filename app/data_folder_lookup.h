// Chooses where the shipped scene files are looked for.
#pragma once

#include <string>

// The folder named on the command line, else the DOVRAN_DEMOS_DATA environment variable, else,
// in this order: the working folder, the executable's folder (the build tree keeps a copy
// there), and the installed data folder.
void ChooseDataFolders(const std::string& commandLineFolder);
