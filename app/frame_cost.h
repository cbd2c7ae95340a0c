// What each frame of the program costs, in four parts, kept for the panel's plots: the world step
// (the engine's own profile, as the profile overlay shows it), the scene's work around it, drawing
// the scene, and the panel.
#pragma once

class PlotHistory;
class Test;

// The scene's step, timed: the world step from the scene's profile, the rest as the scene's.
void TimeSceneStep(const Test& scene, void (*step)());
// The drawing of the scene's frame, and the panel, timed.
void TimeDrawing(void (*draw)());
void TimePanel(void (*panel)());
// Ends the frame's measurements: its cost becomes the newest sample.
void RecordFrameCost();

// The frames' costs, in milliseconds.
const PlotHistory& FrameCostHistory();
