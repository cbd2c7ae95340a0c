// Help and status lines: 15 pixels apart from the current row, and a line wider than the drawing
// area carried on over the next rows between words, so that none of it lies under the panel.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/test.h"
#include "tests/gl_frame.h"

namespace {

// The drawing area at the default window: the panel takes the 200 pixels on the right.
constexpr int kAreaWidth = kTestFrameWidth - 200;

// Text pixels of a frame (bottom row first) by column range and pixel row from the top.
struct TextPixels
{
    std::vector<unsigned char> frame;

    int Lit(int x0, int x1, int top, int bottom) const
    {
        int lit = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = &frame[3 * ((kTestFrameHeight - 1 - y) * kTestFrameWidth + x)];
                lit += p[0] + p[1] + p[2] > 0 ? 1 : 0;
            }
        return lit;
    }
};

// One line drawn from row 30 with the drawing area `width` pixels wide; the rows it took.
int DrawLine(const char* text, int width, TextPixels* pixels)
{
    ::Test scene;
    BeginTestFrame();
    glViewport(0, 0, width, kTestFrameHeight);
    scene.m_textLine = 30;
    scene.DrawTextLine("%s", text);
    pixels->frame = ReadTestFrame();
    return (scene.m_textLine - 30) / 15;
}

} // namespace

TEST(TextLines, LinesThatFitTakeOneRowEach)
{
    TextPixels pixels;
    EXPECT_EQ(DrawLine("Use a/s to change the launch speed", kAreaWidth, &pixels), 1);
    EXPECT_GT(pixels.Lit(0, kAreaWidth, 17, 33), 0);
    EXPECT_EQ(pixels.Lit(0, kTestFrameWidth, 33, kTestFrameHeight), 0);
}

TEST(TextLines, LongLinesGoOnOverTheNextRowsAndStayLeftOfThePanel)
{
    const struct
    {
        const char* text;
        int width;
        int rows;
    } cases[] = {
        {"Hold down m and use the left mouse button to move the computer's target", kAreaWidth, 2},
        {"Hold down m and use the left mouse button to move the computer's target", kTestFrameWidth, 1},
        {"Rotate the circle on the left to change launch direction", kAreaWidth, 2},
        {"Use d/f to launch and reset the computer controlled projectile", 200, 3},
        // No space to break at: the line is cut where the area ends.
        {"................................................................................", kAreaWidth, 2},
    };
    for (const auto& c : cases) {
        TextPixels pixels;
        EXPECT_EQ(DrawLine(c.text, c.width, &pixels), c.rows) << c.text << " in " << c.width;
        EXPECT_EQ(pixels.Lit(c.width, kTestFrameWidth, 0, kTestFrameHeight), 0)
            << c.text << " in " << c.width;
        for (int row = 0; row < c.rows; ++row)
            EXPECT_GT(pixels.Lit(0, c.width, 17 + 15 * row, 33 + 15 * row), 0) << c.text << " row " << row;
    }
}
