// Program-wide state of the shell, read and written on the GUI thread only.
#pragma once

#include <box2d/box2d.h>

#include "app/scene_registry.h"
#include "framework/settings.h"

class Test;

extern Settings settings;

extern int32 sceneCount;
extern int32 sceneIndex;
extern int32 sceneSelection;
extern TestEntry* currentEntry;
extern Test* currentScene;

extern int32 windowWidth;
extern int32 windowHeight;
extern float panelHertz;
extern float viewZoom;
extern int32 mainWindow;
extern int32 viewportX, viewportY, viewportWidth, viewportHeight;

extern bool rightDragActive;
extern b2Vec2 rightDragAnchor;
