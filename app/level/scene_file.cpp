// A scene file named on the command line or loaded from the panel, shown as it is, with picking
// and bombs; restarting reads the file again, as does saving it while watched. Keys: the shell's.
#include "app/level/scene_file.h"

#include <iostream>
#include <memory>

#include <sys/stat.h>

#include "framework/user_messages.h"
#include "framework/world_extent.h"
#include "serialization/styled_text.h"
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

// The file shown and what the next scene is built from; changed only between scenes, on the GUI
// thread.
struct Level
{
    std::string path;
    std::string rowName;
    // What the next scene is built from.
    SceneDocumentPtr document;
    // A world read from `document` and waiting for the scene that shows it, with the names of
    // its objects: from a reload (the view stays), a ReadAgain, or from Open, so that opening a
    // file reads it once; ReadAgain keeps Open's only while the file is as it was read.
    std::unique_ptr<b2World> pending;
    std::unique_ptr<WorldSerializer> pendingNames;
    SceneDocumentPtr pendingDocument;
    bool pendingKeepsView = false;
    bool pendingFromOpen = false;
    FileStamp pendingStamp;
    // The warnings of the world shown last.
    std::vector<std::string> warnings;
};

Level g;

void DropPending()
{
    g.pending.reset();
    g.pendingNames.reset();
    g.pendingDocument.reset();
    g.pendingKeepsView = false;
    g.pendingFromOpen = false;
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
    if (g.document && g.document->path == path && g.document->SameContent(*document))
        return g.document;
    return document;
}

// A reader that keeps what "Save world" needs to write the level back as it was read.
std::unique_ptr<WorldSerializer> LevelReader()
{
    auto serializer = std::make_unique<WorldSerializer>();
    serializer->m_keepFileOrder = true;
    return serializer;
}

void KeepForTheNextScene(b2World* world, std::unique_ptr<WorldSerializer> names)
{
    g.pending.reset(world);
    g.pendingNames = std::move(names);
    g.pendingDocument = g.document;
}

} // namespace

bool dovran_SceneFile::Open(const char* path, std::string* message)
{
    // Stamped before the read: a save in between makes the stamp stale, never the world.
    FileStamp stamp;
    const bool stamped = Stamp(path, stamp);
    auto serializer = LevelReader();
    std::string bytes;
    bool read = false;
    b2World* world = serializer->LoadFromFile(path, bytes, read);
    if (!world) {
        *message = serializer->LastMessage();
        return false;
    }
    // A reload of the file shown before is no longer wanted.
    DropPending();
    g.document = DocumentRead(path, std::move(bytes), read, world, *serializer);
    if (stamped) {
        KeepForTheNextScene(world, std::move(serializer));
        g.pendingFromOpen = true;
        g.pendingStamp = stamp;
    } else {
        delete world;
    }
    g.path = path;
    g.rowName = "File: " + FileName(g.path);
    return true;
}

const char* dovran_SceneFile::RowName()
{
    return g.rowName.c_str();
}

const std::string& dovran_SceneFile::Path()
{
    return g.path;
}

bool dovran_SceneFile::Reload(std::string* message)
{
    auto serializer = LevelReader();
    std::string bytes;
    bool read = false;
    b2World* world = serializer->LoadFromFile(g.path.c_str(), bytes, read);
    // Whatever waited was read before the file changed.
    DropPending();
    if (!world) {
        *message = serializer->LastMessage();
        return false;
    }
    g.document = DocumentRead(g.path, std::move(bytes), read, world, *serializer);
    KeepForTheNextScene(world, std::move(serializer));
    g.pendingKeepsView = true;
    return true;
}

void dovran_SceneFile::ReadAgain()
{
    if (g.path.empty())
        return;
    if (g.pending && !g.pendingFromOpen)
        return;
    FileStamp stamp;
    if (g.pending && Stamp(g.path, stamp) && stamp == g.pendingStamp)
        return;
    DropPending();
    auto serializer = LevelReader();
    std::string bytes;
    bool read = false;
    b2World* world = serializer->LoadFromFile(g.path.c_str(), bytes, read);
    g.document = DocumentRead(g.path, std::move(bytes), read, world, *serializer);
    if (world)
        KeepForTheNextScene(world, std::move(serializer));
}

const SceneDocumentPtr& dovran_SceneFile::Document()
{
    return g.document;
}

void dovran_SceneFile::UseDocument(SceneDocumentPtr document)
{
    DropPending();
    g.document = std::move(document);
    g.path = g.document ? g.document->path : std::string();
    g.rowName = "File: " + (g.document ? g.document->name : std::string());
}

