// Reads a parsed scene document into checked plain records, reporting every value the engine
// would refuse (it aborts on them) or that has the wrong JSON kind, with the element's path.
#pragma once

#include "serialization/scene_checker.h"

#include <json/json.h>

#include <vector>

// Every problem of a document (empty when it would load); for tools that report them all.
// warnings, when given, receives what the reader would skip or change; text, when given, is what
// root was parsed from.
std::vector<SceneProblem> ValidateScene(const Json::Value& root,
                                        std::vector<SceneProblem>* warnings = nullptr,
                                        const SceneText* text = nullptr);
