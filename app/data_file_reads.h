// The data files the registry's scenes read (the race track): read once for each build the user
// asks for (the start, a restart, a switch) and kept in the run's recording, so that a replay, a
// re-simulation and stepping back build the same scene from the run's copy, never from the disk.
#pragma once

#include "app/history/recording_file.h"

class Test;
struct TestEntry;

// Before `row`'s scene is built by recorded input: reads the data file it reads, as that build
// will, and records it. Nothing while a replay that holds its run's data files drives the run.
void ReadDataFileForBuild(int row);
// A replay's document of a data file: the builds read it from now on.
void UseRecordedDataFile(const SceneDocumentPtr& document);
// A new scene of the scene table's row `entry`, built from its data file's document in
// `dataFiles`; one that finds none there (a replay of a recording made before data files were
// kept) reads the file itself.
Test* BuildRegistryScene(const TestEntry& entry, const DataFiles& dataFiles);
