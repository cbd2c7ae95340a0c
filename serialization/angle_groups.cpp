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
    // Without inertia no impulse changes its spin: it keeps the one it starts with.
    if (summary.invInertia == 0.0f)
        return {true, body.def.angularVelocity};
    return {};
}

std::string Described(int index, const BodyDescription& body, const BodySummary& summary)
{
    const std::string number = std::to_string(index);
    const float rate = TurningOf(body, summary).rate;
    switch (summary.type) {
    case b2_dynamicBody:
        return "body " + number +
               (rate == 0.0f
                    ? ", which cannot turn"
                    : ", which has no inertia and keeps turning at " + ShortestNumber(rate) + " rad/s");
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
    auto holds = [&](const JointDescription& joint) {
        return HoldsAngle(joint) && summaries[joint.bodyA].enabled && summaries[joint.bodyB].enabled;
    };
    auto free = [&](int body) {
        return summaries[body].type == b2_dynamicBody && !TurningOf(bodies[body], summaries[body]).fixed;
    };
    // Bodies that can turn, grouped by the joints between them. A body whose rate is given passes
    // nothing on: between two such bodies the engine drops the angle.
    AngleGroups groups(bodies.size());
    for (const JointDescription& joint : joints) {
        if (!holds(joint) || !free(joint.bodyA) || !free(joint.bodyB))
            continue;
        const int a = groups.Root(joint.bodyA);
        const int b = groups.Root(joint.bodyB);
        if (a != b)
            groups.Join(a, b, joint.bodyA, joint.bodyB, HeldAngle(joint, summaries));
    }
    // What the bodies with given rates tied to each group ask of it.
    struct Ties
    {
        int still = -1;                 // a dynamic body whose rate is given
        int slowest = -1, fastest = -1; // the given rates
        int lowest = -1, highest = -1;  // of the bodies at rest, where they put the group
        float low = 0.0f, high = 0.0f;
        size_t last = 0; // the tying joint last in the document
        bool any = false;
    };
    std::vector<Ties> ties(bodies.size());
    for (size_t position = 0; position < joints.size(); ++position) {
        const JointDescription& joint = joints[position];
        if (!holds(joint) || free(joint.bodyA) == free(joint.bodyB))
            continue;
        const bool givenIsA = !free(joint.bodyA);
        const int given = givenIsA ? joint.bodyA : joint.bodyB;
        const int other = givenIsA ? joint.bodyB : joint.bodyA;
        if (summaries[other].type != b2_dynamicBody)
            continue;
        const int root = groups.Root(other);
        Ties& tie = ties[root];
        if (!tie.any || marks[position].index > marks[tie.last].index)
            tie.last = position;
        tie.any = true;
        const float rate = TurningOf(bodies[given], summaries[given]).rate;
        if (summaries[given].type == b2_dynamicBody)
            tie.still = tie.still < 0 ? given : std::min(tie.still, given);
        auto rateOf = [&](int body) { return TurningOf(bodies[body], summaries[body]).rate; };
        // Ties go to the lower body number, so that the outcome does not follow the order.
        if (tie.slowest < 0 || rate < rateOf(tie.slowest) ||
            (rate == rateOf(tie.slowest) && given < tie.slowest))
            tie.slowest = given;
        if (tie.fastest < 0 || rate > rateOf(tie.fastest) ||
            (rate == rateOf(tie.fastest) && given < tie.fastest))
            tie.fastest = given;
        if (rate != 0.0f)
            continue;
        const float held = HeldAngle(joint, summaries);
        const float rootAngle = givenIsA ? summaries[given].angle + held - groups.Offset(other)
                                         : summaries[given].angle - held - groups.Offset(other);
        if (tie.lowest < 0 || rootAngle < tie.low || (rootAngle == tie.low && given < tie.lowest)) {
            tie.lowest = given;
            tie.low = rootAngle;
        }
        if (tie.highest < 0 || rootAngle > tie.high || (rootAngle == tie.high && given < tie.highest)) {
            tie.highest = given;
            tie.high = rootAngle;
        }
    }
    bool good = true;
    for (const Ties& tie : ties) {
        if (tie.still < 0)
            continue; // fixed bodies turning apart are the joint locks' business
        int first = -1, second = -1;
        std::string why;
        const float slow = TurningOf(bodies[tie.slowest], summaries[tie.slowest]).rate;
        const float fast = TurningOf(bodies[tie.fastest], summaries[tie.fastest]).rate;
        if (slow != fast) {
            first = tie.slowest;
            second = tie.fastest;
            why = "they can never turn together";
        } else if (tie.high - tie.low > b2_maxAngularCorrection) {
            first = tie.lowest;
            second = tie.highest;
            why = "the joints' angles put them " + ShortestNumber(tie.high - tie.low) +
                  " rad from where they start, more than the engine corrects in a step (" +
                  ShortestNumber(b2_maxAngularCorrection) + " rad)";
        } else {
            continue;
        }
        const ScenePath path{nullptr, "joint", marks[tie.last].index};
        good =
            checker.Report(path, "bodyB", marks[tie.last].offset,
                           "ties " +
                               Described(std::min(first, second), bodies[std::min(first, second)],
                                         summaries[std::min(first, second)]) +
                               ", and " +
                               Described(std::max(first, second), bodies[std::max(first, second)],
                                         summaries[std::max(first, second)]) +
                               ", to the bodies between them through joints that hold their angle: " + why);
    }
    return good;
}
