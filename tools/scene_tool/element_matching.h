// Which element of one document is which of another's: by name where a name is unique in both,
// then by identical members (so reordered files match), then, for what is left, by members
// mostly alike (so an edited element is changed, not removed and added).
#pragma once

#include "tools/scene_tool/scene_elements.h"

#include <vector>

enum class Matching
{
    kLoose,   // also renamed elements and elements mostly alike
    kStrict,  // only by unique name or identical members: elements two sides added
    kFixtures // loose, then a body's fixtures left on both sides in equal numbers pair in order
};

// For each element of a, the index in b of its match, or -1.
std::vector<int> MatchElements(const std::vector<SceneElement>& a, const std::vector<SceneElement>& b,
                               Matching matching = Matching::kLoose);

struct SceneMatch
{
    std::vector<int> bodies; // for each body of a, its match in b or -1
    std::vector<int> joints;
};

// Matches two documents' bodies, then their joints, whose references compare as the bodies and
// joints they name: the reference members of both get identities equal exactly for matched
// targets.
SceneMatch MatchScenes(SceneElements& a, SceneElements& b);
