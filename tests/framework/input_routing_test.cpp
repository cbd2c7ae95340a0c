// Routing of keys, special keys, buttons and the wheel between the shell and the running scene,
// and the frame loop's scene operations.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <vector>

#include "app/frame_loop.h"
#include "app/input.h"
#include "app/shell_state.h"
#include "app/view.h"
#include "framework/test.h"

namespace {

// Feeds made-up input straight into the shell's callbacks and checks where each event ends up: in
// the scene, in shell globals such as viewZoom, settings and sceneSelection, or in the GL
// projection. Before each test the fixture replaces the running scene with a recorder and resets
// the view, because those globals outlive a test. Keys and buttons act inside their callback, but
// a scene picked with the brackets is only built when DisplayCallback finishes a frame. After
// anything that recreates or switches the scene, the recorder is gone and tests must go through
// currentScene.
constexpr unsigned char kEscape = 27;

// Records what reaches the scene; mouse presses still do the base picking.
class RecordingScene : public Test
{
public:
    // Counted in a static because the object itself no longer exists when a test wants to know
    // that it was destroyed.
    ~RecordingScene() override { ++s_destroyed; }
    void OnKeyDown(unsigned char key) override { m_keysDown.push_back(key); }
    void OnKeyUp(unsigned char key) override { m_keysUp.push_back(key); }
    void OnMouseDown(const b2Vec2& p) override
    {
        m_mouseDowns.push_back(p);
        Test::OnMouseDown(p);
    }
    void OnMouseUp(const b2Vec2& p) override
    {
        m_mouseUps.push_back(p);
        Test::OnMouseUp(p);
    }

    std::vector<unsigned char> m_keysDown, m_keysUp;
    std::vector<b2Vec2> m_mouseDowns, m_mouseUps;
    // Never reset, and SetUp's own delete can raise it too, so tests compare it with a value taken
    // just before the action.
    static int s_destroyed;
};
int RecordingScene::s_destroyed = 0;

// There is no TearDown: the scene a test leaves behind stays in currentScene until the next SetUp
// deletes it.
class RoutingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Only the first test to run finds no entry; later ones keep the sceneIndex left by the
        // test before.
        if (currentEntry == nullptr)
            ChooseStartScene();
        delete currentScene;
        m_scene = new RecordingScene;
        currentScene = m_scene;
        // Entry, index and selection must agree here, otherwise the next DisplayCallback would see
        // a pending switch and replace the recorder.
        currentEntry = sceneRegistry + sceneIndex;
        sceneSelection = sceneIndex;
        settings = Settings();
        viewZoom = 1.0f;
        rightDragActive = false;
        // Comes last because it builds the projection from the zoom and centre set above; done
        // earlier, GL would still show the previous test's view.
        ReshapeCallback(640, 480);
    }

    // Vertical extent and centre of the projection in force, read back from GL.
    static void VisibleView(float* height, b2Vec2* center)
    {
        GLdouble projection[16];
        GLint viewport[4];
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        // An identity modelview makes the unprojected corners depend on the projection alone,
        // whatever the last drawing left in GL.
        const GLdouble identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        GLdouble x0, y0, x1, y1, z;
        // Two opposite viewport corners are enough: their difference in y is the visible height
        // and their midpoint is the centre.
        gluUnProject(viewport[0], viewport[1], 0.0, identity, projection, viewport, &x0, &y0, &z);
        gluUnProject(viewport[0] + viewport[2], viewport[1] + viewport[3], 0.0, identity, projection,
                     viewport, &x1, &y1, &z);
        *height = static_cast<float>(y1 - y0);
        center->Set(static_cast<float>(0.5 * (x0 + x1)), static_cast<float>(0.5 * (y0 + y1)));
    }

    // Checks what GL really shows, not the shell's variables, so a callback that changes viewZoom
    // without applying it is caught.
    static void ExpectProjectionShows(float zoom, const b2Vec2& center)
    {
        float height;
        b2Vec2 shown;
        VisibleView(&height, &shown);
        // Zoom 1 shows 50 world units from bottom to top, so zoom 2 shows 100. The tolerance grows
        // with the zoom, 0.01 units in that case.
        EXPECT_NEAR(height, 50.0f * zoom, 1e-4f * 50.0f * zoom);
        EXPECT_NEAR(shown.x, center.x, 1e-4f);
        EXPECT_NEAR(shown.y, center.y, 1e-4f);
    }

    RecordingScene* m_scene = nullptr;
};

