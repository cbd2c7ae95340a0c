#include "app/input.h"

#include <GL/freeglut.h>

#include "app/control_panel.h"
#include "app/frame_loop.h"
#include "app/panel_layout.h"
#include "app/scene_input.h"
#include "app/shell_state.h"
#include "app/view.h"
#include "app/view_framing.h"
#include "framework/test.h"
#include "framework/user_messages.h"

namespace {

constexpr unsigned char kEscape = 27;
constexpr unsigned char kTab = 9;
constexpr unsigned char kReturn = 13;

void ReapplyView()
{
    ReshapeCallback(windowWidth, windowHeight);
}

// A stopped world takes no input: picking, bombs and scene keys would step or build on it.
bool SceneTakesInput()
{
    return currentScene && !currentScene->IsStopped();
}

} // namespace

void KeyboardCallback(unsigned char key, int x, int y)
{
    if (PanelTakesKey(key, x, y))
        return;

    switch (key) {
    case kEscape:
        QuitProgram(0);
    case 'z':
        viewZoom = b2Min(viewZoom * kZoomStep, kMaxKeyZoom);
        ReapplyView();
        break;
    case 'x':
        viewZoom = b2Max(viewZoom * 0.9f, kMinKeyZoom);
        ReapplyView();
        break;
    case 'r':
        // Restart in place: the view is neither reset nor re-applied.
        if (currentScene)
            SceneRestart();
        break;
    case ' ':
        if (SceneTakesInput())
            SceneLaunchBomb();
        break;
    case kTab:
        SetPanelShown(!PanelShown());
        ReapplyView();
        break;
    case 'p':
        settings.pause = settings.pause ? 0 : 1;
        break;
    case '[':
        --sceneSelection;
        if (sceneSelection < 0)
            sceneSelection = sceneCount - 1;
        break;
    case ']':
        ++sceneSelection;
        if (sceneSelection == sceneCount)
            sceneSelection = 0;
        break;
    case kReturn:
        if (!UserMessages().empty()) {
            DismissUserMessages();
            break;
        }
        [[fallthrough]];
    default:
        if (SceneTakesInput())
            SceneKeyDown(key);
    }
}

void KeyboardUpCallback(unsigned char key, int x, int y)
{
    if (PanelTakesKeyUp(key, x, y))
        return;
    // Every release reaches the scene, also of keys the shell took on press.
    if (currentScene)
        SceneKeyUp(key);
}

void SpecialKeyCallback(int key, int x, int y)
{
    if (PanelTakesSpecialKey(key, x, y))
        return;

    switch (key) {
    case GLUT_KEY_LEFT:
    case GLUT_KEY_F1:
        settings.viewCenter.x -= kPanStep;
        break;
    case GLUT_KEY_RIGHT:
        settings.viewCenter.x += kPanStep;
        break;
    case GLUT_KEY_UP:
        settings.viewCenter.y += kPanStep;
        break;
    case GLUT_KEY_DOWN:
        settings.viewCenter.y -= kPanStep;
        break;
    case GLUT_KEY_HOME:
        viewZoom = 1.0f;
        settings.viewCenter.Set(0.0f, 20.0f);
        break;
    case GLUT_KEY_END:
        FrameWholeWorld();
        break;
    default:
        return;
    }
    ReapplyView();
}

void SpecialKeyUpCallback(int key, int x, int y)
{
    PanelSpecialKeyUp(key, x, y);
}

void MouseCallback(int button, int state, int x, int y)
{
    if (PanelTakesMouse(button, state, x, y))
        return;

    if (button == GLUT_LEFT_BUTTON && SceneTakesInput()) {
        const int modifiers = glutGetModifiers();
        const b2Vec2 p = ScreenToWorld(x, y);
        if (state == GLUT_DOWN)
            SceneMouseDown(p, modifiers);
        else if (state == GLUT_UP)
            SceneMouseUp(p);
    } else if (button == GLUT_RIGHT_BUTTON) {
        if (state == GLUT_DOWN) {
            rightDragAnchor = ScreenToWorld(x, y);
            rightDragActive = true;
        } else if (state == GLUT_UP) {
            rightDragActive = false;
        }
    }
}

void MotionCallback(int x, int y)
{
    if (PanelTakesMotion(x, y))
        return;

    const b2Vec2 p = ScreenToWorld(x, y);
    if (SceneTakesInput())
        SceneMouseMove(p);

    if (rightDragActive) {
        // Keep the grabbed world point under the pointer.
        settings.viewCenter -= p - rightDragAnchor;
        ReapplyView();
        rightDragAnchor = ScreenToWorld(x, y);
    }
}

void MouseWheelCallback(int wheel, int direction, int x, int y)
{
    if (PanelTakesWheel(wheel, direction, x, y))
        return;
    // The wheel has no limits, unlike z and x.
    if (direction > 0)
        viewZoom /= kZoomStep;
    else
        viewZoom *= kZoomStep;
    ReapplyView();
}
