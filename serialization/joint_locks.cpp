#include "serialization/joint_locks.h"

#include "serialization/scene_bounds.h"
#include "serialization/scene_checker.h"
#include "serialization/scene_description.h"
#include "serialization/scene_values.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

namespace {

// All the fixed bodies (static and kinematic) seen from a dynamic body, as one key.
const int kFixed = -1;
const int kDegreesOfFreedom = 3;

// How many degrees of freedom a joint takes from its bodies' relative motion when it is taut.
int RowsTaken(const JointDescription& joint)
{
    switch (joint.kind) {
    case JointKind::kWeld:
        return joint.frequency > 0.0f ? 2 : 3; // a soft weld's angle gives
    case JointKind::kRevolute:
        // The engine holds limits closer than two slops as one angle.
        return 2 + (joint.enableLimit && joint.upper - joint.lower < 2.0f * b2_angularSlop ? 1 : 0);
    case JointKind::kPrismatic:
        return 2 + (joint.enableLimit && joint.upper - joint.lower < 2.0f * b2_linearSlop ? 1 : 0);
    case JointKind::kWheel:
        return 1 + (joint.enableLimit && joint.upper - joint.lower < 2.0f * b2_linearSlop ? 1 : 0);
    case JointKind::kDistance:
        return joint.frequency == 0.0f || joint.frequency >= kRodLikeFrequency ? 1 : 0;
    case JointKind::kRope:
        return joint.maxLength < kMaxRopeLength ? 1 : 0;
    case JointKind::kPulley:
        return 1;
    default:
        return 0;
    }
}

// How far a joint starts from its target, in metres or radians, and what that distance is.
struct Miss
{
    float amount = 0.0f;
    float tolerance = 1.0f;
    const char* what = "";
    const char* unit = "";

