// Files named PREFIX-N.SUFFIX in the working directory, N counting up from 1, never overwritten.
#pragma once

#include <cstddef>

// Creates the first free name exclusively, so a file that appears meanwhile is never replaced.
// Answers the open descriptor and fills name, or -1 with errno set.
int CreateNumberedFile(const char* prefix, const char* suffix, char* name, size_t nameSize);
