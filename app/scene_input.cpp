#include "app/scene_input.h"

#include <GL/freeglut.h>

#include "app/frame_loop.h"
#include "app/recording.h"
#include "app/recording_file.h"
#include "app/replay.h"
#include "app/shell_state.h"
#include "framework/test.h"

namespace {

bool SceneRuns()
{
    return currentScene && !currentScene->IsStopped();
}

void Apply(const RecordedEvent& e)
{
    if (!currentScene)
        return;
    RecordSceneInput(e);
    const b2Vec2 p(e.x, e.y);
    switch (e.kind) {
    case RecordedKind::KeyDown:
        if (SceneRuns())
            currentScene->OnKeyDown(static_cast<unsigned char>(e.code));
        break;
    case RecordedKind::KeyUp:
        currentScene->OnKeyUp(static_cast<unsigned char>(e.code));
        break;
    case RecordedKind::MouseDown:
        if (!SceneRuns())
            break;
        if (e.code == GLUT_ACTIVE_SHIFT)
            currentScene->OnShiftMouseDown(p);
        else
            currentScene->OnMouseDown(p);
        break;
    case RecordedKind::MouseUp:
        if (SceneRuns())
            currentScene->OnMouseUp(p);
        break;
    case RecordedKind::MouseMove:
        if (SceneRuns())
            currentScene->OnMouseMove(p);
        break;
    case RecordedKind::Bomb:
        if (SceneRuns())
            currentScene->LaunchBomb();
        break;
    case RecordedKind::Restart:
        RecreateScene();
        break;
    default:
        break;
    }
}

void Live(RecordedKind kind, int code = 0, b2Vec2 p = b2Vec2(0.0f, 0.0f))
{
    // While a replay runs the recorded input alone drives the scene.
    if (ReplayRunning())
        return;
    RecordedEvent e;
    e.kind = kind;
    e.code = code;
    e.x = p.x;
    e.y = p.y;
    Apply(e);
}

} // namespace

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
