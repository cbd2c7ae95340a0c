// The table of scenes: its order is the scene list's, the [ and ] keys' and the start-up choice's.
#pragma once

class Test;

struct TestEntry
{
    const char* name;
    Test* (*factory)();
};

// Null-terminated: a row with a null factory ends the table.
extern TestEntry sceneRegistry[];