TEST_F(RoutingTest, ShellKeysNeverReachTheScene)
{
    // 'r' cannot join this list: it destroys the recorder and would leave m_scene dangling.
    for (unsigned char key : {'z', 'x', ' ', 'p', '[', ']'})
        KeyboardCallback(key, 10, 10);
    EXPECT_TRUE(m_scene->m_keysDown.empty());
}

TEST_F(RoutingTest, EveryOtherKeyReachesTheScene)
{
    // Upper case included: the shell compares exact bytes.
    const std::vector<unsigned char> keys = {'a', 'P', 'Z', 'X', 'R', 'q', 'w', '1', '{', '}', 13, 127, 200};
    for (unsigned char key : keys)
        KeyboardCallback(key, 10, 10);
    // Comparing whole vectors also checks the order and that no key arrives twice.
    EXPECT_EQ(m_scene->m_keysDown, keys);
    // 'P', 'Z' and 'X' were among the keys, so unchanged pause and zoom show that they did not act
    // as their lower-case forms.
    EXPECT_EQ(settings.pause, 0);
    EXPECT_FLOAT_EQ(viewZoom, 1.0f);
}

// Releases are not filtered as presses are. A scene can therefore see 'p' or 'z' go up without
// ever having seen it go down.
TEST_F(RoutingTest, EveryKeyReleaseReachesTheScene)
{
    const std::vector<unsigned char> keys = {'z', 'x', 'r', ' ', 'p', '[', ']', kEscape, 'a', 'P'};
    for (unsigned char key : keys)
        KeyboardUpCallback(key, 10, 10);
    EXPECT_EQ(m_scene->m_keysUp, keys);
    EXPECT_TRUE(m_scene->m_keysDown.empty());
}

TEST_F(RoutingTest, PTogglesPauseAndUpperCasePDoesNot)
{
    KeyboardCallback('p', 0, 0);
    EXPECT_EQ(settings.pause, 1);
    KeyboardCallback('P', 0, 0);
    EXPECT_EQ(settings.pause, 1);
    KeyboardCallback('p', 0, 0);
    EXPECT_EQ(settings.pause, 0);
}

TEST_F(RoutingTest, ZAndXZoomWithinLimits)
{
    // 'z' multiplies by 1.1 and 'x' by 0.9, then the result is held within 0.02 to 20. From 19,
    // 'z' would give 20.9 and stops at 20; from 0.021, 'x' would give 0.0189 and stops at 0.02.
    const struct
    {
        float start;
        unsigned char key;
        float expected;
    } cases[] = {
        {1.0f, 'z', 1.1f},    {19.0f, 'z', 20.0f}, {20.0f, 'z', 20.0f}, {1.0f, 'x', 0.9f},
        {0.021f, 'x', 0.02f}, {0.02f, 'x', 0.02f}, {0.5f, 'x', 0.45f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.key);
        viewZoom = c.start;
        KeyboardCallback(c.key, 0, 0);
        EXPECT_NEAR(viewZoom, c.expected, 1e-6f);
        ExpectProjectionShows(c.expected, settings.viewCenter);
    }
    EXPECT_TRUE(m_scene->m_keysDown.empty());
}

