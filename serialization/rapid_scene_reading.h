// Reading a tree that RapidSceneText parsed, with the same reader and checks as a jsoncpp tree.
#pragma once

#include "serialization/rapid_scene_text.h"
#include "serialization/scene_checker.h"

// As SceneChecker::ReadScene on the jsoncpp tree of the same text: the same problems and
// warnings, at the same places, and the same description.
bool ReadRapidScene(const RapidValue& root, SceneChecker& checker, SceneDescription& scene);
