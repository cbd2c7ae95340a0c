// What the panel's sections see of the shell and what they ask it to do, handed in by the control
// panel each frame: the sections draw and ask, and the shell acts.
#pragma once

#include <functional>
#include <string>

class PlotHistory;
class Test;
struct RecordedEvent;

// What the sections remember from one frame to the next; the control panel owns it.
struct SectionState
{
    // Files: what was written, or why not, shown until `statusUntil`.
    std::string status;
    double statusUntil = 0.0;
    // Asked for while the panel draws, done once the frame is drawn or has ended.
    bool screenshotRequested = false;
    bool recordingRequested = false;
    // How much of the run "Save recording" keeps in view, in minutes of frames at 60 a second.
    float recordingMinutes = 2.0f;
    // The status just changed, or the section just opened: scroll the panel so it shows at any size.
    bool scrollToEnd = false;
    char loadPath[512] = "";
    // Body: the selection changed, so the section opens and comes into view.
    bool reveal = false;
    // What the field being typed in holds, parsed at each keystroke.
    float typed = 0.0f;
    // Plots: what "Save plot data" wrote, or why not, shown until `plotsStatusUntil`; `plotsReveal`
    // opens the section on the next frame.
    std::string plotsStatus;
    double plotsStatusUntil = 0.0;
    bool plotsReveal = false;
};

struct SectionContext
{
    SectionState* state = nullptr;
    // The running scene (null between a failed build and the next), and whether it is the scene
    // file's row.
    Test* scene = nullptr;
    bool fileRowRuns = false;
    // Loads the scene file at `path` as the scene list's file row; false when it does not load.
    std::function<bool(const char* path)> loadSceneFile;
    // An inspector edit, made and recorded where a replay makes it.
    std::function<void(const RecordedEvent& edit)> edit;
    // What each frame cost, in milliseconds, for the Plots section.
    const PlotHistory* frameCost = nullptr;
};
