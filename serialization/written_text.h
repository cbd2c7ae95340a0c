// The styled text of a written document: byte for byte what jsoncpp's StyledWriter gives for the
// same tree (three-space indents, " : ", short arrays of plain values on one line), with the
// bytes of strings kept as StyledSceneText keeps them.
#pragma once

#include "serialization/written_document.h"

#include <string>

std::string WrittenText(const WrittenDocument& document);
// A JSON number's text as the layout writes it.
std::string WrittenRealText(double value);
