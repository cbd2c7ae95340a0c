#include "app/scene_file_reload.h"

#include <chrono>
#include <cstdio>

#include "app/file_watch.h"
#include "app/frame_loop.h"
#include "app/recording.h"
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
    const int selected = SelectedFileIndex(*currentScene);
    // Rebuilding clears the scene's messages, the last failure's among them. No recording holds
    // the file's new content.
    RecreateScene();
    NoteUnrecordedChange();
    g_failure.clear();
    if (selected >= 0)
        SelectByFileIndex(*currentScene, selected);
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
