// Documents that once loaded into worlds that turned non-finite in a step, or could not be
// written back (found by fuzzing): each now loads, stays finite for ten simulated seconds and
// survives a save and a read.
#include "scene_test_support.h"

#include "engine/world_health.h"

namespace {

class Regression : public testing::TestWithParam<std::string>
{
};

TEST_P(Regression, LoadsStaysFiniteAndSavesBack)
{
    WorldSerializer serializer;
    LoadResult result = LoadFile(serializer, DataPath("regressions/" + GetParam() + ".json"));
    ASSERT_TRUE(result.world) << result.output;
    for (int step = 1; step <= 600; ++step) {
        result.world->Step(1.0f / 60.0f, 8, 3);
        NonFiniteBody broken = FindNonFiniteBody(*result.world);
        ASSERT_EQ(broken.body, nullptr) << "body " << broken.index << " after step " << step;
    }
    const std::string text = serializer.SaveToText(result.world.get());
    ASSERT_NE(text, "");
    WorldSerializer reader;
    EXPECT_TRUE(LoadText(reader, text).world);
}

INSTANTIATE_TEST_SUITE_P(Found, Regression, testing::ValuesIn(DocumentNames("regressions")),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
