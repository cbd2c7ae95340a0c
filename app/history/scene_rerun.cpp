#include "app/history/scene_rerun.h"

#include "framework/test.h"
#include "framework/world_hash.h"
#include "render/debug_draw.h"
#include "scenes/sticky_projectiles_debug_draw.h"

namespace {

// The scenes share the process-wide values the program fixes with the live one: the random
// source, the drawer and the sticky scene's arrow switch. While a rerun runs they hold its values,
// then the live ones again; everything else a rerun's scene is built with is its own.
class Isolation
{
public:
    explicit Isolation(RandomState* rerun) : m_rerun(rerun), m_live(SaveRandomState())
    {
        RestoreRandomState(*rerun);
        DebugDraw::SetMuted(true);
    }
    ~Isolation()
    {
        *m_rerun = SaveRandomState();
        RestoreRandomState(m_live);
        DebugDraw::SetMuted(false);
        g_drawArrowGraphics = m_arrows;
    }

private:
    RandomState* m_rerun;
    RandomState m_live;
    bool m_arrows = g_drawArrowGraphics;
};

} // namespace

SceneRerun::SceneRerun(const SceneMaker& maker, const SceneStart& start)
    : m_maker(maker), m_row(start.row), m_frame(start.frame), m_next(start.nextEvent), m_state(start.state),
      m_random(start.random), m_document(start.document), m_dataFiles(start.dataFiles)
{
    const Isolation isolation(&m_random);
    Build();
}

SceneRerun::SceneRerun(const SceneMaker& maker, Test* scene, int row, long frame, size_t nextEvent,
                       const RecordedState& state, const RandomState& random,
                       const SceneDocumentPtr& document, const DataFiles& dataFiles, const b2Vec2& view)
    : m_maker(maker), m_scene(scene), m_row(row), m_frame(frame), m_next(nextEvent), m_state(state),
      m_random(random), m_document(document), m_dataFiles(dataFiles), m_view(view)
{
}

SceneRerun::~SceneRerun()
{
    // A scene's destructor draws nothing and draws no numbers, but may free what the drawer holds.
    delete m_scene;
}

Test* SceneRerun::Release()
{
    Test* scene = m_scene;
    m_scene = nullptr;
    return scene;
}

void SceneRerun::Build()
{
    delete m_scene;
    m_scene = nullptr;
    try {
        m_scene = m_maker.build(m_row, m_document, m_dataFiles);
    } catch (...) {
        // Reported by the hash of the next frame, as the live run's failed build was.
        m_scene = nullptr;
    }
}

bool SceneRerun::AdvanceTo(long frame, Clock::time_point deadline)
{
    if (Failed())
        return false;
    const Isolation isolation(&m_random);
    const std::vector<uint64_t>& hashes = History().hashes;
    while (m_frame < frame) {
        RunFrame();
        const size_t f = static_cast<size_t>(m_frame);
        const uint64_t hash = m_scene ? HashWorld(*m_scene->m_world, m_scene->m_stepCount) : 0;
        if (f < hashes.size() && hashes[f] != hash) {
            m_failedFrame = m_frame;
            return false;
        }
        if (Clock::now() >= deadline)
            break;
    }
    return true;
}

bool SceneRerun::Shows(long frame) const
{
    if (Failed() || m_frame > frame)
        return false;
    if (m_frame < frame)
        return true;
    const std::vector<uint64_t>& hashes = History().hashes;
    const uint64_t hash = m_scene ? HashWorld(*m_scene->m_world, m_scene->m_stepCount) : 0;
    return static_cast<size_t>(frame) < hashes.size() && hashes[static_cast<size_t>(frame)] == hash;
}

void SceneRerun::TakeWaitingInput()
{
    const Isolation isolation(&m_random);
    TakeInput(m_frame + 1);
}

void SceneRerun::TakeInput(long frame)
{
    const std::vector<RecordedEvent>& events = History().recording.events;
    for (; m_next < events.size() && events[m_next].frame <= frame; ++m_next) {
        const RecordedEvent& e = events[m_next];
        if (e.kind == RecordedKind::Hash)
            continue;
        if (e.kind == RecordedKind::Set)
            SetRecordedSetting(&m_state, e.code, e.x);
        else if (e.kind == RecordedKind::Load)
            m_document = History().recording.documents[static_cast<size_t>(e.code) - 1];
        else if (e.kind == RecordedKind::Read)
            ReplaceDataFile(&m_dataFiles, History().recording.documents[static_cast<size_t>(e.code) - 1]);
        else if (e.kind == RecordedKind::Restart)
            Build();
        else if (m_scene)
            m_maker.deliver(m_scene, e);
    }
}

// One frame as the frame loop runs it, without drawing: the frame's input and settings, the step,
// the end-of-frame scene switch.
void SceneRerun::RunFrame()
{
    const long frame = m_frame + 1;
    TakeInput(frame);
    Settings frameSettings = m_state.settings;
    frameSettings.hz = m_state.hertz;
    frameSettings.viewCenter = m_view;
    if (m_scene && !m_scene->IsStopped())
        m_scene->Step(&frameSettings);
    m_viewMoved = frameSettings.viewCenter.x != m_view.x || frameSettings.viewCenter.y != m_view.y;
    if (m_viewMoved && b2IsValid(frameSettings.viewCenter.x) && b2IsValid(frameSettings.viewCenter.y))
        m_view = frameSettings.viewCenter;
    frameSettings.viewCenter = m_state.settings.viewCenter;
    m_state.settings = frameSettings;
    const int rows = m_maker.rows();
    if (m_state.selection >= rows)
        m_state.selection = rows - 1;
    if (m_state.selection != m_row) {
        m_row = m_state.selection;
        Build();
        m_view.Set(0.0f, 20.0f);
    }
    m_frame = frame;
}
