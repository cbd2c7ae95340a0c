// A scene file named on the command line or loaded from the panel, shown as it is, with picking
// and bombs; restarting reads the file again, as does saving it while watched. Keys: the shell's.
#pragma once

#include <string>
#include <vector>

#include "framework/test.h"

class WorldSerializer;

class dovran_SceneFile : public Test
{
public:
    dovran_SceneFile();
    static Test* Create() { return new dovran_SceneFile; }

    // Chooses the file the scene shows. Reads it once: false when it does not load, with the
    // reader's message in `message`; otherwise the next scene made shows the world read, unless
    // the file changed since (then that scene reads it again).
    static bool Open(const char* path, std::string* message);
    // "File: NAME", NAME being the file's name without its directories; stays valid until the
    // next successful Open.
    static const char* RowName();
    static const char* Description();
    // Path of the file the scene shows; empty before the first successful Open.
    static const std::string& Path();
    // Reads the file again for a scene made next, which keeps the view where it is. False
    // when it does not load, with the reader's message in `message`: nothing is kept then, not
    // even a world an Open left waiting.
    static bool Reload(std::string* message);
    // What the reader skipped or changed in the world the scene shows, one line each with its
    // place; empty before the first load.
    static const std::vector<std::string>& Warnings();

    void Step(Settings* settings) override;

    bool m_loaded;
    // Centre of the fixtures' bounding box, where the view goes on the first frame.
    b2Vec2 m_center;
    bool m_viewPlaced;

private:
    void Adopt(b2World* loaded, const WorldSerializer& serializer);
    void Draw();
};
