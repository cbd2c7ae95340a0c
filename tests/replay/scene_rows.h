// The rows of the tests run once per scene: one per row of the scene table, named by its stem,
// which names the scene's golden replay too.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scene_registry.h"

struct SceneRow
{
    const char* stem;
};

inline std::vector<SceneRow> SceneRows()
{
    std::vector<SceneRow> rows;
    for (const TestEntry* entry = sceneRegistry; entry->factory; ++entry)
        rows.push_back({entry->stem});
    return rows;
}

inline std::string SceneRowName(const ::testing::TestParamInfo<SceneRow>& info)
{
    return info.param.stem;
}

inline std::string GoldenReplayPath(const SceneRow& row)
{
    return std::string(PROJECT_SOURCE_DIR) + "/tests/data/replays/" + row.stem + ".rec";
}
