/*
 * Holds the program's scenes in one fixed array that callers walk by index until a null factory. A
 * row added at run time takes the first null slot, and lookup by factory address then gives
 * callers such as LoadSceneFile its index.
 */
#include "app/scene_registry.h"

#include "scenes/conveyors.h"
#include "scenes/hovercar_suspension.h"
#include "scenes/one_way_walls.h"
#include "scenes/one_way_walls_demo.h"
#include "scenes/sticky_projectiles.h"
#include "scenes/topdown_car_race_track.h"
#include "scenes/trajectories.h"

// PrepareReplayStart matches a recording's scene against the first column, so renaming a row
// leaves existing recordings without their scene.
TestEntry sceneRegistry[] = {
    {"One-way walls demo", dovran_OneWayWalls_demo::Create,
     "A level of one-way planks and moving platforms: a, d run; w jumps.", "one_way_walls_demo"},
    {"One-way walls", dovran_OneWayWalls::Create,
     "Planks that bodies pass from below and stand on from above.", "one_way_walls"},
    {"Top-down car", dovran_TopdownCarRaceTrack::Create,
     "A car with per-tire grip on a race track: w, s drive; a, d steer.", "top_down_car"},
    {"Hovercar suspension", dovran_HovercarSuspension::Create,
     "A car floating on a ray cast over terrain: a, d push; w lifts.", "hovercar_suspension"},
    {"Sticky projectiles", dovran_StickyProjectiles::Create,
     "Sticky arrows: drag aims, q fires; a, s speed; m stick mode; w arrow look.", "sticky_projectiles"},
    {"Trajectories", dovran_Trajectories::Create,
     "Paths: q, w launch, reset; d, f aimed shot, reset; a, s speed; m moves target.", "trajectories"},
    {"Conveyor belts", dovran_Conveyors::Create,
     "Belts carry bodies by surface speed: q, e, a, d drive; w lifts.", "conveyor_belts"},
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr}, // spare: one row may be added for a scene file
};

bool AddRegistryRow(const char* name, Test* (*factory)(), const char* description)
{
    const int rows = static_cast<int>(sizeof(sceneRegistry) / sizeof(sceneRegistry[0]));
    // Stops one short of the end so that the last row stays null: with 7 scenes in 9 rows, the
    // first call fills row 7 and a second returns false.
    for (int i = 0; i + 1 < rows; ++i) {
        if (sceneRegistry[i].factory == nullptr) {
            // Stores the pointers alone, so both strings must outlive the table's use.
            sceneRegistry[i] = {name, factory, description};
            return true;
        }
    }
    return false;
}

int FindRegistryRow(Test* (*factory)())
{
    // A null `factory` gives -1, as the loop ends before comparing it.
    for (int i = 0; sceneRegistry[i].factory != nullptr; ++i) {
        if (sceneRegistry[i].factory == factory)
            return i;
    }
    return -1;
}
