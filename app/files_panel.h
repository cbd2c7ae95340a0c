// The panel's "Files" section, below the other controls: save the running scene's world as a
// scene file and take a screenshot of the drawing area, into the working directory, and load a
// scene file by its path.
#pragma once

// Draws the collapsed-by-default section; call inside the panel's window.
void DrawFilesSection();

// Writes a screenshot the section asked for. Call after the frame is drawn, before the swap.
void CaptureRequestedScreenshot();
// Writes the recording the panel asked for, once the frame has ended.
void SaveRequestedRecording();
