/*
 * Defines the shell's shared globals; until a scene is set up, sceneCount is 0 and the current
 * entry and scene are null.
 */
#include "app/shell_state.h"

Settings settings;

int32 sceneCount = 0;
int32 sceneIndex = 0;
int32 sceneSelection = 0;
TestEntry* currentEntry = nullptr;
Test* currentScene = nullptr;

int32 windowWidth = 640;
int32 windowHeight = 480;
float panelHertz = 60.0f;
float viewZoom = 1.0f;
int32 mainWindow = 0;
int32 viewportX = 0, viewportY = 0, viewportWidth = 640, viewportHeight = 480;

bool rightDragActive = false;
b2Vec2 rightDragAnchor(0.0f, 0.0f);
