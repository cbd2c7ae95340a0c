// The panel's "Body" section: the body picked with the middle button, its names from the file,
// its state and its fixtures', edited in place on the running body.
#pragma once

// A middle-button click at window pixel (x, y): selects the body under it, or clears the
// selection over empty space.
void SelectBodyAtPixel(int x, int y);

// Draws the section; call inside the panel's window.
void DrawInspectorSection();
