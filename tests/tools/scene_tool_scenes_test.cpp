// Worlds the program really makes: every scene of the registry after 100 frames, saved as a
// scene file, must survive scenefile's round trip and convert both ways bit for bit.
#include "app/scene_registry.h"
#include "framework/test.h"
#include "serialization/world_serializer.h"
#include "tool_run.h"
#include "world_bits.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const int kFrames = 100;

std::unique_ptr<b2World> Load(const std::string& path)
{
    testing::internal::CaptureStdout(); // the reader's notes
    b2World* world = WorldSerializer().LoadFromFile(path.c_str());
    testing::internal::GetCapturedStdout();
    return std::unique_ptr<b2World>(world);
}

TEST(SceneFileToolOnScenes, EverySceneSavedAfter100FramesSurvivesARoundTrip)
{
    ScratchDirectory scratch;
    int scenes = 0;
    for (TestEntry* entry = sceneRegistry; entry->factory; ++entry, ++scenes) {
        SCOPED_TRACE(entry->name);
        Settings settings;
        std::unique_ptr<::Test> scene(entry->factory());
        for (int frame = 0; frame < kFrames; ++frame)
            scene->Step(&settings);
        const std::string file = scratch.File("scene" + std::to_string(scenes) + ".json");
        testing::internal::CaptureStdout();
        WorldSerializer().SaveToFile(scene->m_world, file.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

        EXPECT_EQ(RunSceneFile({"validate", file}).status, 0);
        ToolResult roundtrip = RunSceneFile({"roundtrip", file});
        EXPECT_EQ(roundtrip.status, 0) << roundtrip.out;
        EXPECT_NE(roundtrip.out.find(": no difference in 600 steps"), std::string::npos) << roundtrip.out;

        const std::string decimal = scratch.File("decimal.json");
        const std::string hex = scratch.File("hex.json");
        ASSERT_EQ(RunSceneFile({"convert", "--decimal", file, decimal}).status, 0);
        ASSERT_EQ(RunSceneFile({"convert", "--hex", decimal, hex}).status, 0);
        std::unique_ptr<b2World> saved = Load(file);
        std::unique_ptr<b2World> fromDecimal = Load(decimal);
        ASSERT_TRUE(saved && fromDecimal);
        EXPECT_EQ(WorldBitDifference(saved.get(), fromDecimal.get()), "");
        // The saved file is in the writer's own form, so going back to hex gives it byte for byte.
        EXPECT_EQ(ReadFile(hex), ReadFile(file));
    }
    EXPECT_GE(scenes, 6);
}

} // namespace
