// The panel's "Files" section, below the other controls: save the running scene's world as a
// scene file and take a screenshot of the drawing area, into the working directory, and load a
// scene file by its path.
#pragma once

#include "io/file_reader.h"

#include <cstddef>

struct SectionContext;
struct SectionState;
class Test;
class WorldSerializer;

// Gives the serializer the names the scene's file gave its bodies and fixtures, for saving.
void NameSceneObjects(const Test& scene, WorldSerializer& serializer);

// Writes the running scene's world, with the names its file gave, as the next world-N.json,
// unless its text is longer than the reader takes (maxBytes).
void SaveRunningWorld(SectionState& state, const Test& scene, size_t maxBytes = kDefaultMaxFileBytes);
// What was written, or why not, while it is shown; otherwise empty.
const char* FilesStatus(const SectionState& state);

// The header colours of the panel's sections; pop them with ImGui::PopStyleColor(3).
void PushSectionHeaderColours();

// Draws the collapsed-by-default section; call inside the panel's window.
void DrawFilesSection(const SectionContext& context);
// What the reader skipped or changed in the file shown, while its row runs: call after every
// control of the panel, so that the lines coming and going move none of them.
void DrawLoadWarnings(const SectionContext& context);

// Writes a screenshot of the drawing area (window pixels from the bottom-left corner) the section
// asked for. Call after the frame is drawn, before the swap.
void CaptureRequestedScreenshot(SectionState& state, int x, int y, int width, int height);
// Writes the recording the panel asked for, once the frame has ended.
void SaveRequestedRecording(SectionState& state);
