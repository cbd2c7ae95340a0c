/*
 * A frame runs through Step: it applies the settings, lets the world step while PreSolve fills
 * m_points, draws the result, samples the plots, then checks the bodies and draws the text and
 * overlays. The constructor ties the world to this object as its contact listener and to the
 * members that draw and hear of destroyed joints. Once a body is not finite m_stopped stays set,
 * and DrawStopped takes the place of Step.
 */
#include "framework/test.h"

#include <cstdio>
#include <cstring>

#include "engine/world_health.h"
#include "framework/user_messages.h"
#include "framework/draw_flags.h"

Test::Test()
{
    m_world = new b2World(b2Vec2(0.0f, -10.0f));
    m_bomb = nullptr;
    m_textLine = 30;
    m_mouseJoint = nullptr;
    m_pointCount = 0;

    m_destructionListener.m_test = this;
    // The world keeps plain pointers to its listeners and its drawer, so they must live as long as
    // it does; being this object and its members, they do.
    m_world->SetDestructionListener(&m_destructionListener);
    m_world->SetContactListener(this);
    m_world->SetDebugDraw(&m_debugDraw);

    m_bombSpawning = false;
    m_stepCount = 0;

    b2BodyDef bodyDef;
    m_groundBody = m_world->CreateBody(&bodyDef);

    std::memset(&m_maxProfile, 0, sizeof(b2Profile));
    std::memset(&m_totalProfile, 0, sizeof(b2Profile));
    m_bombSpawnPoint.SetZero();
    m_mouseWorld.SetZero();
}

Test::~Test()
{
    // Bodies, fixtures and joints go with the world, without calls to the destruction listener, so
    // every pointer into it dangles from here.
    delete m_world;
    m_world = nullptr;
}

void Test::DrawTitle(int x, int y, const char* title)
{
    m_debugDraw.DrawString(x, y, "%s", title);
}

// The engine calls this inside the world step, before the contact is solved, so the impulses read
// here are those carried over from the previous step, zero for a new point. A scene that overrides
// it must call it too, or its contact points are not recorded.
void Test::PreSolve(b2Contact* contact, const b2Manifold* oldManifold)
{
    const b2Manifold* manifold = contact->GetManifold();
    if (manifold->pointCount == 0)
        return;

    b2PointState state1[b2_maxManifoldPoints], state2[b2_maxManifoldPoints];
    b2GetPointStates(state1, state2, oldManifold, manifold);

    b2WorldManifold worldManifold;
    contact->GetWorldManifold(&worldManifold);

    // When m_points is full at 2048, the step's remaining points are dropped.
    for (int32 i = 0; i < manifold->pointCount && m_pointCount < kMaxContactPoints; ++i) {
        ContactPoint* cp = m_points + m_pointCount;
        cp->fixtureA = contact->GetFixtureA();
        cp->fixtureB = contact->GetFixtureB();
        cp->position = worldManifold.points[i];
        cp->normal = worldManifold.normal;
        cp->state = state2[i];
        cp->normalImpulse = manifold->points[i].normalImpulse;
        cp->tangentImpulse = manifold->points[i].tangentImpulse;
        ++m_pointCount;
    }
}

void Test::Step(Settings* settings)
{
    // 60 Hz gives 1/60 s; a rate of 0 or below gives a zero step instead of a division by zero.
    float timeStep = settings->hz > 0.0f ? 1.0f / settings->hz : 0.0f;

    if (settings->pause) {
        // A single step uses up its request and keeps the full time step; otherwise the paused
        // world steps by zero.
        if (settings->singleStep)
            settings->singleStep = 0;
        else
            timeStep = 0.0f;
        DrawTextLine("****PAUSED****");
    }

    m_debugDraw.SetFlags(DrawFlags(*settings));

    m_world->SetAllowSleeping(settings->enableSleep > 0);
    m_world->SetWarmStarting(settings->enableWarmStarting > 0);
    m_world->SetContinuousPhysics(settings->enableTimeOfImpact > 0);
    m_world->SetSubStepping(settings->enableSubStepping > 0);

    // Emptied before the world step, because PreSolve refills it during that step. A zero step
    // still updates contacts, so the overlays have points while paused.
    m_pointCount = 0;

    m_world->Step(timeStep, settings->velocityIterations, settings->positionIterations);
    // Drawing only reads the world: a scene re-simulated out of sight skips the walk over it.
    if (!DebugDraw::Muted()) {
        m_world->DebugDraw();
        DrawSelection();
    }

    if (timeStep > 0.0f) {
        ++m_stepCount;
        // After the world step, so each sample is the frame's; a paused frame adds none.
        m_plots.Sample(m_stepCount);
    }
    // Checked after m_stepCount has moved on, so the message names the step that broke the body.
    StopIfNotFinite();
    if (m_stopped)
        DrawStoppedLine();

    if (settings->drawStatistics)
        DrawStatistics();

    UpdateAndDrawProfile(*settings);
    DrawOverlays(*settings);
}

