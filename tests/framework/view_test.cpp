// The view: the projection the reshape sets up, and the pointer-to-world conversion that inverts it.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cmath>

#include "app/control_panel.h"
#include "app/frame_loop.h"
#include "app/input.h"
#include "app/panel_layout.h"
#include "app/shell_state.h"
#include "app/view.h"
#include "framework/finite_values.h"

namespace {

// One view to set up: the zoom, the world point at the centre, and the size of the whole window
// with the panel included.
struct ViewCase
{
    float zoom;
    b2Vec2 center;
    int width, height;
};

// Zooms from 0.02 to 20 over wide and tall windows. Each is wider than the panel, because the
// tests expect a viewport of exactly the width less kPanelWidth.
const ViewCase kCases[] = {
    {1.0f, {0.0f, 20.0f}, 640, 480}, {0.5f, {-13.5f, 4.0f}, 640, 480}, {3.0f, {100.0f, -50.0f}, 1024, 768},
    {0.02f, {2.0f, 2.0f}, 800, 300}, {20.0f, {0.0f, 20.0f}, 300, 900}, {1.7f, {-7.25f, 31.0f}, 1280, 1024},
};

// Zoom, settings and window size are globals shared with the shell, so each test sets them through
// a helper and TearDown puts them back. The matrix and viewport are read from GL, which checks the
// shell's conversion against what is really drawn with.
class ViewTest : public testing::Test
{
protected:
    void TearDown() override
    {
        viewZoom = 1.0f;
        settings.viewCenter.Set(0.0f, 20.0f);
        ReshapeCallback(640, 480);
    }

    // Zoom and centre must be set before the reshape, which builds the projection from them; only
    // then are the matrix and viewport read back.
    void Apply(const ViewCase& c)
    {
        viewZoom = c.zoom;
        settings.viewCenter = c.center;
        ReshapeCallback(c.width, c.height);
        glGetDoublev(GL_PROJECTION_MATRIX, m_projection);
        glGetIntegerv(GL_VIEWPORT, m_viewport);
    }

    // World point to window pixels from the top-left, through the GL projection itself.
    b2Vec2 Project(const b2Vec2& w) const
    {
        // The model-view is taken as identity, so the projection alone has to carry the zoom and
        // the centre.
        const GLdouble identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        GLdouble x, y, z;
        gluProject(w.x, w.y, 0.0, identity, m_projection, m_viewport, &x, &y, &z);
        // GLU measures y from the bottom and the mouse from the top: in a window 480 high, 480
        // becomes 0.
        return b2Vec2(static_cast<float>(x), static_cast<float>(windowHeight - y));
    }

    // Takes GL window coordinates, with y from the bottom and no flip, unlike Project. That suits
    // corners taken straight from the GL viewport.
    b2Vec2 Unproject(double x, double y) const
    {
        const GLdouble identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        GLdouble wx, wy, wz;
        gluUnProject(x, y, 0.0, identity, m_projection, m_viewport, &wx, &wy, &wz);
        return b2Vec2(static_cast<float>(wx), static_cast<float>(wy));
    }

    GLdouble m_projection[16];
    GLint m_viewport[4];
};

TEST_F(ViewTest, TheDrawingViewportIsWhatThePanelLeaves)
{
    for (const ViewCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Apply(c);
        EXPECT_EQ(windowWidth, c.width);
        EXPECT_EQ(windowHeight, c.height);
        EXPECT_EQ(m_viewport[0], 0);
        EXPECT_EQ(m_viewport[1], 0);
        // The viewport starts at x = 0 and gives up its right side, so pixel x needs no offset in
        // the conversions.
        EXPECT_EQ(m_viewport[2], c.width - kPanelWidth);
        EXPECT_EQ(m_viewport[3], c.height);
        EXPECT_EQ(viewportWidth, c.width - kPanelWidth);
        EXPECT_EQ(viewportHeight, c.height);
    }
}

TEST_F(ViewTest, ScreenToWorldInvertsTheProjection)
{
    for (const ViewCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " centre " << c.center.x << "," << c.center.y
                                        << " window " << c.width << "x" << c.height);
        Apply(c);
        const int vw = c.width - kPanelWidth;
        // Includes vw and the full height, one past the last pixel, so both outer edges of the
        // area are checked along with inner points.
        const int pixels[][2] = {{0, 0},
                                 {vw, c.height},
                                 {vw / 2, c.height / 2},
                                 {17, c.height - 3},
                                 {vw - 40, 25},
                                 {vw / 3, 2 * c.height / 3}};
        for (const auto& px : pixels) {
            const b2Vec2 w = ScreenToWorld(px[0], px[1]);
            const b2Vec2 back = Project(w);
            // A hundredth of a pixel leaves room for float rounding but not for a half-pixel
            // offset or a flip that is one row out.
            EXPECT_NEAR(back.x, px[0], 0.01f) << "pixel " << px[0] << "," << px[1];
            EXPECT_NEAR(back.y, px[1], 0.01f) << "pixel " << px[0] << "," << px[1];
        }
    }
}

