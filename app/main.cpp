// Entry: the first scene, the window, the callbacks, the panel, the timer, the main loop.
#include <GL/freeglut.h>
#include <cstdio>

#include "app/control_panel.h"
#include "app/frame_loop.h"
#include "app/input.h"
#include "app/scene_file_arguments.h"
#include "app/shell_state.h"
#include "app/view.h"

#ifdef DEMO_COUNT_FRAMES
// Test build only: reports the frames drawn so far twice a second, for the frame-rate window test.
static void CountedDisplayCallback()
{
    static long frames = 0;
    static int lastReport = 0;
    DisplayCallback();
    ++frames;
    const int now = glutGet(GLUT_ELAPSED_TIME);
    if (now - lastReport >= 500) {
        std::printf("frames %ld at %d ms in %s\n", frames, now, currentEntry->name);
        std::fflush(stdout);
        lastReport = now;
    }
}
#endif

int main(int argc, char** argv)
{
    TakeSceneFileArguments(&argc, argv);
    // Scenes are built before any window exists, so their constructors use no GL.
    ChooseStartScene();

    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(windowWidth, windowHeight);

    char title[64];
    snprintf(title, sizeof(title), "Box2D Version %d.%d.%d", b2_version.major, b2_version.minor,
             b2_version.revision);
    mainWindow = glutCreateWindow(title);

#ifdef DEMO_COUNT_FRAMES
    glutDisplayFunc(CountedDisplayCallback);
#else
    glutDisplayFunc(DisplayCallback);
#endif
    glutReshapeFunc(ReshapeCallback);
    glutKeyboardFunc(KeyboardCallback);
    glutSpecialFunc(SpecialKeyCallback);
    glutSpecialUpFunc(SpecialKeyUpCallback);
    glutMouseFunc(MouseCallback);
    glutMouseWheelFunc(MouseWheelCallback);
    glutMotionFunc(MotionCallback);
    // The panel tracks the pointer for hovering; scenes still see it only while a button is down.
    glutPassiveMotionFunc([](int x, int y) { PanelTakesMotion(x, y); });
    glutKeyboardUpFunc(KeyboardUpCallback);

    PanelInit();

    glutTimerFunc(kTimerPeriodMs, TimerCallback, 0);
    glutMainLoop();
    return 0;
}
