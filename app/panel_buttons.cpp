/*
 * Button callbacks act at once on the shared settings or scene, while a requested restart waits in
 * one slot until TakeRestartRequest hands it over.
 */
#include "app/panel_buttons.h"

#include "app/scene_input.h"
#include "app/scene_lifecycle.h"
#include "app/shell_state.h"
#include "app/view.h"

namespace {

// The restart asked for and not yet done.
struct RestartRequest
{
    bool requested = false;
    void (*afterwards)() = nullptr;
};

RestartRequest g;

} // namespace

void PauseCallback(int)
{
    settings.pause = settings.pause ? 0 : 1;
}

void SingleStepCallback(int)
{
    settings.pause = 1;
    settings.singleStep = 1;
}

void RestartCallback(int)
{
    currentEntry = sceneRegistry + sceneIndex;
    SceneRestart();
    ReshapeCallback(windowWidth, windowHeight);
}

void QuitCallback(int id)
{
    QuitProgram(id);
}

void RequestRestart(void (*afterwards)())
{
    g.requested = true;
    // A plain request keeps a follow-up already pending; a second follow-up replaces the first.
    if (afterwards)
        g.afterwards = afterwards;
}

bool TakeRestartRequest(void (**afterwards)())
{
    // On false, `*afterwards` is left unwritten.
    if (!g.requested)
        return false;
    g.requested = false;
    *afterwards = g.afterwards;
    // Otherwise the next plain restart would run this follow-up again.
    g.afterwards = nullptr;
    return true;
}
