// Reads a whole file that must be a regular file, with a size limit enforced while reading: a
// FIFO, device or directory is refused at once, and a growing or endless file stops at the limit.
#pragma once

#include <cstddef>
#include <string>

// Large enough for any real level (the writer's text of 100,000 boxes is 65 MB, of a chain of a
// million vertices 72 MB); callers may choose another limit.
constexpr size_t kDefaultMaxFileBytes = size_t(128) << 20;

enum class ReadFailure
{
    kNone,
    kCannotOpen, // open failed; the message says why
    kNotRegular, // a directory, FIFO, socket or device
    kTooLarge,   // more than the limit
    kReadError
};

struct FileReadResult
{
    ReadFailure failure = ReadFailure::kNone;
    // Why, without the path: "a directory, not a regular file", "larger than the limit of 100 bytes"
    std::string reason;
    int error = 0; // errno of a failed open or read
};

// Fills text with the file's bytes. What was opened is checked, not the path, so a file swapped
// in between cannot slip through; the open never blocks on a FIFO.
FileReadResult ReadRegularFile(const char* path, size_t maxBytes, std::string& text);
