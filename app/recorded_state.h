// The shell's tracked values (settings, rate, scene selection) as one record, read and written.
#pragma once

#include "app/history/recording_file.h"

RecordedState LiveRecordedState();
// Writes every tracked value back into the shell; the view and the rate's copy in settings stay.
void SetLiveRecordedState(const RecordedState& state);
