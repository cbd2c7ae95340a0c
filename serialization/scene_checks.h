// The rules of scene documents that one member's kind and bound do not express: those between
// members (limits in order, springs the bodies can carry, anchors a body can be pulled at) and
// those of whole shapes. The member tables point at them.
#pragma once

#include "serialization/scene_description.h"

#include <cstddef>
#include <string>
#include <vector>

class SceneChecker;
struct BodyDescription;
struct SceneDescription;
struct BodySummary;
struct RowCheck;

bool CheckBodyType(RowCheck& context);
bool CheckMassData(RowCheck& context);
bool CheckEdgeLength(RowCheck& context);
bool CheckPolygon(RowCheck& context);
bool CheckLoop(RowCheck& context);
// Also gives the chain the straight ghost vertices it has unless the document gives others.
bool CheckChain(RowCheck& context);
bool CheckChainGhosts(RowCheck& context);
bool CheckAnchorReach(RowCheck& context);
bool CheckLimitOrder(RowCheck& context);
bool CheckSlidingLever(RowCheck& context);
bool CheckSpringOfBodies(RowCheck& context);
// A distance or wheel joint's spring on anchors far from the bodies' centres acts there as a
// much faster one.
bool CheckSpringReach(RowCheck& context);
bool CheckSpringOfBodyB(RowCheck& context);
bool CheckPulleyRatio(RowCheck& context);
bool CheckMouseReach(RowCheck& context);
// A gear's ratio is 0 or at least kMinGearRatio in magnitude.
bool CheckGearRatio(RowCheck& context);
bool CheckGearChild(RowCheck& context);
bool CheckGearBodies(RowCheck& context);
// A wheel's or prismatic joint's axis is used normalised: other lengths are warned about.
bool CheckAxisLength(RowCheck& context);
// A weld's anchors: their levers, how readily they turn their bodies, and the gap between them.
bool CheckWeldGap(RowCheck& context);
// A prismatic joint with its limit on holds its bodies as a weld does: the same levers.
bool CheckLimitedSlider(RowCheck& context);
// A prismatic or wheel joint's anchors must start near its axis (a wheel's may not when it can
// never turn its bodies) and a prismatic joint with its limit on near its limits.
bool CheckSlideStart(RowCheck& context);
// A revolute joint's anchors must start near each other, as a weld's.
bool CheckPinGap(RowCheck& context);
// Joints that hold their bodies' relative angle (welds, prismatic joints) must start near it.
bool CheckTwist(RowCheck& context);
// A rigid distance joint's anchors must start near its length, a rope's not far beyond it.
bool CheckRodStretch(RowCheck& context);
bool CheckRopeStretch(RowCheck& context);
// Where a dynamic body's contact points may fall: a deep contact lies midway between the two
// surfaces, as far from the body's centre of mass as its fixtures reach plus the size of the
// shape it touches. Checks every body of a document against the shapes of all the others;
// inertiaOffsets gives where each body's "massData-I" (or the body) starts in the text.
bool CheckContactReach(SceneChecker& checker, const std::vector<BodyDescription>& bodies,
                       const std::vector<BodySummary>& summaries,
                       const std::vector<std::ptrdiff_t>& inertiaOffsets);

// The most JSON values the writer can spend on the world, whatever its bodies do once it runs.
size_t WrittenValuesAtMost(const SceneDescription& scene);
