// Builds scene documents whose values lie anywhere inside the reader's bounds, at them, or just
// beyond them (masses, inertias, lengths and ratios spread over their whole logarithmic range),
// and checks the promise the bounds make: a world the reader accepts stays finite, and does not
// abort the engine, for ten seconds at 60 Hz.
#include "engine/world_health.h"
#include "serialization/scene_bounds.h"
#include "serialization/world_serializer.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>

namespace {

// Ten seconds at 60 Hz: the time a world that loads is promised to stay finite with no input.
const int kSteps = 600;

// Takes over std::cout's output. It is emptied before each decode, so a failure report shows only
// what the current input printed.
std::ostringstream g_silenced;

std::string Styled(const Json::Value& root)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return Json::StyledWriter().write(root);
#pragma GCC diagnostic pop
}

// A value of magnitude up to limit, drawn so that every scale is reached: zero, the bound itself,
// a hair beyond it, anywhere on a logarithmic scale below it, or an everyday value.
float Magnitude(FuzzedDataProvider& data, float limit, bool allowNegative = true)
{
    // Beyond the bound rarely, or nearly every document would be refused for one of its values.
    const int kind = data.ConsumeIntegralInRange(0, 63);
    // Of the 64 kinds, 9 give zero, 12 the limit, 20 the logarithmic scale, 22 a value from 0 to
    // 10 and 1 the next float above the limit. On the logarithmic scale a limit of 1000 reaches
    // down to 1e-27. The range from 0 to 10 ignores the limit, so a limit below 10 can be exceeded
    // there as well.
    float value;
    if (kind <= 8)
        value = 0.0f; // also what an exhausted input gives
    else if (kind == 63)
        value = std::nextafter(limit, INFINITY);
    else if (kind <= 20)
        value = limit;
    else if (kind <= 40)
        value = limit * std::pow(10.0f, -data.ConsumeFloatingPointInRange(0.0f, 30.0f));
    else
        value = data.ConsumeFloatingPointInRange(0.0f, 10.0f);
    // The sign is drawn only where negatives are allowed, so the flag also changes how much input
    // is consumed. A zero may become -0 here.
    if (allowNegative && data.ConsumeBool())
        value = -value;
    return value;
}

// Each component has the whole limit to itself, so the vector's length can reach about 1.41 times
// the limit. Separate statements fix the order of the draws, which keeps an input reproducible.
Json::Value Vector(FuzzedDataProvider& data, float limit)
{
    Json::Value v(Json::objectValue);
    v["x"] = Magnitude(data, limit);
    v["y"] = Magnitude(data, limit);
    return v;
}

// Spaces the vertices evenly in angle around a drawn centre, each at a radius of its own: four of
// them stand at 0, 90, 180 and 270 degrees. Equal radii give a regular counter-clockwise polygon,
// unequal ones may give a concave outline, and a zero radius puts the vertex on the centre.
void AddVertices(Json::Value& shape, FuzzedDataProvider& data, int count, float limit)
{
    Json::Value& vertices = shape["vertices"];
    const float x0 = Magnitude(data, limit), y0 = Magnitude(data, limit);
    for (int i = 0; i < count; ++i) {
        // Around a centre, so that some polygons are sound and small.
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        // Centre and radius are bounded separately, so a coordinate can come to nearly twice the
        // limit, as when both are drawn at the limit and the angle is 0.
        const float r = Magnitude(data, limit, false);
        vertices["x"].append(x0 + r * std::cos(angle));
        vertices["y"].append(y0 + r * std::sin(angle));
    }
}

// Gives the fixture exactly one kind of shape. Restitution is the only one of the three
// coefficients that may be negative.
Json::Value Fixture(FuzzedDataProvider& data)
{
    Json::Value fixture(Json::objectValue);
    fixture["density"] = Magnitude(data, kMaxDensity, false);
    fixture["friction"] = Magnitude(data, kMaxCoefficient, false);
    fixture["restitution"] = Magnitude(data, kMaxCoefficient);
    switch (data.ConsumeIntegralInRange(0, 3)) {
    case 0:
        fixture["circle"]["radius"] = Magnitude(data, kMaxLength, false);
        fixture["circle"]["center"] = Vector(data, kMaxLength);
        break;
    case 1:
        fixture["edge"]["vertex1"] = Vector(data, kMaxLength);
        fixture["edge"]["vertex2"] = Vector(data, kMaxLength);
        break;
    case 2:
        AddVertices(fixture["polygon"], data, data.ConsumeIntegralInRange(3, 8), kMaxLength);
        break;
    default:
        AddVertices(fixture[data.ConsumeBool() ? "chain" : "loop"], data, data.ConsumeIntegralInRange(3, 6),
                    kMaxLength);
        break;
    }
    return fixture;
}

// Mass, centre and inertia are drawn independently of each other and of the fixtures, so a huge
// mass may meet a tiny inertia. The types 0 to 2 are Box2D's static, kinematic and dynamic bodies.
Json::Value Body(FuzzedDataProvider& data)
{
    Json::Value body(Json::objectValue);
    body["type"] = data.ConsumeIntegralInRange(0, 2);
    body["awake"] = true;
    body["position"] = Vector(data, kMaxLength);
    body["angle"] = Magnitude(data, kMaxAngle);
    body["linearVelocity"] = Vector(data, kMaxSpeed);
    body["angularVelocity"] = Magnitude(data, kMaxSpeed);
    body["linearDamping"] = Magnitude(data, kMaxDamping, false);
    body["angularDamping"] = Magnitude(data, kMaxDamping, false);
    body["gravityScale"] = Magnitude(data, kMaxGravityScale);
    body["bullet"] = data.ConsumeBool();
    body["fixedRotation"] = data.ConsumeBool();
    const float mass = Magnitude(data, kMaxMass, false);
    body["massData-mass"] = mass;
    body["massData-center"] = Vector(data, kMaxLength);
    body["massData-I"] = Magnitude(data, kMaxInertia, false);
    // With a count of 0 the body has no "fixture" member at all.
    const int fixtures = data.ConsumeIntegralInRange(0, 2);
    for (int i = 0; i < fixtures; ++i)
        body["fixture"].append(Fixture(data));
    return body;
}

