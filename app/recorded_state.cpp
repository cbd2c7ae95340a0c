/*
 * Copies the tracked values between the shell's globals and one record.
 */
#include "app/recorded_state.h"

#include "app/shell_state.h"

RecordedState LiveRecordedState()
{
    RecordedState state;
    state.settings = settings;
    state.hertz = panelHertz;
    state.selection = sceneSelection;
    return state;
}

void SetLiveRecordedState(const RecordedState& state)
{
    // Kept aside because the assignment of the whole struct below would overwrite them.
    const b2Vec2 center = settings.viewCenter;
    const float hz = settings.hz;
    settings = state.settings;
    settings.viewCenter = center;
    settings.hz = hz;
    panelHertz = state.hertz;
    sceneSelection = state.selection;
}
