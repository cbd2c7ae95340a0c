// Bodies whose relative angle joints hold (welds, prismatic joints, revolute joints with their
// limits together) turn as one: a body that can turn cannot be tied so to a dynamic body whose
// spin no impulse changes (it has no inertia) and to one turning at another rate (such a body,
// or a kinematic or static body with a spin), nor, when they do not turn, at angles the joints do
// not agree with.
#pragma once

#include "serialization/joint_locks.h"

#include <vector>

class SceneChecker;
struct BodyDescription;
struct BodySummary;
struct JointDescription;

// Refuses the first joint (in document order) that closes such a group.
bool CheckAngleGroups(SceneChecker& checker, const std::vector<JointDescription>& joints,
                      const std::vector<JointMark>& marks, const std::vector<BodyDescription>& bodies,
                      const std::vector<BodySummary>& summaries);