TEST_F(RoutingTest, TheWheelGoesBeyondTheKeysLimits)
{
    // A positive direction divides by 1.1 and anything else multiplies, so direction 0 takes 3.0
    // to 3.3. No limit applies: 20 goes on to 22.
    const struct
    {
        float start;
        int direction;
        float expected;
    } cases[] = {
        {1.0f, 1, 1.0f / 1.1f},   {1.0f, -1, 1.1f}, {20.0f, -1, 22.0f},
        {0.02f, 1, 0.02f / 1.1f}, {3.0f, 0, 3.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.direction);
        viewZoom = c.start;
        MouseWheelCallback(0, c.direction, 100, 100);
        // Relative tolerance, since the expected zooms run from about 0.018 to 22.
        EXPECT_NEAR(viewZoom, c.expected, 1e-6f * c.expected);
        ExpectProjectionShows(c.expected, settings.viewCenter);
    }
}

TEST_F(RoutingTest, BracketsWrapAroundTheRegistry)
{
    // Kept because the count is overwritten below and must be put back: it is a global that later
    // tests loop over.
    const int32 realCount = sceneCount;
    ASSERT_GE(realCount, 1);
    // Pressing ] once per row comes back to the start, and [ undoes ].
    for (int i = 0; i < realCount; ++i) {
        KeyboardCallback(']', 0, 0);
        EXPECT_GE(sceneSelection, 0);
        EXPECT_LT(sceneSelection, realCount);
    }
    // Holds for a table of one row too, where each press wraps straight back to the same row.
    EXPECT_EQ(sceneSelection, sceneIndex);
    KeyboardCallback(']', 0, 0);
    KeyboardCallback('[', 0, 0);
    EXPECT_EQ(sceneSelection, sceneIndex);

    // The same rules on a longer table.
    sceneCount = 4;
    const struct
    {
        int start;
        unsigned char key;
        int expected;
    } cases[] = {{3, ']', 0}, {0, '[', 3}, {1, ']', 2}, {2, '[', 1}};
    // No frame may run while the count is faked, as a selection of 3 could point past the real
    // table. The brackets alone only move the number.
    for (const auto& c : cases) {
        sceneSelection = c.start;
        KeyboardCallback(c.key, 0, 0);
        EXPECT_EQ(sceneSelection, c.expected);
    }
    sceneCount = realCount;
    sceneSelection = sceneIndex;

    // The switch itself waits for the end of the frame.
    EXPECT_EQ(currentScene, m_scene);
    EXPECT_TRUE(m_scene->m_keysDown.empty());
}

TEST_F(RoutingTest, SpaceLaunchesARandomBomb)
{
    KeyboardCallback(' ', 0, 0);
    // Has to be an ASSERT, since the next line dereferences the bomb.
    ASSERT_NE(m_scene->m_bomb, nullptr);
    EXPECT_FLOAT_EQ(m_scene->m_bomb->GetPosition().y, 30.0f);
}

TEST_F(RoutingTest, RRecreatesTheSceneKeepingTheViewAndProjection)
{
    viewZoom = 2.0f;
    settings.viewCenter.Set(3.0f, 4.0f);
    // Neither change is applied yet: the projection still shows zoom 1 around (0, 20).
    const int destroyed = RecordingScene::s_destroyed;
    // From here on m_scene points at a deleted object, so the checks use the static counter and
    // currentScene.
    KeyboardCallback('r', 0, 0);
    EXPECT_EQ(RecordingScene::s_destroyed, destroyed + 1);
    ASSERT_NE(currentScene, nullptr);
    EXPECT_EQ(dynamic_cast<RecordingScene*>(currentScene), nullptr); // made by the row's factory
    EXPECT_FLOAT_EQ(viewZoom, 2.0f);
    EXPECT_EQ(settings.viewCenter, b2Vec2(3.0f, 4.0f));
    // Still 50 units high around the old centre: 'r' keeps the new zoom and centre in the
    // variables but does not send them to GL, unlike the restart button.
    ExpectProjectionShows(1.0f, b2Vec2(0.0f, 20.0f));
}

