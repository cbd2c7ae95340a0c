#include "app/scene_registry.h"

#include "scenes/conveyors.h"
#include "scenes/one_way_walls.h"
#include "scenes/one_way_walls_demo.h"
#include "scenes/sticky_projectiles.h"

TestEntry sceneRegistry[] = {
    {"One-way walls demo", dovran_OneWayWalls_demo::Create},
    {"One-way walls", dovran_OneWayWalls::Create},
    {"Sticky projectiles", dovran_StickyProjectiles::Create},
    {"Conveyor belts", dovran_Conveyors::Create},
    {nullptr, nullptr},
};
