// The view: the projection the reshape sets up, and the pointer-to-world conversion that inverts it.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cmath>

#include "app/control_panel.h"
#include "app/panel_layout.h"
#include "app/shell_state.h"
#include "app/view.h"

namespace {

struct ViewCase
{
    float zoom;
    b2Vec2 center;
    int width, height;
};

const ViewCase kCases[] = {
    {1.0f, {0.0f, 20.0f}, 640, 480}, {0.5f, {-13.5f, 4.0f}, 640, 480}, {3.0f, {100.0f, -50.0f}, 1024, 768},
    {0.02f, {2.0f, 2.0f}, 800, 300}, {20.0f, {0.0f, 20.0f}, 300, 900}, {1.7f, {-7.25f, 31.0f}, 1280, 1024},
};

class ViewTest : public testing::Test
{
protected:
    void TearDown() override
    {
        viewZoom = 1.0f;
        settings.viewCenter.Set(0.0f, 20.0f);
        ReshapeCallback(640, 480);
    }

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
        const GLdouble identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        GLdouble x, y, z;
        gluProject(w.x, w.y, 0.0, identity, m_projection, m_viewport, &x, &y, &z);
        return b2Vec2(static_cast<float>(x), static_cast<float>(windowHeight - y));
    }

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
        const int pixels[][2] = {{0, 0},
                                 {vw, c.height},
                                 {vw / 2, c.height / 2},
                                 {17, c.height - 3},
                                 {vw - 40, 25},
                                 {vw / 3, 2 * c.height / 3}};
        for (const auto& px : pixels) {
            const b2Vec2 w = ScreenToWorld(px[0], px[1]);
            const b2Vec2 back = Project(w);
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
        const float height = 50.0f * c.zoom;
        const float width = height * (c.width - kPanelWidth) / static_cast<float>(c.height);
        EXPECT_NEAR(upper.y - lower.y, height, 1e-4f * height);
        EXPECT_NEAR(upper.x - lower.x, width, 1e-4f * width);
        EXPECT_NEAR(0.5f * (lower.x + upper.x), c.center.x, 1e-4f * (1.0f + width));
        EXPECT_NEAR(0.5f * (lower.y + upper.y), c.center.y, 1e-4f * (1.0f + height));
    }
}

TEST_F(ViewTest, TheCentrePixelShowsTheViewCentre)
{
    for (const ViewCase& c : kCases) {
        Apply(c);
        const b2Vec2 w = ScreenToWorld((c.width - kPanelWidth) / 2, c.height / 2);
        const float halfPixel = 25.0f * c.zoom / c.height * 2.0f;
        EXPECT_NEAR(w.x, c.center.x, halfPixel);
        EXPECT_NEAR(w.y, c.center.y, halfPixel);
    }
}

TEST_F(ViewTest, ATinyWindowStillGivesAFiniteView)
{
    // A window narrower than the panel leaves a one-pixel viewport, not a division by zero.
    Apply({1.0f, {0.0f, 20.0f}, 120, 0});
    const b2Vec2 w = ScreenToWorld(0, 0);
    EXPECT_TRUE(std::isfinite(w.x));
    EXPECT_TRUE(std::isfinite(w.y));
    for (double m : m_projection)
        EXPECT_TRUE(std::isfinite(m));
}

} // namespace
