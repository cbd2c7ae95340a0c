#include "app/headless_check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "app/frame_loop.h"
#include "app/history/replay.h"
#include "app/panels/files_panel.h"
#include "app/shell_state.h"
#include "app/view.h"
#include "framework/test.h"
#include "io/file_writer.h"
#include "render/debug_draw.h"
#include "serialization/world_serializer.h"

namespace {

// The recording checked, as the messages name it.
std::string g_recordingPath;

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Why a scene file could not be written at `path`, or empty. Asked before the replay, so that a
// long check does not end in an output it could never write; the save itself still decides.
std::string UnwritableReason(const std::string& path)
{
    std::string target;
    if (!ResolveFinalTarget(path, target))
        return std::strerror(errno);
    struct stat status;
    if (stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return S_ISDIR(status.st_mode) ? "a directory, not a file" : "not a regular file";
    const std::string folder = FolderOf(target);
    if (stat(folder.c_str(), &status) != 0)
        return folder + ": " + std::strerror(errno);
    if (!S_ISDIR(status.st_mode))
        return folder + ": " + std::strerror(ENOTDIR);
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return folder + ": " + std::strerror(errno);
    return {};
}

int SaveProblem(const char* program, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", program, message.c_str());
    return 2;
}

std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// The running world, with the names its file gave, through the serializer's safe save: the file
// is the old one or the whole new one.
bool SaveReplayedWorld(const std::string& path, long frame)
{
    const std::string what = g_recordingPath + ": the world at frame " + std::to_string(frame);
    std::string problem;
    if (currentScene == nullptr || currentScene->IsStopped()) {
        problem = "the world is stopped (a body is no longer finite)";
    } else {
        WorldSerializer serializer;
        serializer.m_printMessages = false;
        NameSceneObjects(*currentScene, serializer);
        if (!serializer.SaveToFile(currentScene->m_world, path.c_str()))
            problem = Trimmed(serializer.LastMessage());
    }
    if (!problem.empty()) {
        std::fprintf(stderr, "%s was not saved to %s: %s\n", what.c_str(), path.c_str(), problem.c_str());
        return false;
    }
    std::printf("%s saved to %s\n", what.c_str(), path.c_str());
    std::fflush(stdout);
    return true;
}

} // namespace

void LeaveDisplayAlone()
{
    DebugDraw::SetNoDisplay(true);
}

int PrepareCheckSaves(const char* program, const CommandLine& line)
{
    g_recordingPath = line.replayFile;
    const long end = ReplayedRecording().endFrame;
    if (line.saveAtFrame > end)
        return SaveProblem(program, "--save-at " + std::to_string(line.saveAtFrame) + ": " + line.replayFile +
                                        " ends at frame " + std::to_string(end));
    for (const std::string* path : {&line.saveAtFile, &line.saveOnMismatchFile}) {
        if (path->empty())
            continue;
        const std::string reason = UnwritableReason(*path);
        if (!reason.empty())
            return SaveProblem(program, "cannot write " + *path + ": " + reason);
    }
    SetReplaySaves(line.saveAtFrame, line.saveAtFile, line.saveOnMismatchFile, SaveReplayedWorld);
    return -1;
}

int CheckWithoutDisplay(bool wholeRun)
{
    // The view's sizes, which the scenes may ask for; no GL is told them.
    ReshapeCallback(windowWidth, windowHeight);
    return RunReplayCheck(wholeRun, DisplayCallback);
}