TEST_F(RoutingTest, RestartButtonRecreatesAndReappliesTheView)
{
    viewZoom = 2.0f;
    settings.viewCenter.Set(3.0f, 4.0f);
    const int destroyed = RecordingScene::s_destroyed;
    RestartCallback(0);
    EXPECT_EQ(RecordingScene::s_destroyed, destroyed + 1);
    EXPECT_EQ(currentEntry, sceneRegistry + sceneIndex);
    EXPECT_FLOAT_EQ(viewZoom, 2.0f);
    // Here the pending values do reach GL: 100 units high around (3, 4).
    ExpectProjectionShows(2.0f, b2Vec2(3.0f, 4.0f));
}

TEST_F(RoutingTest, PauseAndSingleStepButtons)
{
    PauseCallback(0);
    EXPECT_EQ(settings.pause, 1);
    PauseCallback(0);
    EXPECT_EQ(settings.pause, 0);
    // Pause is off at this point, so the check that follows shows that a single step also turns it
    // on.
    SingleStepCallback(0);
    EXPECT_EQ(settings.pause, 1);
    EXPECT_EQ(settings.singleStep, 1);
}

TEST_F(RoutingTest, SpecialKeysPanAndNeverReachTheScene)
{
    // Each press moves the centre half a world unit whatever the zoom. F1 pans left just as the
    // left arrow does.
    const struct
    {
        int key;
        b2Vec2 move;
    } pans[] = {
        {GLUT_KEY_LEFT, {-0.5f, 0.0f}}, {GLUT_KEY_F1, {-0.5f, 0.0f}},   {GLUT_KEY_RIGHT, {0.5f, 0.0f}},
        {GLUT_KEY_UP, {0.0f, 0.5f}},    {GLUT_KEY_DOWN, {0.0f, -0.5f}},
    };
    for (const auto& pan : pans) {
        SCOPED_TRACE(pan.key);
        viewZoom = 1.5f;
        // Taken afresh for each key because the pans add up. After all five the centre is at
        // (-0.5, 20), which gives Home something to undo.
        const b2Vec2 before = settings.viewCenter;
        SpecialKeyCallback(pan.key, 0, 0);
        EXPECT_EQ(settings.viewCenter, before + pan.move);
        EXPECT_FLOAT_EQ(viewZoom, 1.5f);
        ExpectProjectionShows(1.5f, settings.viewCenter);
    }

    // Other special keys do nothing.
    const b2Vec2 before = settings.viewCenter;
    for (int key : {GLUT_KEY_F2, GLUT_KEY_F12, GLUT_KEY_PAGE_UP, GLUT_KEY_END, GLUT_KEY_INSERT})
        SpecialKeyCallback(key, 0, 0);
    EXPECT_EQ(settings.viewCenter, before);

    SpecialKeyCallback(GLUT_KEY_HOME, 0, 0);
    EXPECT_FLOAT_EQ(viewZoom, 1.0f);
    EXPECT_EQ(settings.viewCenter, b2Vec2(0.0f, 20.0f));
    ExpectProjectionShows(1.0f, b2Vec2(0.0f, 20.0f));

    EXPECT_TRUE(m_scene->m_keysDown.empty());
    EXPECT_TRUE(m_scene->m_keysUp.empty());
}

TEST_F(RoutingTest, LeftButtonReachesTheSceneAsWorldPoints)
{
    MouseCallback(GLUT_LEFT_BUTTON, GLUT_DOWN, 120, 200);
    MotionCallback(130, 190);
    // Checked before the release. Converting the pixels afterwards is valid because a left drag
    // leaves the view alone.
    EXPECT_EQ(m_scene->m_mouseWorld, ScreenToWorld(130, 190));
    MouseCallback(GLUT_LEFT_BUTTON, GLUT_UP, 140, 180);
    ASSERT_EQ(m_scene->m_mouseDowns.size(), 1u);
    ASSERT_EQ(m_scene->m_mouseUps.size(), 1u);
    EXPECT_EQ(m_scene->m_mouseDowns[0], ScreenToWorld(120, 200));
    EXPECT_EQ(m_scene->m_mouseUps[0], ScreenToWorld(140, 180));
}

