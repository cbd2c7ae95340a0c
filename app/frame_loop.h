// The program's clock: one world step and one drawing per 16 ms tick. The scene operations the
// panel and the keys share come with it.
#pragma once

#include "app/panel_buttons.h"
#include "app/scene_lifecycle.h"

constexpr int kTimerPeriodMs = 16;

// Steps and draws one frame; with DEMO_FRAME_REPORT naming a file, appends a line for it there.
void DisplayCallback();
void TimerCallback(int value);
