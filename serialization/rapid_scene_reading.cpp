/*
 * Instantiates the scene reader for RapidNode and runs a temporary one from the root's view.
 */
#include "serialization/rapid_scene_reading.h"

#include "serialization/rapid_node.h"
#include "serialization/scene_reading.h"

template class SceneReader<RapidNode>;

bool ReadRapidScene(const RapidValue& root, SceneChecker& checker, SceneDescription& scene)
{
    return SceneReader<RapidNode>(checker).ReadScene(RapidNode(root), scene);
}
