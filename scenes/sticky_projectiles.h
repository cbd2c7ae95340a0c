// Sticky projectiles: arrows fired from a wheel stick into targets they strike faster than the target's
// hardness. Drag the wheel to aim; q fires, a/s change the launch speed, m switches weld joint / new fixture,
// w arrow drawing.
#pragma once

#include <vector>

#include "framework/test.h"
#include "scenes/sticky_projectiles_debug_draw.h"

// An arrow to fasten to a target once the step is over. Records are the same when their arrows are.
struct StickInfo
{
    b2Body* arrowBody;
    b2Body* targetBody;
};

bool operator==(const StickInfo& a, const StickInfo& b);

class dovran_StickyProjectiles : public Test
{
public:
    dovran_StickyProjectiles();
    ~dovran_StickyProjectiles() override;
    static Test* Create() { return new dovran_StickyProjectiles; }

    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void Step(Settings* settings) override;
    void OnKeyDown(unsigned char key) override;

    void CreateArrow();

    b2Body* m_loadedArrow;
    std::vector<b2Body*> m_firedArrows;
    b2Body* m_launcher;
    float m_launchSpeed;
    float m_hardnessLow;
    float m_hardnessMedium;
    float m_hardnessHigh;
    std::vector<StickInfo> m_pendingSticks;
    b2Body* m_movingTarget;
    bool m_stickWithWeldJoint;

private:
    void FireArrow();
    void ApplyTailDrag();
    void FastenPendingSticks();
    bool IsArrow(const b2Body* body) const;
    void Draw();

    // Welded after the last step. Their velocity is the one they struck with until the weld has
    // been solved once, so for one step they do not count as projectiles.
    std::vector<b2Body*> m_justWelded;
    // The latest contact of a body with a target: how fast the body came and the target's hardness.
    float m_impactSpeed = 0.0f;
    float m_impactHardness = 0.0f;
};
