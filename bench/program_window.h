// What the benches of the program's own frames share: its window opened as the program opens
// it, and the names of their runs.
#pragma once

#include <GL/freeglut.h>

#include <algorithm>
#include <string>

#include "app/control_panel.h"
#include "app/heap_retention.h"
#include "app/scene_lifecycle.h"
#include "app/shell_state.h"
#include "app/view.h"

// The start scene, the heap's retention, the window, the panel and the projection as the program
// sets them up, so that a frame costs here what it costs there.
inline void OpenProgramWindow(int* argc, char** argv, const char* title)
{
    ChooseStartScene();
    RetainFreedHeap();
    glutInit(argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(windowWidth, windowHeight);
    mainWindow = glutCreateWindow(title);
    glutDisplayFunc([] {});
    PanelInit();
    ReshapeCallback(windowWidth, windowHeight);
}

// "kind/scene name" with the spaces made underscores, one word for --benchmark_filter.
inline std::string BenchName(const char* kind, const char* scene)
{
    std::string name = std::string(kind) + "/" + scene;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}
