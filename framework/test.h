// The base of every demo scene: owns the world, steps and draws it with the settings,
// records contact points, picks bodies with a mouse joint and throws bombs.
#pragma once

#include <box2d/box2d.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/settings.h"
#include "framework/contact_point.h"
#include "framework/destruction_listener.h"
#include "framework/plot_history.h"
#include "render/debug_draw.h"

constexpr int32 kMaxContactPoints = 2048;

class Test : public b2ContactListener
{
public:
    Test();
    ~Test() override;

    void BeginContact(b2Contact* /*contact*/) override {}
    void EndContact(b2Contact* /*contact*/) override {}
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    // PostSolve stays the engine's empty default.

    virtual void Step(Settings* settings);
    virtual void OnKeyDown(unsigned char /*key*/) {}
    virtual void OnKeyUp(unsigned char /*key*/) {}
    virtual void OnMouseDown(const b2Vec2& p);
    virtual void OnMouseUp(const b2Vec2& p);
    // Called when the world destroys a joint because one of its bodies went; never for the mouse joint.
    virtual void OnJointDestroyed(b2Joint* /*joint*/) {}

    void DrawTitle(int x, int y, const char* title);
    // A help or status line at the next text row (printf-style), and an empty row.
    void DrawTextLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void SkipTextLine();

    // True once a step left a body whose position, angle or velocity is not finite: the engine
    // cannot step such a world soundly, so the shell no longer calls Step, only DrawStopped.
    bool IsStopped() const { return m_stopped; }
    // A stopped scene's frame: the world drawn as it stands, and the line saying why it stopped.
    void DrawStopped(Settings* settings);

    void OnShiftMouseDown(const b2Vec2& p);
    void OnMouseMove(const b2Vec2& p);
    void LaunchBomb();
    void LaunchBomb(const b2Vec2& position, const b2Vec2& velocity);
    void BeginBombSpawn(const b2Vec2& p);
    void FinishBombSpawn(const b2Vec2& p);

    b2Body* m_groundBody;
    ContactPoint m_points[kMaxContactPoints];
    int32 m_pointCount;
    DestructionListener m_destructionListener;
    DebugDraw m_debugDraw;
    int32 m_textLine;
    // At most this many characters to a row of DrawTextLine, for a scene whose bodies stand
    // where a longer row would run over them; 0: as many as the drawing area holds.
    int m_textColumns = 0;
    b2World* m_world;
    b2Body* m_bomb;
    b2MouseJoint* m_mouseJoint;
    b2Vec2 m_bombSpawnPoint;
    bool m_bombSpawning;
    b2Vec2 m_mouseWorld;
    int32 m_stepCount;
    b2Profile m_maxProfile;
    b2Profile m_totalProfile;
    // Names of bodies and fixtures and the bodies' places in their file, for saying which body
    // broke and for the inspector; scenes loaded from scene files fill them through KeepNames.
    std::map<const b2Body*, std::string> m_bodyNames;
    std::map<const b2Fixture*, std::string> m_fixtureNames;
    std::map<const b2Body*, int> m_bodyFileIndices;
    // The body the inspector shows, or null; the destruction listener clears it with its body.
    b2Body* m_selectedBody = nullptr;
    // What the panel plots of the scene's technique: a scene declares its series once, in its
    // constructor (m_plots.Add(name, unit, reader, target)); every world step samples them.
    PlotHistory m_plots;

    // Keeps what a loader knows of the world: `loaded` in the file's order, and the names.
    void KeepNames(const std::vector<b2Body*>& loaded, const std::function<std::string(b2Body*)>& bodyName,
                   const std::function<std::string(b2Fixture*)>& fixtureName);
    // Selects the body under p, of any type, or clears the selection over empty space. Edges and
    // chains enclose nothing: they are hit within `reach` metres of a segment.
    void SelectBodyAt(const b2Vec2& p, float reach);
    // Outlines the selected body's fixtures; the base step calls it after drawing the world.
    void DrawSelection();

private:
    // Stops the world if a body is no longer finite; shows which and at which step.
    void StopIfNotFinite();
    void DrawStoppedLine();

    bool m_stopped = false;
    std::string m_stoppedLine;
    void DrawStatistics();
    void UpdateAndDrawProfile(const Settings& settings);
    void DrawOverlays(const Settings& settings);
};
