// Runs the program (DEMO_PROGRAM) with the given arguments, already quoted for the shell, and
// gives back what it printed on both streams, with its status in `status`.
#pragma once

#include <cstdio>
#include <string>

inline std::string RunDemoProgram(const std::string& arguments, int* status)
{
    *status = -1;
    FILE* run = popen((std::string("'") + DEMO_PROGRAM + "' " + arguments + " 2>&1").c_str(), "r");
    std::string output;
    if (run == nullptr)
        return output;
    char line[512];
    while (std::fgets(line, sizeof(line), run))
        output += line;
    *status = pclose(run);
    return output;
}
