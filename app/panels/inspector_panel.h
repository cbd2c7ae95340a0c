// The panel's "Body" section: the body picked with the middle button, its names from the file,
// its state and its fixtures', edited in place on the running body.
#pragma once

#include <box2d/box2d.h>

struct SectionContext;
struct SectionState;
class Test;

// A middle-button click at window pixel (x, y), which `screenToWorld` maps into the world:
// selects the body of `scene` under it, or clears the selection over empty space; the section
// opens on the body selected.
void SelectBodyAtPixel(SectionState& state, Test* scene, b2Vec2 (*screenToWorld)(int x, int y), int x, int y);

// Draws the section; call inside the panel's window.
void DrawInspectorSection(const SectionContext& context);
