/*
 * Finds a scene's entry by comparing factory pointers along a constant table; the pointer returned
 * is into that table, so it stays valid throughout the run.
 */
#include "app/data_file_scenes.h"

#include "scenes/topdown_car_race_track.h"

namespace {

const DataFileScene kDataFileScenes[] = {
    {dovran_TopdownCarRaceTrack::Create, dovran_TopdownCarRaceTrack::kTrackFile,
     dovran_TopdownCarRaceTrack::CreateFrom},
};

} // namespace

const DataFileScene* FindDataFileScene(Test* (*factory)())
{
    for (const DataFileScene& scene : kDataFileScenes) {
        if (scene.factory == factory)
            return &scene;
    }
    return nullptr;
}
