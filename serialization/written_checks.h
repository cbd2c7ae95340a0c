// The reader's verdict on a document the writer is about to write: what it would refuse, so that
// nothing is written that cannot be read back.
#pragma once

#include "serialization/scene_description.h"
#include "serialization/written_document.h"

#include <vector>

// Every problem the reader would report for the document (empty when it would load), as
// ValidateScene gives them for the same document as a jsoncpp tree.
std::vector<SceneProblem> WrittenProblems(const WrittenDocument& document);
