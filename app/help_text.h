// What --help and --version print.
#pragma once

#include <cstdio>

void PrintHelp(std::FILE* out, const char* program);
void PrintVersion(std::FILE* out);
