// The bodies of a document read while it was parsed (RapidElementSink), with what reading them
// reported, kept until the scene's reader reaches the body array in its own order.
#pragma once

#include "serialization/scene_checker.h"
#include "serialization/scene_description.h"

#include <cstddef>
#include <exception>
#include <vector>

struct StreamedBodies
{
    std::vector<BodyDescription> bodies;
    std::vector<BodySummary> summaries;
    std::vector<std::ptrdiff_t> inertiaOffsets; // where each body's massData-I (or the body) starts
    std::vector<SceneProblem> problems;
    std::vector<SceneProblem> warnings;
    size_t fixtureCount = 0;
    bool good = true;
    bool ended = false;             // a null element ended the reading
    std::ptrdiff_t tailOffset = -1; // where that null starts
    std::exception_ptr failure;     // thrown while reading (out of memory), thrown again in order
};
