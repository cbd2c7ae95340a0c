// Test entry for suites that draw: GL calls need a current context, so a small
// GLUT window is opened (under Xvfb in CI) before any test runs.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    glutInitWindowSize(640, 480);
    glutCreateWindow("tests");
    return RUN_ALL_TESTS();
}
