// A scene made by its row of the scene table, as the program makes it, and stepped through its
// own Step with the test's settings.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/scene_registry.h"
#include "framework/test.h"

template <typename Scene> class SceneFixture : public testing::Test
{
protected:
    // Makes the scene of the row named `name`; fails the test when there is none.
    void MakeScene(const char* name)
    {
        m_scene.reset();
        for (const TestEntry* e = sceneRegistry; e->factory; ++e)
            if (std::strcmp(e->name, name) == 0)
                m_scene.reset(static_cast<Scene*>(e->factory()));
        ASSERT_NE(m_scene, nullptr) << name;
    }

    // n frames of the scene's step, its text starting below the title as the shell starts it.
    void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            m_scene->m_textLine = 30;
            m_scene->Step(&m_settings);
        }
    }

    b2World* World() { return m_scene->m_world; }

    std::unique_ptr<Scene> m_scene;
    Settings m_settings;
};
