// The program's own arguments; GLUT's options stay in argv for glutInit.
#pragma once

#include <string>
#include <vector>

struct CommandLine
{
    std::vector<std::string> sceneFiles;
    // Empty: the usual search (see ChooseDataFolders).
    std::string dataFolder;
    // A scene file that does not load ends the program with status 1 instead of a message.
    bool strictLoad = false;
    // --record FILE: the run, from start to exit; --replay FILE plays one, --check FILE checks one.
    std::string recordFile;
    std::string replayFile;
    bool check = false;
    // --save-at N OUT.json: with --check, the replayed world after frame N (-1: none), as a scene
    // file; --save-on-mismatch OUT.json: the world at the first frame that differs.
    long saveAtFrame = -1;
    std::string saveAtFile;
    std::string saveOnMismatchFile;
    bool help = false;
    bool version = false;
    // Set when an argument is unknown or lacks its value: what to tell the user.
    std::string error;
};

// Takes the program's arguments out of argv, leaving the program name and GLUT's options.
CommandLine ParseCommandLine(int* argc, char** argv);
