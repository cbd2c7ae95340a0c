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

// Changed only between scenes, on the GUI thread.
std::string g_path;
std::string g_rowName;
// What the next scene is built from.
SceneDocumentPtr g_document;
// A world read from g_document and waiting for the scene that shows it, with the names of its
// objects: from a reload (the view stays), a ReadAgain, or from Open, so that opening a file
// reads it once; ReadAgain keeps Open's only while the file is as it was read.
std::unique_ptr<b2World> g_pending;
std::unique_ptr<WorldSerializer> g_pendingNames;
SceneDocumentPtr g_pendingDocument;
bool g_pendingKeepsView = false;
bool g_pendingFromOpen = false;
FileStamp g_pendingStamp;
// Set while scenes are built out of sight.
const SceneDocumentPtr* g_outOfSight = nullptr;
// The warnings of the world shown last.
std::vector<std::string> g_warnings;

void DropPending()
{
    g_pending.reset();
    g_pendingNames.reset();
    g_pendingDocument.reset();
    g_pendingKeepsView = false;
    g_pendingFromOpen = false;
}

std::string FileName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The document of what was just read from `path`: the one before when the bytes are the same,
// so that a recording holds each content once.
SceneDocumentPtr DocumentRead(const std::string& path, std::string&& bytes, bool read, const b2World* world,
                              const WorldSerializer& serializer)
{
    auto document = std::make_shared<SceneDocument>();
    document->name = FileName(path);
    document->path = path;
    document->text = std::move(bytes);
    document->readable = read;
    if (!world)
        document->failure = serializer.LastMessage();
    if (g_document && g_document->path == path && g_document->SameContent(*document))
        return g_document;
    return document;
}

void KeepForTheNextScene(b2World* world, std::unique_ptr<WorldSerializer> names)
{
    g_pending.reset(world);
    g_pendingNames = std::move(names);
    g_pendingDocument = g_document;
}

} // namespace

bool dovran_SceneFile::Open(const char* path, std::string* message)
{
    // Stamped before the read: a save in between makes the stamp stale, never the world.
    FileStamp stamp;
    const bool stamped = Stamp(path, stamp);
    auto serializer = std::make_unique<WorldSerializer>();
    std::string bytes;
    bool read = false;
    b2World* world = serializer->LoadFromFile(path, bytes, read);
    if (!world) {
        *message = serializer->LastMessage();
        return false;
    }
    // A reload of the file shown before is no longer wanted.
    DropPending();
    g_document = DocumentRead(path, std::move(bytes), read, world, *serializer);
    if (stamped) {
        KeepForTheNextScene(world, std::move(serializer));
        g_pendingFromOpen = true;
        g_pendingStamp = stamp;
    } else {
        delete world;
    }
    g_path = path;
    g_rowName = "File: " + FileName(g_path);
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
    std::string bytes;
    bool read = false;
    b2World* world = serializer->LoadFromFile(g_path.c_str(), bytes, read);
    // Whatever waited was read before the file changed.
    DropPending();
    if (!world) {
        *message = serializer->LastMessage();
        return false;
    }
    g_document = DocumentRead(g_path, std::move(bytes), read, world, *serializer);
    KeepForTheNextScene(world, std::move(serializer));
    g_pendingKeepsView = true;
    return true;
}

void dovran_SceneFile::ReadAgain()
{
    if (g_path.empty())
        return;
    if (g_pending && !g_pendingFromOpen)
        return;
    FileStamp stamp;
    if (g_pending && Stamp(g_path, stamp) && stamp == g_pendingStamp)
        return;
    DropPending();
    auto serializer = std::make_unique<WorldSerializer>();
    std::string bytes;
    bool read = false;
    b2World* world = serializer->LoadFromFile(g_path.c_str(), bytes, read);
    g_document = DocumentRead(g_path, std::move(bytes), read, world, *serializer);
    if (world)
        KeepForTheNextScene(world, std::move(serializer));
}

const SceneDocumentPtr& dovran_SceneFile::Document()
{
    return g_document;
}

void dovran_SceneFile::UseDocument(SceneDocumentPtr document)
{
    DropPending();
    g_document = std::move(document);
    g_path = g_document ? g_document->path : std::string();
    g_rowName = "File: " + (g_document ? g_document->name : std::string());
}

void dovran_SceneFile::BuildOutOfSight(const SceneDocumentPtr* document)
{
    g_outOfSight = document;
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
    const bool inSight = g_outOfSight == nullptr;
    m_document = inSight ? g_document : *g_outOfSight;
    if (!m_document)
        return;
    if (inSight && g_pending && g_pendingDocument == m_document) {
        // After a reload, the file changed under a running scene: the user's view stays.
        m_viewPlaced = g_pendingKeepsView;
        std::unique_ptr<WorldSerializer> names = std::move(g_pendingNames);
        Adopt(g_pending.release(), *names, true);
        DropPending();
        return;
    }
    // Known not to load when it was read: its message, once.
    if (!m_document->failure.empty() || !m_document->readable) {
        if (inSight)
            ShowUserMessage(m_document->failure.empty() ? "Could not read " + m_document->name
                                                        : m_document->failure,
                            MessageScope::kScene);
        return;
    }
    WorldSerializer serializer;
    serializer.m_printMessages = inSight;
    b2World* loaded = serializer.LoadFromText(m_document->text,
                                              m_document->path.empty() ? m_document->name : m_document->path);
    if (!loaded) {
        if (inSight)
            ShowUserMessage(serializer.LastMessage(), MessageScope::kScene);
        return;
    }
    Adopt(loaded, serializer, inSight);
}

void dovran_SceneFile::Adopt(b2World* loaded, const WorldSerializer& serializer, bool inSight)
{
    delete m_world;
    m_world = loaded;
    m_world->SetDestructionListener(&m_destructionListener);
    m_world->SetContactListener(this);
    m_world->SetDebugDraw(&m_debugDraw);
    KeepNames(
        serializer.m_loadedBodies, [&](b2Body* body) { return serializer.BodyName(body); },
        [&](b2Fixture* fixture) { return serializer.FixtureName(fixture); });
    if (inSight) {
        g_warnings = serializer.Warnings();
        // Also on standard output, where the reader's other messages go.
        for (const std::string& warning : g_warnings)
            std::cout << warning << "\n";
        std::cout << std::flush;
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
    Draw();
}

void dovran_SceneFile::Draw()
{
    if (!m_loaded)
        DrawTextLine("Could not load %s",
                     !m_document ? ""
                                 : (m_document->path.empty() ? m_document->name : m_document->path).c_str());
}
