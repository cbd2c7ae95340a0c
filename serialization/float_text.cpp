/*
 * Turns a float into decimal text by trying candidates until one, parsed as a double and narrowed,
 * gives the same float, and can parse that text again to get its double.
 */
#include "serialization/float_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

bool ReadsBack(const char* begin, const char* end, float value)
{
    double number = 0.0;
    if (std::from_chars(begin, end, number).ec != std::errc())
        return false;
    const float read = static_cast<float>(number);
    // Bits are compared because == would accept 0.0 for -0.0.
    return std::memcmp(&read, &value, sizeof read) == 0;
}

} // namespace

size_t ShortestFloatText(float value, char* out)
{
    char* const limit = out + kFloatTextBytes - 2; // room for ".0"
    char* end = std::to_chars(out, limit, value).ptr;
    // The parse goes through double: a few texts round to the midpoint between two floats.
    for (int digits = 1; !ReadsBack(out, end, value) && digits <= 9; ++digits)
        end = std::to_chars(out, limit, value, std::chars_format::general, digits).ptr;
    // Whole numbers gain a fraction, so 2 becomes 2.0; 1e+20 already has an exponent, and
    // infinities and NaN stay bare.
    if (std::isfinite(value) && !std::memchr(out, '.', static_cast<size_t>(end - out)) &&
        !std::memchr(out, 'e', static_cast<size_t>(end - out))) {
        *end++ = '.';
        *end++ = '0';
    }
    return static_cast<size_t>(end - out);
}

std::string ShortestFloatText(float value)
{
    char text[kFloatTextBytes];
    return std::string(text, ShortestFloatText(value, text));
}

// Not a plain cast: 0.1f gives 0.1 here, where widening gives about 0.10000000149.
double FloatTextValue(float value)
{
    if (!std::isfinite(value))
        return static_cast<double>(value);
    char text[kFloatTextBytes];
    double number = 0.0;
    std::from_chars(text, text + ShortestFloatText(value, text), number);
    return number;
}
