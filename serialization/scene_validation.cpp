#include "serialization/scene_validation.h"

#include "engine/joint_softness.h"
#include "serialization/scene_bounds.h"
#include "serialization/scene_values.h"
#include "serialization/shape_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A document with thousands of faults needs only the first few spelled out.
const size_t kMaxProblems = 100;
// A wheel axis written from a unit vector may be off by a few float steps.
const float kAxisLengthTolerance = 1e-5f;

// The shortest text that reads back as the same float, so that a value just past a bound does
// not print as the bound itself.
std::string Number(double value)
{
    char text[32];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (static_cast<float>(std::strtod(text, nullptr)) == static_cast<float>(value))
            break;
    }
    return text;
}

std::string TooMany(size_t count, const char* what, size_t limit)
{
    return std::to_string(count) + " " + what + ", more than the limit of " + std::to_string(limit);
}

// Both checks run, so that a document's problems are all reported.
bool Both(bool first, bool second)
{
    return first && second;
}

bool IsFinite(b2Vec2 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

const char* JointKindName(JointKind kind)
{
    switch (kind) {
    case JointKind::kRevolute:
        return "revolute";
    case JointKind::kPrismatic:
        return "prismatic";
    case JointKind::kDistance:
        return "distance";
    case JointKind::kPulley:
        return "pulley";
    case JointKind::kMouse:
        return "mouse";
    case JointKind::kGear:
        return "gear";
    case JointKind::kWheel:
        return "wheel";
    case JointKind::kWeld:
        return "weld";
    case JointKind::kFriction:
        return "friction";
    case JointKind::kRope:
        return "rope";
    case JointKind::kNone:
        break;
    }
    return "";
}

// Visits an array's elements in order up to the first null one, as indexing 0, 1, ... would,
// without a tree lookup per element. A hole (arrays built in code may have them) reads as null.
// Answers how many it visited.
template <typename Visit> Json::ArrayIndex ForLeadingElements(const Json::Value& array, Visit visit)
{
    Json::ArrayIndex i = 0;
    const Json::ValueConstIterator end = array.end();
    for (Json::ValueConstIterator it = array.begin(); it != end && it.index() == i && !it->isNull();
         ++it, ++i)
        visit(*it, static_cast<int>(i));
    return i;
}

// The members each kind of object may hold; what the writer writes is among them.
const char* const kSceneMembers[] = {
    "gravity",     "allowSleep", "autoClearForces", "warmStarting", "continuousPhysics",
    "subStepping", "body",       "joint",           nullptr};
const char* const kBodyMembers[] = {
    "type",          "position",        "angle",        "linearVelocity", "angularVelocity",
    "linearDamping", "angularDamping",  "gravityScale", "allowSleep",     "awake",
    "fixedRotation", "bullet",          "active",       "name",           "fixture",
    "massData-mass", "massData-center", "massData-I",   nullptr};
const char* const kFixtureMembers[] = {"restitution",
                                       "friction",
                                       "density",
                                       "sensor",
                                       "filter-categoryBits",
                                       "filter-maskBits",
                                       "filter-groupIndex",
                                       "name",
                                       "circle",
                                       "edge",
                                       "loop",
                                       "chain",
                                       "polygon",
                                       nullptr};
const char* const kCircleMembers[] = {"radius", "center", nullptr};
const char* const kEdgeMembers[] = {"vertex0",    "vertex1",    "vertex2", "vertex3",
                                    "hasVertex0", "hasVertex3", nullptr};
const char* const kVerticesMembers[] = {"vertices", nullptr};
const char* const kChainMembers[] = {"vertices",   "hasPrevVertex", "hasNextVertex",
                                     "prevVertex", "nextVertex",    nullptr};
// Any joint's members: the writer writes some (jointSpeed) that reading does not use.
const char* const kJointMembers[] = {"type",
                                     "name",
                                     "bodyA",
                                     "bodyB",
                                     "collideConnected",
                                     "anchorA",
                                     "anchorB",
                                     "refAngle",
                                     "enableLimit",
                                     "lowerLimit",
                                     "upperLimit",
                                     "enableMotor",
                                     "motorSpeed",
                                     "maxMotorTorque",
                                     "maxMotorForce",
                                     "localAxisA",
                                     "localAxis1",
                                     "jointSpeed",
                                     "length",
                                     "frequency",
                                     "dampingRatio",
                                     "groundAnchorA",
                                     "groundAnchorB",
                                     "lengthA",
                                     "lengthB",
                                     "ratio",
                                     "target",
                                     "maxForce",
                                     "joint1",
                                     "joint2",
                                     "springFrequency",
                                     "springDampingRatio",
                                     "maxTorque",
                                     "maxLength",
                                     nullptr};

} // namespace

std::string ScenePath::Text() const
{
    std::string text = parent ? parent->Text() : std::string();
    if (key && *key) {
        if (!text.empty())
            text += '.';
        text += key;
    }
    if (index >= 0)
        text += "[" + std::to_string(index) + "]";
    return text;
}

JointKind JointKindFromName(const std::string& name)
{
    static const JointKind kKinds[] = {JointKind::kRevolute, JointKind::kPrismatic, JointKind::kDistance,
                                       JointKind::kPulley,   JointKind::kMouse,     JointKind::kGear,
                                       JointKind::kWheel,    JointKind::kWeld,      JointKind::kFriction,
                                       JointKind::kRope};
    for (JointKind kind : kKinds)
        if (name == JointKindName(kind))
            return kind;
    return JointKind::kNone;
}

bool SceneChecker::Report(const ScenePath& path, const char* key, const Json::Value* value,
                          const std::string& message)
{
    if (m_problems.size() >= kMaxProblems)
        return false;
    SceneProblem problem;
    ScenePath member{&path, key, -1};
    problem.path = member.Text();
    problem.message = message;
    if (value)
        problem.offset = value->getOffsetStart();
    m_problems.push_back(problem);
    return false;
}

