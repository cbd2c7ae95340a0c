#include "app/input.h"

#include <GL/freeglut.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/control_panel.h"
#include "app/frame_loop.h"
#include "app/panels/inspector_panel.h"
#include "app/panel_layout.h"
#include "app/scene_input.h"
#include "app/shell_state.h"
#include "app/history/step_back.h"
#include "app/view.h"
#include "app/view_framing.h"
#include "engine/world_health.h"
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

// Pans stop where the view's edge would leave the range the engine can use.
void PanTo(const b2Vec2& center)
{
    if (ViewIsFinite(viewZoom, center))
        settings.viewCenter = center;
}

// For the random-input tests: with DEMO_CHECK_FINITE set, every input event ends by looking for a
// body that is no longer finite, and the first event that finds one says so on standard output.
struct FiniteWorldCheck
{
    ~FiniteWorldCheck()
    {
        static const bool asked = std::getenv("DEMO_CHECK_FINITE") != nullptr;
        static bool wasBroken = false;
        if (!asked || currentScene == nullptr)
            return;
        const NonFiniteBody broken = FindNonFiniteBody(*currentScene->m_world);
        if (broken.body != nullptr && !wasBroken) {
            std::printf("Non-finite world in \"%s\": body %d\n", currentEntry->name, broken.index);
            std::fflush(stdout);
        }
        wasBroken = broken.body != nullptr;
    }
};

} // namespace

void KeyboardCallback(unsigned char key, int x, int y)
{
    const FiniteWorldCheck check;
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
    case ',':
        StepBackOneFrame();
        break;
    case '.':
        StepForwardOneFrame();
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
    const FiniteWorldCheck check;
    if (PanelTakesKeyUp(key, x, y))
        return;
    // Every release reaches the scene, also of keys the shell took on press.
    if (currentScene)
        SceneKeyUp(key);
}

void SpecialKeyCallback(int key, int x, int y)
{
    const FiniteWorldCheck check;
    if (PanelTakesSpecialKey(key, x, y))
        return;

    switch (key) {
    case GLUT_KEY_LEFT:
    case GLUT_KEY_F1:
        PanTo(settings.viewCenter - b2Vec2(kPanStep, 0.0f));
        break;
    case GLUT_KEY_RIGHT:
        PanTo(settings.viewCenter + b2Vec2(kPanStep, 0.0f));
        break;
    case GLUT_KEY_UP:
        PanTo(settings.viewCenter + b2Vec2(0.0f, kPanStep));
        break;
    case GLUT_KEY_DOWN:
        PanTo(settings.viewCenter - b2Vec2(0.0f, kPanStep));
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
    const FiniteWorldCheck check;
    if (PanelTakesMouse(button, state, x, y))
        return;

    if (button == GLUT_LEFT_BUTTON && SceneTakesInput()) {
        const int modifiers = glutGetModifiers();
        const b2Vec2 p = ScreenToWorld(x, y);
        if (state == GLUT_DOWN)
            SceneMouseDown(p, modifiers);
        else if (state == GLUT_UP)
            SceneMouseUp(p);
    } else if (button == GLUT_MIDDLE_BUTTON && state == GLUT_DOWN && SceneTakesInput()) {
        // The left button stays with dragging; the middle one picks the body to inspect.
        SelectBodyAtPixel(PanelSections(), currentScene, ScreenToWorld, x, y);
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
    const FiniteWorldCheck check;
    if (PanelTakesMotion(x, y))
        return;

    const b2Vec2 p = ScreenToWorld(x, y);
    if (SceneTakesInput())
        SceneMouseMove(p);

    if (rightDragActive) {
        // Keep the grabbed world point under the pointer.
        PanTo(settings.viewCenter - (p - rightDragAnchor));
        ReapplyView();
        rightDragAnchor = ScreenToWorld(x, y);
    }
}

void MouseWheelCallback(int wheel, int direction, int x, int y)
{
    const FiniteWorldCheck check;
    if (PanelTakesWheel(wheel, direction, x, y))
        return;
    // Beyond z's and x's limits, as far as the view holds; back toward zoom 1 is always allowed, so
    // that a view a resize has pushed past the bound can be brought back.
    const float zoom = direction > 0 ? viewZoom / kZoomStep : viewZoom * kZoomStep;
    if (ViewHolds(zoom, settings.viewCenter) || std::fabs(std::log(zoom)) < std::fabs(std::log(viewZoom)))
        viewZoom = zoom;
    ReapplyView();
}
