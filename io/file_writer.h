// Writing whole files. A replaced file is either the old one or the new one, never a mixture:
// the text goes to a temporary file beside the target, which is synced and renamed over it.
#pragma once

#include <cstddef>
#include <string>

// Writes everything, retrying interrupted and partial writes; false with errno set.
bool WriteFully(int fd, const void* data, size_t size);

// Replaces the file at path with text. A symbolic link is followed to its final target, which
// is replaced, so the link stays a link. On failure the old file is untouched and reason says
// why ("No space left on device", "Not a directory", ...).
bool ReplaceFile(const char* path, const std::string& text, std::string& reason);

// Where a path finally leads once every symbolic link at its end is followed (the path itself
// when it is no link or does not exist). False, with errno set, for a loop or an unreadable link.
bool ResolveFinalTarget(const std::string& path, std::string& target);
