// A scene file given on the command line, shown as it is, with picking and bombs; restarting
// reads the file again, so edits show at once. Keys: only the shell's.
#pragma once

#include <string>

#include "framework/test.h"

class dovran_SceneFile : public Test
{
public:
    dovran_SceneFile();
    static Test* Create() { return new dovran_SceneFile; }

    // Chooses the file the scene shows. Reads it once to check: false, after the reader's
    // message, when it does not load.
    static bool Open(const char* path);
    // "File: NAME", NAME being the file's name without its directories.
    static const char* RowName();

    void Step(Settings* settings) override;

    bool m_loaded;
    // Centre of the fixtures' bounding box, where the view goes on the first frame.
    b2Vec2 m_center;
    bool m_viewPlaced;

private:
    void Draw();
};
