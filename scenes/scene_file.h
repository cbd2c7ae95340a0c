// A scene file named on the command line or loaded from the panel, shown as it is, with picking
// and bombs; restarting reads the file again, so edits show at once. Keys: only the shell's.
#pragma once

#include <string>

#include "framework/test.h"

class dovran_SceneFile : public Test
{
public:
    dovran_SceneFile();
    static Test* Create() { return new dovran_SceneFile; }

    // Chooses the file the scene shows. Reads it once to check: false when it does not load,
    // with the reader's message in `message`.
    static bool Open(const char* path, std::string* message);
    // "File: NAME", NAME being the file's name without its directories; stays valid until the
    // next successful Open.
    static const char* RowName();
    static const char* Description();

    void Step(Settings* settings) override;

    bool m_loaded;
    // Centre of the fixtures' bounding box, where the view goes on the first frame.
    b2Vec2 m_center;
    bool m_viewPlaced;
};
