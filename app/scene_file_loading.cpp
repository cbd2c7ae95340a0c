#include "app/scene_file_loading.h"

#include "app/history/replay.h"
#include "app/level/scene_file.h"
#include "app/panel_buttons.h"
#include "app/scene_registry.h"
#include "app/shell_state.h"
#include "framework/user_messages.h"

bool LoadSceneFile(const char* path)
{
    // The recording alone decides what a replay shows.
    if (ReplayRunning()) {
        ShowUserMessage("A replay is running: load the file once it has ended.");
        return false;
    }
    std::string message;
    if (!OpenSceneFile(path, &message)) {
        ShowUserMessage(message);
        return false;
    }
    const int row = FindRegistryRow(dovran_SceneFile::Create);
    // Built anew where a replay builds it: a restart before the next frame steps, a switch at
    // the end of this one.
    if (row == sceneIndex) {
        RequestRestart();
    } else {
        sceneSelection = row;
    }
    return true;
}