void SceneChecker::Warn(const ScenePath& path, const char* key, const Json::Value* value,
                        const std::string& message)
{
    if (!m_warnings || m_warnings->size() >= kMaxProblems)
        return;
    SceneProblem warning;
    ScenePath member{&path, key, -1};
    warning.path = member.Text();
    warning.message = message;
    if (value)
        warning.offset = value->getOffsetStart();
    m_warnings->push_back(warning);
}

void SceneChecker::SkippedTail(const Json::Value& array, Json::ArrayIndex read, const ScenePath& parent,
                               const char* key)
{
    if (!m_warnings || read >= array.size())
        return;
    const ScenePath at{&parent, key, static_cast<int>(read)};
    const Json::ArrayIndex after = array.size() - read - 1;
    Warn(at, "", &array[read],
         after == 0 ? std::string("null, skipped")
                    : "null ends the array: it and the " + std::to_string(after) +
                          (after == 1 ? " element" : " elements") + " after it are skipped");
}

void SceneChecker::UnknownMembers(const Json::Value& object, const ScenePath& path, const char* const* known)
{
    if (!m_warnings || !object.isObject())
        return;
    for (Json::ValueConstIterator it = object.begin(); it != object.end(); ++it) {
        const char* end = nullptr;
        const char* name = it.memberName(&end);
        const size_t length = static_cast<size_t>(end - name);
        bool found = false;
        for (const char* const* k = known; *k && !found; ++k)
            found = std::strlen(*k) == length && std::memcmp(*k, name, length) == 0;
        if (!found) {
            const std::string key(name, length);
            Warn(path, key.c_str(), &*it, "unknown member, ignored");
        }
    }
}

bool SceneChecker::WrongKind(const ScenePath& path, const char* key, const Json::Value& value,
                             const char* expected)
{
    return Report(path, key, &value, std::string("expected ") + expected + ", found " + ValueKindName(value));
}

bool SceneChecker::Float(const Json::Value& object, const char* key, const ScenePath& path,
                         float defaultValue, float limit, float& out)
{
    const Json::Value* member = Member(object, key);
    switch (DecodeFloatMember(member, defaultValue, out)) {
    case ValueIssue::kNone:
        return WithinBound(path, key, member, out, limit);
    case ValueIssue::kWrongKind:
        return WrongKind(path, key, *member, "a number or eight hex digits");
    case ValueIssue::kBadHex:
        return Report(path, key, member, "\"" + member->asString() + "\" is not eight hex digits");
    case ValueIssue::kNotFinite:
        return Report(path, key, member, "not a finite number");
    }
    return false;
}

bool SceneChecker::WithinBound(const ScenePath& path, const char* key, const Json::Value* member, float value,
                               float limit)
{
    if (std::fabs(value) <= limit)
        return true;
    return Report(path, key, member,
                  Number(value) + " is outside the bound of " + Number(limit) + " in magnitude");
}

bool SceneChecker::NonNegative(const Json::Value& object, const char* key, const ScenePath& path, float limit,
                               float& out)
{
    const Json::Value* member = Member(object, key);
    switch (DecodeFloatMember(member, 0.0f, out)) {
    case ValueIssue::kNone:
        break;
    default:
        return Float(object, key, path, 0.0f, limit, out);
    }
    if (out < 0.0f)
        return Report(path, key, member, "must not be negative (" + Number(out) + ")");
    if (out > limit)
        return Report(path, key, member, Number(out) + " is above the bound of " + Number(limit));
    return true;
}

bool SceneChecker::Vector(const Json::Value& object, const char* key, const ScenePath& path, float limit,
                          b2Vec2& out)
{
    const Json::Value* member = Member(object, key);
    const char* component = "";
    ValueIssue issue = DecodeVectorMember(member, b2Vec2(0.0f, 0.0f), out, component);
    if (issue == ValueIssue::kWrongKind && !*component)
        return WrongKind(path, key, *member, "a vector (0 or an object with x and y)");
    // Name the component at fault.
    ScenePath vectorPath{&path, key, -1};
    float ignored;
    if (issue != ValueIssue::kNone)
        return Float(*member, component, vectorPath, 0.0f, limit, ignored);
    if (std::fabs(out.x) > limit)
        return Float(*member, "x", vectorPath, 0.0f, limit, ignored);
    if (std::fabs(out.y) > limit)
        return Float(*member, "y", vectorPath, 0.0f, limit, ignored);
    return true;
}

bool SceneChecker::Bool(const Json::Value& object, const char* key, const ScenePath& path, bool defaultValue,
                        bool& out)
{
    const Json::Value* member = Member(object, key);
    out = defaultValue;
    if (!member || member->isNull())
        return true;
    if (!member->isConvertibleTo(Json::booleanValue))
        return WrongKind(path, key, *member, "a boolean");
    out = member->asBool();
    return true;
}

bool SceneChecker::Int(const Json::Value& object, const char* key, const ScenePath& path, int defaultValue,
                       int& out)
{
    const Json::Value* member = Member(object, key);
    out = defaultValue;
    if (!member || member->isNull())
        return true;
    if (!member->isConvertibleTo(Json::intValue))
        return WrongKind(path, key, *member, "an integer");
    out = member->asInt();
    return true;
}

bool SceneChecker::String(const Json::Value& object, const char* key, const ScenePath& path, std::string& out)
{
    const Json::Value* member = Member(object, key);
    out.clear();
    if (!member || member->isNull())
        return true;
    if (!member->isString())
        return WrongKind(path, key, *member, "a string");
    out = member->asString();
    return true;
}

bool SceneChecker::Array(const Json::Value& object, const char* key, const ScenePath& path,
                         const Json::Value*& out)
{
    const Json::Value* member = Member(object, key);
    out = nullptr;
    if (!member || member->isNull())
        return true;
    if (!member->isArray())
        return WrongKind(path, key, *member, "an array");
    out = member;
    return true;
}

