/*
 * Turns a file name into a document that is returned either way: with the file's bytes, or with
 * empty text and a finished failure message.
 */
#include "scenes/data_file_document.h"

#include <cerrno>
#include <memory>

#include "framework/data_files.h"
#include "io/file_reader.h"
#include "serialization/printable_text.h"

SceneDocumentPtr ReadDataFileDocument(const char* name)
{
    auto document = std::make_shared<SceneDocument>();
    document->name = name;
    bool found = false;
    document->path = FindDataFile(name, &found);
    document->missing = !found;
    const FileReadResult result =
        ReadRegularFile(document->path.c_str(), kDefaultMaxFileBytes, document->text);
    if (result.failure == ReadFailure::kNone)
        return document;
    // The messages the scene reader gives for a file it cannot read.
    document->text.clear();
    document->readable = false;
    document->failure = "Could not open file " + PrintableText(document->path) + " for reading";
    // A file that does not exist gets the bare message; any other failure, such as an open refused
    // for another errno, has its reason appended.
    if (result.failure != ReadFailure::kCannotOpen || result.error != ENOENT)
        document->failure += ": " + result.reason;
    document->failure += "\n";
    return document;
}
