// The drawer in a window like the program's, where it holds a frame's primitives and draws them
// together: the picture is still the one drawing them one by one in order gives (shapes and text
// cover each other in the order they came), and shapes over the view's edges show what of them
// lies inside while shapes beyond it show nothing.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "render/debug_draw.h"
#include "tests/gl_frame.h"

namespace {

class DrawerBatch : public testing::Test
{
protected:
    void SetUp() override
    {
        GLint bits = 0;
        glGetIntegerv(GL_DEPTH_BITS, &bits);
        ASSERT_GT(bits, 0) << "the window has no depth buffer: the drawer would not hold a frame";
    }

    ProgramLikeWindow m_window;
};

} // namespace

TEST_F(DrawerBatch, ShapesShowWhatOfThemLiesInsideTheView)
{
    // The test view: 12.8 pixels per metre across, 9.6 up; one pixel is under 0.11 m.
    const float pixel = 1.0f / 9.6f;
    const b2Color white(1.0f, 1.0f, 1.0f);
    const struct
    {
        const char* what;
        b2Vec2 center;
        float halfSize;
        bool shows;
    } cases[] = {
        {"inside", {0.0f, 20.0f}, 1.0f, true},
        {"over the left edge", {-25.0f - 1.0f + 0.5f * pixel, 20.0f}, 1.0f, true},
        {"over the top edge", {0.0f, 45.0f + 1.0f - 0.5f * pixel}, 1.0f, true},
        {"beyond the right edge", {25.0f + 1.0f + 3.0f * pixel, 20.0f}, 1.0f, false},
        {"below the bottom edge", {0.0f, -5.0f - 1.0f - 3.0f * pixel}, 1.0f, false},
        {"beyond a corner", {-30.0f, 50.0f}, 1.0f, false},
    };
    DebugDraw draw;
    for (bool framed : {false, true}) {
        for (const auto& c : cases) {
            BeginTestFrame();
            if (framed)
                DebugDraw::BeginFrame();
            const b2Vec2 h(c.halfSize, c.halfSize);
            const b2Vec2 box[] = {c.center - h, c.center + b2Vec2(h.x, -h.y), c.center + h,
                                  c.center + b2Vec2(-h.x, h.y)};
            draw.DrawSolidPolygon(box, 4, white);
            draw.DrawSolidCircle(c.center, c.halfSize, b2Vec2(1.0f, 0.0f), white);
            draw.DrawSegment(c.center - h, c.center + h, white);
            if (framed)
                DebugDraw::EndFrame();
            EXPECT_EQ(LitPixels(ReadTestFrame()) > 0, c.shows) << c.what << (framed ? " in a frame" : "");
        }
    }
}

TEST_F(DrawerBatch, TextAndShapesCoverEachOtherInTheOrderTheyCame)
{
    // Text at window pixel (100, 100) and a translucent box over it, in world metres.
    const b2Vec2 box[] = {{-18.0f, 33.0f}, {-13.0f, 33.0f}, {-13.0f, 37.0f}, {-18.0f, 37.0f}};
    const b2Vec2 far[] = {{10.0f, 0.0f}, {12.0f, 0.0f}, {12.0f, 2.0f}, {10.0f, 2.0f}};
    const b2Color blue(0.0f, 0.0f, 1.0f);
    // The brightest red in the text's rows: the text's own 230, or half of it under the fill.
    auto textRed = [] {
        const std::vector<unsigned char> frame = ReadTestFrame();
        int red = 0;
        for (int y = kTestFrameHeight - 100; y < kTestFrameHeight - 88; ++y)
            for (int x = 100; x < 140; ++x)
                red = std::max<int>(red, frame[3 * (y * kTestFrameWidth + x)]);
        return red;
    };
    DebugDraw draw;
    const struct
    {
        const char* order;
        bool boxBefore, boxAfter;
        int red;
    } cases[] = {{"text alone", false, false, 230},
                 {"box, then text", true, false, 230},
                 {"text, then box", false, true, 115},
                 {"box, text, box", true, true, 115}};
    for (const auto& c : cases) {
        BeginTestFrame();
        DebugDraw::BeginFrame();
        // A shape elsewhere, so that the frame has more than one draw.
        draw.DrawSolidPolygon(far, 4, blue);
        if (c.boxBefore)
            draw.DrawSolidPolygon(box, 4, blue);
        draw.DrawString(100, 100, "MMMMM");
        if (c.boxAfter)
            draw.DrawSolidPolygon(box, 4, blue);
        DebugDraw::EndFrame();
        EXPECT_NEAR(textRed(), c.red, 3) << c.order;
    }
}
