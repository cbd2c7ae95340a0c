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

// Appends a row before the terminating one, at start-up before the rows are counted; false when
// the table has no spare row left.
bool AddRegistryRow(const char* name, Test* (*factory)());
