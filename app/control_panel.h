// The control panel along the right edge of the window, drawn with Dear ImGui after the scene.
#pragma once

// Needs the window's GL context: call once the main window exists.
void PanelInit();
// Draws the panel for this frame; its controls write their bound variables in place.
void PanelDraw();
// What the panel's sections remember between frames, and ask for once the frame is drawn.
struct SectionState;
SectionState& PanelSections();

// Event routing: events the panel takes never reach the scene or the shell.
bool PanelTakesMouse(int button, int state, int x, int y);
bool PanelTakesMotion(int x, int y);
bool PanelTakesWheel(int wheel, int direction, int x, int y);
bool PanelTakesKey(unsigned char key, int x, int y);
bool PanelTakesKeyUp(unsigned char key, int x, int y);
bool PanelTakesSpecialKey(int key, int x, int y);
void PanelSpecialKeyUp(int key, int x, int y);
