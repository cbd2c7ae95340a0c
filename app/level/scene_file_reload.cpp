#include "app/level/scene_file_reload.h"

#include <chrono>
#include <cstdio>

#include "app/history/replay.h"
#include "app/level/file_watch.h"
#include "app/level/scene_file.h"
#include "framework/test.h"
#include "framework/user_messages.h"
#include "io/file_reader.h"

namespace {

// The watch on the file shown and what it has seen.
struct Reload
{
    FileWatch watch;
    bool enabled = true;
    // A change seen while the switch was off or another scene ran, still to be read.
    bool changed = false;
    // The message of the last save that did not load, while it stands.
    std::string failure;
    // The body the inspector showed before a reload, found again in the rebuilt world.
    int selectedBefore = -1;
    // The text the program wrote to the file itself, while the watch may still report it.
    bool ownWrite = false;
    std::string ownText;
};

Reload g;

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

// The file holds what the program wrote to it, which the world running shows already.
bool IsOwnWrite()
{
    if (!g.ownWrite)
        return false;
    g.ownWrite = false;
    std::string text;
    const FileReadResult read = ReadRegularFile(dovran_SceneFile::Path().c_str(), kDefaultMaxFileBytes, text);
    const bool same = read.failure == ReadFailure::kNone && text == g.ownText;
    g.ownText.clear();
    return same;
}

bool ReadAgain(Test* running)
{
    std::string message;
    if (!dovran_SceneFile::Reload(&message)) {
        if (!g.failure.empty())
            WithdrawUserMessage(g.failure);
        g.failure = JoinedSentences(message, "The last version that loaded keeps running.");
        ShowUserMessage(g.failure, MessageScope::kScene);
        return false;
    }
    g.selectedBefore = SelectedFileIndex(*running);
    // Rebuilt as a restart is, before the next frame steps, where a replay rebuilds it; the
    // recording holds the new content. Rebuilding clears the scene's messages, the last
    // failure's among them.
    g.failure.clear();
    std::printf("Reloaded %s\n", dovran_SceneFile::Path().c_str());
    std::fflush(stdout);
    return true;
}

} // namespace

void WatchSceneFile(const std::string& path)
{
    if (g.watch.Watching() && g.watch.Path() == path)
        return;
    std::string error;
    g.changed = false;
    g.failure.clear();
    if (!g.watch.Watch(path, &error))
        ShowUserMessage("Changes to " + path + " will not show by themselves (" + error +
                        "); press r to read it again.");
}

bool& SceneFileWatchEnabled()
{
    return g.enabled;
}

bool PollSceneFileWatch(Test* running, bool shown)
{
    // While a replay runs the recording alone decides what the row shows.
    if (ReplayRunning())
        return false;
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // Another scene running reads the file afresh when the user comes back to it.
    shown = shown && running;
    if (g.watch.Poll(now) && shown)
        g.changed = true;
    if (!g.changed || !g.enabled || !shown)
        return false;
    g.changed = false;
    if (IsOwnWrite())
        return false;
    return ReadAgain(running);
}

void ExpectOwnWrite(const std::string& path, const std::string& text)
{
    if (path != dovran_SceneFile::Path())
        return;
    g.ownWrite = true;
    g.ownText = text;
}

void SelectAgainAfterReload(Test* scene)
{
    if (scene && g.selectedBefore >= 0)
        SelectByFileIndex(*scene, g.selectedBefore);
    g.selectedBefore = -1;
}
