#include "app/scene_lifecycle.h"

#include <GL/freeglut.h>
#include <cstdio>
#include <cstdlib>

#include "app/data_file_reads.h"
#include "app/history/recording.h"
#include "app/shell_state.h"
#include "framework/test.h"
#include "framework/user_messages.h"
#include "render/debug_draw.h"

void ChooseStartScene()
{
    sceneCount = 0;
    while (sceneRegistry[sceneCount].factory != nullptr)
        ++sceneCount;
    sceneIndex = b2Min(sceneIndex, sceneCount - 1);
    sceneIndex = b2Max(sceneIndex, 0);
    sceneSelection = sceneIndex;
    currentEntry = sceneRegistry + sceneIndex;
    ReadDataFileForBuild(sceneIndex);
    currentScene = BuildRegistryScene(*currentEntry, RecordedDataFilesNow());
}

void RecreateScene()
{
    ClearSceneMessages();
    delete currentScene;
    // Null, not dangling, should the new scene fail to build.
    currentScene = nullptr;
    currentScene = BuildRegistryScene(*currentEntry, RecordedDataFilesNow());
}

void QuitProgram(int status)
{
    // Let the GL driver's worker threads finish before exit handlers tear them down; a check
    // without a display started neither.
    if (!DebugDraw::NoDisplay()) {
        glFinish();
        glutLeaveMainLoop();
    }
    std::fflush(stdout);
    std::exit(status);
}
