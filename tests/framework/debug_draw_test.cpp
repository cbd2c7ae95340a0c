// The drawer's points: each is drawn at its own size in pixels, and after the base step
// the point size is back to 1 for whoever draws points next. Shapes at the edges of the view
// show what of them lies inside, and shapes beyond it nothing.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <vector>

#include "framework/test.h"
#include "tests/gl_frame.h"

namespace {

// Lit pixels of a frame read back from the window.
int LitPixels(const std::vector<unsigned char>& frame)
{
    int lit = 0;
    for (size_t i = 0; i < frame.size(); i += 3)
        lit += frame[i] + frame[i + 1] + frame[i + 2] > 0 ? 1 : 0;
    return lit;
}

float CurrentPointSize()
{
    float size = 0.0f;
    glGetFloatv(GL_POINT_SIZE, &size);
    return size;
}

} // namespace

TEST(DebugDrawPoints, EachPointHasItsOwnSizeInPixels)
{
    DebugDraw draw;
    const struct
    {
        float size;
        int pixels;
    } cases[] = {{4.0f, 16}, {4.0f, 16}, {10.0f, 100}, {1.0f, 1}, {5.0f, 25}};
    for (const auto& c : cases) {
        BeginTestFrame();
        draw.DrawPoint(b2Vec2(0.05f, 20.05f), c.size, b2Color(1.0f, 1.0f, 1.0f));
        EXPECT_EQ(LitPixels(ReadTestFrame()), c.pixels) << "size " << c.size;
    }
    glPointSize(1.0f);
}

TEST(DebugDrawPoints, SizeIsOneAgainAfterTheBaseStep)
{
    // A two-sided edge makes the world draw points at both of its ends.
    ::Test scene;
    b2EdgeShape edge;
    edge.SetTwoSided(b2Vec2(-5.0f, 10.0f), b2Vec2(5.0f, 10.0f));
    scene.m_groundBody->CreateFixture(&edge, 0.0f);
    Settings settings;
    BeginTestFrame();
    scene.Step(&settings);
    EXPECT_EQ(CurrentPointSize(), 1.0f);
}

TEST(DebugDrawPoints, SizeIsSetAgainWhenOtherCodeChangedIt)
{
    DebugDraw draw;
    draw.DrawPoint(b2Vec2(0.05f, 20.05f), 4.0f, b2Color(1.0f, 1.0f, 1.0f));
    glPointSize(1.0f);
    glPointSize(7.0f); // as a scene drawing its own points may leave it
    BeginTestFrame();
    draw.DrawPoint(b2Vec2(0.05f, 20.05f), 1.0f, b2Color(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(LitPixels(ReadTestFrame()), 1);
    glPointSize(1.0f);
}

TEST(DebugDrawView, ShapesShowWhatOfThemLiesInsideTheView)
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
