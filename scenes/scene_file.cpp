// A scene file given on the command line, shown as it is, with picking and bombs; restarting
// reads the file again, so edits show at once. Keys: only the shell's.
#include "scenes/scene_file.h"

#include "serialization/world_serializer.h"

namespace {

// Set once at start-up, before any scene exists, and only read afterwards.
std::string g_path;
std::string g_rowName;

b2Vec2 FixtureBoxCenter(b2World* world)
{
    bool any = false;
    b2AABB box;
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            for (int32 child = 0; child < fixture->GetShape()->GetChildCount(); ++child) {
                b2AABB part;
                fixture->GetShape()->ComputeAABB(&part, body->GetTransform(), child);
                if (any)
                    box.Combine(part);
                else
                    box = part;
                any = true;
            }
        }
    }
    return any ? box.GetCenter() : b2Vec2(0.0f, 20.0f);
}

} // namespace

bool dovran_SceneFile::Open(const char* path)
{
    b2World* world = WorldSerializer().LoadFromFile(path);
    if (!world)
        return false;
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

dovran_SceneFile::dovran_SceneFile()
{
    m_loaded = false;
    m_viewPlaced = false;
    m_center.Set(0.0f, 20.0f);
    b2World* loaded = WorldSerializer().LoadFromFile(g_path.c_str());
    if (!loaded)
        return; // changed since start-up: the empty world stays, and the text says why
    delete m_world;
    m_world = loaded;
    m_world->SetDestructionListener(&m_destructionListener);
    m_world->SetContactListener(this);
    m_world->SetDebugDraw(&m_debugDraw);
    // Picking pulls against a ground body of the scene's own.
    b2BodyDef groundDef;
    m_groundBody = m_world->CreateBody(&groundDef);
    m_center = FixtureBoxCenter(m_world);
    m_loaded = true;
}

void dovran_SceneFile::Step(Settings* settings)
{
    if (!m_viewPlaced) {
        settings->viewCenter = m_center;
        m_viewPlaced = true;
    }
    Test::Step(settings);
    Draw();
}

void dovran_SceneFile::Draw()
{
    if (!m_loaded)
        DrawTextLine("Could not load %s (the console says why)", g_path.c_str());
}
