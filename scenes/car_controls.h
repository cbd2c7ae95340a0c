// The held driving keys, as bits, shared by the car and the race track scene.
#pragma once

constexpr int kControlLeft = 1;
constexpr int kControlRight = 2;
constexpr int kControlUp = 4;
constexpr int kControlDown = 8;