bool SceneChecker::Vertices(const Json::Value& shape, const ScenePath& path, std::vector<b2Vec2>& out)
{
    out.clear();
    const Json::Value* vertices = Member(shape, "vertices");
    if (!vertices || vertices->isNull())
        return true;
    if (!vertices->isObject())
        return WrongKind(path, "vertices", *vertices, "an object with arrays x and y");
    ScenePath verticesPath{&path, "vertices", -1};
    const Json::Value* xs;
    const Json::Value* ys;
    if (!Array(*vertices, "x", verticesPath, xs) || !Array(*vertices, "y", verticesPath, ys))
        return false;
    Json::ArrayIndex count = xs ? xs->size() : 0;
    Json::ArrayIndex yCount = ys ? ys->size() : 0;
    if (count != yCount)
        return Report(path, "vertices", vertices,
                      "x has " + std::to_string(count) + " elements but y has " + std::to_string(yCount));
    if (count > kMaxChainVertices)
        return Report(path, "vertices", vertices,
                      std::to_string(count) + " vertices, more than the limit of " +
                          std::to_string(kMaxChainVertices));
    out.resize(count);
    // Arrays are walked with iterators: indexing one looks the element up in a tree. An array
    // built in code may have gaps, which read as null, as indexing would give them.
    static const Json::Value kMissing;
    Json::ValueConstIterator x = count ? xs->begin() : Json::ValueConstIterator();
    Json::ValueConstIterator y = count ? ys->begin() : Json::ValueConstIterator();
    const auto elementAt = [](Json::ValueConstIterator& it, const Json::Value& array, Json::ArrayIndex i) {
        if (it == array.end() || it.index() != i)
            return &kMissing;
        const Json::Value* value = &*it;
        ++it;
        return value;
    };
    for (Json::ArrayIndex i = 0; i < count; ++i) {
        const Json::Value* components[2] = {elementAt(x, *xs, i), elementAt(y, *ys, i)};
        const char* names[2] = {"x", "y"};
        float* targets[2] = {&out[i].x, &out[i].y};
        for (int c = 0; c < 2; ++c) {
            ValueIssue issue = DecodeArrayComponent(*components[c], *targets[c]);
            if (issue == ValueIssue::kNone && std::fabs(*targets[c]) <= kMaxLength)
                continue;
            ScenePath element{&verticesPath, names[c], static_cast<int>(i)};
            if (issue == ValueIssue::kNone)
                return WithinBound(element, "", components[c], *targets[c], kMaxLength);
            if (issue == ValueIssue::kWrongKind)
                return WrongKind(element, "", *components[c], "a number or eight hex digits");
            if (issue == ValueIssue::kBadHex)
                return Report(element, "", components[c],
                              "\"" + components[c]->asString() + "\" is not eight hex digits");
            return Report(element, "", components[c], "not a finite number");
        }
    }
    return true;
}

bool SceneChecker::ReadScene(const Json::Value& root, SceneDescription& scene)
{
    const ScenePath top{nullptr, "", -1};
    if (!root.isObject())
        return Report(top, "", &root,
                      std::string("expected an object at the top level, found ") + ValueKindName(root));

    UnknownMembers(root, top, kSceneMembers);
    bool good = Vector(root, "gravity", top, kMaxGravity, scene.gravity);
    good &= Bool(root, "allowSleep", top, false, scene.allowSleep);
    good &= Bool(root, "autoClearForces", top, false, scene.autoClearForces);
    good &= Bool(root, "warmStarting", top, false, scene.warmStarting);
    good &= Bool(root, "continuousPhysics", top, false, scene.continuousPhysics);
    good &= Bool(root, "subStepping", top, false, scene.subStepping);

    std::vector<BodySummary> bodies;
    const Json::Value* bodyArray;
    if (!Array(root, "body", top, bodyArray))
        good = false;
    else if (bodyArray && bodyArray->size() > kMaxBodies)
        return Report(top, "body", bodyArray, TooMany(bodyArray->size(), "bodies", kMaxBodies));
    else if (bodyArray) {
        scene.bodies.reserve(bodyArray->size());
        bodies.reserve(bodyArray->size());
        const Json::ArrayIndex read = ForLeadingElements(*bodyArray, [&](const Json::Value& value, int i) {
            const ScenePath path{nullptr, "body", i};
            scene.bodies.emplace_back();
            good &= ReadBody(value, path, scene.bodies.back());
            bodies.push_back(Summarize(scene.bodies.back()));
        });
        SkippedTail(*bodyArray, read, top, "body");
    }

    const Json::Value* jointArray;
    if (!Array(root, "joint", top, jointArray))
        return false;
    if (!jointArray)
        return good;
    if (jointArray->size() > kMaxJoints)
        return Report(top, "joint", jointArray, TooMany(jointArray->size(), "joints", kMaxJoints));

    // Every other joint first, then the gears, which refer to the others by table position.
    std::vector<JointSummary> table;
    SkippedTail(*jointArray, ForLeadingElements(*jointArray, [](const Json::Value&, int) {}), top, "joint");
    for (int pass = 0; pass < 2; ++pass) {
        ForLeadingElements(*jointArray, [&](const Json::Value& value, int i) {
            const ScenePath path{nullptr, "joint", i};
            const Json::Value* type = Member(value, "type");
            bool isGear = type && type->isString() && type->asString() == "gear";
            if (isGear != (pass == 1))
                return;
            scene.joints.emplace_back();
            JointDescription& joint = scene.joints.back();
            good &= ReadJoint(value, path, bodies, table, joint);
            table.push_back({joint.kind, joint.bodyB, joint.bodyA});
        });
    }
    return good;
}

BodySummary SceneChecker::Summarize(const BodyDescription& body)
{
    BodySummary summary;
    summary.type = body.def.type;
    summary.mass = 0.0f;
    summary.enabled = body.def.enabled;
    summary.transform.Set(body.def.position, body.def.angle);
    summary.angle = body.def.angle;
    if (body.def.type != b2_dynamicBody)
        return summary;
    // What b2Body::SetMassData makes of the document's mass data.
    summary.mass = body.mass.mass > 0.0f ? body.mass.mass : 1.0f;
    summary.invMass = 1.0f / summary.mass;
    summary.localCenter = body.mass.center;
    const float centred = body.mass.I - summary.mass * b2Dot(body.mass.center, body.mass.center);
    if (body.mass.I > 0.0f && !body.def.fixedRotation && centred > 0.0f)
        summary.invInertia = 1.0f / centred;
    return summary;
}

