// Entry: the arguments, the first scene, the window, the callbacks, the panel, the timer, the main loop.
#include <GL/freeglut.h>
#include <cstdio>
#include <cstdlib>

#include "app/callback_guard.h"
#include "app/command_line.h"
#include "app/control_panel.h"
#include "app/data_folder_lookup.h"
#include "app/frame_loop.h"
#include "app/headless_check.h"
#include "app/heap_retention.h"
#include "app/help_text.h"
#include "app/input.h"
#include "app/file_row.h"
#include "app/history/recording.h"
#include "app/history/replay.h"
#include "app/run_history.h"
#include "app/shell_state.h"
#include "app/view.h"
#include "framework/user_messages.h"

namespace {

// The first file that loads becomes the scene list's last row; the others are reported. Returns
// false if one did not load.
bool OpenCommandLineFiles(const CommandLine& line)
{
    bool allLoaded = true;
    // A replay's recording holds the scene file its run showed.
    bool shown = ReplayHoldsDocuments();
    for (const std::string& path : line.sceneFiles) {
        // One world at a time: the scene list gets one row for a file.
        if (shown) {
            std::printf("Only one scene file is shown; ignoring %s\n", path.c_str());
            ShowUserMessage("Only one scene file is shown; ignoring " + path);
            continue;
        }
        std::string message;
        shown = OpenSceneFile(path.c_str(), &message);
        if (!shown) {
            allLoaded = false;
            if (!line.strictLoad)
                ShowUserMessage(message);
        }
    }
    return allLoaded;
}

// What the arguments ask before any scene exists: help, the version, or a mistake. Answers the
// exit status when the program ends here, or -1.
int AnswerWithoutRunning(const char* program, const CommandLine& line)
{
    if (!line.error.empty()) {
        std::fprintf(stderr, "%s: %s (see --help)\n", program, line.error.c_str());
        return 2;
    }
    if (line.help) {
        PrintHelp(stdout, program);
        return 0;
    }
    if (line.version) {
        PrintVersion(stdout);
        return 0;
    }
    return -1;
}

// The replay to play and the recording to write, as the arguments name them. Answers the exit
// status when the program ends here, or -1.
int OpenRecordings(const char* program, const CommandLine& line)
{
    std::string error;
    if (!line.replayFile.empty()) {
        if (!LoadReplay(line.replayFile, &error) || !PrepareReplayStart(&error)) {
            std::fprintf(stderr, "%s: %s\n", program, error.c_str());
            return 2;
        }
        if (line.check) {
            const int prepared = PrepareCheckSaves(program, line);
            if (prepared >= 0)
                return prepared;
        }
        // A check that can compare nothing fails at once, before it would run a single frame,
        // unless it is to save a world on the way.
        if (line.check && line.recordFile.empty() && line.saveAtFrame < 0 && ReplayChecksNothing())
            return ReportNothingToCheck();
    }
    if (!line.recordFile.empty() && !OpenRecording(line.recordFile, &error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return 2;
    }
    return -1;
}

// The window, titled with the engine's version; GLUT takes its own options from argv.
void CreateMainWindow(int* argc, char** argv)
{
    RetainFreedHeap();
    // The default size goes in before glutInit, so that -geometry among GLUT's options wins.
    glutInitWindowSize(windowWidth, windowHeight);
    glutInit(argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    char title[64];
    snprintf(title, sizeof(title), "Box2D Version %d.%d.%d", b2_version.major, b2_version.minor,
             b2_version.revision);
    mainWindow = glutCreateWindow(title);
}

void RegisterCallbacks()
{
    glutDisplayFunc(GuardedCallback<DisplayCallback>::Call);
    glutReshapeFunc(GuardedCallback<ReshapeCallback>::Call);
    glutKeyboardFunc(GuardedCallback<KeyboardCallback>::Call);
    glutSpecialFunc(GuardedCallback<SpecialKeyCallback>::Call);
    glutSpecialUpFunc(GuardedCallback<SpecialKeyUpCallback>::Call);
    glutMouseFunc(GuardedCallback<MouseCallback>::Call);
    glutMouseWheelFunc(GuardedCallback<MouseWheelCallback>::Call);
    glutMotionFunc(GuardedCallback<MotionCallback>::Call);
    // The panel tracks the pointer for hovering; scenes still see it only while a button is down.
    glutPassiveMotionFunc([](int x, int y) { PanelTakesMotion(x, y); });
    glutKeyboardUpFunc(GuardedCallback<KeyboardUpCallback>::Call);
}

} // namespace

int main(int argc, char** argv)
{
    const char* program = argv[0];
    const CommandLine line = ParseCommandLine(&argc, argv);
    const int answered = AnswerWithoutRunning(program, line);
    if (answered >= 0)
        return answered;
    ChooseDataFolders(line.dataFolder);
    const int opened = OpenRecordings(program, line);
    if (opened >= 0)
        return opened;
    bool loaded = true;
    RunGuarded([&] { loaded = OpenCommandLineFiles(line); });
    std::fflush(stdout);
    if (!loaded && line.strictLoad) {
        std::fprintf(stderr, "%s: a scene file did not load\n", program);
        return 1;
    }

    // A check starts no window, GLUT or GL at all, so it runs with no display; the scenes'
    // drawing goes nowhere.
    if (line.check)
        LeaveDisplayAlone();
    // Scenes are built before any window exists, so their constructors use no GL.
    RunGuarded(ChooseStartScene);
    EnsureRunningScene();
    BeginRecording();
    // Recorded anew (--record beside it), the whole run is played.
    if (line.check)
        return CheckWithoutDisplay(!line.recordFile.empty());
    // The file named on the command line is the scene shown: the first registry scene runs one
    // frame, then the list switches to the file's row. A replay shows what its recording shows.
    if (!line.sceneFiles.empty() && line.replayFile.empty())
        SelectFileRow();

    CreateMainWindow(&argc, argv);
    RegisterCallbacks();
    PanelInit();
    glutTimerFunc(kTimerPeriodMs, TimerCallback, 0);
    glutMainLoop();
    return 0;
}