    float Excess() const { return amount / tolerance; }
};

Miss Linear(float amount, const char* what)
{
    return {std::fabs(amount), b2_maxLinearCorrection, what, " m"};
}

Miss Angular(float amount, const char* what)
{
    return {std::fabs(amount), b2_maxAngularCorrection, what, " rad"};
}

float Beyond(float value, float lower, float upper)
{
    return std::max({lower - value, value - upper, 0.0f});
}

Miss Worse(const Miss& a, const Miss& b)
{
    return b.Excess() > a.Excess() ? b : a;
}

// The joint's largest miss at the start, in the units the engine corrects per step.
Miss StartMiss(const JointDescription& joint, const std::vector<BodySummary>& bodies)
{
    const BodySummary& a = bodies[joint.bodyA];
    const BodySummary& b = bodies[joint.bodyB];
    const b2Vec2 pA = b2Mul(a.transform, joint.anchorA);
    const b2Vec2 pB = b2Mul(b.transform, joint.anchorB);
    const b2Vec2 d = pB - pA;
    const float twist = b.angle - a.angle - joint.refAngle;
    b2Vec2 axis = joint.axis;
    axis.Normalize();
    axis = b2Mul(a.transform.q, axis);
    const float across = b2Dot(d, b2Cross(1.0f, axis));
    const float along = b2Dot(d, axis);
    const char* kLimits = "%s beyond its limits";
    switch (joint.kind) {
    case JointKind::kWeld:
        return Worse(Linear(d.Length(), "with its anchors %s apart"),
                     joint.frequency > 0.0f ? Miss{}
                                            : Angular(twist, "with its bodies %s from its reference angle"));
    case JointKind::kRevolute:
        return Worse(Linear(d.Length(), "with its anchors %s apart"),
                     joint.enableLimit ? Angular(Beyond(twist, joint.lower, joint.upper), kLimits) : Miss{});
    case JointKind::kPrismatic:
        return Worse(Worse(Linear(across, "with its anchors %s off its axis"),
                           Angular(twist, "with its bodies %s from its reference angle")),
                     joint.enableLimit ? Linear(Beyond(along, joint.lower, joint.upper), kLimits) : Miss{});
    case JointKind::kWheel:
        return Worse(Linear(across, "with its anchors %s off its axis"),
                     joint.enableLimit ? Linear(Beyond(along, joint.lower, joint.upper), kLimits) : Miss{});
    case JointKind::kDistance:
        return Linear(d.Length() - std::max(joint.length, b2_linearSlop),
                      "with its anchors %s from its length");
    case JointKind::kRope:
        return Linear(std::max(d.Length() - std::max(joint.maxLength, b2_linearSlop), 0.0f),
                      "with its anchors %s beyond its length");
    case JointKind::kPulley: {
        const float now =
            b2Distance(pA, joint.groundAnchorA) + joint.ratio * b2Distance(pB, joint.groundAnchorB);
        return Linear(now - (joint.lengthA + joint.ratio * joint.lengthB),
                      "with its ropes %s from the lengths it holds");
    }
    default:
        return {};
    }
}

// The largest start miss among the joints at positions, and where it is (worst is left as it
// is when no joint misses at all).
Miss WorstStartMiss(const std::vector<JointDescription>& joints, const std::vector<size_t>& positions,
                    const std::vector<BodySummary>& summaries, size_t& worst)
{
    Miss miss;
    for (size_t position : positions) {
        const Miss start = StartMiss(joints[position], summaries);
        if (start.Excess() > miss.Excess()) {
            miss = start;
            worst = position;
        }
    }
    return miss;
}

std::string Described(const Miss& miss)
{
    std::string text = miss.what;
    return "starts " + text.replace(text.find("%s"), 2, ShortestNumber(miss.amount) + miss.unit);
}

// The joints that hold one dynamic body against one other body, or against the fixed bodies.
struct Lock
{
    int body = 0;
    int other = kFixed;
    int rows = 0;
    std::vector<size_t> joints; // positions in the joint table
    std::set<int> fixed;        // the fixed bodies it is held to (the static ones as kFixed)
    bool moving = false;        // one of them is a kinematic body with a velocity
};

bool Dynamic(const BodySummary& body)
{
    return body.type == b2_dynamicBody;
}

std::string Joints(const Lock& lock, const std::vector<JointMark>& marks)
{
    std::string text;
    for (size_t i = 0; i < lock.joints.size(); ++i)
        text += (i == 0                        ? ""
                 : i + 1 == lock.joints.size() ? " and "
                                               : ", ") +
                std::string("joint[") + std::to_string(marks[lock.joints[i]].index) + "]";
    return text;
}

std::string Held(const Lock& lock, const std::vector<BodySummary>& bodies)
{
    if (lock.other != kFixed)
        return "bodies " + std::to_string(lock.body) + " and " + std::to_string(lock.other);
    std::string text = "body " + std::to_string(lock.body) + " against ";
    bool first = true;
    for (int fixed : lock.fixed) {
        text += first ? "" : fixed == *lock.fixed.rbegin() ? " and " : ", ";
        text += fixed == kFixed ? "the static bodies"
                                : (bodies[fixed].type == b2_kinematicBody ? "kinematic body " : "body ") +
                                      std::to_string(fixed);
        first = false;
    }
    return text;
}

// Every joint, once in the lock of each dynamic body it holds against a fixed body, or once in
// the lock of its two dynamic bodies. A pulley between two dynamic bodies holds neither alone.
std::map<std::pair<int, int>, Lock> Locks(const std::vector<JointDescription>& joints,
                                          const std::vector<BodyDescription>& bodies,
                                          const std::vector<BodySummary>& summaries)
{
    std::map<std::pair<int, int>, Lock> locks;
    for (size_t i = 0; i < joints.size(); ++i) {
        const JointDescription& joint = joints[i];
        const int rows = RowsTaken(joint);
        if (rows == 0 || !summaries[joint.bodyA].enabled || !summaries[joint.bodyB].enabled)
            continue;
        const bool dynamicA = Dynamic(summaries[joint.bodyA]);
        const bool dynamicB = Dynamic(summaries[joint.bodyB]);
        if (dynamicA == dynamicB && (!dynamicA || joint.kind == JointKind::kPulley))
            continue;
        const int body = dynamicA ? joint.bodyA : joint.bodyB;
        const int other = dynamicA ? joint.bodyB : joint.bodyA;
        const bool pair = dynamicA && dynamicB;
        const std::pair<int, int> key = pair ? std::make_pair(std::min(body, other), std::max(body, other))
                                             : std::make_pair(body, kFixed);
        Lock& lock = locks[key];
        lock.body = key.first;
        lock.other = key.second;
        lock.rows += rows;
        lock.joints.push_back(i);
        if (pair)
            continue;
        // A pulley's ground anchors are fixed in the world whatever its other body is.
        if (joint.kind == JointKind::kPulley)
            lock.fixed.insert(kFixed);
        if (summaries[other].type == b2_staticBody) {
            lock.fixed.insert(kFixed);
        } else {
            lock.fixed.insert(other);
            const b2BodyDef& def = bodies[other].def;
            lock.moving |= def.linearVelocity.LengthSquared() > 0.0f || def.angularVelocity != 0.0f;
        }
    }
    return locks;
}

} // namespace

