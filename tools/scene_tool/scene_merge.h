// Three-way merge of scene documents by element and member: what one side changed is taken,
// what both changed alike is kept, and what both changed differently is a conflict, kept as
// OURS has it and reported. The result is OURS' text tree with THEIRS' changes applied, so
// OURS' order, comments and encodings stay, and THEIRS' values keep their own encodings.
#pragma once

#include "tools/scene_tool/level_document.h"

#include <memory>
#include <string>
#include <vector>

struct MergeConflict
{
    std::string element; // `body "barrel" (body[3])`
    std::string path;    // the member, or empty for the element as a whole
    std::string base, ours, theirs;
};

struct MergeResult
{
    std::unique_ptr<SceneLayout> tree; // places in OURS' and THEIRS' texts
    std::vector<MergeConflict> conflicts;
};

// base may be empty (a file both sides added); ours and theirs need their layout trees.
MergeResult MergeScenes(LevelDocument& base, LevelDocument& ours, LevelDocument& theirs);
