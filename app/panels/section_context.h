// What the panel's sections see of the shell and what they ask it to do, handed in by the control
// panel each frame: the sections draw and ask, and the shell acts.
#pragma once

#include <functional>

class Test;
struct RecordedEvent;

struct SectionContext
{
    // The running scene (null between a failed build and the next), and whether it is the scene
    // file's row.
    Test* scene = nullptr;
    bool fileRowRuns = false;
    // Loads the scene file at `path` as the scene list's file row; false when it does not load.
    std::function<bool(const char* path)> loadSceneFile;
    // An inspector edit, made and recorded where a replay makes it.
    std::function<void(const RecordedEvent& edit)> edit;
};