bool CheckJointLocks(SceneChecker& checker, const std::vector<JointDescription>& joints,
                     const std::vector<JointMark>& marks, const std::vector<BodyDescription>& bodies,
                     const std::vector<BodySummary>& summaries)
{
    bool good = true;
    for (const auto& entry : Locks(joints, bodies, summaries)) {
        const Lock& lock = entry.second;
        if (lock.rows < kDegreesOfFreedom || lock.joints.size() < 2)
            continue;
        size_t worst = lock.joints.front();
        const Miss miss = WorstStartMiss(joints, lock.joints, summaries, worst);
        const bool driftsApart = lock.moving && lock.fixed.size() > 1;
        if (miss.Excess() <= 1.0f && !driftsApart)
            continue;
        size_t last = lock.joints.front();
        for (size_t position : lock.joints)
            if (marks[position].index > marks[last].index)
                last = position;
        const std::string why = driftsApart
                                    ? "the fixed bodies holding it move apart"
                                    : "joint[" + std::to_string(marks[worst].index) + "], a " +
                                          JointTypeName(joints[worst].kind) + " joint, " + Described(miss) +
                                          ", more than the engine corrects in a step (" +
                                          ShortestNumber(miss.tolerance) + miss.unit + ")";
        const ScenePath path{nullptr, "joint", marks[last].index};
        good = checker.Report(path, "bodyB", marks[last].offset,
                              Joints(lock, marks) + " take all " + std::to_string(kDegreesOfFreedom) +
                                  " degrees of freedom of " + Held(lock, summaries) + " (" +
                                  std::to_string(lock.rows) + " between them), while " + why +
                                  ": the joints fight each other's corrections");
    }
    return good;
}

namespace {

// Bodies joined through rigid joints, the fixed bodies counted as one more body: a group whose
// joints close a loop and take as many degrees of freedom as its dynamic bodies have (3 each,
// less the 3 the whole group keeps when no joint holds it to a fixed body) can only hold while
// every joint in it agrees.
struct Group
{
    int dynamicBodies = 0;
    bool grounded = false;
    int rows = 0;
    std::vector<size_t> joints;
};

int Root(std::vector<int>& parent, int node)
{
    while (parent[node] != node)
        node = parent[node] = parent[parent[node]];
    return node;
}

} // namespace

bool CheckJointLoops(SceneChecker& checker, const std::vector<JointDescription>& joints,
                     const std::vector<JointMark>& marks, const std::vector<BodySummary>& summaries)
{
    // Node i is body i; the last node stands for every fixed body.
    const int ground = static_cast<int>(summaries.size());
    std::vector<int> parent(summaries.size() + 1);
    for (size_t i = 0; i < parent.size(); ++i)
        parent[i] = static_cast<int>(i);
    auto node = [&](int body) { return Dynamic(summaries[body]) ? body : ground; };
    std::vector<size_t> counted;
    for (size_t i = 0; i < joints.size(); ++i) {
        const JointDescription& joint = joints[i];
        if (RowsTaken(joint) == 0 || !summaries[joint.bodyA].enabled || !summaries[joint.bodyB].enabled)
            continue;
        const int a = node(joint.bodyA), b = node(joint.bodyB);
        if (a == b || (a != ground && b != ground && joint.kind == JointKind::kPulley))
            continue;
        counted.push_back(i);
        parent[Root(parent, a)] = Root(parent, b);
    }
    std::map<int, Group> groups;
    for (size_t i = 0; i < summaries.size(); ++i)
        if (Dynamic(summaries[i]) && summaries[i].enabled)
            ++groups[Root(parent, static_cast<int>(i))].dynamicBodies;
    for (size_t position : counted) {
        const JointDescription& joint = joints[position];
        const int a = node(joint.bodyA), b = node(joint.bodyB);
        Group& group = groups[Root(parent, a != ground ? a : b)];
        group.grounded |= a == ground || b == ground;
        group.rows += RowsTaken(joint);
        group.joints.push_back(position);
    }
    bool good = true;
    for (const auto& entry : groups) {
        const Group& group = entry.second;
        const int nodes = group.dynamicBodies + (group.grounded ? 1 : 0);
        const int freedom =
            kDegreesOfFreedom * (group.grounded ? group.dynamicBodies : group.dynamicBodies - 1);
        // Two bodies alone are the locks' business; a tree of joints can always be met.
        if (group.dynamicBodies < 2 || static_cast<int>(group.joints.size()) < nodes || group.rows < freedom)
            continue;
        size_t worst = group.joints.front();
        const Miss miss = WorstStartMiss(joints, group.joints, summaries, worst);
        if (miss.Excess() <= 1.0f)
            continue;
        size_t last = group.joints.front();
        for (size_t position : group.joints)
            if (marks[position].index > marks[last].index)
                last = position;
        Lock named;
        named.joints = group.joints;
        std::sort(named.joints.begin(), named.joints.end(),
                  [&](size_t x, size_t y) { return marks[x].index < marks[y].index; });
        const ScenePath path{nullptr, "joint", marks[last].index};
        good = checker.Report(
            path, "bodyB", marks[last].offset,
            Joints(named, marks) + " close a loop through " + std::to_string(group.dynamicBodies) +
                " dynamic bodies" + (group.grounded ? " and the fixed ones" : "") + " and take " +
                std::to_string(group.rows) + " degrees of freedom of their " + std::to_string(freedom) +
                ", while joint[" + std::to_string(marks[worst].index) + "], a " +
                JointTypeName(joints[worst].kind) + " joint, " + Described(miss) +
                ", more than the engine corrects in a step (" + ShortestNumber(miss.tolerance) + miss.unit +
                "): the joints fight each other's corrections");
    }
    return good;
}
