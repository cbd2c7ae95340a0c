// The scenes' help and status lines: one layout for every scene and for the base's own lines.
#include "framework/test.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Lines start here, in window pixels from the left, each row this far below the last.
constexpr int kTextX = 5;
constexpr int32 kRowHeight = 15;
// Narrower drawing areas still get this many characters a row.
constexpr int kMinColumns = 16;

} // namespace

void Test::DrawTextLine(const char* format, ...)
{
    char text[DebugDraw::kTextBufferSize];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);

    // A line wider than the drawing area goes on over the following rows, broken between words,
    // so that none of it runs under the panel.
    int columns = b2Max(kMinColumns, DebugDraw::TextColumns(kTextX));
    if (m_textColumns > 0)
        columns = b2Min(columns, m_textColumns);
    const char* rest = text;
    for (;;) {
        int length = static_cast<int>(std::strlen(rest));
        if (length > columns) {
            int cut = columns;
            while (cut > 0 && rest[cut] != ' ')
                --cut;
            length = cut > 0 ? cut : columns;
        }
        m_debugDraw.DrawString(kTextX, m_textLine, "%.*s", length, rest);
        m_textLine += kRowHeight;
        rest += length;
        while (*rest == ' ')
            ++rest;
        if (*rest == '\0')
            return;
    }
}

void Test::SkipTextLine()
{
    m_textLine += kRowHeight;
}
