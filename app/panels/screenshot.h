// The drawing area of the frame being drawn, as a PNG image.
#pragma once

// Reads the back buffer's rectangle (window pixels from the bottom-left corner) and writes it to
// fd as PNG, top row first. Call after drawing and before the swap. False with errno set.
bool WriteScreenshotPng(int fd, int x, int y, int width, int height);
