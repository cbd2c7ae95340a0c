// Reading a tree that RapidSceneText parsed, with the same reader and checks as a jsoncpp tree.
#pragma once

#include "serialization/rapid_scene_text.h"
#include "serialization/scene_checker.h"

// As SceneChecker::ReadScene on the jsoncpp tree of the same text: the same problems and
// warnings, at the same places, and the same description.
bool ReadRapidScene(const RapidValue& root, SceneChecker& checker, SceneDescription& scene);

// Parses text (whose end is a readable NUL) and reads it into scene, collecting its problems and
// warnings; false, with the parser's error, when it is not a JSON document the reader takes.
bool ReadRapidText(SceneText& text, SceneDescription& scene, std::vector<SceneProblem>& problems,
                   std::vector<SceneProblem>& warnings, SceneTextError& error);