TEST_F(RoutingTest, RightDragPansWithTheGrabbedPointUnderThePointer)
{
    viewZoom = 0.7f;
    ReshapeCallback(640, 480);
    // Must be converted before the drag starts, since every pan changes what a pixel maps to.
    const b2Vec2 grabbed = ScreenToWorld(100, 300);
    MouseCallback(GLUT_RIGHT_BUTTON, GLUT_DOWN, 100, 300);
    EXPECT_TRUE(rightDragActive);
    const int path[][2] = {{110, 290}, {160, 250}, {60, 400}, {300, 100}};
    for (const auto& p : path) {
        // The scene still follows the pointer during a right drag, seen with the view before the pan.
        const b2Vec2 seen = ScreenToWorld(p[0], p[1]);
        MotionCallback(p[0], p[1]);
        // The scene gets its point first and the pan follows. In the opposite order it would
        // receive the grabbed point on each move.
        EXPECT_EQ(m_scene->m_mouseWorld, seen);
        // The same pixel converted again after the pan. The centre has shifted by just enough to
        // bring the grabbed point back under it, so errors do not build up along the path.
        const b2Vec2 under = ScreenToWorld(p[0], p[1]);
        EXPECT_NEAR(under.x, grabbed.x, 1e-4f);
        EXPECT_NEAR(under.y, grabbed.y, 1e-4f);
        ExpectProjectionShows(0.7f, settings.viewCenter);
    }
    MouseCallback(GLUT_RIGHT_BUTTON, GLUT_UP, 300, 100);
    EXPECT_FALSE(rightDragActive);

    const b2Vec2 center = settings.viewCenter;
    // With the button up, motion must no longer pan.
    MotionCallback(200, 200);
    EXPECT_EQ(settings.viewCenter, center);
    EXPECT_TRUE(m_scene->m_mouseDowns.empty());
    EXPECT_TRUE(m_scene->m_mouseUps.empty());
}

TEST_F(RoutingTest, OtherButtonsDoNothing)
{
    const b2Vec2 center = settings.viewCenter;
    MouseCallback(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 100, 100);
    MouseCallback(GLUT_MIDDLE_BUTTON, GLUT_UP, 120, 100);
    EXPECT_TRUE(m_scene->m_mouseDowns.empty());
    EXPECT_TRUE(m_scene->m_mouseUps.empty());
    EXPECT_FALSE(rightDragActive);
    EXPECT_EQ(settings.viewCenter, center);
}

TEST_F(RoutingTest, TheFrameCopiesHertzAndSwitchesScenesAtItsEnd)
{
    panelHertz = 30.0f;
    DisplayCallback();
    EXPECT_FLOAT_EQ(settings.hz, 30.0f);
    // One frame steps the scene exactly once.
    EXPECT_EQ(m_scene->m_stepCount, 1);
    EXPECT_EQ(currentScene, m_scene); // no selection change, no switch
    // SetUp does not reset this global, so the test puts it back itself.
    panelHertz = 60.0f;

    // Every row in turn; a switch resets zoom and centre.
    for (int32 row = 0; row < sceneCount; ++row) {
        // The row already running causes no switch, so its zoom of 3 rightly stays; the reset is
        // checked only for rows that differ.
        const int32 before = sceneIndex;
        viewZoom = 3.0f;
        settings.viewCenter.Set(5.0f, 5.0f);
        sceneSelection = row;
        DisplayCallback();
        EXPECT_EQ(sceneIndex, row);
        EXPECT_EQ(currentEntry, sceneRegistry + row);
        ASSERT_NE(currentScene, nullptr);
        if (row != before) {
            EXPECT_FLOAT_EQ(viewZoom, 1.0f);
            EXPECT_EQ(settings.viewCenter, b2Vec2(0.0f, 20.0f));
            ExpectProjectionShows(1.0f, b2Vec2(0.0f, 20.0f));
        }
    }
    // Returns to the first row, because sceneIndex carries over into whichever test runs next.
    sceneSelection = 0;
    DisplayCallback();
    EXPECT_EQ(sceneIndex, 0);
}

} // namespace
