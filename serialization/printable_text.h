// Text from a file, or a file's name, as it may be shown on one line of a report: control
// characters, line separators and bytes that are not UTF-8 become escapes, so that no input can
// forge a line, move the cursor or end the line early.
#pragma once

#include <string>
#include <string_view>

// Valid UTF-8 other than controls stays as it is; "\n", "\t" and their kin become their C
// escapes, other controls "\u0085" and the like, stray bytes "\xFF"; a backslash is doubled, so
// that the escaped text tells every input apart.
std::string PrintableText(std::string_view bytes);
// The same for a piece of the document's own text, whose backslashes begin its escapes: they
// stay single.
std::string PrintableSource(std::string_view bytes);

// Whether bytes is UTF-8 that every JSON writer keeps (no stray bytes, overlong forms or
// surrogates).
bool IsStrictUtf8(std::string_view bytes);
