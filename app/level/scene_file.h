// A scene file named on the command line or loaded from the panel, shown as it is, with picking
// and bombs; restarting reads the file again, as does saving it while watched. Keys: the shell's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/test.h"

#include "scenes/scene_document.h"

#include "app/level/level_edit.h"

class WorldSerializer;

class dovran_SceneFile : public Test
{
public:
    dovran_SceneFile();
    ~dovran_SceneFile() override;
    static Test* Create() { return new dovran_SceneFile; }
    // A scene built out of sight (a re-simulation of the run) from `document`: it leaves alone
    // what the running scene uses, a world waiting for it, the warnings, the messages.
    static Test* CreateOutOfSight(const SceneDocumentPtr& document);

    // Chooses the file the scene shows. Reads it once: false when it does not load, with the
    // reader's message in `message`; otherwise its bytes are the document the scene is built
    // from, and the next scene made shows the world read.
    static bool Open(const char* path, std::string* message);
    // "File: NAME", NAME being the file's name without its directories; stays valid until the
    // next successful Open.
    static const char* RowName();
    static const char* Description();
    // Path of the file the scene shows; empty before the first successful Open and for a
    // document that came from a recording.
    static const std::string& Path();
    // Reads the file again for a scene made next, which keeps the view where it is. False
    // when it does not load, with the reader's message in `message`: the document stays the
    // one before, and nothing is kept, not even a world an Open left waiting.
    static bool Reload(std::string* message);
    // Before the user builds the scene anew (a restart, a switch to it): reads the file again,
    // unless a world read for that build waits, and makes what it read the document, whether
    // it loads or not.
    static void ReadAgain();
    // The document the next scene is built from; null before the first Open.
    static const SceneDocumentPtr& Document();
    // A replay's: the scene is built from `document` from now on, without the file.
    static void UseDocument(SceneDocumentPtr document);
    // What the reader skipped or changed in the world the scene shows, one line each with its
    // place; empty before the first load.
    static const std::vector<std::string>& Warnings();

    void Step(Settings* settings) override;

    // The level as "Save world" writes it: the file's bodies and joints in its order (nothing the
    // scene added), unchanged values as the file wrote them, and the file's world switches
    // unless the panel changed them since the scene first ran; names as read. Empty, with the
    // writer's message in serializer.LastMessage(), when the writer refuses the world.
    std::string LevelText(WorldSerializer& serializer) const;

    // The level file this scene was read from and its text as far as the scene knows (updated by
    // its own "Save to level"), with the edits not yet written to it.
    std::string m_levelPath;
    std::string m_levelText;
    std::vector<LevelEdit> m_levelEdits;

    bool m_loaded;
    // Centre of the fixtures' bounding box, where the view goes on the first frame.
    b2Vec2 m_center;
    bool m_viewPlaced;

private:
    // Out of sight when `outOfSight` is given: built from it.
    explicit dovran_SceneFile(const SceneDocumentPtr* outOfSight);
    void Adopt(b2World* loaded, const WorldSerializer& serializer, bool inSight);
    void Draw();
    void KeepLevel(const WorldSerializer& serializer);

    SceneDocumentPtr m_document;
    // What the read kept for writing the level back.
    std::unique_ptr<WorldSerializer> m_kept;
    // The world's switches as the file gave them, and the panel's when the scene first ran and
    // at its last step; allowSleep, warmStarting, continuousPhysics, subStepping.
    bool m_fileSwitches[4] = {};
    int m_panelSwitchesAtStart[4] = {};
    int m_panelSwitches[4] = {};
    bool m_stepped = false;
};
