#include "serialization/angle_groups.h"

#include "serialization/scene_checker.h"
#include "serialization/scene_description.h"
#include "serialization/scene_values.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

namespace {

// Whether the joint keeps its bodies' relative angle.
bool HoldsAngle(const JointDescription& joint)
{
    switch (joint.kind) {
    case JointKind::kWeld:
        return !(joint.frequency > 0.0f);
    case JointKind::kPrismatic:
        return true;
    case JointKind::kRevolute:
        return joint.enableLimit && joint.upper - joint.lower < 2.0f * b2_angularSlop;
    default:
        return false;
    }
}

// How a body turns by itself: made to turn at a rate (kinematic and static bodies keep their
// angular velocity), unable to turn (a dynamic body without inertia), or free.
struct Turning
{
    bool fixed = false; // its rate is given
    float rate = 0.0f;
};

Turning TurningOf(const BodyDescription& body, const BodySummary& summary)
{
    if (summary.type != b2_dynamicBody)
        return {true, body.def.angularVelocity};
    if (summary.invInertia == 0.0f)
        return {true, 0.0f};
    return {};
}

std::string Described(int index, const BodyDescription& body, const BodySummary& summary)
{
    const std::string number = std::to_string(index);
    const float rate = TurningOf(body, summary).rate;
    switch (summary.type) {
    case b2_dynamicBody:
        return "body " + number + ", which cannot turn";
    case b2_kinematicBody:
        return "kinematic body " + number +
               (rate == 0.0f ? ", which does not turn"
                             : ", which turns at " + ShortestNumber(rate) + " rad/s");
    default:
        return "static body " + number +
               (rate == 0.0f ? "" : ", which keeps turning at " + ShortestNumber(rate) + " rad/s");
    }
}

// The angle a joint holds between its bodies (body B's less body A's). A weld is taken to hold
// the angle its bodies start at: its own twist has its own bound.
float HeldAngle(const JointDescription& joint, const std::vector<BodySummary>& summaries)
{
    if (joint.kind == JointKind::kWeld)
        return summaries[joint.bodyB].angle - summaries[joint.bodyA].angle;
    return joint.refAngle + (joint.kind == JointKind::kRevolute ? joint.lower : 0.0f);
}

// Groups of bodies with, for each body, the angle the joints hold it at less its group root's.
class AngleGroups
{
public:
    explicit AngleGroups(size_t bodies) : m_parent(bodies), m_offset(bodies, 0.0f)
    {
        std::iota(m_parent.begin(), m_parent.end(), 0);
    }

    int Root(int body)
    {
        // Iterative, so that a chain of a million joints does not exhaust the stack.
        std::vector<int>& path = m_path;
        path.clear();
        while (m_parent[body] != body) {
            path.push_back(body);
            body = m_parent[body];
        }
        for (size_t i = path.size(); i-- > 0;) {
            const int node = path[i];
            const int above = m_parent[node];
            if (above != body)
                m_offset[node] += m_offset[above];
            m_parent[node] = body;
        }
        return body;
    }

    float Offset(int body)
    {
        Root(body);
        return m_offset[body];
    }

    // Hangs root b under root a so that body B sits at held from body A.
    void Join(int a, int b, int bodyA, int bodyB, float held)
    {
        const float offset = Offset(bodyA) + held - Offset(bodyB);
        m_parent[b] = a;
        m_offset[b] = offset;
    }

private:
    std::vector<int> m_parent;
    std::vector<float> m_offset;
    std::vector<int> m_path;
};

} // namespace

bool CheckAngleGroups(SceneChecker& checker, const std::vector<JointDescription>& joints,
                      const std::vector<JointMark>& marks, const std::vector<BodyDescription>& bodies,
                      const std::vector<BodySummary>& summaries)
{
    // Joints join groups in document order, so the joint named is the one that closes the group.
    std::vector<size_t> order(joints.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return marks[a].index < marks[b].index; });

    AngleGroups groups(bodies.size());
    // For each group's root, a member whose rate is given (or -1).
    std::vector<int> given(bodies.size(), -1);
    // Whether a group holds a body that can turn: only such a body is torn between two rates
    // or angles (between two bodies with given rates alone, the engine drops the angle).
    std::vector<char> free(bodies.size(), 0);
    for (size_t i = 0; i < bodies.size(); ++i) {
        if (TurningOf(bodies[i], summaries[i]).fixed)
            given[i] = static_cast<int>(i);
        else
            free[i] = summaries[i].type == b2_dynamicBody;
    }

    for (size_t position : order) {
        const JointDescription& joint = joints[position];
        const BodySummary& bodyA = summaries[joint.bodyA];
        const BodySummary& bodyB = summaries[joint.bodyB];
        // A joint between two bodies that no impulse moves does nothing.
        if (!HoldsAngle(joint) || !bodyA.enabled || !bodyB.enabled ||
            (bodyA.type != b2_dynamicBody && bodyB.type != b2_dynamicBody))
            continue;
        const int a = groups.Root(joint.bodyA);
        const int b = groups.Root(joint.bodyB);
        if (a == b)
            continue;
        const int givenA = given[a];
        const int givenB = given[b];
        const bool torn = free[a] || free[b];
        groups.Join(a, b, joint.bodyA, joint.bodyB, HeldAngle(joint, summaries));
        free[a] = torn;
        if (givenA < 0 || givenB < 0) {
            given[a] = std::max(givenA, givenB);
            continue;
        }
        // Fixed bodies turning apart are the joint locks' business; here a body that cannot
        // turn meets one that is made to, or one held at another angle.
        const bool stillBody =
            summaries[givenA].type == b2_dynamicBody || summaries[givenB].type == b2_dynamicBody;
        if (!stillBody || !torn)
            continue;
        const float rateA = TurningOf(bodies[givenA], summaries[givenA]).rate;
        const float rateB = TurningOf(bodies[givenB], summaries[givenB]).rate;
        // Where each of the two would put the group's root, when neither turns.
        const float apart = (summaries[givenA].angle - groups.Offset(givenA)) -
                            (summaries[givenB].angle - groups.Offset(givenB));
        const bool rates = rateA != rateB;
        if (!rates && !(rateA == 0.0f && std::fabs(apart) > b2_maxAngularCorrection))
            continue;
        const ScenePath path{nullptr, "joint", marks[position].index};
        const std::string why =
            rates ? "they can never turn together"
                  : "the joints' angles put them " + ShortestNumber(std::fabs(apart)) +
                        " rad from where they start, more than the engine corrects in a step (" +
                        ShortestNumber(b2_maxAngularCorrection) + " rad)";
        return checker.Report(path, "bodyB", marks[position].offset,
                              "ties " + Described(givenA, bodies[givenA], summaries[givenA]) + ", and " +
                                  Described(givenB, bodies[givenB], summaries[givenB]) +
                                  ", to a body between them through joints that hold their angle: " + why);
    }
    return true;
}
