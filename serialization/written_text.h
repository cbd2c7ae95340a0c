// The styled text of a written document: laid out as jsoncpp's StyledWriter lays out the same
// tree (three-space indents, " : ", short arrays of plain values on one line), with the bytes of
// strings kept as StyledSceneText keeps them, and numbers as the shortest text of their float.
#pragma once

#include "serialization/written_document.h"

#include <string>

std::string WrittenText(const WrittenDocument& document);
// A JSON number's text as the layout writes it: a float's shortest text.
std::string WrittenRealText(double value);
