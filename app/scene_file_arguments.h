// Scene files named on the command line: "FILE.json" arguments before GLUT's own options.
#pragma once

// Takes the scene files out of the arguments and adds the first that loads to the scene list as
// one more row; the rest of the command line is left for GLUT. Call before the rows are counted.
void TakeSceneFileArguments(int* argc, char** argv);
