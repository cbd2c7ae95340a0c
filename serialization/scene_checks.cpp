#include "serialization/scene_checks.h"

#include "engine/joint_softness.h"
#include "serialization/scene_bounds.h"
#include "serialization/member_row.h"
#include "serialization/row_check.h"
#include "serialization/scene_checker.h"
#include "serialization/shape_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// A wheel axis written from a unit vector may be off by a few float steps.
const float kAxisLengthTolerance = 1e-5f;

bool IsFinite(b2Vec2 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Both checks run, so that a document's problems are all reported.
bool Both(bool first, bool second)
{
    return first && second;
}

// The farthest any point of the fixture lies from c.
float FixtureReach(const FixtureDescription& fixture, b2Vec2 c)
{
    float reach = 0.0f;
    switch (fixture.shape) {
    case ShapeKind::kCircle:
        return b2Distance(fixture.center, c) + fixture.radius;
    case ShapeKind::kEdge:
        return std::max(b2Distance(fixture.vertex1, c), b2Distance(fixture.vertex2, c)) + b2_polygonRadius;
    case ShapeKind::kPolygon:
    case ShapeKind::kChain:
    case ShapeKind::kLoop:
        for (const b2Vec2& v : fixture.vertices)
            reach = std::max(reach, b2DistanceSquared(v, c));
        return std::sqrt(reach) + b2_polygonRadius;
    case ShapeKind::kNone:
        break;
    }
    return 0.0f;
}

float PointInverseMass(const BodySummary& body, float distance)
{
    return body.invMass + body.invInertia * distance * distance;
}

// Refuses a point, local to the body (or in world coordinates), where an impulse would move
// the body too readily: the solver's products of such terms overflow.
bool Reachable(RowCheck& context, const char* key, const BodySummary& body, b2Vec2 point, bool world)
{
    if (body.type != b2_dynamicBody)
        return true;
    const b2Vec2 centre = world ? b2Mul(body.transform, body.localCenter) : body.localCenter;
    const float distance = b2Distance(point, centre);
    const float inverse = PointInverseMass(body, distance);
    if (inverse <= kMaxPointInverseMass)
        return true;
    return context.Report(key, ShortestNumber(distance) +
                                   " m from the centre of mass of a body with inertia " +
                                   ShortestNumber(1.0f / body.invInertia) + " gives an inverse mass of " +
                                   ShortestNumber(inverse) + " per kg, above the bound of " +
                                   ShortestNumber(kMaxPointInverseMass));
}

std::string Vertices(int count)
{
    return std::to_string(count) + (count == 1 ? " vertex" : " vertices");
}

bool Spring(RowCheck& context, float massA, float massB)
{
    const JointDescription& joint = context.Description<JointDescription>();
    const char* frequencyKey = context.row.needs[0];
    const float frequency = joint.frequency;
    if (frequency > 0.0f && frequency < kMinFrequency)
        return context.Report(frequencyKey, ShortestNumber(frequency) + " is below the bound of " +
                                                ShortestNumber(kMinFrequency) + " (0 turns the spring off)");
    // The engine keeps stiffness and damping; both, and the spring written back, must be finite.
    JointSoftness soft = LinearSoftness(frequency, joint.dampingRatio, massA, massB);
    JointSpring back = LinearSpring(soft.stiffness, soft.damping, massA, massB);
    if (!std::isfinite(soft.stiffness) || !std::isfinite(soft.damping) || !std::isfinite(back.frequencyHz) ||
        !std::isfinite(back.dampingRatio))
        return context.Report(frequencyKey, "spring too stiff for the bodies' masses");
    return true;
}

} // namespace

bool CheckBodyType(RowCheck& context)
{
    BodyDescription& body = context.Description<BodyDescription>();
    const int type = context.integer;
    if (type < 0 || type > 2) {
        body.def.type = b2_staticBody;
        return context.Report("type", std::to_string(type) +
                                          " is not a body type (0 static, 1 kinematic, 2 dynamic)");
    }
    body.def.type = static_cast<b2BodyType>(type);
    return true;
}

