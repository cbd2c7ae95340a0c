/*
 * Turns one seeded generator into the events of a simulated user. BeforeFrame runs four stages
 * that draw from that generator and send what they pick to the shell's callbacks, the current
 * scene or the settings. Held keys, the running drag and the pointer position carry over from
 * frame to frame, so a later draw can release what an earlier one pressed. ReleaseAll ends
 * whatever is still down once the frames are over. A replay depends on the number and order of
 * draws, so adding or moving one changes the stream an old seed gives.
 */
#include "tests/soak/soak_input.h"

#include <GL/freeglut.h>

#include "app/frame_loop.h"
#include "app/input.h"
#include "app/shell_state.h"
#include "app/view.h"
#include "framework/test.h"

namespace {

// Every key a scene reads, upper-case twins a scene must ignore, and keys nobody reads.
constexpr char kSceneKeys[] = "adwqesmfADWQESMF1k.";
constexpr int kSpecialKeys[] = {GLUT_KEY_LEFT, GLUT_KEY_RIGHT, GLUT_KEY_UP, GLUT_KEY_DOWN,
                                GLUT_KEY_HOME, GLUT_KEY_F1,    GLUT_KEY_F5};

// Pointers to members, so PanelEdits can pick a switch by index and flip it in the global
// settings.
int32 Settings::*const kSwitches[] = {
    &Settings::drawShapes,           &Settings::drawJoints,         &Settings::drawAABBs,
    &Settings::drawContactPoints,    &Settings::drawContactNormals, &Settings::drawContactImpulses,
    &Settings::drawFrictionImpulses, &Settings::drawCentersOfMass,  &Settings::drawStatistics,
    &Settings::drawProfile,          &Settings::enableWarmStarting, &Settings::enableTimeOfImpact,
    &Settings::enableSubStepping,    &Settings::enableSleep,
};

} // namespace

SoakInput::SoakInput(std::uint64_t seed, int scene)
{
    // seed_seq uses 32-bit values, so the seed goes in as two halves. The scene index makes each
    // scene's stream its own: seed 7 on scene 2 gives {7, 0, 2}, whether or not other scenes ran
    // before it.
    std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                           static_cast<std::uint32_t>(scene)};
    m_random.seed(sequence);
}

void SoakInput::BeforeFrame()
{
    Keys();
    ShellKeys();
    Mouse();
    PanelEdits();
}

void SoakInput::ReleaseAll()
{
    // An int counter, because an unsigned char would wrap from 255 to 0 and the loop would not
    // end.
    for (int k = 0; k < 256; ++k) {
        if (m_held[k])
            KeyboardUpCallback(static_cast<unsigned char>(k), m_x, m_y);
        m_held[k] = false;
    }
    if (m_drag == Drag::kRight)
        MouseCallback(GLUT_RIGHT_BUTTON, GLUT_UP, m_x, m_y);
    else if (m_drag != Drag::kNone)
        currentScene->OnMouseUp(ScreenToWorld(m_x, m_y));
    m_drag = Drag::kNone;
}

void SoakInput::PickPointer()
{
    // Mostly inside the drawing area; now and then beyond the window, as a drag may go.
    if (Chance(0.05)) {
        m_x = Uniform(-2000, 2000);
        m_y = Uniform(-2000, 2000);
    } else {
        // Uniform includes both ends, hence the - 1.
        m_x = Uniform(0, viewportWidth - 1);
        m_y = Uniform(0, viewportHeight - 1);
    }
}

void SoakInput::Keys()
{
    if (!Chance(0.15))
        return;
    // sizeof also counts the closing zero byte: 19 keys give 20, so the last index is 18.
    const unsigned char key = static_cast<unsigned char>(kSceneKeys[Uniform(0, sizeof(kSceneKeys) - 2)]);
    // Picking a key again releases it. One key comes up with chance 0.15 / 19 per frame, so it
    // stays down for about 127 frames on average.
    if (m_held[key]) {
        KeyboardUpCallback(key, m_x, m_y);
        m_held[key] = false;
    } else {
        KeyboardCallback(key, m_x, m_y);
        m_held[key] = true;
    }
    ++m_events;
}

