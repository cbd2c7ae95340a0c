// The sticky-projectiles drawer: the debug drawer, except that arrow bodies are drawn as arrows.
#pragma once

#include "render/debug_draw.h"

class StickyProjectilesDebugDraw : public DebugDraw
{
public:
    // Kites whose two side points lie close together are arrows; everything else is drawn as usual.
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
};

// Shared by every instance of the scene, so both survive a restart or a change of scene.
extern StickyProjectilesDebugDraw g_stickyProjectilesDebugDraw;
extern bool g_drawArrowGraphics;
