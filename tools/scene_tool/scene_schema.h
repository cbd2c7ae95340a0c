// The scene format as a JSON Schema (draft 2020-12), made from the member tables.
#pragma once

#include <json/json.h>

Json::Value SceneSchema();
