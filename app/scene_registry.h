// The table of scenes: its order is the scene list's, the [ and ] keys' and the start-up choice's.
#pragma once

class Test;

struct TestEntry
{
    const char* name;
    Test* (*factory)();
    // One sentence saying what the scene shows and how to drive it, under the scene list and in --help.
    const char* description;
    // The name of the scene's golden files: tests/data/replays/STEM.rec, its reference pictures
    // tests/data/pictures/STEM_*.png, its README picture docs/screenshots/STEM.png. Null for a
    // row added at run time.
    const char* stem = nullptr;
};

// Null-terminated: a row with a null factory ends the table.
extern TestEntry sceneRegistry[];

// Appends a row before the terminating one; false when the table has no spare row left.
bool AddRegistryRow(const char* name, Test* (*factory)(), const char* description);
// The row made by `factory`, or -1.
int FindRegistryRow(Test* (*factory)());
