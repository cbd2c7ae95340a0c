// Compares two scene documents as the writer produces them: every member must be identical,
// except the few the engine itself rounds on the way in and out (inertia about the origin,
// springs kept as stiffness, normalised axes, anchors stored in another frame), which must agree
// to within rounding.
#pragma once

#include <json/json.h>

#include <string>

// Empty when the documents agree; otherwise the path of the first difference and what it is.
std::string SceneDifference(const Json::Value& expected, const Json::Value& actual);
