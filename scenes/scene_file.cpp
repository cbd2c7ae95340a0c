// A scene file named on the command line or loaded from the panel, shown as it is, with picking
// and bombs; restarting reads the file again, as does saving it while watched. Keys: the shell's.
#include "scenes/scene_file.h"

#include <iostream>
#include <memory>

#include <sys/stat.h>

#include "framework/user_messages.h"
#include "framework/world_extent.h"
#include "serialization/world_serializer.h"

namespace {

// What identifies the file's content without reading it: a save replaces or rewrites it.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    struct timespec modified = {0, 0};
    bool operator==(const FileStamp& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

bool Stamp(const std::string& path, FileStamp& stamp)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        return false;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = status.st_size;
    stamp.modified = status.st_mtim;
    return true;
}

// Changed only between scenes, by Open, on the GUI thread.
std::string g_path;
std::string g_rowName;
// A world read and waiting for the scene that shows it, with the names of its objects: from a
// reload (the view stays), or from Open, so that opening a file reads it once; Open's is taken
// only while the file is as it was read.
std::unique_ptr<b2World> g_pending;
std::unique_ptr<WorldSerializer> g_pendingNames;
bool g_pendingKeepsView = false;
bool g_pendingFromOpen = false;
FileStamp g_pendingStamp;
// The warnings of the world shown last.
std::vector<std::string> g_warnings;

void DropPending()
{
    g_pending.reset();
    g_pendingNames.reset();
    g_pendingKeepsView = false;
    g_pendingFromOpen = false;
}

} // namespace

bool dovran_SceneFile::Open(const char* path, std::string* message)
{
    // Stamped before the read: a save in between makes the stamp stale, never the world.
    FileStamp stamp;
    const bool stamped = Stamp(path, stamp);
    auto serializer = std::make_unique<WorldSerializer>();
    b2World* world = serializer->LoadFromFile(path);
    if (!world) {
        *message = serializer->LastMessage();
        return false;
    }
    // A reload of the file shown before is no longer wanted.
    DropPending();
    if (stamped) {
        g_pending.reset(world);
        g_pendingNames = std::move(serializer);
        g_pendingFromOpen = true;
        g_pendingStamp = stamp;
    } else {
        delete world;
    }
    g_path = path;
    const size_t slash = g_path.find_last_of('/');
    g_rowName = "File: " + (slash == std::string::npos ? g_path : g_path.substr(slash + 1));
    return true;
}

const char* dovran_SceneFile::RowName()
{
    return g_rowName.c_str();
}

const std::string& dovran_SceneFile::Path()
{
    return g_path;
}

bool dovran_SceneFile::Reload(std::string* message)
{
    auto serializer = std::make_unique<WorldSerializer>();
    b2World* world = serializer->LoadFromFile(g_path.c_str());
    // Whatever waited was read before the file changed.
    DropPending();
    if (!world) {
        *message = serializer->LastMessage();
        return false;
    }
    g_pending.reset(world);
    g_pendingNames = std::move(serializer);
    g_pendingKeepsView = true;
    return true;
}

const std::vector<std::string>& dovran_SceneFile::Warnings()
{
    return g_warnings;
}

const char* dovran_SceneFile::Description()
{
    return "The scene file's world as it stands: saving the file or r reads it again.";
}

dovran_SceneFile::dovran_SceneFile()
{
    m_loaded = false;
    m_viewPlaced = false;
    m_center.Set(0.0f, 20.0f);
    FileStamp stamp;
    if (g_pending && g_pendingFromOpen && !(Stamp(g_path, stamp) && stamp == g_pendingStamp))
        DropPending();
    if (g_pending) {
        // After a reload, the file changed under a running scene: the user's view stays.
        m_viewPlaced = g_pendingKeepsView;
        std::unique_ptr<WorldSerializer> names = std::move(g_pendingNames);
        Adopt(g_pending.release(), *names);
        DropPending();
        return;
    }
    WorldSerializer serializer;
    b2World* loaded = serializer.LoadFromFile(g_path.c_str());
    if (!loaded) {
        // Changed since it was opened: the empty world stays, and the window says why.
        ShowUserMessage(serializer.LastMessage(), MessageScope::kScene);
        return;
    }
    Adopt(loaded, serializer);
}

void dovran_SceneFile::Adopt(b2World* loaded, const WorldSerializer& serializer)
{
    delete m_world;
    m_world = loaded;
    m_world->SetDestructionListener(&m_destructionListener);
    m_world->SetContactListener(this);
    m_world->SetDebugDraw(&m_debugDraw);
    KeepNames(
        serializer.m_loadedBodies, [&](b2Body* body) { return serializer.BodyName(body); },
        [&](b2Fixture* fixture) { return serializer.FixtureName(fixture); });
    g_warnings = serializer.Warnings();
    // Also on standard output, where the reader's other messages go.
    for (const std::string& warning : g_warnings)
        std::cout << warning << "\n";
    std::cout << std::flush;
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
    Draw();
}

void dovran_SceneFile::Draw()
{
    if (!m_loaded)
        DrawTextLine("Could not load %s", g_path.c_str());
}
