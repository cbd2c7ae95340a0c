#include "app/scene_registry.h"

#include "scenes/conveyors.h"
#include "scenes/hovercar_suspension.h"
#include "scenes/one_way_walls.h"
#include "scenes/one_way_walls_demo.h"
#include "scenes/sticky_projectiles.h"
#include "scenes/topdown_car_race_track.h"
#include "scenes/trajectories.h"

TestEntry sceneRegistry[] = {
    {"One-way walls demo", dovran_OneWayWalls_demo::Create},
    {"One-way walls", dovran_OneWayWalls::Create},
    {"Top-down car", dovran_TopdownCarRaceTrack::Create},
    {"Hovercar suspension", dovran_HovercarSuspension::Create},
    {"Sticky projectiles", dovran_StickyProjectiles::Create},
    {"Trajectories", dovran_Trajectories::Create},
    {"Conveyor belts", dovran_Conveyors::Create},
    {nullptr, nullptr},
    {nullptr, nullptr}, // spare: one row may be added at start-up
};

bool AddRegistryRow(const char* name, Test* (*factory)())
{
    const int rows = static_cast<int>(sizeof(sceneRegistry) / sizeof(sceneRegistry[0]));
    for (int i = 0; i + 1 < rows; ++i) {
        if (sceneRegistry[i].factory == nullptr) {
            sceneRegistry[i] = {name, factory};
            return true;
        }
    }
    return false;
}
