#include "app/scene_registry.h"

#include "scenes/one_way_walls.h"

TestEntry sceneRegistry[] = {
    {"One-way walls", dovran_OneWayWalls::Create},
    {nullptr, nullptr},
};
