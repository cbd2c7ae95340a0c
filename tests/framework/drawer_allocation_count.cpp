// Once its arrays have grown to a frame's size, the drawer records and draws frames of that size
// without asking the heap for memory (in a window like the program's, where it holds each frame).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "render/debug_draw.h"
#include "tests/gl_frame.h"

namespace {

std::atomic<long> g_allocations{0};

// A frame of every kind of primitive: shapes, circles small and large, segments, points of
// several sizes, transforms, text and the underlay.
void DrawFrame(DebugDraw& draw)
{
    BeginTestFrame();
    DebugDraw::BeginFrame();
    const b2Color color(0.9f, 0.7f, 0.7f);
    DebugDraw::SetUnderlay(true);
    draw.DrawSolidCircle(b2Vec2(0.0f, 20.0f), 10.0f, b2Vec2(1.0f, 0.0f), b2Color(0.2f, 0.2f, 0.5f));
    DebugDraw::SetUnderlay(false);
    for (int i = 0; i < 200; ++i) {
        const b2Vec2 c(-20.0f + 0.2f * i, 5.0f + 0.15f * i);
        const b2Vec2 box[] = {c + b2Vec2(-0.3f, -0.3f), c + b2Vec2(0.3f, -0.3f), c + b2Vec2(0.3f, 0.3f),
                              c + b2Vec2(-0.3f, 0.3f)};
        draw.DrawSolidPolygon(box, 4, color);
        draw.DrawPolygon(box, 4, color);
        draw.DrawSolidCircle(c, i % 2 ? 0.2f : 3.0f, b2Vec2(0.0f, 1.0f), color);
        draw.DrawCircle(c, 1.0f, color);
        draw.DrawSegment(c, c + b2Vec2(1.0f, 0.5f), color);
        draw.DrawSegment(c, c + b2Vec2(0.5f, 1.0f), b2Color(0.9f, 0.9f, 0.9f, 0.5f));
        draw.DrawPoint(c, static_cast<float>(1 + i % 4), color);
        draw.DrawTransform(b2Transform(c, b2Rot(0.1f * i)));
    }
    for (int row = 0; row < 20; ++row)
        draw.DrawString(5, 30 + 15 * row, "line %d of the frame's text", row);
    DebugDraw::EndFrame();
    glFinish();
}

} // namespace

// Counting replacements of the global allocation functions, on the C library's heap. The
// sanitizer build has its own, which the GL driver's compiler would mix with these, so this test is
// built without it only. The compiler may not see that the deletes below only get pointers from this new.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

TEST(DrawerAllocation, FramesOfTheSameSizeAllocateNothingOnceTheArraysHaveGrown)
{
    ProgramLikeWindow window;
    DebugDraw draw;
    // The first frames grow the arrays and let the driver prepare what it draws with.
    for (int i = 0; i < 3; ++i)
        DrawFrame(draw);
    const long before = g_allocations;
    for (int i = 0; i < 5; ++i)
        DrawFrame(draw);
    EXPECT_EQ(g_allocations - before, 0);
}
