// Live reload of the scene file the program shows: when the file is saved, the running file
// scene is rebuilt from it without moving the view. A save that does not load leaves the last
// good world running and says why in the window until a good one arrives.
#pragma once

#include <string>

// Starts watching the file just opened, in place of the one before.
void WatchSceneFile(const std::string& path);
// The panel's switch; on by default. Turned on again, it reloads a save made meanwhile.
bool& SceneFileWatchEnabled();
// Called once a frame, between frames: reads the watch and reloads when the file changed.
void PollSceneFileWatch();
