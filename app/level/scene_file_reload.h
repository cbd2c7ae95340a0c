// Live reload of the scene file the program shows: when the file is saved, the running file
// scene is rebuilt from it without moving the view. A save that does not load leaves the last
// good world running and says why in the window until a good one arrives.
#pragma once

#include <string>

// Starts watching the file just opened, in place of the one before.
void WatchSceneFile(const std::string& path);
// The program itself is about to have written `text` to the file at `path` (its world already
// holds what the text says): the watch lets that change pass instead of rebuilding the world.
void ExpectOwnWrite(const std::string& path, const std::string& text);
// The panel's switch; on by default. Turned on again, it reloads a save made meanwhile.
bool& SceneFileWatchEnabled();
class Test;

// Called once a frame, between frames, with the running scene and whether it is the file row's:
// reads the watch and, when the file changed, reads it again. True when it loaded: the shell then
// rebuilds the running scene as a restart does, and SelectAgainAfterReload selects in the new
// scene the body selected before.
bool PollSceneFileWatch(Test* running, bool shown);
void SelectAgainAfterReload(Test* scene);
