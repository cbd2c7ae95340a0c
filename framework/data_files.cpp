#include "framework/data_files.h"

#include <sys/stat.h>

namespace {

std::vector<std::string> g_folders;

} // namespace

void SetDataFolders(const std::vector<std::string>& folders)
{
    g_folders = folders;
}

const std::vector<std::string>& DataFolders()
{
    return g_folders;
}

std::string FindDataFile(const std::string& name)
{
    for (const std::string& folder : g_folders) {
        const std::string path = folder.empty() ? name : folder + "/" + name;
        // Anything by that name counts: a file that exists but cannot be read gets the reader's
        // message rather than a silent fall-through to the next folder.
        struct stat info;
        if (::stat(path.c_str(), &info) == 0)
            return path;
    }
    return std::string();
}