namespace {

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

} // namespace

bool SceneChecker::Reachable(const Json::Value& value, const ScenePath& path, const char* key,
                             const BodySummary& body, b2Vec2 point, bool world)
{
    if (body.type != b2_dynamicBody)
        return true;
    const b2Vec2 centre = world ? b2Mul(body.transform, body.localCenter) : body.localCenter;
    const float distance = b2Distance(point, centre);
    const float inverse = PointInverseMass(body, distance);
    if (inverse <= kMaxPointInverseMass)
        return true;
    return Report(path, key, Member(value, key),
                  Number(distance) + " m from the centre of mass of a body with inertia " +
                      Number(1.0f / body.invInertia) + " gives an inverse mass of " + Number(inverse) +
                      " per kg, above the bound of " + Number(kMaxPointInverseMass));
}

bool SceneChecker::ReadBody(const Json::Value& value, const ScenePath& path, BodyDescription& body)
{
    if (!value.isObject())
        return WrongKind(path, "", value, "an object");
    UnknownMembers(value, path, kBodyMembers);
    b2BodyDef& def = body.def;
    int type = 0;
    bool good = Int(value, "type", path, 0, type);
    if (good && (type < 0 || type > 2))
        good = Report(path, "type", Member(value, "type"),
                      std::to_string(type) + " is not a body type (0 static, 1 kinematic, 2 dynamic)");
    def.type = static_cast<b2BodyType>(good ? type : 0);
    good &= Vector(value, "position", path, kMaxLength, def.position);
    good &= Float(value, "angle", path, 0.0f, kMaxAngle, def.angle);
    good &= Vector(value, "linearVelocity", path, kMaxSpeed, def.linearVelocity);
    good &= Float(value, "angularVelocity", path, 0.0f, kMaxSpeed, def.angularVelocity);
    good &= NonNegative(value, "linearDamping", path, kMaxDamping, def.linearDamping);
    good &= NonNegative(value, "angularDamping", path, kMaxDamping, def.angularDamping);
    good &= Float(value, "gravityScale", path, 1.0f, kMaxGravityScale, def.gravityScale);
    good &= Bool(value, "allowSleep", path, true, def.allowSleep);
    good &= Bool(value, "awake", path, false, def.awake);
    good &= Bool(value, "fixedRotation", path, false, def.fixedRotation);
    good &= Bool(value, "bullet", path, false, def.bullet);
    good &= Bool(value, "active", path, true, def.enabled);
    good &= String(value, "name", path, body.name);

    const Json::Value* fixtures;
    if (Array(value, "fixture", path, fixtures)) {
        if (fixtures)
            SkippedTail(*fixtures,
                        ForLeadingElements(*fixtures,
                                           [&](const Json::Value& fixture, int i) {
                                               const ScenePath fixturePath{&path, "fixture", i};
                                               if (++m_fixtureCount == kMaxFixtures + 1)
                                                   good = Report(path, "fixture", fixtures,
                                                                 "more than the limit of " +
                                                                     std::to_string(kMaxFixtures) +
                                                                     " fixtures in the document");
                                               if (m_fixtureCount > kMaxFixtures)
                                                   return;
                                               body.fixtures.emplace_back();
                                               good &=
                                                   ReadFixture(fixture, fixturePath, body.fixtures.back());
                                           }),
                        path, "fixture");
    } else
        good = false;
    good &= ReadMass(value, path, body);
    return good;
}

bool SceneChecker::ReadMass(const Json::Value& value, const ScenePath& path, BodyDescription& body)
{
    b2MassData& mass = body.mass;
    bool good = NonNegative(value, "massData-mass", path, kMaxMass, mass.mass);
    good &= Vector(value, "massData-center", path, kMaxLength, mass.center);
    good &= NonNegative(value, "massData-I", path, kMaxInertia, mass.I);
    if (!good || body.def.type != b2_dynamicBody)
        return good; // the engine ignores mass data of other bodies

    // What b2Body::SetMassData will compute, which must stay finite and positive.
    float m = mass.mass > 0.0f ? mass.mass : 1.0f;
    if (m < kMinMass)
        return Report(path, "massData-mass", Member(value, "massData-mass"),
                      Number(m) + " is below the bound of " + Number(kMinMass));
    if (mass.I > 0.0f && !body.def.fixedRotation) {
        float offset = m * b2Dot(mass.center, mass.center);
        float centred = mass.I - offset;
        if (!(centred > 0.0f))
            return Report(path, "massData-I", Member(value, "massData-I"),
                          Number(mass.I) + " is not larger than mass x |massData-center|^2 (" +
                              Number(offset) + ")");
        if (!std::isfinite(1.0f / centred))
            return Report(path, "massData-I", Member(value, "massData-I"),
                          "the inertia about the centre of mass is too small");
    }
    const BodySummary summary = Summarize(body);
    float reach = 0.0f;
    for (const FixtureDescription& fixture : body.fixtures)
        reach = std::max(reach, FixtureReach(fixture, mass.center));
    if (PointInverseMass(summary, reach) > kMaxPointInverseMass)
        return Report(path, "massData-I", Member(value, "massData-I"),
                      "fixtures reaching " + Number(reach) +
                          " m from the centre of mass give an inverse mass of " +
                          Number(PointInverseMass(summary, reach)) + " per kg, above the bound of " +
                          Number(kMaxPointInverseMass));
    b2Transform xf(body.def.position, b2Rot(body.def.angle));
    b2Vec2 centre = b2Mul(xf, mass.center);
    b2Vec2 shift = b2Cross(body.def.angularVelocity, centre - body.def.position);
    if (!IsFinite(centre) || !IsFinite(shift) || !IsFinite(body.def.linearVelocity - shift))
        return Report(path, "massData-center", Member(value, "massData-center"),
                      "too far from the body's origin");
    return true;
}