bool CheckMassData(RowCheck& context)
{
    const BodyDescription& body = context.Description<BodyDescription>();
    const b2MassData& mass = body.mass;
    if (body.def.type != b2_dynamicBody)
        return true; // the engine ignores mass data of other bodies

    // What b2Body::SetMassData will compute, which must stay finite and positive.
    float m = mass.mass > 0.0f ? mass.mass : 1.0f;
    if (m < kMinMass)
        return context.Report("massData-mass",
                              ShortestNumber(m) + " is below the bound of " + ShortestNumber(kMinMass));
    if (mass.I > 0.0f && !body.def.fixedRotation) {
        float offset = m * b2Dot(mass.center, mass.center);
        float centred = mass.I - offset;
        if (!(centred > 0.0f))
            return context.Report("massData-I", ShortestNumber(mass.I) +
                                                    " is not larger than mass x |massData-center|^2 (" +
                                                    ShortestNumber(offset) + ")");
        if (!std::isfinite(1.0f / centred))
            return context.Report("massData-I", "the inertia about the centre of mass is too small");
    }
    const BodySummary summary = SceneChecker::Summarize(body);
    float reach = 0.0f;
    for (const FixtureDescription& fixture : body.fixtures)
        reach = std::max(reach, FixtureReach(fixture, mass.center));
    if (PointInverseMass(summary, reach) > kMaxPointInverseMass)
        return context.Report("massData-I", "fixtures reaching " + ShortestNumber(reach) +
                                                " m from the centre of mass give an inverse mass of " +
                                                ShortestNumber(PointInverseMass(summary, reach)) +
                                                " per kg, above the bound of " +
                                                ShortestNumber(kMaxPointInverseMass));
    b2Transform xf(body.def.position, b2Rot(body.def.angle));
    b2Vec2 centre = b2Mul(xf, mass.center);
    b2Vec2 shift = b2Cross(body.def.angularVelocity, centre - body.def.position);
    if (!IsFinite(centre) || !IsFinite(shift) || !IsFinite(body.def.linearVelocity - shift))
        return context.Report("massData-center", "too far from the body's origin");
    return true;
}

bool CheckEdgeLength(RowCheck& context)
{
    // Collisions divide by an edge's length, as they do by a chain segment's.
    const FixtureDescription& fixture = context.Description<FixtureDescription>();
    if (!(b2DistanceSquared(fixture.vertex1, fixture.vertex2) > b2_linearSlop * b2_linearSlop))
        return context.ReportObject("vertex1 and vertex2 are closer than " + ShortestNumber(b2_linearSlop) +
                                    " m");
    return true;
}

bool CheckPolygon(RowCheck& context)
{
    FixtureDescription& fixture = context.Description<FixtureDescription>();
    const std::vector<b2Vec2>& vertices = fixture.vertices;
    int count = static_cast<int>(vertices.size());
    if (count < 3 || count > b2_maxPolygonVertices)
        return context.ReportObject(Vertices(count) + " (a polygon needs 3 to 8)");
    // The hull is found once: the mass warning takes its area from here.
    if (!PolygonHullIsSound(vertices.data(), count, &fixture.polygonArea))
        return context.ReportObject("degenerate polygon (its points are collinear or too close together)");
    return true;
}

namespace {

bool CheckChainVertices(RowCheck& context, bool loop)
{
    FixtureDescription& fixture = context.Description<FixtureDescription>();
    const std::vector<b2Vec2>& vertices = fixture.vertices;
    int count = static_cast<int>(vertices.size());
    int needed = loop ? 3 : 2;
    if (count < needed)
        return context.ReportObject(Vertices(count) + " (a " + context.path.key + " needs at least " +
                                    std::to_string(needed) + ")");
    int close = FirstCloseVertexPair(vertices, loop);
    if (close >= 0)
        return context.ReportObject("vertices " + std::to_string(close - 1) + " and " +
                                    std::to_string(close == count ? 0 : close) + " are closer than " +
                                    ShortestNumber(b2_linearSlop) + " m");
    if (!loop) {
        fixture.prevVertex = StraightPrevVertex(vertices);
        fixture.nextVertex = StraightNextVertex(vertices);
    }
    return true;
}

} // namespace

