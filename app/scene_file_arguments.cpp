/*
 * Takes the .json files out of the leading plain arguments and closes the gaps in argv in place;
 * the first argument that starts with a dash ends the search.
 */
#include "app/scene_file_arguments.h"

#include <cstdio>
#include <cstring>

#include "app/scene_registry.h"
#include "scenes/scene_file.h"

namespace {

bool IsSceneFile(const char* argument)
{
    const size_t length = std::strlen(argument);
    // The length test keeps the pointer inside the string: "a.json" has six characters and can
    // pass, ".json" alone cannot.
    return length > 5 && std::strcmp(argument + length - 5, ".json") == 0;
}

} // namespace

void TakeSceneFileArguments(int* argc, char** argv)
{
    bool shown = false;
    int kept = 1;
    int i = 1;
    for (; i < *argc && argv[i][0] != '-'; ++i) {
        if (!IsSceneFile(argv[i])) {
            argv[kept++] = argv[i];
            continue;
        }
        // One world at a time: the scene list gets one row for a file.
        if (shown)
            std::printf("Only one scene file is shown; ignoring %s\n", argv[i]);
        else if (dovran_SceneFile::Open(argv[i]))
            shown = AddRegistryRow(dovran_SceneFile::RowName(), dovran_SceneFile::Create);
    }
    for (; i < *argc; ++i)
        argv[kept++] = argv[i];
    // kept is at most the old argc, so this writes no further than argv's own terminator slot.
    argv[kept] = nullptr;
    *argc = kept;
    std::fflush(stdout);
}
