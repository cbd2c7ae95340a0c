// Bounds on the values of scene documents. Inside them every product the engine forms in a step
// (masses times lengths squared, impulses, springs) stays far from the float range, so a world
// that loads cannot turn non-finite in its first ten seconds; real scenes stay orders of magnitude
// inside: the bounds fuzzer steps such worlds for ten seconds. The README's section on the format
// lists the same numbers.
#pragma once

#include <cstddef>

// Metres: every coordinate (positions, vertices, centres, anchors, targets) and radius.
constexpr float kMaxLength = 1.0e5f;
// Metres: lengths between two such points (joint lengths, translation limits); the writer
// writes a pulley's current lengths: from a ground anchor to an anchor offset from a body.
constexpr float kMaxSpan = 5.0e5f;
// A rope (or the upper limit of a spring) this long never pulls in a world inside the bounds.
// The engine's "unlimited" FLT_MAX turns into infinite impulses between two bodies without
// mass, so longer limits are built, and written, as this.
constexpr float kMaxRopeLength = 1.0e7f;
// Metres between a weld's or a revolute joint's two anchors, in the world, when it is made, and
// of a prismatic joint's off its axis or beyond its limits. The engine closes the gap in one
// position correction without a limit; turned through the bodies' levers, a correction of tens
// of metres spins a light body through many radians a step and overflows it within seconds.
// A joint is made closed; this leaves room for a hand-placed anchor or a strained saved world.
constexpr float kMaxAnchorGap = 5.0f;
// Metres of a wheel joint's anchors off its axis or beyond its limits, when it is made: its
// axis is soft along the suspension, so it tolerates more.
constexpr float kMaxWheelGap = 1.0e3f;
// Radians a single position correction may turn a body while it closes a weld's, a pin's or a
// prismatic joint's start miss (worst case, over every lever).
constexpr float kMaxCorrectionTurn = 10.0f;
// Metres between a rigid distance joint's length and its anchors' distance when it is made, or
// of a rope's anchors beyond its length, for the same reason.
constexpr float kMaxRodStretch = 1.0e3f;
// Hertz: a spring this fast closes most of its stretch in one step at 60 Hz, as a rod does, so
// the rod's bound holds for it.
constexpr float kRodLikeFrequency = 60.0f;
// Metres from a dynamic body's centre of mass to a weld's or a revolute joint's anchor on it, or
// to body B's anchor of a prismatic joint. Each solves a point (the weld and the prismatic joint
// an angle too) in one system; 100 km out, that system loses every digit a
// float holds and the slightest push tears the world apart in a few steps.
constexpr float kMaxLever = 1.0e4f;
// How much more readily a weld's anchor (or a limited prismatic joint's) may turn its body
// (inverse inertia times the lever squared) than it moves the two bodies (their inverse masses
// together). Beyond it the solve
// loses so many digits that a single correction spins the body through thousands of radians.
constexpr float kMaxWeldTurning = 1.0e3f;
// Radians: angles, reference angles and angle limits.
constexpr float kMaxAngle = 1.0e5f;
// Radians between a weld's or a prismatic joint's bodies and the relative angle the joint holds,
// when it is made (a weld holds the angle 0).
constexpr float kMaxTwist = 1.0e2f;
// Metres or radians per second: body velocities and motor speeds.
constexpr float kMaxSpeed = 1.0e5f;
// Metres per second squared, each component of gravity.
constexpr float kMaxGravity = 1.0e5f;
constexpr float kMaxGravityScale = 1.0e3f;
// Per second: linear and angular damping of bodies.
constexpr float kMaxDamping = 1.0e5f;
// Kilograms; a mass other than 0 (which reads as 1) must be at least kMinMass.
constexpr float kMaxMass = 1.0e9f;
constexpr float kMinMass = 1.0e-9f;
// Kilogram square metres about the body's origin.
constexpr float kMaxInertia = 1.0e19f;
// Per kilogram: how readily a body moves at a point of a fixture or a joint anchor under an impulse
// (inverse mass plus inverse inertia times the squared distance from the centre of mass). A tiny
// inertia far from where forces act would make the solver's products overflow. Contact points
// count too: a deep one lies midway between the two surfaces, so it may fall as far out as the
// body's fixtures reach plus the size of the other shape.
constexpr float kMaxPointInverseMass = 1.0e15f;
// Kilograms per square metre.
constexpr float kMaxDensity = 1.0e9f;
// Friction coefficients and the magnitude of restitution.
constexpr float kMaxCoefficient = 1.0e5f;
// Newtons or newton metres: motor forces and torques, mouse and friction joint forces.
constexpr float kMaxForce = 1.0e15f;
// Hertz and plain ratios of joint springs. A spring is off at frequency 0; a slower one than
// kMinFrequency is so soft that the solver's 1 / (h (damping + h stiffness)) overflows.
constexpr float kMaxFrequency = 1.0e5f;
constexpr float kMinFrequency = 1.0e-3f;
constexpr float kMaxDampingRatio = 1.0e5f;
// Pulley and gear ratios, in magnitude; a pulley's must also be at least kMinPulleyRatio.
constexpr float kMaxRatio = 1.0e4f;
constexpr float kMinPulleyRatio = 1.0e-4f;
// A gear's ratio other than 0 must be at least this in magnitude: the gear's mass holds the
// ratio squared, which below about 1e-19 leaves the float range and turns the world infinite.
constexpr float kMinGearRatio = 1.0e-4f;

// Counts in one document.
constexpr size_t kMaxBodies = 1000000;
constexpr size_t kMaxFixtures = 1000000; // in all bodies together
constexpr size_t kMaxJoints = 1000000;
constexpr size_t kMaxChainVertices = 1048576; // in one chain or loop

// JSON values the writer spends at most on each object (every member it can write), so that a
// world is refused on reading when it could not be written within the reader's value limit,
// however it runs or is edited; per chain vertex as written (a loop writes its first again).
constexpr size_t kWrittenValuesPerWorld = 11;
constexpr size_t kWrittenValuesPerBody = 24;    // fixed rotation leaves the inertia out
constexpr size_t kWrittenValuesPerFixture = 29; // a polygon of eight vertices; a chain's members
constexpr size_t kWrittenValuesPerJoint = 22;   // a prismatic joint
constexpr size_t kWrittenValuesPerChainVertex = 2;
