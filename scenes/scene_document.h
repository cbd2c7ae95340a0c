// The bytes a scene file's world is built from. The file scene keeps the one it shows, a
// recording keeps every one its run showed, so that a replay builds the same worlds without
// the file.
#pragma once

#include <memory>
#include <string>

struct SceneDocument
{
    // The file's name without its folders, as the scene list shows it.
    std::string name;
    // Where it was read; empty for a document that came from a recording.
    std::string path;
    std::string text;
    // False when the file could not be read at all: `text` is empty then.
    bool readable = true;
    // The reader's message, when it is known that the document does not load.
    std::string failure;
    // A data file that none of the data folders holds.
    bool missing = false;

    // What a build from it needs: the same bytes under the same name.
    bool SameContent(const SceneDocument& other) const
    {
        return name == other.name && readable == other.readable && text == other.text;
    }
};

using SceneDocumentPtr = std::shared_ptr<const SceneDocument>;
