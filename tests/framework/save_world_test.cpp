// The panel's "Save world" writes only what the reader takes back: a text longer than the
// reader's limit is not written, and the section says why.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <imgui.h>
#include <string>
#include <unistd.h>

#include "app/panels/files_panel.h"
#include "app/panels/section_context.h"
#include "framework/test.h"
#include "serialization/world_serializer.h"

namespace {

// Runs in a fresh folder, the one "Save world" writes into, with an ImGui context for the status.
class SaveWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(::getcwd(m_previous, sizeof(m_previous)), nullptr);
        ASSERT_NE(::mkdtemp(m_folder), nullptr);
        ASSERT_EQ(::chdir(m_folder), 0);
        ImGui::CreateContext();
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        b2PolygonShape box;
        box.SetAsBox(1.0f, 1.0f);
        for (int i = 0; i < 20; ++i) {
            bd.position.Set(static_cast<float>(i) * 3.0f, 5.0f);
            m_scene.m_world->CreateBody(&bd)->CreateFixture(&box, 1.0f);
        }
    }

    void TearDown() override
    {
        ImGui::DestroyContext();
        ::unlink("world-1.json");
        ASSERT_EQ(::chdir(m_previous), 0);
        ::rmdir(m_folder);
    }

    static bool Exists(const char* path) { return ::access(path, F_OK) == 0; }

    char m_previous[PATH_MAX];
    char m_folder[32] = "/tmp/save-world-XXXXXX";
    ::Test m_scene;
    SectionState m_state;
};

TEST_F(SaveWorld, WritesATextTheReaderTakes)
{
    SaveRunningWorld(m_state, m_scene);
    EXPECT_EQ(m_state.status, "Wrote world-1.json");
    WorldSerializer serializer;
    b2World* world = serializer.LoadFromFile("world-1.json");
    ASSERT_TRUE(world) << serializer.LastMessage();
    EXPECT_EQ(world->GetBodyCount(), m_scene.m_world->GetBodyCount());
    delete world;
}

TEST_F(SaveWorld, RefusesATextLongerThanTheReaderTakes)
{
    WorldSerializer serializer;
    const size_t bytes = serializer.SaveToText(m_scene.m_world).size();
    ASSERT_GT(bytes, 1000u);
    // One byte short of the text: the reader would refuse the file.
    SaveRunningWorld(m_state, m_scene, bytes - 1);
    EXPECT_EQ(m_state.status, "Could not write world-N.json: " + std::to_string(bytes) +
                                  " bytes, more than the reader's limit of " + std::to_string(bytes - 1));
    EXPECT_FALSE(Exists("world-1.json"));
    // At the limit exactly it is written.
    SaveRunningWorld(m_state, m_scene, bytes);
    EXPECT_EQ(m_state.status, "Wrote world-1.json");
    EXPECT_TRUE(Exists("world-1.json"));
}

} // namespace
