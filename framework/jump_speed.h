// The launch speed for a height, for bodies stepped at 60 Hz as the engine integrates them
// (velocity first, then position), so the stepped rise peaks exactly at the height.
#pragma once

// Metres per step that lift a body `height` metres under `gravityY` (m/s², negative downwards);
// 0 for no height.
float StepSpeedForHeight(float height, float gravityY);
