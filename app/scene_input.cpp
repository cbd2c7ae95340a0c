#include "app/scene_input.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/data_file_reads.h"
#include "app/file_row.h"
#include "app/history/recording.h"
#include "app/history/recording_file.h"
#include "app/history/replay.h"
#include "app/history/step_back.h"
#include "app/level/body_edits.h"
#include "app/scene_lifecycle.h"
#include "app/shell_state.h"
#include "framework/random_source.h"
#include "framework/test.h"
#include "framework/user_messages.h"

namespace {

void Apply(const RecordedEvent& e)
{
    if (!currentScene)
        return;
    if (e.kind == RecordedKind::Restart) {
        // The files a restart reads again are recorded before the restart that builds from them.
        ReadSceneFileForBuild(sceneIndex);
        ReadDataFileForBuild(sceneIndex);
        RecordSceneInput(e);
        const RandomState before = SaveRandomState();
        RecreateScene();
        RecordSceneBuilt(sceneIndex, before);
        return;
    }
    RecordSceneInput(e);
    DeliverSceneInput(currentScene, e);
}

void Live(RecordedKind kind, int code = 0, b2Vec2 p = b2Vec2(0.0f, 0.0f))
{
    // While a replay runs the recorded input alone drives the scene.
    if (ReplayRunning())
        return;
    if (SteppingBack()) {
        // The scene shows a frame of the past: the pointer passing over it, and the release of
        // the keys that step, change nothing.
        if (kind == RecordedKind::MouseMove || (kind == RecordedKind::KeyUp && (code == ',' || code == '.')))
            return;
        // Any other input carries on from the frame shown.
        LeaveStepBack();
    }
    RecordedEvent e;
    e.kind = kind;
    e.code = code;
    e.x = p.x;
    e.y = p.y;
    Apply(e);
}

} // namespace

namespace {

std::vector<RecordedEvent> g_queuedEdits;

} // namespace

void SceneEdit(const RecordedEvent& edit)
{
    g_queuedEdits.push_back(edit);
}

void ApplyQueuedEdits()
{
    // Emptying the queue before the replay check drops edits made during a replay instead of
    // keeping them for later. An edit queued while these are applied waits for the next call.
    std::vector<RecordedEvent> edits;
    edits.swap(g_queuedEdits);
    if (ReplayRunning())
        return;
    for (const RecordedEvent& e : edits) {
        // Must come before Apply: it cuts the recording back to the frame shown, so the edit is
        // appended there. After the first edit it has nothing left to do.
        LeaveStepBack();
        Apply(e);
    }
}

void SceneKeyDown(unsigned char key)
{
    Live(RecordedKind::KeyDown, key);
}

void SceneKeyUp(unsigned char key)
{
    Live(RecordedKind::KeyUp, key);
}

void SceneMouseDown(const b2Vec2& p, int modifiers)
{
    // Keeps GLUT's Shift (1), Ctrl (2) and Alt (4) bits. Shift with Ctrl gives 3, which is not
    // equal to GLUT_ACTIVE_SHIFT and so counts as an ordinary press.
    Live(RecordedKind::MouseDown, modifiers & 7, p);
}

void SceneMouseUp(const b2Vec2& p)
{
    Live(RecordedKind::MouseUp, 0, p);
}

void SceneMouseMove(const b2Vec2& p)
{
    Live(RecordedKind::MouseMove, 0, p);
}

void SceneLaunchBomb()
{
    Live(RecordedKind::Bomb);
}

void SceneRestart()
{
    Live(RecordedKind::Restart);
}

void ApplySceneInput(const RecordedEvent& event)
{
    Apply(event);
}

void DeliverSceneInput(Test* scene, const RecordedEvent& e)
{
    const bool runs = !scene->IsStopped();
    const b2Vec2 p(e.x, e.y);
    switch (e.kind) {
    case RecordedKind::KeyDown:
        if (runs)
            scene->OnKeyDown(static_cast<unsigned char>(e.code));
        break;
    case RecordedKind::KeyUp:
        scene->OnKeyUp(static_cast<unsigned char>(e.code));
        break;
    case RecordedKind::MouseDown:
        if (!runs)
            break;
        if (e.code == GLUT_ACTIVE_SHIFT)
            scene->OnShiftMouseDown(p);
        else
            scene->OnMouseDown(p);
        break;
    case RecordedKind::MouseUp:
        if (runs)
            scene->OnMouseUp(p);
        break;
    case RecordedKind::MouseMove:
        if (runs)
            scene->OnMouseMove(p);
        break;
    case RecordedKind::Bomb:
        if (runs)
            scene->LaunchBomb();
        break;
    case RecordedKind::Edit: {
        std::string refusal;
        // A re-simulated scene out of sight said so when the edit was first made.
        if (!ApplyRecordedEdit(scene->m_world, e, &refusal) && !refusal.empty() && scene == currentScene) {
            std::printf("%s\n", refusal.c_str());
            std::fflush(stdout);
            ShowUserMessage(refusal, MessageScope::kScene);
        }
        break;
    }
    default:
        break;
    }
}
