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

// The same operations as a replay applies them: recorded too (a replay can be re-recorded),
// never refused.
void ApplySceneInput(const struct RecordedEvent& event);

// An input event (not a restart) reaching the given scene as it reaches the running one.
class Test;
void DeliverSceneInput(Test* scene, const struct RecordedEvent& event);
