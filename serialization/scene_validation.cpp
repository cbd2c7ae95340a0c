#include "serialization/scene_validation.h"

#include "serialization/scene_reading.h"

template class SceneReader<JsonCppNode>;

bool SceneChecker::ReadScene(const Json::Value& root, SceneDescription& scene)
{
    return SceneReader<JsonCppNode>(*this).ReadScene(JsonCppNode(root), scene);
}

bool SceneChecker::ReadBody(const Json::Value& value, const ScenePath& path, BodyDescription& body)
{
    return SceneReader<JsonCppNode>(*this).ReadBody(JsonCppNode(value), path, body);
}

bool SceneChecker::ReadFixture(const Json::Value& value, const ScenePath& path, FixtureDescription& fixture)
{
    return SceneReader<JsonCppNode>(*this).ReadFixture(JsonCppNode(value), path, fixture);
}

bool SceneChecker::ReadJoint(const Json::Value& value, const ScenePath& path,
                             const std::vector<BodySummary>& bodies, const std::vector<JointSummary>& table,
                             JointDescription& joint)
{
    return SceneReader<JsonCppNode>(*this).ReadJoint(JsonCppNode(value), path, bodies, table, joint);
}

std::vector<SceneProblem> ValidateScene(const Json::Value& root, std::vector<SceneProblem>* warnings,
                                        const SceneText* text)
{
    std::vector<SceneProblem> problems;
    SceneDescription scene;
    SceneChecker(problems, warnings, text).ReadScene(root, scene);
    return problems;
}
