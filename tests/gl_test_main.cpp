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
    const int result = RUN_ALL_TESTS();
    // Let the software GL driver finish its in-flight work: its threads may still be compiling
    // when exit handlers tear the compiler down, which crashes at exit.
    glFinish();
    return result;
}