bool SceneChecker::ReadFixture(const Json::Value& value, const ScenePath& path, FixtureDescription& fixture)
{
    if (!value.isObject())
        return WrongKind(path, "", value, "an object");
    UnknownMembers(value, path, kFixtureMembers);
    b2FixtureDef& def = fixture.def;
    bool good = Float(value, "restitution", path, 0.0f, kMaxCoefficient, def.restitution);
    good &= NonNegative(value, "friction", path, kMaxCoefficient, def.friction);
    good &= NonNegative(value, "density", path, kMaxDensity, def.density);
    good &= Bool(value, "sensor", path, false, def.isSensor);
    int category = 1, mask = 0xFFFF, group = 0;
    good &= Int(value, "filter-categoryBits", path, 1, category);
    good &= Int(value, "filter-maskBits", path, 0xFFFF, mask);
    good &= Int(value, "filter-groupIndex", path, 0, group);
    def.filter.categoryBits = static_cast<uint16_t>(category);
    def.filter.maskBits = static_cast<uint16_t>(mask);
    def.filter.groupIndex = static_cast<int16_t>(group);
    good &= String(value, "name", path, fixture.name);
    good &= ReadShape(value, path, fixture);
    return good;
}

bool SceneChecker::ReadShape(const Json::Value& value, const ScenePath& path, FixtureDescription& fixture)
{
    static const char* const kShapeKeys[] = {"circle", "edge", "loop", "chain", "polygon"};
    static const ShapeKind kShapeKinds[] = {ShapeKind::kCircle, ShapeKind::kEdge, ShapeKind::kLoop,
                                            ShapeKind::kChain, ShapeKind::kPolygon};
    const Json::Value* shape = nullptr;
    const char* key = nullptr;
    for (int i = 0; i < 5 && !shape; ++i) {
        const Json::Value* member = Member(value, kShapeKeys[i]);
        if (member && !member->isNull()) {
            shape = member;
            key = kShapeKeys[i];
            fixture.shape = kShapeKinds[i];
        }
    }
    if (!shape) {
        Warn(path, "", &value, "no shape; the fixture is skipped");
        return true;
    }
    if (!shape->isObject())
        return WrongKind(path, key, *shape, "an object");
    const ScenePath shapePath{&path, key, -1};
    for (int i = 0; i < 5; ++i) {
        const Json::Value* other = Member(value, kShapeKeys[i]);
        if (kShapeKeys[i] != key && other && !other->isNull())
            Warn(path, kShapeKeys[i], other, std::string("ignored: the fixture's shape is its ") + key);
    }
    switch (fixture.shape) {
    case ShapeKind::kCircle:
        UnknownMembers(*shape, shapePath, kCircleMembers);
        break;
    case ShapeKind::kEdge:
        UnknownMembers(*shape, shapePath, kEdgeMembers);
        break;
    case ShapeKind::kPolygon:
    case ShapeKind::kLoop:
        UnknownMembers(*shape, shapePath, kVerticesMembers);
        break;
    case ShapeKind::kChain:
        UnknownMembers(*shape, shapePath, kChainMembers);
        break;
    case ShapeKind::kNone:
        break;
    }
    std::vector<b2Vec2>& vertices = fixture.vertices;
    switch (fixture.shape) {
    case ShapeKind::kCircle:
        return Both(NonNegative(*shape, "radius", shapePath, kMaxLength, fixture.radius),
                    Vector(*shape, "center", shapePath, kMaxLength, fixture.center));
    case ShapeKind::kEdge: {
        // Read edges are two-sided: their ghost vertices are checked but have no effect.
        bool good = Vector(*shape, "vertex1", shapePath, kMaxLength, fixture.vertex1);
        good &= Vector(*shape, "vertex2", shapePath, kMaxLength, fixture.vertex2);
        bool has0 = false, has3 = false;
        b2Vec2 ghost;
        good &= Bool(*shape, "hasVertex0", shapePath, false, has0);
        good &= Bool(*shape, "hasVertex3", shapePath, false, has3);
        if (has0)
            good &= Vector(*shape, "vertex0", shapePath, kMaxLength, ghost);
        if (has3)
            good &= Vector(*shape, "vertex3", shapePath, kMaxLength, ghost);
        // Collisions divide by an edge's length, as they do by a chain segment's.
        if (good && !(b2DistanceSquared(fixture.vertex1, fixture.vertex2) > b2_linearSlop * b2_linearSlop))
            return Report(shapePath, "", shape,
                          "vertex1 and vertex2 are closer than " + Number(b2_linearSlop) + " m");
        return good;
    }
    case ShapeKind::kPolygon: {
        if (!Vertices(*shape, shapePath, vertices))
            return false;
        int count = static_cast<int>(vertices.size());
        if (count < 3 || count > b2_maxPolygonVertices)
            return Report(shapePath, "", shape,
                          std::to_string(count) + (count == 1 ? " vertex" : " vertices") +
                              " (a polygon needs 3 to 8)");
        if (!PolygonHullIsSound(vertices.data(), count))
            return Report(shapePath, "", shape,
                          "degenerate polygon (its points are collinear or too close together)");
        return true;
    }
    case ShapeKind::kLoop:
    case ShapeKind::kChain: {
        if (!Vertices(*shape, shapePath, vertices))
            return false;
        bool loop = fixture.shape == ShapeKind::kLoop;
        int count = static_cast<int>(vertices.size());
        int needed = loop ? 3 : 2;
        if (count < needed)
            return Report(shapePath, "", shape,
                          std::to_string(count) + (count == 1 ? " vertex" : " vertices") + " (a " + key +
                              " needs at least " + std::to_string(needed) + ")");
        int close = FirstCloseVertexPair(vertices, loop);
        if (close >= 0)
            return Report(shapePath, "", shape,
                          "vertices " + std::to_string(close - 1) + " and " +
                              std::to_string(close == count ? 0 : close) + " are closer than " +
                              Number(b2_linearSlop) + " m");
        if (loop)
            return true;
        bool hasPrev = false, hasNext = false;
        bool good = Bool(*shape, "hasPrevVertex", shapePath, false, hasPrev);
        good &= Bool(*shape, "hasNextVertex", shapePath, false, hasNext);
        fixture.prevVertex = StraightPrevVertex(vertices);
        fixture.nextVertex = StraightNextVertex(vertices);
        if (hasPrev)
            good &= Vector(*shape, "prevVertex", shapePath, kMaxLength, fixture.prevVertex);
        if (hasNext)
            good &= Vector(*shape, "nextVertex", shapePath, kMaxLength, fixture.nextVertex);
        if (good && (!IsFinite(fixture.prevVertex) || !IsFinite(fixture.nextVertex)))
            return Report(shapePath, "", shape, "vertices too large to continue the chain");
        return good;
    }
    case ShapeKind::kNone:
        break;
    }
    return true;
}

