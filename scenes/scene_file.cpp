// A scene file named on the command line or loaded from the panel, shown as it is, with picking
// and bombs; restarting reads the file again, so edits show at once. Keys: only the shell's.
#include "scenes/scene_file.h"

#include "framework/user_messages.h"
#include "framework/world_extent.h"
#include "serialization/world_serializer.h"

namespace {

// Changed only between scenes, by Open, on the GUI thread.
std::string g_path;
std::string g_rowName;

} // namespace

bool dovran_SceneFile::Open(const char* path, std::string* message)
{
    WorldSerializer serializer;
    b2World* world = serializer.LoadFromFile(path);
    if (!world) {
        *message = serializer.LastMessage();
        return false;
    }
    delete world;
    g_path = path;
    const size_t slash = g_path.find_last_of('/');
    g_rowName = "File: " + (slash == std::string::npos ? g_path : g_path.substr(slash + 1));
    return true;
}

const char* dovran_SceneFile::RowName()
{
    return g_rowName.c_str();
}

const char* dovran_SceneFile::Description()
{
    return "The scene file's world as it stands: r reads the file again.";
}

dovran_SceneFile::dovran_SceneFile()
{
    m_loaded = false;
    m_viewPlaced = false;
    m_center.Set(0.0f, 20.0f);
    WorldSerializer serializer;
    b2World* loaded = serializer.LoadFromFile(g_path.c_str());
    if (!loaded) {
        // Changed since it was opened: the empty world stays, and the window says why.
        ShowUserMessage(serializer.LastMessage(), MessageScope::kScene);
        return;
    }
    delete m_world;
    m_world = loaded;
    m_world->SetDestructionListener(&m_destructionListener);
    m_world->SetContactListener(this);
    m_world->SetDebugDraw(&m_debugDraw);
    for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) {
        const std::string name = serializer.BodyName(body);
        if (!name.empty())
            m_bodyNames[body] = name;
    }
    // Picking pulls against a ground body of the scene's own.
    b2BodyDef groundDef;
    m_groundBody = m_world->CreateBody(&groundDef);
    b2AABB bounds;
    if (FixtureBounds(m_world, &bounds))
        m_center = bounds.GetCenter();
    m_loaded = true;
}

void dovran_SceneFile::Step(Settings* settings)
{
    if (!m_viewPlaced) {
        settings->viewCenter = m_center;
        m_viewPlaced = true;
    }
    Test::Step(settings);
    if (!m_loaded) {
        m_debugDraw.DrawString(5, m_textLine, "Could not load %s", g_path.c_str());
        m_textLine += 15;
    }
}