bool CheckLoop(RowCheck& context)
{
    return CheckChainVertices(context, true);
}

bool CheckChain(RowCheck& context)
{
    return CheckChainVertices(context, false);
}

bool CheckChainGhosts(RowCheck& context)
{
    const FixtureDescription& fixture = context.Description<FixtureDescription>();
    if (!IsFinite(fixture.prevVertex) || !IsFinite(fixture.nextVertex))
        return context.ReportObject("vertices too large to continue the chain");
    return true;
}

bool CheckAnchorReach(RowCheck& context)
{
    const JointDescription& joint = context.Description<JointDescription>();
    const std::vector<BodySummary>& bodies = *context.bodies;
    return Both(Reachable(context, "anchorA", bodies[joint.bodyA], joint.anchorA, false),
                Reachable(context, "anchorB", bodies[joint.bodyB], joint.anchorB, false));
}

bool CheckLimitOrder(RowCheck& context)
{
    const JointDescription& joint = context.Description<JointDescription>();
    if (joint.lower > joint.upper)
        return context.ReportObject("lowerLimit " + ShortestNumber(joint.lower) +
                                    " is greater than upperLimit " + ShortestNumber(joint.upper));
    return true;
}

bool CheckSlidingLever(RowCheck& context)
{
    // Sliding joints turn body A about the point of body B's anchor, wherever that is.
    const JointDescription& joint = context.Description<JointDescription>();
    const std::vector<BodySummary>& bodies = *context.bodies;
    const b2Vec2 anchorB = b2Mul(bodies[joint.bodyB].transform, joint.anchorB);
    return Reachable(context, "anchorB", bodies[joint.bodyA], anchorB, true);
}

bool CheckSpringOfBodies(RowCheck& context)
{
    const JointDescription& joint = context.Description<JointDescription>();
    return Spring(context, (*context.bodies)[joint.bodyA].mass, (*context.bodies)[joint.bodyB].mass);
}

bool CheckSpringReach(RowCheck& context)
{
    // A spring's stiffness comes from the bodies' masses, but on a lever a body answers its pull
    // far more readily: there the spring acts as a faster one, by the square root of how much
    // more readily the anchors move than the bodies' centres.
    const JointDescription& joint = context.Description<JointDescription>();
    if (!(joint.frequency > 0.0f))
        return true;
    const BodySummary& a = (*context.bodies)[joint.bodyA];
    const BodySummary& b = (*context.bodies)[joint.bodyB];
    const float invMass = a.invMass + b.invMass;
    if (!(invMass > 0.0f))
        return true;
    const float leverA = b2Distance(joint.anchorA, a.localCenter);
    const float leverB = b2Distance(joint.anchorB, b.localCenter);
    const float atAnchors = PointInverseMass(a, leverA) + PointInverseMass(b, leverB);
    const float felt = joint.frequency * std::sqrt(atAnchors / invMass);
    if (felt <= kMaxFrequency)
        return true;
    return context.Report(leverA >= leverB ? "anchorA" : "anchorB",
                          "a spring of " + ShortestNumber(joint.frequency) + " Hz on anchors " +
                              ShortestNumber(std::max(leverA, leverB)) +
                              " m from a centre of mass acts there as one of " + ShortestNumber(felt) +
                              " Hz, above the bound of " + ShortestNumber(kMaxFrequency) + " Hz");
}

bool CheckSpringOfBodyB(RowCheck& context)
{
    // The mouse joint pulls body B alone.
    const JointDescription& joint = context.Description<JointDescription>();
    return Spring(context, 0.0f, (*context.bodies)[joint.bodyB].mass);
}

bool CheckPulleyRatio(RowCheck& context)
{
    const float ratio = context.Description<JointDescription>().ratio;
    if (!(ratio > 0.0f))
        return context.Report("ratio", "must be greater than 0 (" + ShortestNumber(ratio) + ")");
    if (ratio < kMinPulleyRatio)
        return context.Report("ratio", ShortestNumber(ratio) + " is below the bound of " +
                                           ShortestNumber(kMinPulleyRatio));
    return true;
}