bool SceneChecker::ReadJoint(const Json::Value& value, const ScenePath& path,
                             const std::vector<BodySummary>& bodies, const std::vector<JointSummary>& table,
                             JointDescription& joint)
{
    joint.kind = JointKind::kNone;
    if (!value.isObject())
        return WrongKind(path, "", value, "an object");
    UnknownMembers(value, path, kJointMembers);
    int bodyA = 0, bodyB = 0;
    if (!(Both(Int(value, "bodyA", path, 0, bodyA), Int(value, "bodyB", path, 0, bodyB))))
        return false;
    const int count = static_cast<int>(bodies.size());
    // Skipped, keeping its table entry.
    for (const char* key : {"bodyA", "bodyB"}) {
        const int index = key[4] == 'A' ? bodyA : bodyB;
        if (index < 0 || index >= count) {
            const Json::Value* member = Member(value, key);
            Warn(path, member ? key : "", member ? member : &value,
                 std::to_string(index) + " is outside the body array (" + std::to_string(count) +
                     (count == 1 ? " body)" : " bodies)") + "; the joint is skipped");
            return true;
        }
    }
    std::string type;
    if (!String(value, "type", path, type))
        return false;
    JointKind kind = JointKindFromName(type);
    if (kind == JointKind::kNone) {
        const Json::Value* member = Member(value, "type");
        if (member && !member->isNull())
            Warn(path, "type", member,
                 "\"" + type + "\" is not a joint type the reader makes; the joint is skipped");
        else
            Warn(path, "", &value, "no type; the joint is skipped");
        return true;
    }
    if (bodyA == bodyB)
        return Report(path, "", &value, "bodyA and bodyB are the same body (" + std::to_string(bodyA) + ")");
    joint.bodyA = bodyA;
    joint.bodyB = bodyB;
    bool good = Bool(value, "collideConnected", path, false, joint.collideConnected);
    good &= String(value, "name", path, joint.name);
    joint.kind = kind;
    good &= ReadJointMembers(value, path, bodies, table, joint);
    if (!good)
        joint.kind = JointKind::kNone;
    return good;
}

bool SceneChecker::Spring(const Json::Value& value, const ScenePath& path, const char* frequencyKey,
                          const char* ratioKey, float massA, float massB, float& frequency, float& ratio)
{
    if (!(Both(NonNegative(value, frequencyKey, path, kMaxFrequency, frequency),
               NonNegative(value, ratioKey, path, kMaxDampingRatio, ratio))))
        return false;
    if (frequency > 0.0f && frequency < kMinFrequency)
        return Report(path, frequencyKey, Member(value, frequencyKey),
                      Number(frequency) + " is below the bound of " + Number(kMinFrequency) +
                          " (0 turns the spring off)");
    // The engine keeps stiffness and damping; both, and the spring written back, must be finite.
    JointSoftness soft = LinearSoftness(frequency, ratio, massA, massB);
    JointSpring back = LinearSpring(soft.stiffness, soft.damping, massA, massB);
    if (!std::isfinite(soft.stiffness) || !std::isfinite(soft.damping) || !std::isfinite(back.frequencyHz) ||
        !std::isfinite(back.dampingRatio))
        return Report(path, frequencyKey, Member(value, frequencyKey),
                      "spring too stiff for the bodies' masses");
    return true;
}

bool SceneChecker::GearChild(const Json::Value& value, const ScenePath& path, const char* key,
                             const std::vector<BodySummary>& bodies, const std::vector<JointSummary>& table,
                             int& out)
{
    if (!Int(value, key, path, 0, out))
        return false;
    const Json::Value* member = Member(value, key);
    if (out < 0 || out >= static_cast<int>(table.size()))
        return Report(path, key, member,
                      std::to_string(out) + " is outside the joint table (" + std::to_string(table.size()) +
                          (table.size() == 1 ? " entry)" : " entries)"));
    const JointSummary& child = table[out];
    if (child.kind == JointKind::kNone)
        return Report(path, key, member, "joint " + std::to_string(out) + " was not created");
    if (child.kind != JointKind::kRevolute && child.kind != JointKind::kPrismatic)
        return Report(path, key, member,
                      "joint " + std::to_string(out) + " is a " + JointKindName(child.kind) +
                          " joint, not revolute or prismatic");
    // The gear reads the state of all four bodies in its island; an inactive body is in none.
    for (int body : {child.bodyA, child.bodyB})
        if (body >= 0 && !bodies[body].enabled)
            return Report(path, key, member,
                          "body " + std::to_string(body) + " of joint " + std::to_string(out) +
                              " is inactive");
    if (bodies[child.bodyB].type != b2_dynamicBody)
        return Report(path, key, member,
                      "body B of joint " + std::to_string(out) + " (body " + std::to_string(child.bodyB) +
                          ") is not dynamic");
    return true;
}

