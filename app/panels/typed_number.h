// A number field that applies what was typed when the user leaves it (Return, Tab or a click
// elsewhere), not at every keystroke: typing 82 never applies 8 on the way.
#pragma once

// True when the field was left with a finite number, now in `value`. `typed` keeps what the
// field holds between frames; one holder serves every field, since one is typed in at a time.
bool TypedNumber(float* typed, const char* label, float* value, const char* format);
