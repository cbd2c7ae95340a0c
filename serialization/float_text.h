// Floats as decimal text: the shortest text that reads back to the same float.
#pragma once

#include <cstddef>
#include <string>

// Room for any text ShortestFloatText writes.
constexpr size_t kFloatTextBytes = 32;

// The shortest decimal text of a finite float that reads back to the same bits when parsed to
// the nearest double and then cast to float, as the reader does; where the double rounding
// makes the shortest text read back as a neighbour, the next longer one that does not. Always
// with a fraction or an exponent ("2.0", "1e+20"), so that it reads as a real number. Writes at
// most kFloatTextBytes characters to out and returns their count.
size_t ShortestFloatText(float value, char* out);
std::string ShortestFloatText(float value);
// The double the reader takes the text for: what the writer's checks look at.
double FloatTextValue(float value);