bool CheckGearRatio(RowCheck& context)
{
    const float ratio = context.Description<JointDescription>().ratio;
    if (ratio == 0.0f || std::fabs(ratio) >= kMinGearRatio)
        return true;
    return context.Report("ratio", ShortestNumber(ratio) + " is below the bound of " +
                                       ShortestNumber(kMinGearRatio) + " in magnitude (0 is allowed)");
}

bool CheckMouseReach(RowCheck& context)
{
    // The mouse joint's anchor is a world point.
    const JointDescription& joint = context.Description<JointDescription>();
    return Reachable(context, "anchorB", (*context.bodies)[joint.bodyB], joint.anchorB, true);
}

bool CheckGearChild(RowCheck& context)
{
    const char* key = context.row.name;
    const int index = context.integer;
    const std::vector<JointSummary>& table = *context.joints;
    const std::vector<BodySummary>& bodies = *context.bodies;
    if (index < 0 || index >= static_cast<int>(table.size()))
        return context.Report(key, std::to_string(index) + " is outside the joint table (" +
                                       std::to_string(table.size()) +
                                       (table.size() == 1 ? " entry)" : " entries)"));
    const JointSummary& child = table[index];
    if (child.kind == JointKind::kNone)
        return context.Report(key, "joint " + std::to_string(index) + " was not created");
    if (child.kind != JointKind::kRevolute && child.kind != JointKind::kPrismatic)
        return context.Report(key, "joint " + std::to_string(index) + " is a " + JointTypeName(child.kind) +
                                       " joint, not revolute or prismatic");
    // The gear reads the state of all four bodies in its island; an inactive body is in none.
    for (int body : {child.bodyA, child.bodyB})
        if (body >= 0 && !bodies[body].enabled)
            return context.Report(key, "body " + std::to_string(body) + " of joint " + std::to_string(index) +
                                           " is inactive");
    if (bodies[child.bodyB].type != b2_dynamicBody)
        return context.Report(key, "body B of joint " + std::to_string(index) + " (body " +
                                       std::to_string(child.bodyB) + ") is not dynamic");
    return true;
}

bool CheckGearBodies(RowCheck& context)
{
    // The gear acts between the two joints' B bodies, and a joint cannot join a body to itself.
    const JointDescription& joint = context.Description<JointDescription>();
    const std::vector<JointSummary>& table = *context.joints;
    const JointSummary& first = table[joint.joint1];
    const JointSummary& second = table[joint.joint2];
    if (first.bodyB == second.bodyB)
        return context.ReportObject("both geared joints move body " + std::to_string(first.bodyB));
    // The gear solves its four bodies as four: a dynamic body that one joint moves and the other
    // carries gets two velocities in every iteration, and the last one written wins.
    const std::vector<BodySummary>& bodies = *context.bodies;
    const int moved[2] = {first.bodyB, second.bodyB};
    const int carrier[2] = {second.bodyA, first.bodyA};
    for (int i = 0; i < 2; ++i)
        if (moved[i] == carrier[i] && bodies[moved[i]].type == b2_dynamicBody)
            return context.ReportObject("body " + std::to_string(moved[i]) + " is body B of joint " +
                                        std::to_string(i == 0 ? joint.joint1 : joint.joint2) +
                                        " and body A of joint " +
                                        std::to_string(i == 0 ? joint.joint2 : joint.joint1) +
                                        ": the gear would solve it as two bodies");
    return true;
}

bool CheckAxisLength(RowCheck& context)
{
    // The builder normalises a wheel's axis, the engine a prismatic joint's.
    const float length = context.Description<JointDescription>().axis.Length();
    if (std::fabs(length - 1.0f) > kAxisLengthTolerance)
        context.Warn("localAxisA", SceneWarning::kAxisNormalised,
                     length < b2_epsilon ? std::string("length 0 cannot be normalised")
                                         : "length " + ShortestNumber(length) + ", normalised to 1");
    return true;
}

