// jsoncpp's styled text of a scene document with the bytes of its strings kept: that writer puts
// U+FFFD (or another character) in place of bytes that are not UTF-8, and a name read back from
// its text would differ from the name written.
#pragma once

#include <json/json.h>

#include <string>

// A document the writer made: its names are the only strings from outside.
std::string StyledSceneText(Json::Value& root);
// A document read from a file: every string value (keys are left as jsoncpp writes them).
std::string StyledDocumentText(Json::Value& root);
// One string quoted as the two above quote a name: as jsoncpp's writer does, with bytes that are
// not UTF-8 kept as they are.
std::string QuotedSceneString(const std::string& text);
// A value on one line, as jsoncpp's fast writer gives it, for messages and reports.
std::string OneLineText(const Json::Value& value);
