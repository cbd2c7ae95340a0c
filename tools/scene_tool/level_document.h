// A scene file read for comparing and merging: checked and built by the program's reader, then
// taken apart into elements (and, for a merge, into the text's layout tree).
#pragma once

#include "tools/scene_tool/scene_document.h"
#include "tools/scene_tool/scene_elements.h"
#include "serialization/scene_layout.h"

#include <memory>
#include <ostream>
#include <string>

struct LevelDocument
{
    SceneDocument document;
    SceneElements elements;
    std::unique_ptr<SceneLayout> layout; // only when asked for; places in document.text
    bool empty = false;                  // a file of no text at all, read as a scene of nothing
};

enum class EmptyFile
{
    kRefused,
    kNothing // a merge base git gives for a file both sides added
};

// Reads the file; on any problem prints "FILE: ..." (the file named as ShownPath gives it) on
// report and answers false.
bool ReadLevel(const std::string& path, size_t maxBytes, EmptyFile empty, bool withLayout, LevelDocument& out,
               std::ostream& report);

// Checks text meant for the file at path as ReadLevel would, printing why it is refused.
bool CheckLevelText(const std::string& path, const std::string& text, std::ostream& report);

// A path as shown in messages: control characters escaped, so no name can forge a line.
std::string ShownPath(const std::string& path);