namespace {

// How far apart a joint's two anchors start, in the world.
float AnchorDistance(const JointDescription& joint, const std::vector<BodySummary>& bodies)
{
    return b2Distance(b2Mul(bodies[joint.bodyA].transform, joint.anchorA),
                      b2Mul(bodies[joint.bodyB].transform, joint.anchorB));
}

// Radians: the most a single correction can turn one of a joint's bodies while it closes a
// miss of so many metres (half the square root of the body's inverse inertia over the pair's
// inverse masses, times the miss: the worst lever is the body's own radius of gyration).
float CorrectionTurn(float miss, const BodySummary& a, const BodySummary& b, int& body, int bodyA, int bodyB)
{
    const float invMass = a.invMass + b.invMass;
    float turn = 0.0f;
    const struct
    {
        const BodySummary& summary;
        int index;
    } sides[] = {{a, bodyA}, {b, bodyB}};
    for (const auto& side : sides) {
        if (side.summary.type != b2_dynamicBody || invMass <= 0.0f)
            continue;
        const float t = 0.5f * miss * std::sqrt(side.summary.invInertia / invMass);
        if (t > turn) {
            turn = t;
            body = side.index;
        }
    }
    return turn;
}

bool TurnOfMiss(RowCheck& context, const char* key, float miss, const char* what)
{
    const JointDescription& joint = context.Description<JointDescription>();
    const std::vector<BodySummary>& bodies = *context.bodies;
    int body = -1;
    const float turn =
        CorrectionTurn(miss, bodies[joint.bodyA], bodies[joint.bodyB], body, joint.bodyA, joint.bodyB);
    if (turn <= kMaxCorrectionTurn)
        return true;
    return context.Report(key, std::string("closing ") + what + " of " + ShortestNumber(miss) +
                                   " m in one correction may turn body " + std::to_string(body) +
                                   " through " + ShortestNumber(turn) + " rad, above the bound of " +
                                   ShortestNumber(kMaxCorrectionTurn) + " rad");
}

// The engine closes the gap between a weld's or a pin's anchors in one position correction
// without a limit; across kilometres that correction, turned through the bodies' levers,
// overflows within a few steps.
bool AnchorGap(RowCheck& context, const char* whose)
{
    const float gap = AnchorDistance(context.Description<JointDescription>(), *context.bodies);
    if (gap <= kMaxAnchorGap)
        return TurnOfMiss(context, "anchorB", gap, "the anchors' gap");
    return context.Report("anchorB", std::string(whose) + " anchors start " + ShortestNumber(gap) +
                                         " m apart, above the bound of " + ShortestNumber(kMaxAnchorGap) +
                                         " m");
}

} // namespace

namespace {

// One body's side of a joint that solves a point and an angle in one system.
struct LockedSide
{
    const char* key;
    const BodySummary& body;
    float lever; // from the body's centre of mass to where the joint holds it
};

// On a long lever from a dynamic body's centre that system loses every digit a float holds,
// and any push (a spring, a moving static body) then tears the world apart; it is only as good
// as the ratio of how readily the anchor turns the body to how readily it moves the pair.
bool LockedLevers(RowCheck& context, const LockedSide (&sides)[2], const char* joint, const char* pair,
                  bool turning = true)
{
    const float invMass = sides[0].body.invMass + sides[1].body.invMass;
    for (const LockedSide& side : sides) {
        if (side.body.type != b2_dynamicBody)
            continue;
        if (side.lever > kMaxLever)
            return context.Report(side.key,
                                  ShortestNumber(side.lever) +
                                      " m from the centre of mass of a dynamic body, beyond the bound of " +
                                      ShortestNumber(kMaxLever) + " m for " + joint);
        const float ratio = side.body.invInertia * side.lever * side.lever / invMass;
        if (turning && ratio > kMaxWeldTurning)
            return context.Report(side.key, "turns its body " + ShortestNumber(ratio) +
                                                " times more readily than it moves the " + pair +
                                                " pair, above the bound of " +
                                                ShortestNumber(kMaxWeldTurning));
    }
    return true;
}

} // namespace

