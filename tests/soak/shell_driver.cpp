#include "tests/soak/shell_driver.h"

#include <GL/freeglut.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <malloc.h>
#include <unistd.h>

#include "app/control_panel.h"
#include "app/frame_loop.h"
#include "app/shell_state.h"
#include "app/view.h"
#include "engine/world_health.h"
#include "framework/random_source.h"
#include "framework/test.h"

namespace {

void DropModifierWarning(const char* format, va_list args)
{
    if (std::strstr(format, "glutGetModifiers") != nullptr)
        return;
    std::fputs("freeglut: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
}

} // namespace

void OpenShellWindow(int* argc, char** argv)
{
    ChooseStartScene();
    glutInit(argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(windowWidth, windowHeight);
    // Key handling reads the modifiers; outside a real GLUT event they read as none, which is
    // what these runs mean, so that one warning is dropped.
    glutInitWarningFunc(DropModifierWarning);
    mainWindow = glutCreateWindow("Box2D Version soak");
    // Never called: frames are run by hand, but freeglut wants a display callback on every window.
    glutDisplayFunc([] {});
    PanelInit();
    ReshapeCallback(windowWidth, windowHeight);
}

void StartShellOn(int index)
{
    settings = Settings();
    panelHertz = 60.0f;
    viewZoom = 1.0f;
    rightDragActive = false;
    // Restarting the program's random source makes a scene's run replayable on its own.
    SeedRandom(kDefaultRandomSeed);
    delete currentScene;
    currentScene = nullptr;
    sceneIndex = index;
    sceneSelection = index;
    currentEntry = sceneRegistry + index;
    currentScene = currentEntry->factory();
    ReshapeCallback(windowWidth, windowHeight);
}

void RunShellFrame()
{
    DisplayCallback();
}

bool WorldIsFinite(Test& scene, char* what, std::size_t size)
{
    const NonFiniteBody broken = FindNonFiniteBody(*scene.m_world);
    if (!broken.body)
        return true;
    const b2Body* b = broken.body;
    const auto named = scene.m_bodyNames.find(b);
    const std::string name = named == scene.m_bodyNames.end() ? "" : " \"" + named->second + "\"";
    const b2Vec2 p = b->GetPosition();
    const b2Vec2 v = b->GetLinearVelocity();
    std::snprintf(
        what, size,
        "body %d%s (type %d) after step %d: position (%g, %g), angle %g, velocity (%g, %g), spin %g",
        broken.index, name.c_str(), static_cast<int>(b->GetType()), scene.m_stepCount, p.x, p.y,
        b->GetAngle(), v.x, v.y, b->GetAngularVelocity());
    return false;
}

long ResidentKiB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long HeapInUseKiB()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}
