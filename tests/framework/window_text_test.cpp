// Text cut for the window: short text stays as it is; long text is cut at a character's start,
// never inside a UTF-8 sequence, and says how much is left out.
#include <gtest/gtest.h>

#include <string>

#include "app/panels/window_text.h"

namespace {

// Whether every multi-byte sequence in `text` is whole.
bool WholeUtf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

TEST(WindowText, ShortTextStaysAndLongTextIsCutAtACharacter)
{
    struct Case
    {
        std::string text;
        size_t limit;
        std::string shown;
    };
    const std::string e = "\xC3\xA9";            // é, two bytes
    const std::string euro = "\xE2\x82\xAC";     // €, three
    const std::string clef = "\xF0\x9D\x84\x9E"; // 𝄞, four
    const Case cases[] = {
        {"", 4, ""},
        {"abcd", 4, "abcd"},
        {"abcde", 4, "abcd... (1 more bytes)"},
        {"ab" + e + "x", 4, "ab" + e + "... (1 more bytes)"},
        {"abc" + e, 4, "abc... (2 more bytes)"},
        {"a" + euro + "x", 3, "a... (4 more bytes)"},
        {"a" + clef, 2, "a... (4 more bytes)"},
        {"a" + clef, 4, "a... (4 more bytes)"},
        {clef + clef, 5, clef + "... (4 more bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WindowText(c.text, c.limit), c.shown);
    }
}

TEST(WindowText, EveryCutOfAMixedTextIsWholeUtf8WithItsNote)
{
    std::string text;
    for (int i = 0; i < 50; ++i)
        text += "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E";
    for (size_t limit = 0; limit < text.size(); ++limit) {
        const std::string shown = WindowText(text, limit, "; see standard output");
        const size_t note = shown.find("... (");
        ASSERT_NE(note, std::string::npos);
        EXPECT_LE(note, limit);
        EXPECT_GE(note + 3, limit);
        EXPECT_TRUE(WholeUtf8(shown.substr(0, note))) << limit;
        EXPECT_EQ(text.compare(0, note, shown, 0, note), 0);
        EXPECT_EQ(shown.substr(note),
                  "... (" + std::to_string(text.size() - note) + " more bytes; see standard output)");
    }
}

} // namespace
