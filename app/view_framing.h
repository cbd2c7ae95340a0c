// Frames the running scene's whole world: pans and zooms so that every body with a shape is in view.
#pragma once

// Leaves the view as it is when the world has no shapes or is not finite. The caller re-applies it.
void FrameWholeWorld();
