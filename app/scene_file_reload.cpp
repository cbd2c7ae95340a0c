#include "app/scene_file_reload.h"

#include <chrono>
#include <cstdio>

#include "app/file_watch.h"
#include "app/frame_loop.h"
#include "app/replay.h"
#include "app/scene_registry.h"
#include "app/shell_state.h"
#include "framework/test.h"
#include "framework/user_messages.h"
#include "scenes/scene_file.h"

namespace {

FileWatch g_watch;
bool g_enabled = true;
// A change seen while the switch was off or another scene ran, still to be read.
bool g_changed = false;
// The message of the last save that did not load, while it stands.
std::string g_failure;

// The selected body's place in the file, so the inspector finds it again in the new world.
int SelectedFileIndex(const Test& scene)
{
    if (!scene.m_selectedBody)
        return -1;
    const auto found = scene.m_bodyFileIndices.find(scene.m_selectedBody);
    return found == scene.m_bodyFileIndices.end() ? -1 : found->second;
}

void SelectByFileIndex(Test& scene, int index)
{
    for (const auto& entry : scene.m_bodyFileIndices)
        if (entry.second == index)
            scene.m_selectedBody = const_cast<b2Body*>(entry.first);
}

// The body the inspector showed before a reload, found again in the rebuilt world.
int g_selectedBefore = -1;

void SelectAgain()
{
    if (currentScene && g_selectedBefore >= 0)
        SelectByFileIndex(*currentScene, g_selectedBefore);
    g_selectedBefore = -1;
}

void Reload()
{
    std::string message;
    if (!dovran_SceneFile::Reload(&message)) {
        if (!g_failure.empty())
            WithdrawUserMessage(g_failure);
        g_failure = TrimmedMessage(message) + " The last version that loaded keeps running.";
        ShowUserMessage(g_failure, MessageScope::kScene);
        return;
    }
    g_selectedBefore = SelectedFileIndex(*currentScene);
    // Rebuilt as a restart is, before the next frame steps, where a replay rebuilds it; the
    // recording holds the new content. Rebuilding clears the scene's messages, the last
    // failure's among them.
    RequestRestart(SelectAgain);
    g_failure.clear();
    std::printf("Reloaded %s\n", dovran_SceneFile::Path().c_str());
    std::fflush(stdout);
}

} // namespace

void WatchSceneFile(const std::string& path)
{
    if (g_watch.Watching() && g_watch.Path() == path)
        return;
    std::string error;
    g_changed = false;
    g_failure.clear();
    if (!g_watch.Watch(path, &error))
        ShowUserMessage("Changes to " + path + " will not show by themselves (" + error +
                        "); press r to read it again.");
}

bool& SceneFileWatchEnabled()
{
    return g_enabled;
}

void PollSceneFileWatch()
{
    // While a replay runs the recording alone decides what the row shows.
    if (ReplayRunning())
        return;
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // Another scene running reads the file afresh when the user comes back to it.
    const bool shown = currentScene && currentEntry && currentEntry->factory == dovran_SceneFile::Create;
    if (g_watch.Poll(now) && shown)
        g_changed = true;
    if (!g_changed || !g_enabled || !shown)
        return;
    g_changed = false;
    Reload();
}
