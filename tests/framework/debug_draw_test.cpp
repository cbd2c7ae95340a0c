// The drawer's points: each is drawn at its own size in pixels, and after the base step
// the point size is back to 1 for whoever draws points next.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <vector>

#include "framework/test.h"
#include "tests/gl_frame.h"

namespace {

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
