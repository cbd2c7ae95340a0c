#include "app/scene_file_loading.h"

#include "app/frame_loop.h"
#include "app/recording.h"
#include "app/scene_file_reload.h"
#include "app/shell_state.h"
#include "framework/user_messages.h"
#include "scenes/scene_file.h"

bool OpenSceneFile(const char* path, std::string* message)
{
    if (!dovran_SceneFile::Open(path, message))
        return false;
    WatchSceneFile(path);
    const int row = FindRegistryRow(dovran_SceneFile::Create);
    if (row >= 0) {
        // The name's text moved with the new file.
        sceneRegistry[row].name = dovran_SceneFile::RowName();
        return true;
    }
    if (!AddRegistryRow(dovran_SceneFile::RowName(), dovran_SceneFile::Create,
                        dovran_SceneFile::Description())) {
        *message = "No room in the scene list for another file";
        return false;
    }
    // Counted already when the program runs; at start-up the count comes later.
    if (sceneCount > 0)
        ++sceneCount;
    return true;
}

bool LoadSceneFile(const char* path)
{
    std::string message;
    if (!OpenSceneFile(path, &message)) {
        ShowUserMessage(message);
        return false;
    }
    // The file row's world is another now, and no recording holds it.
    NoteUnrecordedChange();
    const int row = FindRegistryRow(dovran_SceneFile::Create);
    if (row == sceneIndex) {
        RecreateScene();
    } else {
        sceneSelection = row;
    }
    return true;
}
