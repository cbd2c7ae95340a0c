#include "serialization/rapid_scene_reading.h"

#include "serialization/rapid_node.h"
#include "serialization/scene_reading.h"

template class SceneReader<RapidNode>;

bool ReadRapidScene(const RapidValue& root, SceneChecker& checker, SceneDescription& scene)
{
    return SceneReader<RapidNode>(checker).ReadScene(RapidNode(root), scene);
}

bool ReadRapidText(SceneText& text, SceneDescription& scene, std::vector<SceneProblem>& problems,
                   std::vector<SceneProblem>& warnings, SceneTextError& error)
{
    // The tree is gone before the caller builds the world: a load holds the text and the
    // description with either the tree or the world, never both.
    RapidSceneText document;
    if (!document.Parse(text.begin, text.end, error, true))
        return false;
    // rapidjson refuses a lone "-": only the slower pass takes it.
    text.mayHoldLoneMinus = document.TookSlowPass();
    // A failure thrown while reading (out of memory) becomes the document's problem.
    try {
        SceneChecker checker(problems, &warnings, &text);
        ReadRapidScene(document.Root(), checker, scene);
    } catch (const std::exception& failure) {
        problems.push_back({std::string(), failure.what(), -1});
    }
    return true;
}
