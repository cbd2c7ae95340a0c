// Keyboard and mouse routing: the shell takes its own keys and forwards the rest to the scene.
#pragma once

#include "app/zoom_limits.h"

void KeyboardCallback(unsigned char key, int x, int y);
void KeyboardUpCallback(unsigned char key, int x, int y);
void SpecialKeyCallback(int key, int x, int y);
void SpecialKeyUpCallback(int key, int x, int y);
void MouseCallback(int button, int state, int x, int y);
void MotionCallback(int x, int y);
void MouseWheelCallback(int wheel, int direction, int x, int y);
