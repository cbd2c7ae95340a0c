// The control panel's width: its sections lay their controls out in it.
#pragma once

// Width of the panel in pixels; the drawing viewport is the rest of the window.
constexpr int kPanelWidth = 200;