TEST_F(ViewTest, TheViewShowsFiftyMetresTimesZoomVertically)
{
    // Resizing changes only the horizontal extent, with the viewport's aspect ratio.
    for (const ViewCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " window " << c.width << "x" << c.height);
        Apply(c);
        const b2Vec2 lower = Unproject(m_viewport[0], m_viewport[1]);
        const b2Vec2 upper = Unproject(m_viewport[0] + m_viewport[2], m_viewport[1] + m_viewport[3]);
        // Zoom 0.5 shows 25 m from bottom to top, whatever the window's height.
        const float height = 50.0f * c.zoom;
        const float width = height * (c.width - kPanelWidth) / static_cast<float>(c.height);
        EXPECT_NEAR(upper.y - lower.y, height, 1e-4f * height);
        EXPECT_NEAR(upper.x - lower.x, width, 1e-4f * width);
        // The 1 added to the width keeps a minimum tolerance for tiny views; at zoom 0.02 the
        // whole view is only 1 m high.
        EXPECT_NEAR(0.5f * (lower.x + upper.x), c.center.x, 1e-4f * (1.0f + width));
        EXPECT_NEAR(0.5f * (lower.y + upper.y), c.center.y, 1e-4f * (1.0f + height));
    }
}

TEST_F(ViewTest, TheCentrePixelShowsTheViewCentre)
{
    for (const ViewCase& c : kCases) {
        Apply(c);
        const b2Vec2 w = ScreenToWorld((c.width - kPanelWidth) / 2, c.height / 2);
        // This comes to 50 * zoom / height, the world size of one pixel: about 0.104 m at zoom 1
        // and 480 rows.
        const float halfPixel = 25.0f * c.zoom / c.height * 2.0f;
        EXPECT_NEAR(w.x, c.center.x, halfPixel);
        EXPECT_NEAR(w.y, c.center.y, halfPixel);
    }
}

TEST_F(ViewTest, ATinyWindowStillGivesAFiniteView)
{
    // A window narrower than the panel leaves a one-pixel viewport, not a division by zero.
    Apply({1.0f, {0.0f, 20.0f}, 120, 0});
    // Both sizes are degenerate here: the width less the panel is negative, and the height of 0
    // would be the divisor of the aspect ratio.
    const b2Vec2 w = ScreenToWorld(0, 0);
    EXPECT_TRUE(std::isfinite(w.x));
    EXPECT_TRUE(std::isfinite(w.y));
    for (double m : m_projection)
        EXPECT_TRUE(std::isfinite(m));
}

// The wheel's bound over windows from one pixel to very wide, and centres near and far.
struct WheelCase
{
    int width, height;
    b2Vec2 center;
};

// At x = 5.0e4 neighbouring floats are about 0.004 apart, so there the inward bound comes from
// float spacing much earlier than near the origin.
const WheelCase kWheelCases[] = {
    {640, 480, {0.0f, 20.0f}}, {640, 480, {0.0f, 0.0f}},    {3000, 2000, {-300.0f, 150.0f}},
    {201, 1, {0.0f, 20.0f}},   {1400, 90, {5.0e4f, -2.0f}}, {240, 1600, {0.0f, 20.0f}},
};

class WheelBoundTest : public ViewTest
{
protected:
    // Unlike Apply this does not read the matrices back, so m_projection is not valid in these
    // tests and ExpectFiniteProjection asks GL itself.
    void Start(const WheelCase& c)
    {
        viewZoom = 1.0f;
        settings.viewCenter = c.center;
        ReshapeCallback(c.width, c.height);
    }

    // Direction -1 zooms out and raises viewZoom; 1 zooms in and lowers it. Counts such as 5000
    // deliberately run far past the bound.
    static void Wheel(int clicks, int direction)
    {
        for (int i = 0; i < clicks; ++i)
            MouseWheelCallback(0, direction, 0, 0);
    }

    static void ExpectFiniteProjection()
    {
        GLdouble projection[16];
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        for (double m : projection)
            EXPECT_TRUE(std::isfinite(m));
    }
};

TEST_F(WheelBoundTest, OutwardTheWheelPassesTwentyAndStopsWithEveryPixelUsable)
{
    for (const WheelCase& c : kWheelCases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " at " << c.center.x << "," << c.center.y);
        Start(c);
        Wheel(5000, -1);
        EXPECT_GT(viewZoom, 1.0e6f);
        const float bound = viewZoom;
        Wheel(1, -1);
        // Exact equality is meant: a click at the bound must leave the zoom untouched, not creep
        // or bounce.
        EXPECT_EQ(viewZoom, bound); // it stays at its bound
        EXPECT_TRUE(ViewHolds(viewZoom, settings.viewCenter));
        // Holding at the bound but not 10% beyond it shows that the wheel did not stop much too
        // early.
        EXPECT_FALSE(ViewHolds(viewZoom * 1.1f, settings.viewCenter));
        const int w = viewportWidth, h = viewportHeight;
        for (const auto& px : {std::make_pair(0, 0), std::make_pair(w, h), std::make_pair(w, 0),
                               std::make_pair(0, h), std::make_pair(w / 2, h / 3)}) {
            const b2Vec2 p = ScreenToWorld(px.first, px.second);
            EXPECT_TRUE(IsUsable(p)) << px.first << "," << px.second << ": " << p.x << "," << p.y;
        }
        // A pixel past that bound would leave the usable range: the bound is the range's, not a guess.
        EXPECT_GT(kViewHalfHeight * 1.1f * bound * b2Max(1.0f, static_cast<float>(w) / h) +
                      std::fabs(c.center.x) + std::fabs(c.center.y),
                  kFiniteLimit);
        ExpectFiniteProjection();
        // And back in.
        Wheel(5000, 1);
        EXPECT_LT(viewZoom, 1.0f);
    }
}