bool SceneChecker::Anchors(const Json::Value& value, const ScenePath& path, JointDescription& joint)
{
    if (!Both(Vector(value, "anchorA", path, kMaxLength, joint.anchorA),
              Vector(value, "anchorB", path, kMaxLength, joint.anchorB)))
        return false;
    const std::vector<BodySummary>& bodies = *m_bodies;
    return Both(Reachable(value, path, "anchorA", bodies[joint.bodyA], joint.anchorA, false),
                Reachable(value, path, "anchorB", bodies[joint.bodyB], joint.anchorB, false));
}

bool SceneChecker::WeldGap(const Json::Value& value, const ScenePath& path,
                           const std::vector<BodySummary>& bodies, const JointDescription& joint)
{
    // A weld solves a point and an angle together; on a long lever from a dynamic body's centre
    // that system loses every digit a float holds, and any push (a spring, a moving static body)
    // then tears the world apart.
    const struct
    {
        const char* key;
        const BodySummary& body;
        b2Vec2 anchor;
    } sides[] = {{"anchorA", bodies[joint.bodyA], joint.anchorA},
                 {"anchorB", bodies[joint.bodyB], joint.anchorB}};
    const float invMass = bodies[joint.bodyA].invMass + bodies[joint.bodyB].invMass;
    for (const auto& side : sides) {
        if (side.body.type != b2_dynamicBody)
            continue;
        const float lever = b2Distance(side.anchor, side.body.localCenter);
        if (lever > kMaxLever)
            return Report(path, side.key, Member(value, side.key),
                          Number(lever) +
                              " m from the centre of mass of a dynamic body, beyond the bound of " +
                              Number(kMaxLever) + " m for a weld");
        // The weld's float solve is only as good as the ratio of how readily the anchor turns
        // the body to how readily it moves the pair.
        const float turning = side.body.invInertia * lever * lever / invMass;
        if (turning > kMaxWeldTurning)
            return Report(path, side.key, Member(value, side.key),
                          "turns its body " + Number(turning) +
                              " times more readily than it moves the welded pair, above the bound of " +
                              Number(kMaxWeldTurning));
    }
    const b2Vec2 anchorA = b2Mul(bodies[joint.bodyA].transform, joint.anchorA);
    const b2Vec2 anchorB = b2Mul(bodies[joint.bodyB].transform, joint.anchorB);
    const float gap = b2Distance(anchorA, anchorB);
    if (gap <= kMaxWeldGap)
        return true;
    return Report(path, "anchorB", Member(value, "anchorB"),
                  "the weld's anchors start " + Number(gap) + " m apart, above the bound of " +
                      Number(kMaxWeldGap) + " m");
}

bool SceneChecker::RodStretch(const Json::Value& value, const ScenePath& path,
                              const std::vector<BodySummary>& bodies, const JointDescription& joint,
                              bool rope)
{
    // Like a weld's gap, a rod's stretch (or a rope's, beyond its length) is corrected in one go,
    // and across kilometres that correction, turned through the bodies' levers, overflows in a
    // few steps. The engine makes every length at least b2_linearSlop.
    const char* key = rope ? "maxLength" : "length";
    const float length = std::max(rope ? joint.maxLength : joint.length, b2_linearSlop);
    const b2Vec2 anchorA = b2Mul(bodies[joint.bodyA].transform, joint.anchorA);
    const b2Vec2 anchorB = b2Mul(bodies[joint.bodyB].transform, joint.anchorB);
    const float distance = b2Distance(anchorA, anchorB);
    const float stretch = rope ? distance - length : std::fabs(distance - length);
    if (stretch <= kMaxRodStretch)
        return true;
    return Report(path, key, Member(value, key),
                  "the anchors start " + Number(distance) + " m apart, " + Number(stretch) + " m " +
                      (rope ? "beyond the rope's" : "from the rigid joint's") +
                      " length, above the bound of " + Number(kMaxRodStretch) + " m");
}

bool SceneChecker::Twist(const Json::Value& value, const ScenePath& path,
                         const std::vector<BodySummary>& bodies, const JointDescription& joint)
{
    // The engine corrects the whole angle error at once, turns and all, without a limit; a
    // spinning body then drags its partner through thousands of radians a step.
    const float twist = bodies[joint.bodyB].angle - bodies[joint.bodyA].angle - joint.refAngle;
    if (std::fabs(twist) <= kMaxTwist)
        return true;
    return Report(path, "refAngle", Member(value, "refAngle"),
                  "the bodies start " + Number(twist) +
                      " rad from the joint's reference angle, beyond the bound of " + Number(kMaxTwist) +
                      " rad");
}

bool SceneChecker::SlidingLever(const Json::Value& value, const ScenePath& path,
                                const std::vector<BodySummary>& bodies, const JointDescription& joint)
{
    // Sliding joints turn body A about the point of body B's anchor, wherever that is.
    const b2Vec2 anchorB = b2Mul(bodies[joint.bodyB].transform, joint.anchorB);
    return Reachable(value, path, "anchorB", bodies[joint.bodyA], anchorB, true);
}

bool SceneChecker::Limits(const Json::Value& value, const ScenePath& path, float limit,
                          JointDescription& joint)
{
    bool good = Bool(value, "enableLimit", path, false, joint.enableLimit);
    if (!Both(Float(value, "lowerLimit", path, 0.0f, limit, joint.lower),
              Float(value, "upperLimit", path, 0.0f, limit, joint.upper)))
        return false;
    if (joint.lower > joint.upper)
        return Report(path, "", &value,
                      "lowerLimit " + Number(joint.lower) + " is greater than upperLimit " +
                          Number(joint.upper));
    return good;
}

