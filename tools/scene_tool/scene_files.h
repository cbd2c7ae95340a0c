// The scene files a command's arguments name: files as given, directories as every *.json file
// under them in sorted order.
#pragma once

#include <string>
#include <vector>

struct SceneFileEntry
{
    std::string path;
    std::string failure; // why a directory could not be listed, or holds no scene file; else empty
};

struct SceneFileList
{
    std::vector<SceneFileEntry> entries;
    bool anyDirectory = false;
};

SceneFileList ListSceneFiles(const std::vector<std::string>& arguments);