TEST_F(WheelBoundTest, InwardTheWheelPassesTheKeysLimitAndKeepsNeighbouringPixelsApart)
{
    for (const WheelCase& c : kWheelCases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " at " << c.center.x << "," << c.center.y);
        Start(c);
        Wheel(5000, 1);
        const float bound = viewZoom;
        EXPECT_GT(bound, 0.0f);
        Wheel(1, 1);
        EXPECT_EQ(viewZoom, bound);
        // The inward bound is tight as well: a view 10% closer no longer holds.
        EXPECT_FALSE(ViewHolds(bound / 1.1f, settings.viewCenter));
        // Far from the origin floats are too coarse even at 0.02.
        if (std::fabs(c.center.x) < 1.0e3f) {
            EXPECT_LT(bound, 0.02f);
        }
        // Every pixel of a row and of a column shows its own world point.
        const int w = viewportWidth, h = viewportHeight;
        // Asserted, not expected, so that a failure stops at the first pair instead of reporting
        // every column.
        for (int x = 1; x <= w; ++x)
            ASSERT_LT(ScreenToWorld(x - 1, h / 2).x, ScreenToWorld(x, h / 2).x) << "column " << x;
        // Screen y grows downward and world y upward, hence the opposite comparison to the
        // columns.
        for (int y = 1; y <= h; ++y)
            ASSERT_GT(ScreenToWorld(w / 2, y - 1).y, ScreenToWorld(w / 2, y).y) << "row " << y;
        ExpectFiniteProjection();
        // Not stuck: the wheel brings the view back out.
        Wheel(200, -1);
        EXPECT_GT(viewZoom, 1.0f);
    }
}

TEST_F(WheelBoundTest, AViewAResizePushedPastTheBoundCanBeWheeledBack)
{
    Start(kWheelCases[0]);
    Wheel(5000, -1);
    const float bound = viewZoom;
    // Much wider: the same zoom now reaches past the usable range.
    ReshapeCallback(32000, 1);
    // The reshape leaves the zoom as it was, so a view can be out of bounds without any wheel
    // click.
    EXPECT_FALSE(ViewHolds(viewZoom, settings.viewCenter));
    Wheel(1, -1);
    EXPECT_EQ(viewZoom, bound);
    Wheel(1, 1);
    // An inward click has to be accepted even if the view still does not hold after it; requiring
    // a valid result would leave the user stuck.
    EXPECT_LT(viewZoom, bound);
    Wheel(200, 1);
    EXPECT_TRUE(ViewHolds(viewZoom, settings.viewCenter));
}

TEST_F(WheelBoundTest, PansStopWhereTheViewWouldLeaveTheUsableRange)
{
    if (currentScene == nullptr)
        ChooseStartScene(); // right drags reach the scene's OnMouseMove too
    Start(kWheelCases[0]);
    Wheel(5000, -1);
    // Backing off from the bound leaves some room to pan before the limit is met.
    Wheel(30, 1);
    const b2Vec2 before = settings.viewCenter;
    // Right drags across the whole view, many times: the view moves until its edge meets the limit.
    for (int i = 0; i < 200; ++i) {
        // Each drag goes from the left edge to the right one, pulling the world rightward, so the
        // centre's x falls.
        MouseCallback(GLUT_RIGHT_BUTTON, GLUT_DOWN, 0, 240);
        MotionCallback(viewportWidth, 240);
        MouseCallback(GLUT_RIGHT_BUTTON, GLUT_UP, viewportWidth, 240);
    }
    EXPECT_LT(settings.viewCenter.x, before.x);
    EXPECT_TRUE(ViewIsFinite(viewZoom, settings.viewCenter));
    // Two opposite corners hold the smallest and largest x and y of the view, so they stand for
    // all its pixels.
    EXPECT_TRUE(IsUsable(ScreenToWorld(0, 0)));
    EXPECT_TRUE(IsUsable(ScreenToWorld(viewportWidth, viewportHeight)));
    // The arrow keys pan through a different callback, which has to respect the same limit.
    for (int i = 0; i < 100; ++i)
        SpecialKeyCallback(GLUT_KEY_LEFT, 0, 0);
    EXPECT_TRUE(ViewIsFinite(viewZoom, settings.viewCenter));
}

} // namespace
