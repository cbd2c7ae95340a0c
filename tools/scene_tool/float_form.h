// Rewrites every float of a scene document in the other float form (decimal numbers or eight
// hex digits), with the writer's own encodings. The document is changed member by member, not
// passed through a world, so order, names, comments and every value stay exactly as they were.
#pragma once

#include <json/json.h>

// Answers the number of members rewritten.
int ConvertFloatForm(Json::Value& root, bool decimalFloats);