bool CheckWeldGap(RowCheck& context)
{
    const JointDescription& joint = context.Description<JointDescription>();
    const std::vector<BodySummary>& bodies = *context.bodies;
    const BodySummary& a = bodies[joint.bodyA];
    const BodySummary& b = bodies[joint.bodyB];
    const LockedSide sides[2] = {{"anchorA", a, b2Distance(joint.anchorA, a.localCenter)},
                                 {"anchorB", b, b2Distance(joint.anchorB, b.localCenter)}};
    return LockedLevers(context, sides, "a weld", "welded") && AnchorGap(context, "the weld's");
}

bool CheckLimitedSlider(RowCheck& context)
{
    // A prismatic joint solves the perpendicular and the angle in one system, and with its limit
    // on the axis too, as a weld does: its levers have the weld's bound, and with its limit on
    // how readily they turn the bodies too. It turns body A about body B's anchor.
    const JointDescription& joint = context.Description<JointDescription>();
    const std::vector<BodySummary>& bodies = *context.bodies;
    const BodySummary& a = bodies[joint.bodyA];
    const BodySummary& b = bodies[joint.bodyB];
    const b2Vec2 anchorB = b2Mul(b.transform, joint.anchorB);
    const LockedSide sides[2] = {{"anchorB", a, b2Distance(anchorB, b2Mul(a.transform, a.localCenter))},
                                 {"anchorB", b, b2Distance(joint.anchorB, b.localCenter)}};
    return LockedLevers(context, sides,
                        joint.enableLimit ? "a prismatic joint with its limit on" : "a prismatic joint",
                        "joined", joint.enableLimit);
}

bool CheckSlideStart(RowCheck& context)
{
    // The engine pulls a sliding joint's anchors onto its axis, and a prismatic joint's back
    // within its limits, in one position correction, as it closes a weld's gap; across
    // kilometres, the turn that correction gives a body overflows. A wheel that can never turn
    // its bodies only moves them: body A turns about body B's anchor, wherever that is, and
    // body B about its own anchor.
    const JointDescription& joint = context.Description<JointDescription>();
    const std::vector<BodySummary>& bodies = *context.bodies;
    const BodySummary& a = bodies[joint.bodyA];
    const BodySummary& b = bodies[joint.bodyB];
    b2Vec2 axis = joint.axis;
    if (axis.Normalize() < b2_epsilon)
        return true; // a zero axis constrains nothing along or across it
    axis = b2Mul(a.transform.q, axis);
    const b2Vec2 d = b2Mul(b.transform, joint.anchorB) - b2Mul(a.transform, joint.anchorA);
    const float gap = std::fabs(b2Dot(d, b2Cross(1.0f, axis)));
    const bool turnsA = a.invInertia != 0.0f;
    const bool turnsB = b.invInertia != 0.0f && !(joint.anchorB == b.localCenter);
    const float bound = joint.kind == JointKind::kPrismatic ? kMaxAnchorGap : kMaxWheelGap;
    if (gap > bound && (turnsA || turnsB || joint.kind == JointKind::kPrismatic))
        return context.Report("anchorB", "the anchors start " + ShortestNumber(gap) +
                                             " m off the joint's axis, above the bound of " +
                                             ShortestNumber(bound) + " m");
    if (joint.kind == JointKind::kPrismatic && !TurnOfMiss(context, "anchorB", gap, "the gap to the axis"))
        return false;
    if (!joint.enableLimit)
        return true;
    const float along = b2Dot(axis, d);
    const bool below = along < joint.lower;
    const float beyond = below ? joint.lower - along : along - joint.upper;
    if (beyond <= bound)
        return joint.kind != JointKind::kPrismatic ||
               TurnOfMiss(context, below ? "lowerLimit" : "upperLimit", std::max(beyond, 0.0f),
                          "the way to the limit");
    return context.Report(below ? "lowerLimit" : "upperLimit",
                          "the joint starts at " + ShortestNumber(along) + " m along its axis, " +
                              ShortestNumber(beyond) + " m beyond its limit, above the bound of " +
                              ShortestNumber(bound) + " m");
}

