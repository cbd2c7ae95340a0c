#include "tools/scene_tool/scene_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Every *.json file under directory; a directory that cannot be listed is an entry with
// its failure, so that no file is left out unsaid.
void ListDirectory(const fs::path& directory, std::vector<SceneFileEntry>& entries)
{
    std::vector<SceneFileEntry> found;
    std::error_code error;
    fs::recursive_directory_iterator it(directory, error), end;
    if (error) {
        entries.push_back({directory.string(), "cannot list the directory: " + error.message()});
        return;
    }
    for (; it != end; it.increment(error)) {
        if (error)
            break;
        // Anything named *.json but a directory is checked: a dangling link or a device is
        // reported as unreadable rather than passed over.
        std::error_code kindError;
        if (it->path().extension() == ".json" && !it->is_directory(kindError))
            found.push_back({it->path().string(), ""});
    }
    if (error) {
        // The iterator stops at the first directory it cannot read.
        found.push_back({directory.string(), "cannot list the directory: " + error.message()});
    } else if (found.empty()) {
        found.push_back({directory.string(), "no *.json file under this directory"});
    }
    std::sort(found.begin(), found.end(),
              [](const SceneFileEntry& a, const SceneFileEntry& b) { return a.path < b.path; });
    entries.insert(entries.end(), found.begin(), found.end());
}

} // namespace

SceneFileList ListSceneFiles(const std::vector<std::string>& arguments)
{
    SceneFileList list;
    for (const std::string& argument : arguments) {
        std::error_code error;
        if (fs::is_directory(argument, error)) {
            list.anyDirectory = true;
            ListDirectory(argument, list.entries);
        } else {
            list.entries.push_back({argument, ""});
        }
    }
    return list;
}
