/*
 * Compares what was read of a body or joint with what the engine will make of it, and words a
 * warning where the two differ. A rule fetches its description from the context, returns quietly
 * when warnings are off or its condition does not hold, and otherwise calls Warn with a member
 * key, a code and a message. The rules return true on every path, so their result never tells
 * whether a warning was given. They keep no state and change no description.
 */
#include "serialization/scene_warning_rules.h"

#include "serialization/row_check.h"
#include "serialization/scene_checker.h"
#include "serialization/scene_description.h"
#include "serialization/scene_values.h"
#include "serialization/shape_checks.h"

#include <box2d/box2d.h>

#include <cmath>
#include <string>

namespace {

// How far a body's mass may be from its fixtures' before the difference is worth a word.
const float kMassTolerance = 0.01f;

bool IsMoving(const b2BodyDef& def)
{
    // Exact comparison: the slightest nonzero component counts as motion, while -0.0 counts as
    // rest.
    return def.linearVelocity.x != 0.0f || def.linearVelocity.y != 0.0f || def.angularVelocity != 0.0f;
}

// Picks the member the warning points at. Linear velocity wins when both are set; call it only
// after IsMoving, since a body at rest would also get "angularVelocity".
const char* VelocityKey(const b2BodyDef& def)
{
    return def.linearVelocity.x != 0.0f || def.linearVelocity.y != 0.0f ? "linearVelocity"
                                                                        : "angularVelocity";
}

// What the engine computes from the fixture's density and shape; shapes without area weigh nothing.
float FixtureMass(const FixtureDescription& fixture)
{
    const float density = fixture.def.density;
    if (density <= 0.0f)
        return 0.0f;
    if (fixture.shape == ShapeKind::kCircle)
        return density * b2_pi * fixture.radius * fixture.radius;
    // A negative polygonArea means no area is at hand, so the hull is worked out from the
    // vertices; zero is taken as a real area.
    if (fixture.shape == ShapeKind::kPolygon)
        return density *
               (fixture.polygonArea >= 0.0f
                    ? fixture.polygonArea
                    : PolygonHullArea(fixture.vertices.data(), static_cast<int>(fixture.vertices.size())));
    return 0.0f;
}

} // namespace

bool WarnStaticVelocity(RowCheck& context)
{
    if (!context.checker.Warns())
        return true;
    const b2BodyDef& def = context.Description<BodyDescription>().def;
    if (def.type == b2_staticBody && IsMoving(def))
        context.Warn(VelocityKey(def), SceneWarning::kStaticVelocity,
                     "a static body does not move, but keeps this velocity and drags what touches it");
    return true;
}

bool WarnAsleepWithVelocity(RowCheck& context)
{
    if (!context.checker.Warns())
        return true;
    const b2BodyDef& def = context.Description<BodyDescription>().def;
    // Static bodies are left to WarnStaticVelocity, so one velocity does not draw two warnings.
    if (def.type != b2_staticBody && !def.awake && IsMoving(def))
        context.Warn("awake", SceneWarning::kAsleepWithVelocity,
                     "not true: the body starts asleep and keeps still until something wakes it, although it "
                     "has a velocity");
    return true;
}

bool WarnMassMismatch(RowCheck& context)
{
    const BodyDescription& body = context.Description<BodyDescription>();
    if (!context.checker.Warns() || body.def.type != b2_dynamicBody)
        return true;
    float fixtures = 0.0f;
    for (const FixtureDescription& fixture : body.fixtures)
        fixtures += FixtureMass(fixture);
    // Without a positive sum there is nothing to compare against; written negated so that NaN
    // leaves here too.
    if (!(fixtures > 0.0f))
        return true;
    // Mass data of zero or less counts as 1 kg. A lone circle of radius 0.5 and density 1 gives
    // about 0.785 kg, so without mass data the gap of 0.215 exceeds the allowed 0.00785 and is
    // reported.
    const float mass = body.mass.mass > 0.0f ? body.mass.mass : 1.0f;
    if (std::fabs(mass - fixtures) <= kMassTolerance * fixtures)
        return true;
    const std::string theirs = ", where the fixtures' densities give " + ShortestNumber(fixtures) + " kg";
    if (body.mass.mass > 0.0f)
        context.Warn("massData-mass", SceneWarning::kMassDataMismatch,
                     ShortestNumber(mass) + " kg" + theirs + ": the mass data wins");
    else
        context.Warn("massData-mass", SceneWarning::kMassDataMismatch,
                     "absent: the body weighs 1 kg" + theirs);
    return true;
}

bool WarnLengthRaised(RowCheck& context)
{
    if (!context.checker.Warns())
        return true;
    const JointDescription& joint = context.Description<JointDescription>();
    const bool rope = joint.kind == JointKind::kRope;
    // Any kind other than a rope is judged by length.
    const float length = rope ? joint.maxLength : joint.length;
    // A length equal to b2_linearSlop passes, and so does NaN, for which the comparison is false.
    if (!(length < b2_linearSlop))
        return true;
    context.Warn(rope ? "maxLength" : "length", SceneWarning::kLengthRaised,
                 ShortestNumber(length) + " is below the engine's least length of " +
                     ShortestNumber(b2_linearSlop) + " m, which the joint is made with");
    return true;
}
