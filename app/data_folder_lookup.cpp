/*
 * Settles the list of folders to search for data files and hands it to SetDataFolders. A folder
 * named explicitly is used alone, with no fallback to the others.
 */
#include "app/data_folder_lookup.h"

#include <algorithm>
#include <cstdlib>
#include <limits.h>
#include <unistd.h>
#include <vector>

#include "framework/data_files.h"

namespace {

constexpr const char* kDataVariable = "DOVRAN_DEMOS_DATA";

std::string ExecutableFolder()
{
    char path[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length. A
    // failure gives an empty folder, which the caller leaves out.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return std::string();
    const std::string executable(path, static_cast<size_t>(length));
    // "/opt/demos/bin/demos" gives "/opt/demos/bin".
    const size_t slash = executable.find_last_of('/');
    return slash == std::string::npos ? std::string() : executable.substr(0, slash);
}

} // namespace

void ChooseDataFolders(const std::string& commandLineFolder)
{
    if (!commandLineFolder.empty()) {
        SetDataFolders({commandLineFolder});
        return;
    }
    const char* variable = std::getenv(kDataVariable);
    // A variable set to nothing counts as unset.
    if (variable && *variable) {
        SetDataFolders({variable});
        return;
    }
    // "" is the working folder.
    std::vector<std::string> folders{""};
    const std::string executable = ExecutableFolder();
    if (!executable.empty()) {
        folders.push_back(executable);
        // The installed layout: bin/ beside share/.
        folders.push_back(executable + "/../" DEMO_DATA_SUBDIR);
    }
    folders.push_back(DEMO_INSTALLED_DATA_DIR);
    SetDataFolders(folders);
}
