/*
 * Runs the scene reader over the flat document through WrittenNode, gathering problems through the
 * checker.
 */
#include "serialization/written_checks.h"

#include "serialization/scene_reading.h"

template class SceneReader<WrittenNode>;

std::vector<SceneProblem> WrittenProblems(const WrittenDocument& document)
{
    std::vector<SceneProblem> problems;
    // Node 0 must exist before the reader looks at it.
    if (document.m_values.empty())
        return problems;
    SceneChecker checker(problems);
    SceneDescription scene;
    SceneReader<WrittenNode>(checker).ReadScene(WrittenNode(document, 0), scene);
    return problems;
}