void Test::StopIfNotFinite()
{
    // One report is enough: a later call would find the world still broken and show the message
    // again.
    if (m_stopped)
        return;
    const NonFiniteBody broken = FindNonFiniteBody(*m_world);
    if (!broken.body)
        return;
    m_stopped = true;

    std::string who = "body " + std::to_string(broken.index);
    // Only named bodies get more than a number: index 3 with the name crate gives body 3 "crate".
    const auto named = m_bodyNames.find(broken.body);
    if (named != m_bodyNames.end() && !named->second.empty())
        who += " \"" + named->second + "\"";
    m_stoppedLine = "Stopped at step " + std::to_string(m_stepCount) + ": " + who + " is not finite";

    const b2Vec2 p = broken.body->GetPosition();
    const b2Vec2 v = broken.body->GetLinearVelocity();
    char state[160];
    std::snprintf(state, sizeof(state), "position (%g, %g), angle %g, velocity (%g, %g), spin %g", p.x, p.y,
                  broken.body->GetAngle(), v.x, v.y, broken.body->GetAngularVelocity());
    const std::string message = "The world is stopped: after step " + std::to_string(m_stepCount) + ", " +
                                who + " is no longer finite (" + state +
                                "). Press r to restart it or switch scenes.";
    // Also on standard output, for whoever runs the program from a script.
    std::printf("%s\n", message.c_str());
    std::fflush(stdout);
    ShowUserMessage(message, MessageScope::kScene);
}

void Test::DrawStoppedLine()
{
    DrawTextLine("%s", m_stoppedLine.c_str());
}

void Test::DrawStopped(Settings* settings)
{
    DrawStoppedLine();
    m_debugDraw.SetFlags(DrawFlags(*settings));
    // Drawing only reads the world; stepping it again is what the engine cannot do.
    m_world->DebugDraw();
    DrawSelection();
}

void Test::DrawStatistics()
{
    DrawTextLine("bodies/contacts/joints = %d/%d/%d", m_world->GetBodyCount(), m_world->GetContactCount(),
                 m_world->GetJointCount());
    DrawTextLine("proxies/height/balance/quality = %d/%d/%d/%g", m_world->GetProxyCount(),
                 m_world->GetTreeHeight(), m_world->GetTreeBalance(), m_world->GetTreeQuality());
}