bool CheckPinGap(RowCheck& context)
{
    if (!AnchorGap(context, "the joint's"))
        return false;
    // A pin on a long lever loses its digits as a weld does, though it leaves the angle free.
    const JointDescription& joint = context.Description<JointDescription>();
    const std::vector<BodySummary>& bodies = *context.bodies;
    const struct
    {
        const char* key;
        const BodySummary& body;
        b2Vec2 anchor;
    } sides[] = {{"anchorA", bodies[joint.bodyA], joint.anchorA},
                 {"anchorB", bodies[joint.bodyB], joint.anchorB}};
    for (const auto& side : sides) {
        const float lever = b2Distance(side.anchor, side.body.localCenter);
        if (side.body.type == b2_dynamicBody && side.body.invInertia != 0.0f && lever > kMaxLever)
            return context.Report(side.key,
                                  ShortestNumber(lever) +
                                      " m from the centre of mass of a dynamic body, beyond the bound of " +
                                      ShortestNumber(kMaxLever) + " m for a revolute joint");
    }
    return true;
}

bool CheckTwist(RowCheck& context)
{
    // The engine corrects the whole angle error at once, turns and all, without a limit; a
    // spinning body then drags its partner through thousands of radians a step.
    const JointDescription& joint = context.Description<JointDescription>();
    const std::vector<BodySummary>& bodies = *context.bodies;
    const float twist = bodies[joint.bodyB].angle - bodies[joint.bodyA].angle - joint.refAngle;
    if (std::fabs(twist) <= kMaxTwist)
        return true;
    return context.Report("refAngle", "the bodies start " + ShortestNumber(twist) +
                                          " rad from the joint's reference angle, beyond the bound of " +
                                          ShortestNumber(kMaxTwist) + " rad");
}

namespace {

// Like a weld's gap, a rod's stretch (or a rope's, beyond its length) is corrected in one go,
// and across kilometres that correction, turned through the bodies' levers, overflows in a few
// steps. The engine makes every length at least b2_linearSlop.
bool Stretch(RowCheck& context, bool rope)
{
    const JointDescription& joint = context.Description<JointDescription>();
    const char* key = rope ? "maxLength" : "length";
    const float length = std::max(rope ? joint.maxLength : joint.length, b2_linearSlop);
    const float distance = AnchorDistance(joint, *context.bodies);
    const float stretch = rope ? distance - length : std::fabs(distance - length);
    if (stretch <= kMaxRodStretch)
        return true;
    return context.Report(key, "the anchors start " + ShortestNumber(distance) + " m apart, " +
                                   ShortestNumber(stretch) + " m " +
                                   (rope                     ? "beyond the rope's"
                                    : joint.frequency > 0.0f ? "from the stiff spring's"
                                                             : "from the rigid joint's") +
                                   " length, above the bound of " + ShortestNumber(kMaxRodStretch) + " m");
}

} // namespace

bool CheckRodStretch(RowCheck& context)
{
    // A spring stretches; a rod (frequency 0) is held to its length at once, and so, nearly, is a
    // spring faster than the steps.
    const float frequency = context.Description<JointDescription>().frequency;
    return (frequency > 0.0f && frequency < kRodLikeFrequency) || Stretch(context, false);
}

bool CheckRopeStretch(RowCheck& context)
{
    return Stretch(context, true);
}

