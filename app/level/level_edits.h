// Tweaks made in the Body section to bodies of the level file shown, kept so that "Save to level"
// writes them into the file itself, member by member, leaving the rest of its text as it is.
#pragma once

#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "app/level/level_edit.h"

class Test;

// Notes an edit the inspector made on `scene` (the fixture by its place in the body's list, or
// -1); a scene that shows no level file, or a body it did not read, keeps nothing.
void NoteLevelEdit(Test& scene, const b2Body* body, int fixture, int code, float value);

// "Save to level": writes the edits noted on the file scene into its file, through the safe
// replace, and answers what happened in a sentence. `selected` is the body the section shows.
// Nothing is written for a body made at run time, a file changed on disk since it was read, or
// text the reader would refuse; the edits stay noted then.
std::string SaveEditsToLevel(Test& scene, const b2Body* selected);