bool SceneChecker::ReadJointMembers(const Json::Value& value, const ScenePath& path,
                                    const std::vector<BodySummary>& bodies,
                                    const std::vector<JointSummary>& table, JointDescription& joint)
{
    float massA = bodies[joint.bodyA].mass;
    float massB = bodies[joint.bodyB].mass;
    m_bodies = &bodies;
    bool good = true;
    switch (joint.kind) {
    case JointKind::kRevolute:
        good &= Anchors(value, path, joint);
        good &= Float(value, "refAngle", path, 0.0f, kMaxAngle, joint.refAngle);
        good &= Limits(value, path, kMaxAngle, joint);
        good &= Bool(value, "enableMotor", path, false, joint.enableMotor);
        good &= Float(value, "motorSpeed", path, 0.0f, kMaxSpeed, joint.motorSpeed);
        good &= NonNegative(value, "maxMotorTorque", path, kMaxForce, joint.maxMotor);
        return good;
    case JointKind::kPrismatic: {
        good &= Anchors(value, path, joint);
        const Json::Value* axis = Member(value, "localAxisA");
        good &= Vector(value, axis && !axis->isNull() ? "localAxisA" : "localAxis1", path, kMaxLength,
                       joint.axis);
        good &= Float(value, "refAngle", path, 0.0f, kMaxAngle, joint.refAngle);
        good &= Limits(value, path, kMaxSpan, joint);
        good &= Bool(value, "enableMotor", path, false, joint.enableMotor);
        good &= NonNegative(value, "maxMotorForce", path, kMaxForce, joint.maxMotor);
        good &= Float(value, "motorSpeed", path, 0.0f, kMaxSpeed, joint.motorSpeed);
        return good && SlidingLever(value, path, bodies, joint) && Twist(value, path, bodies, joint);
    }
    case JointKind::kDistance:
        good &= Anchors(value, path, joint);
        good &= Float(value, "length", path, 0.0f, kMaxSpan, joint.length);
        good &= Spring(value, path, "frequency", "dampingRatio", massA, massB, joint.frequency,
                       joint.dampingRatio);
        return good && (joint.frequency > 0.0f || RodStretch(value, path, bodies, joint, false));
    case JointKind::kPulley:
        good &= Vector(value, "groundAnchorA", path, kMaxLength, joint.groundAnchorA);
        good &= Vector(value, "groundAnchorB", path, kMaxLength, joint.groundAnchorB);
        good &= Anchors(value, path, joint);
        good &= Both(NonNegative(value, "lengthA", path, kMaxSpan, joint.lengthA),
                     NonNegative(value, "lengthB", path, kMaxSpan, joint.lengthB));
        if (!Float(value, "ratio", path, 0.0f, kMaxRatio, joint.ratio))
            return false;
        if (!(joint.ratio > 0.0f))
            return Report(path, "ratio", Member(value, "ratio"),
                          "must be greater than 0 (" + Number(joint.ratio) + ")");
        if (joint.ratio < kMinPulleyRatio)
            return Report(path, "ratio", Member(value, "ratio"),
                          Number(joint.ratio) + " is below the bound of " + Number(kMinPulleyRatio));
        return good;
    case JointKind::kMouse:
        good &= Both(Vector(value, "target", path, kMaxLength, joint.target),
                     Vector(value, "anchorB", path, kMaxLength, joint.anchorB));
        // The mouse joint's anchor is a world point.
        good = good && Reachable(value, path, "anchorB", bodies[joint.bodyB], joint.anchorB, true);
        good &= NonNegative(value, "maxForce", path, kMaxForce, joint.maxForce);
        // The mouse joint pulls body B alone.
        return good & Spring(value, path, "frequency", "dampingRatio", 0.0f, massB, joint.frequency,
                             joint.dampingRatio);
    case JointKind::kGear: {
        good &= Float(value, "ratio", path, 0.0f, kMaxRatio, joint.ratio);
        if (!(Both(GearChild(value, path, "joint1", bodies, table, joint.joint1),
                   GearChild(value, path, "joint2", bodies, table, joint.joint2))))
            return false;
        // The gear acts between the two joints' B bodies, and a joint cannot join a body to itself.
        int bodyB1 = table[joint.joint1].bodyB;
        int bodyB2 = table[joint.joint2].bodyB;
        if (bodyB1 == bodyB2)
            return Report(path, "", &value, "both geared joints move body " + std::to_string(bodyB1));
        return good;
    }
    case JointKind::kWheel:
        good &= Anchors(value, path, joint);
        if (Vector(value, "localAxisA", path, kMaxLength, joint.axis)) {
            // The builder normalises the wheel's axis.
            const float length = joint.axis.Length();
            if (std::fabs(length - 1.0f) > kAxisLengthTolerance)
                Warn(path, "localAxisA", Member(value, "localAxisA"),
                     length < b2_epsilon ? std::string("length 0 cannot be normalised")
                                         : "length " + Number(length) + ", normalised to 1");
        } else
            good = false;
        good &= Bool(value, "enableMotor", path, false, joint.enableMotor);
        good &= Float(value, "motorSpeed", path, 0.0f, kMaxSpeed, joint.motorSpeed);
        good &= NonNegative(value, "maxMotorTorque", path, kMaxForce, joint.maxMotor);
        good &= Spring(value, path, "springFrequency", "springDampingRatio", massA, massB, joint.frequency,
                       joint.dampingRatio);
        return good && SlidingLever(value, path, bodies, joint);
    case JointKind::kWeld:
        good &= Anchors(value, path, joint) && WeldGap(value, path, bodies, joint);
        good &= Float(value, "refAngle", path, 0.0f, kMaxAngle, joint.refAngle);
        joint.refAngle = 0.0f; // welds are made with reference angle 0 (stored files hold others)
        return good && Twist(value, path, bodies, joint);
    case JointKind::kFriction:
        good &= Anchors(value, path, joint);
        good &= NonNegative(value, "maxForce", path, kMaxForce, joint.maxForce);
        good &= NonNegative(value, "maxTorque", path, kMaxForce, joint.maxTorque);
        return good;
    case JointKind::kRope:
        good &= Anchors(value, path, joint);
        good &= NonNegative(value, "maxLength", path, kMaxRopeLength, joint.maxLength);
        return good && RodStretch(value, path, bodies, joint, true);
    case JointKind::kNone:
        break;
    }
    return good;
}

std::vector<SceneProblem> ValidateScene(const Json::Value& root, std::vector<SceneProblem>* warnings)
{
    std::vector<SceneProblem> problems;
    SceneDescription scene;
    SceneChecker(problems, warnings).ReadScene(root, scene);
    return problems;
}