namespace {

// The widest a shape's one piece is: what collides is a circle, an edge, a polygon or one
// segment of a chain.
float PieceSize(const FixtureDescription& fixture)
{
    const std::vector<b2Vec2>& v = fixture.vertices;
    float widest = 0.0f;
    switch (fixture.shape) {
    case ShapeKind::kCircle:
        return 2.0f * fixture.radius;
    case ShapeKind::kEdge:
        return b2Distance(fixture.vertex1, fixture.vertex2) + 2.0f * b2_polygonRadius;
    case ShapeKind::kPolygon:
        for (size_t i = 0; i < v.size(); ++i)
            for (size_t j = i + 1; j < v.size(); ++j)
                widest = std::max(widest, b2Distance(v[i], v[j]));
        return widest + 2.0f * b2_polygonRadius;
    case ShapeKind::kChain:
    case ShapeKind::kLoop:
        for (size_t i = 1; i < v.size(); ++i)
            widest = std::max(widest, b2Distance(v[i - 1], v[i]));
        if (fixture.shape == ShapeKind::kLoop && !v.empty())
            widest = std::max(widest, b2Distance(v.back(), v.front()));
        return widest + 2.0f * b2_polygonRadius;
    case ShapeKind::kNone:
        break;
    }
    return 0.0f;
}

// A fixture that can push: sensors and fixtures of inactive bodies make no contact impulses.
bool Pushes(const BodyDescription& body, const FixtureDescription& fixture)
{
    return body.def.enabled && !fixture.def.isSensor && fixture.shape != ShapeKind::kNone;
}

struct Piece
{
    float size = 0.0f;
    int body = -1;
    int fixture = -1;
};

} // namespace

bool CheckContactReach(SceneChecker& checker, const std::vector<BodyDescription>& bodies,
                       const std::vector<BodySummary>& summaries,
                       const std::vector<std::ptrdiff_t>& inertiaOffsets)
{
    // The two largest pieces on different bodies: every body may touch the larger one but its own.
    Piece largest, second;
    for (size_t i = 0; i < bodies.size(); ++i) {
        Piece piece;
        for (size_t k = 0; k < bodies[i].fixtures.size(); ++k) {
            const FixtureDescription& fixture = bodies[i].fixtures[k];
            const float size = PieceSize(fixture);
            if (Pushes(bodies[i], fixture) && size > piece.size)
                piece = {size, static_cast<int>(i), static_cast<int>(k)};
        }
        if (piece.size > largest.size) {
            second = largest;
            largest = piece;
        } else if (piece.size > second.size) {
            second = piece;
        }
    }
    bool good = true;
    for (size_t i = 0; i < bodies.size(); ++i) {
        const BodySummary& summary = summaries[i];
        const Piece& other = largest.body == static_cast<int>(i) ? second : largest;
        if (summary.type != b2_dynamicBody || summary.invInertia == 0.0f || other.body < 0)
            continue;
        float reach = -1.0f;
        for (const FixtureDescription& fixture : bodies[i].fixtures)
            if (Pushes(bodies[i], fixture))
                reach = std::max(reach, FixtureReach(fixture, summary.localCenter));
        if (reach < 0.0f)
            continue;
        const float inverse = PointInverseMass(summary, reach + other.size);
        if (inverse <= kMaxPointInverseMass)
            continue;
        const ScenePath path{nullptr, "body", static_cast<int>(i)};
        good = checker.Report(
            path, "massData-I", inertiaOffsets[i],
            "fixtures reaching " + ShortestNumber(reach) + " m from the centre of mass may touch body[" +
                std::to_string(other.body) + "].fixture[" + std::to_string(other.fixture) + "], " +
                ShortestNumber(other.size) + " m across: an inverse mass of " + ShortestNumber(inverse) +
                " per kg at a contact point, above the bound of " + ShortestNumber(kMaxPointInverseMass));
    }
    return good;
}

size_t WrittenValuesAtMost(const SceneDescription& scene)
{
    size_t values = kWrittenValuesPerWorld + kWrittenValuesPerBody * scene.bodies.size() +
                    kWrittenValuesPerJoint * scene.joints.size();
    for (const BodyDescription& body : scene.bodies)
        for (const FixtureDescription& fixture : body.fixtures) {
            values += kWrittenValuesPerFixture;
            if (fixture.shape == ShapeKind::kChain || fixture.shape == ShapeKind::kLoop)
                values += kWrittenValuesPerChainVertex * (fixture.vertices.size() + 1);
        }
    return values;
}
