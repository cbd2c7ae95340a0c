#include "app/file_row.h"

#include "app/history/recording.h"
#include "app/history/replay.h"
#include "app/level/scene_file.h"
#include "app/level/scene_file_reload.h"
#include "app/scene_registry.h"
#include "app/shell_state.h"

namespace {

// Gives the file row the scene file's current name, adding the row the first time. False when
// the list has no room for it.
bool NameFileRow()
{
    const int row = FindRegistryRow(dovran_SceneFile::Create);
    if (row >= 0) {
        // The name's text moved with the new file.
        sceneRegistry[row].name = dovran_SceneFile::RowName();
        return true;
    }
    if (!AddRegistryRow(dovran_SceneFile::RowName(), dovran_SceneFile::Create,
                        dovran_SceneFile::Description()))
        return false;
    // Counted already when the program runs; at start-up the count comes later.
    if (sceneCount > 0)
        ++sceneCount;
    return true;
}

} // namespace

bool OpenSceneFile(const char* path, std::string* message)
{
    if (!dovran_SceneFile::Open(path, message))
        return false;
    WatchSceneFile(path);
    if (!NameFileRow()) {
        *message = "No room in the scene list for another file";
        return false;
    }
    return true;
}

void SelectFileRow()
{
    const int row = FindRegistryRow(dovran_SceneFile::Create);
    if (row >= 0)
        sceneSelection = row;
}

void ReadSceneFileForBuild(int row)
{
    if (ReplayRunning() || row < 0 || row >= sceneCount ||
        sceneRegistry[row].factory != dovran_SceneFile::Create)
        return;
    dovran_SceneFile::ReadAgain();
    RecordSceneDocument(dovran_SceneFile::Document());
}

void UseRecordedDocument(const SceneDocumentPtr& document)
{
    dovran_SceneFile::UseDocument(document);
    NameFileRow();
    RecordSceneDocument(document);
}