// Writes the members of all ten joint types whichever type is drawn, so a joint carries values its
// type has no use for. The parameter joints is the number of joints already in the document.
Json::Value Joint(FuzzedDataProvider& data, int bodies, int joints)
{
    static const char* const kTypes[] = {"revolute", "prismatic", "distance", "pulley",   "mouse",
                                         "gear",     "wheel",     "weld",     "friction", "rope"};
    Json::Value joint(Json::objectValue);
    joint["type"] = kTypes[data.ConsumeIntegralInRange(0, 9)];
    // The two ends are drawn separately and may name the same body.
    joint["bodyA"] = data.ConsumeIntegralInRange(0, bodies - 1);
    joint["bodyB"] = data.ConsumeIntegralInRange(0, bodies - 1);
    joint["collideConnected"] = data.ConsumeBool();
    joint["anchorA"] = Vector(data, kMaxLength);
    joint["anchorB"] = Vector(data, kMaxLength);
    joint["groundAnchorA"] = Vector(data, kMaxLength);
    joint["groundAnchorB"] = Vector(data, kMaxLength);
    joint["target"] = Vector(data, kMaxLength);
    joint["localAxisA"] = Vector(data, kMaxLength);
    joint["refAngle"] = Magnitude(data, kMaxAngle);
    joint["enableLimit"] = data.ConsumeBool();
    float lower = Magnitude(data, kMaxSpan), upper = Magnitude(data, kMaxSpan);
    // Sorting the two draws keeps the lower limit from exceeding the upper: 5 and -2 become -2 and
    // 5.
    joint["lowerLimit"] = std::fmin(lower, upper);
    joint["upperLimit"] = std::fmax(lower, upper);
    joint["enableMotor"] = data.ConsumeBool();
    joint["motorSpeed"] = Magnitude(data, kMaxSpeed);
    joint["maxMotorTorque"] = Magnitude(data, kMaxForce, false);
    joint["maxMotorForce"] = Magnitude(data, kMaxForce, false);
    joint["maxForce"] = Magnitude(data, kMaxForce, false);
    joint["maxTorque"] = Magnitude(data, kMaxForce, false);
    joint["length"] = Magnitude(data, kMaxSpan);
    joint["maxLength"] = Magnitude(data, kMaxRopeLength, false);
    joint["lengthA"] = Magnitude(data, kMaxSpan, false);
    joint["lengthB"] = Magnitude(data, kMaxSpan, false);
    joint["frequency"] = Magnitude(data, kMaxFrequency, false); // below kMinFrequency is refused
    joint["dampingRatio"] = Magnitude(data, kMaxDampingRatio, false);
    joint["springFrequency"] = Magnitude(data, kMaxFrequency, false);
    joint["springDampingRatio"] = Magnitude(data, kMaxDampingRatio, false);
    joint["ratio"] = Magnitude(data, kMaxRatio);
    // Indices reach only joints added before this one: the third joint, called with joints = 2,
    // draws 0 or 1. The first has no predecessor and gets 0, its own index.
    joint["joint1"] = data.ConsumeIntegralInRange(0, joints > 0 ? joints - 1 : 0);
    joint["joint2"] = data.ConsumeIntegralInRange(0, joints > 0 ? joints - 1 : 0);
    return joint;
}

} // namespace

// Runs once, before the first input. Only std::cout is redirected, so the reports written to
// stderr still appear.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::cout.rdbuf(g_silenced.rdbuf());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzedDataProvider data(bytes, size);
    Json::Value root(Json::objectValue);
    root["gravity"] = Vector(data, kMaxGravity);
    root["allowSleep"] = data.ConsumeBool();
    root["autoClearForces"] = data.ConsumeBool();
    root["warmStarting"] = data.ConsumeBool();
    root["continuousPhysics"] = data.ConsumeBool();
    root["subStepping"] = data.ConsumeBool();
    const int bodies = data.ConsumeIntegralInRange(1, 4);
    for (int i = 0; i < bodies; ++i)
        root["body"].append(Body(data));
    const int joints = data.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < joints; ++i)
        root["joint"].append(Joint(data, bodies, i));

    // For a slow input, which libFuzzer stops before it can print anything.
    if (std::getenv("SCENE_BOUNDS_PRINT"))
        std::fprintf(stderr, "%s", Styled(root).c_str());

    g_silenced.str(std::string());
    WorldSerializer serializer;
    std::unique_ptr<b2World> world(serializer.DecodeWorld(root));
    if (!world)
        return 0;
    // What was read is written: the writer holds the world to the reader's rules.
    if (serializer.SaveToText(world.get()).empty()) {
        std::fprintf(stderr, "%s\n%s", Styled(root).c_str(), g_silenced.str().c_str());
        std::abort();
    }
    for (int step = 1; step <= kSteps; ++step) {
        world->Step(1.0f / 60.0f, 8, 3);
        NonFiniteBody broken = FindNonFiniteBody(*world);
        if (broken.body) {
            std::fprintf(stderr, "%s\nbody %d of the world's list is not finite after step %d\n",
                         Styled(root).c_str(), broken.index, step);
            std::abort();
        }
    }
    return 0;
}
