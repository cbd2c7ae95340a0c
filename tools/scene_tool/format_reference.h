// The scene format's reference (docs/format.md), made from the member tables.
#pragma once

#include <ostream>

void WriteFormatReference(std::ostream& out);
