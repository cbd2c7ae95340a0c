/*
 * Chooses where a data-file scene's document comes from, the disk or a recording, notes it through
 * RecordDataFile, and builds registry scenes from documents already at hand.
 */
#include "app/data_file_reads.h"

#include "app/history/recording.h"
#include "app/data_file_scenes.h"
#include "app/history/replay.h"
#include "app/shell_state.h"
#include "scenes/data_file_document.h"

void ReadDataFileForBuild(int row)
{
    if (row < 0 || row >= sceneCount)
        return;
    const DataFileScene* scene = FindDataFileScene(sceneRegistry[row].factory);
    // A running replay whose recording holds data files supplies its own, so the disk is not read.
    if (scene == nullptr || (ReplayRunning() && RecordsDataFiles(ReplayedRecording())))
        return;
    RecordDataFile(ReadDataFileDocument(scene->dataFile));
}

void UseRecordedDataFile(const SceneDocumentPtr& document)
{
    RecordDataFile(document);
}

Test* BuildRegistryScene(const TestEntry& entry, const DataFiles& dataFiles)
{
    if (const DataFileScene* scene = FindDataFileScene(entry.factory)) {
        if (const SceneDocumentPtr document = FindDataDocument(dataFiles, scene->dataFile))
            return scene->factoryFrom(document);
    }
    // Also reached by a data-file scene with no document in `dataFiles`.
    return entry.factory();
}
