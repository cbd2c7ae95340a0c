// What reaches the running scene from the user: keys, the left button, bombs and restarts. Each
// call is recorded when a recording runs and refused while a replay drives the scene.
#pragma once

#include <box2d/box2d.h>

void SceneKeyDown(unsigned char key);
void SceneKeyUp(unsigned char key);
// `modifiers` are GLUT's bits: Shift alone spawns a bomb, anything else is an ordinary drag.
void SceneMouseDown(const b2Vec2& p, int modifiers);
void SceneMouseUp(const b2Vec2& p);
void SceneMouseMove(const b2Vec2& p);
void SceneLaunchBomb();
void SceneRestart();
// An inspector edit (RecordedKind::Edit). The panel takes it while it draws, after the frame's
// step; it is made, and recorded on the next frame, once the frame's hash is taken and before
// any input of the next frame, which is where a replay makes it.
void SceneEdit(const struct RecordedEvent& edit);
// The frame loop's hook for those, at the end of a frame.
void ApplyQueuedEdits();

// The same operations as a replay applies them: recorded too (a replay can be re-recorded),
// never refused.
void ApplySceneInput(const struct RecordedEvent& event);

// An input event (not a restart) reaching the given scene as it reaches the running one.
class Test;
void DeliverSceneInput(Test* scene, const struct RecordedEvent& event);
