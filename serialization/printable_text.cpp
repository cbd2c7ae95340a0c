/*
 * Walks text one UTF-8 sequence at a time, either to judge it or to copy it with escapes.
 * Utf8Sequence does the decoding for both: IsStrictUtf8 stops at its first 0, while Printable
 * escapes that byte and goes on.
 */
#include "serialization/printable_text.h"

#include <cstdio>

namespace {

// The length of the valid UTF-8 sequence at the start of bytes and its code point, or 0.
size_t Utf8Sequence(std::string_view bytes, unsigned& code)
{
    // Needs at least one byte; both callers loop only while some remain.
    const unsigned char first = static_cast<unsigned char>(bytes[0]);
    size_t length = 0;
    unsigned least = 0;
    if (first < 0x80) {
        code = first;
        return 1;
    }
    // 0xC0 and 0xC1 could only begin overlong forms, so two-byte sequences start at 0xC2.
    if (first >= 0xC2 && first < 0xE0) {
        length = 2;
        code = first & 0x1F;
        least = 0x80;
    } else if (first >= 0xE0 && first < 0xF0) {
        length = 3;
        code = first & 0x0F;
        least = 0x800;
    } else if (first >= 0xF0 && first < 0xF5) {
        length = 4;
        code = first & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // Refuses overlong forms, values past Unicode's end and surrogates: E0 80 80 decodes to 0,
    // below 0x800, and ED A0 80 to 0xD800.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
        return 0;
    return length;
}

} // namespace

bool IsStrictUtf8(std::string_view bytes)
{
    while (!bytes.empty()) {
        unsigned code = 0;
        const size_t length = Utf8Sequence(bytes, code);
        if (length == 0)
            return false;
        bytes.remove_prefix(length);
    }
    return true;
}

namespace {

std::string Printable(std::string_view bytes, bool doubleBackslash)
{
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        unsigned code = 0;
        const size_t length = Utf8Sequence(bytes, code);
        char escape[16];
        if (length == 0) {
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(bytes[0]));
            out += escape;
            // Skips just the bad byte, as the next may start a valid sequence: C3 41 becomes
            // "\xC3" and then "A".
            bytes.remove_prefix(1);
            continue;
        }
        const char* simple = nullptr;
        switch (code) {
        case '\\':
            simple = doubleBackslash ? "\\\\" : "\\";
            break;
        case '\n':
            simple = "\\n";
            break;
        case '\r':
            simple = "\\r";
            break;
        case '\t':
            simple = "\\t";
            break;
        default:
            break;
        }
        if (simple) {
            // Covers C0 controls, DEL, C1 controls and the two Unicode separators; none exceeds
            // 0x2029, so four hex digits suffice.
            out += simple;
        } else if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code == 0x2028 || code == 0x2029) {
            std::snprintf(escape, sizeof escape, "\\u%04X", code);
            out += escape;
        } else {
            out.append(bytes.data(), length);
        }
        bytes.remove_prefix(length);
    }
    return out;
}

} // namespace

std::string PrintableText(std::string_view bytes)
{
    return Printable(bytes, true);
}

std::string PrintableSource(std::string_view bytes)
{
    return Printable(bytes, false);
}