const std::vector<std::string>& dovran_SceneFile::Warnings()
{
    return g.warnings;
}

const char* dovran_SceneFile::Description()
{
    return "The scene file's world as it stands: saving the file or r reads it again.";
}

Test* dovran_SceneFile::CreateOutOfSight(const SceneDocumentPtr& document)
{
    return new dovran_SceneFile(&document);
}

dovran_SceneFile::dovran_SceneFile() : dovran_SceneFile(nullptr) {}

dovran_SceneFile::~dovran_SceneFile() = default;

dovran_SceneFile::dovran_SceneFile(const SceneDocumentPtr* outOfSight)
{
    m_loaded = false;
    m_viewPlaced = false;
    m_center.Set(0.0f, 20.0f);
    const bool inSight = outOfSight == nullptr;
    m_document = inSight ? g.document : *outOfSight;
    if (!m_document)
        return;
    if (inSight && g.pending && g.pendingDocument == m_document) {
        // After a reload, the file changed under a running scene: the user's view stays.
        m_viewPlaced = g.pendingKeepsView;
        std::unique_ptr<WorldSerializer> names = std::move(g.pendingNames);
        Adopt(g.pending.release(), *names, true);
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
    serializer.m_keepFileOrder = inSight;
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
    if (inSight)
        KeepLevel(serializer);
    if (inSight) {
        g.warnings = serializer.Warnings();
        // Also on standard output, where the reader's other messages go.
        for (const std::string& warning : g.warnings)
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

void dovran_SceneFile::KeepLevel(const WorldSerializer& serializer)
{
    m_kept = std::make_unique<WorldSerializer>();
    m_kept->m_keepFileOrder = true;
    m_kept->m_loadedBodies = serializer.m_loadedBodies;
    m_kept->m_loadedJoints = serializer.m_loadedJoints;
    m_kept->m_keptText = serializer.m_keptText;
    for (b2Joint* joint : serializer.m_loadedJoints)
        if (joint && !serializer.JointName(joint).empty())
            m_kept->NameJoint(joint, serializer.JointName(joint).c_str());
    m_fileSwitches[0] = m_world->GetAllowSleeping();
    m_fileSwitches[1] = m_world->GetWarmStarting();
    m_fileSwitches[2] = m_world->GetContinuousPhysics();
    m_fileSwitches[3] = m_world->GetSubStepping();
    m_levelPath = m_document->path;
    m_levelText = m_document->text;
}

std::string dovran_SceneFile::LevelText(WorldSerializer& serializer) const
{
    if (!m_kept)
        return serializer.SaveToText(m_world);
    serializer.m_keepFileOrder = true;
    serializer.m_loadedBodies = m_kept->m_loadedBodies;
    serializer.m_loadedJoints = m_kept->m_loadedJoints;
    serializer.m_keptText = m_kept->m_keptText;
    for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) {
        const auto name = m_bodyNames.find(body);
        if (name != m_bodyNames.end())
            serializer.NameBody(body, name->second.c_str());
        for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            const auto part = m_fixtureNames.find(fixture);
            if (part != m_fixtureNames.end())
                serializer.NameFixture(fixture, part->second.c_str());
        }
    }
    for (b2Joint* joint : m_kept->m_loadedJoints)
        if (joint && !m_kept->JointName(joint).empty())
            serializer.NameJoint(joint, m_kept->JointName(joint).c_str());
    // Checked as the world stands; the switches below change nothing the reader checks.
    if (serializer.SaveToText(m_world).empty())
        return std::string();
    Json::Value root = serializer.EncodeWorld(m_world);
    const char* const names[4] = {"allowSleep", "warmStarting", "continuousPhysics", "subStepping"};
    for (int i = 0; i < 4; ++i) {
        // The panel's value only where the user changed the switch while the level ran.
        const bool changed = m_stepped && m_panelSwitches[i] != m_panelSwitchesAtStart[i];
        root[names[i]] = changed ? m_panelSwitches[i] != 0 : m_fileSwitches[i];
    }
    return StyledSceneText(root);
}

void dovran_SceneFile::Step(Settings* settings)
{
    const int32 panel[4] = {settings->enableSleep, settings->enableWarmStarting, settings->enableTimeOfImpact,
                            settings->enableSubStepping};
    for (int i = 0; i < 4; ++i) {
        if (!m_stepped)
            m_panelSwitchesAtStart[i] = panel[i];
        m_panelSwitches[i] = panel[i];
    }
    m_stepped = true;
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
