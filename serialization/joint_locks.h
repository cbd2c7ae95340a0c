// Joints that together leave a body no freedom, against another body or against the bodies that
// never answer an impulse (static and kinematic ones): they hold only while their targets agree.
#pragma once

#include <cstddef>
#include <vector>

class SceneChecker;
struct BodyDescription;
struct BodySummary;
struct JointDescription;

// Where a joint of the scene's joint table came from in the document.
struct JointMark
{
    int index;             // in the document's "joint" array
    std::ptrdiff_t offset; // where its "bodyB" (or the joint) starts in the text
};

// A dynamic body has three degrees of freedom against any other body. Joints that together take
// all three fight each other's position corrections, and overflow the world within seconds,
// when one of them starts further from its target than the engine corrects in one step, or when
// they hold the body to fixed bodies that move apart. The last joint of such a lock is refused.
bool CheckJointLocks(SceneChecker& checker, const std::vector<JointDescription>& joints,
                     const std::vector<JointMark>& marks, const std::vector<BodyDescription>& bodies,
                     const std::vector<BodySummary>& summaries);

// The same for loops of joints through two or more dynamic bodies (and the fixed bodies, as one):
// a loop whose joints take all the freedom its bodies have holds only while its joints agree.
bool CheckJointLoops(SceneChecker& checker, const std::vector<JointDescription>& joints,
                     const std::vector<JointMark>& marks, const std::vector<BodySummary>& summaries);