void Test::UpdateAndDrawProfile(const Settings& settings)
{
    // The sum includes paused frames while the count does not.
    const b2Profile& p = m_world->GetProfile();
    float b2Profile::*const fields[] = {
        &b2Profile::step,          &b2Profile::collide,       &b2Profile::solve,      &b2Profile::solveInit,
        &b2Profile::solveVelocity, &b2Profile::solvePosition, &b2Profile::broadphase, &b2Profile::solveTOI};
    for (float b2Profile::*field : fields) {
        m_maxProfile.*field = b2Max(m_maxProfile.*field, p.*field);
        m_totalProfile.*field += p.*field;
    }

    // The maxima and sums above are kept even while hidden, so switching the display on shows the
    // whole run.
    if (!settings.drawProfile)
        return;

    b2Profile average;
    // Stays zero before the first step, where there is no count to divide by. After 200 steps a
    // sum of 50 ms gives 0.25 ms.
    std::memset(&average, 0, sizeof(b2Profile));
    if (m_stepCount > 0) {
        const float scale = 1.0f / m_stepCount;
        for (float b2Profile::*field : fields)
            average.*field = scale * m_totalProfile.*field;
    }

    struct Line
    {
        const char* format;
        float b2Profile::*field;
    };
    // Each format takes three floats in a fixed order: this step, average, maximum. The compiler
    // cannot check them here, so a new row must keep to it.
    static const Line kLines[] = {
        {"step [ave] (max) = %5.2f [%6.2f] (%6.2f)", &b2Profile::step},
        {"collide [ave] (max) = %5.2f [%6.2f] (%6.2f)", &b2Profile::collide},
        {"solve [ave] (max) = %5.2f [%6.2f] (%6.2f)", &b2Profile::solve},
        {"solve init [ave] (max) = %5.2f [%6.2f] (%6.2f)", &b2Profile::solveInit},
        {"solve velocity [ave] (max) = %5.2f [%6.2f] (%6.2f)", &b2Profile::solveVelocity},
        {"solve position [ave] (max) = %5.2f [%6.2f] (%6.2f)", &b2Profile::solvePosition},
        {"solveTOI [ave] (max) = %5.2f [%6.2f] (%6.2f)", &b2Profile::solveTOI},
        {"broad-phase [ave] (max) = %5.2f [%6.2f] (%6.2f)", &b2Profile::broadphase},
    };
    for (const Line& line : kLines) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        DrawTextLine(line.format, p.*line.field, average.*line.field, m_maxProfile.*line.field);
#pragma GCC diagnostic pop
    }
}

void Test::DrawOverlays(const Settings& settings)
{
    // The destruction listener nulls m_mouseJoint when the joint goes with its body, so this does
    // not read a destroyed one. The segment shows how far the held point trails its target.
    if (m_mouseJoint) {
        const b2Vec2 p1 = m_mouseJoint->GetAnchorB();
        const b2Vec2 p2 = m_mouseJoint->GetTarget();
        m_debugDraw.DrawPoint(p1, 4.0f, b2Color(0.0f, 1.0f, 0.0f));
        m_debugDraw.DrawPoint(p2, 4.0f, b2Color(0.0f, 1.0f, 0.0f));
        m_debugDraw.DrawSegment(p1, p2, b2Color(0.8f, 0.8f, 0.8f));
    }

    if (m_bombSpawning) {
        m_debugDraw.DrawPoint(m_bombSpawnPoint, 4.0f, b2Color(0.0f, 0.0f, 1.0f));
        m_debugDraw.DrawSegment(m_mouseWorld, m_bombSpawnPoint, b2Color(0.8f, 0.8f, 0.8f));
    }

    // Normals and impulses hang on this switch too: without contact points none of them is drawn.
    if (!settings.drawContactPoints)
        return;

    const float kAxisScale = 0.3f;
    const float kImpulseScale = 0.1f;
    for (int32 i = 0; i < m_pointCount; ++i) {
        const ContactPoint& point = m_points[i];
        if (point.state == b2_addState)
            m_debugDraw.DrawPoint(point.position, 10.0f, b2Color(0.3f, 0.95f, 0.3f));
        else if (point.state == b2_persistState)
            m_debugDraw.DrawPoint(point.position, 5.0f, b2Color(0.3f, 0.3f, 0.95f));

        // Normals and normal impulses share the segment: normals win.
        if (settings.drawContactNormals == 1) {
            m_debugDraw.DrawSegment(point.position, point.position + kAxisScale * point.normal,
                                    b2Color(0.9f, 0.9f, 0.9f));
        } else if (settings.drawContactImpulses == 1) {
            m_debugDraw.DrawSegment(point.position,
                                    point.position + kImpulseScale * point.normalImpulse * point.normal,
                                    b2Color(0.9f, 0.9f, 0.3f));
        }

        if (settings.drawFrictionImpulses == 1) {
            // The normal turned clockwise by a right angle: (0, 1) gives (1, 0), the direction the
            // solver measures tangentImpulse along.
            const b2Vec2 tangent = b2Cross(point.normal, 1.0f);
            m_debugDraw.DrawSegment(point.position,
                                    point.position + kImpulseScale * point.tangentImpulse * tangent,
                                    b2Color(0.9f, 0.9f, 0.3f));
        }
    }
}
