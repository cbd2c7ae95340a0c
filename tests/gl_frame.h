// Frames drawn by a test and read back, for tests that check what reaches the screen.
#pragma once

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <vector>

// The test window's size (tests/gl_test_main.cpp).
constexpr int kTestFrameWidth = 640;
constexpr int kTestFrameHeight = 480;

// Clears the whole window and shows the world from y = -5 to 45 around x = 0.
inline void BeginTestFrame()
{
    glViewport(0, 0, kTestFrameWidth, kTestFrameHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(-25.0, 25.0, -5.0, 45.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// RGB rows of the back buffer, bottom row first.
inline std::vector<unsigned char> ReadTestFrame()
{
    glFinish();
    std::vector<unsigned char> pixels(kTestFrameWidth * kTestFrameHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kTestFrameWidth, kTestFrameHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Lit pixels of a frame read back with ReadTestFrame.
inline int LitPixels(const std::vector<unsigned char>& frame)
{
    int lit = 0;
    for (size_t i = 0; i < frame.size(); i += 3)
        lit += frame[i] + frame[i + 1] + frame[i + 2] > 0 ? 1 : 0;
    return lit;
}

// A window like the program's, with a depth buffer, so that the drawer holds a frame's primitives
// and draws them together as it does there (without one it draws each at once). Current while it
// lives; a test program that uses it must use it before the drawer first draws.
class ProgramLikeWindow
{
public:
    ProgramLikeWindow() : m_previous(glutGetWindow())
    {
        glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
        glutInitWindowSize(kTestFrameWidth, kTestFrameHeight);
        m_window = glutCreateWindow("drawer");
        glutDisplayFunc([] {});
    }
    ~ProgramLikeWindow()
    {
        glFinish();
        glutDestroyWindow(m_window);
        if (m_previous > 0)
            glutSetWindow(m_previous);
    }
    ProgramLikeWindow(const ProgramLikeWindow&) = delete;
    ProgramLikeWindow& operator=(const ProgramLikeWindow&) = delete;

private:
    int m_previous;
    int m_window = 0;
};
