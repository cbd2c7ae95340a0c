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

namespace {

std::string InFolder(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

} // namespace

std::string FindDataFile(const std::string& name, bool* found)
{
    *found = true;
    for (const std::string& folder : g_folders) {
        const std::string path = InFolder(folder, name);
        // Anything by that name counts: a file that exists but cannot be read gets the reader's
        // message rather than a silent fall-through to the next folder.
        struct stat info;
        if (::stat(path.c_str(), &info) == 0)
            return path;
    }
    *found = false;
    return InFolder(g_folders.empty() ? std::string() : g_folders.front(), name);
}
