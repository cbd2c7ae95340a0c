// The scenes whose build reads a data file, beside the scene table: the run keeps the bytes each
// build read, so that it can build the same scene again without the disk.
#pragma once

#include "scenes/scene_document.h"

class Test;

struct DataFileScene
{
    // The scene table's factory of the scene, which reads the file itself.
    Test* (*factory)();
    const char* dataFile;
    // Builds the scene from the file's bytes as the run read them.
    Test* (*factoryFrom)(const SceneDocumentPtr& dataFile);
};

// The entry of the row made by `factory`, or null when its build reads no data file.
const DataFileScene* FindDataFileScene(Test* (*factory)());
