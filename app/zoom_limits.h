// How far the keys zoom and pan the view, for the input routing and the framing of the world.
#pragma once

constexpr float kZoomStep = 1.1f;
constexpr float kMaxKeyZoom = 20.0f;
constexpr float kMinKeyZoom = 0.02f;
constexpr float kPanStep = 0.5f;