void SoakInput::ShellKeys()
{
    if (m_returnKey) {
        KeyboardCallback(m_returnKey, m_x, m_y);
        KeyboardUpCallback(m_returnKey, m_x, m_y);
        m_returnKey = 0;
        ++m_events;
        return;
    }
    unsigned char key = 0;
    // A later chance is drawn only when the earlier ones failed, so 'r' comes up in 0.97 * 0.005 =
    // 0.485% of these frames.
    if (Chance(0.03))
        key = ' ';
    else if (Chance(0.005))
        key = 'r';
    else if (Chance(0.01))
        key = 'p';
    else if (Chance(0.01))
        key = Chance(0.5) ? 'z' : 'x';
    else if (Chance(0.003)) {
        key = Chance(0.5) ? ']' : '[';
        m_returnKey = key == ']' ? '[' : ']';
    }
    if (key) {
        // Held keys and buttons stay held across a restart or switch, as a user's hands would.
        KeyboardCallback(key, m_x, m_y);
        KeyboardUpCallback(key, m_x, m_y);
        ++m_events;
    }
    if (Chance(0.01)) {
        const int special = kSpecialKeys[Uniform(0, sizeof(kSpecialKeys) / sizeof(kSpecialKeys[0]) - 1)];
        SpecialKeyCallback(special, m_x, m_y);
        SpecialKeyUpCallback(special, m_x, m_y);
        ++m_events;
    }
}

void SoakInput::Mouse()
{
    if (m_drag == Drag::kNone) {
        if (!Chance(0.04))
            return;
        PickPointer();
        // Ten equal values: 0 to 5 start a left drag, 6 to 8 a shift drag, 9 a right drag.
        const int kind = Uniform(0, 9);
        // The shell's left-button routing reads glutGetModifiers, which only works inside a GLUT
        // callback, so presses call the scene's operations with the point the shell would compute.
        if (kind < 6) {
            currentScene->OnMouseDown(ScreenToWorld(m_x, m_y));
            m_drag = Drag::kLeft;
        } else if (kind < 9) {
            currentScene->OnShiftMouseDown(ScreenToWorld(m_x, m_y));
            m_drag = Drag::kShiftLeft;
        } else {
            MouseCallback(GLUT_RIGHT_BUTTON, GLUT_DOWN, m_x, m_y);
            m_drag = Drag::kRight;
        }
        ++m_events;
        return;
    }
    if (Chance(0.06)) {
        PickPointer();
        if (m_drag == Drag::kRight)
            MouseCallback(GLUT_RIGHT_BUTTON, GLUT_UP, m_x, m_y);
        else
            currentScene->OnMouseUp(ScreenToWorld(m_x, m_y));
        m_drag = Drag::kNone;
    } else {
        // The walk is not clamped, so a drag can wander out of the window.
        m_x += Uniform(-20, 20);
        m_y += Uniform(-20, 20);
        MotionCallback(m_x, m_y);
    }
    ++m_events;
}

void SoakInput::PanelEdits()
{
    // Stands before the 2% gate so that a pause gets this call after about 20 frames on average.
    // Without a pause no number is drawn.
    if (settings.pause && Chance(0.05)) {
        PauseCallback(0);
        ++m_events;
    }
    if (!Chance(0.02))
        return;
    switch (Uniform(0, 6)) {
    case 0:
        panelHertz = static_cast<float>(std::uniform_real_distribution<double>(5.0, 200.0)(m_random));
        break;
    case 1:
        settings.velocityIterations = Uniform(1, 500);
        break;
    case 2:
        settings.positionIterations = Uniform(0, 100);
        break;
    case 3:
        PauseCallback(0);
        break;
    case 4:
        SingleStepCallback(0);
        break;
    case 5:
        RestartCallback(0);
        break;
    default: {
        int32 Settings::*field = kSwitches[Uniform(0, sizeof(kSwitches) / sizeof(kSwitches[0]) - 1)];
        settings.*field = settings.*field ? 0 : 1;
    }
    }
    ++m_events;
}
