// Reads a parsed scene document into checked plain records, reporting every value the engine
// would refuse (it aborts on them) or that has the wrong JSON kind, with the element's path.
#pragma once

#include "serialization/scene_description.h"
#include "serialization/scene_values.h"

#include <json/json.h>

#include <string>
#include <vector>

// What a joint is checked against: the bodies and joint-table entries that exist before it.
struct BodySummary
{
    b2BodyType type;
    float mass; // the mass the built body will have
    bool enabled = true;
    // How the built body answers an impulse at a point r from its centre of mass: it changes
    // the point's velocity by (invMass + invInertia * |r|^2) times the impulse.
    float invMass = 0.0f;
    float invInertia = 0.0f;
    b2Vec2 localCenter{0.0f, 0.0f};
    b2Transform transform{b2Vec2(0.0f, 0.0f), b2Rot(0.0f)};
    float angle = 0.0f;
};

struct JointSummary
{
    JointKind kind; // kNone for an entry that created no joint
    int bodyB;
    int bodyA = -1;
};

// A place in the document, kept on the stack while reading and spelled out only for a problem:
// "body[3].fixture[0].polygon".
struct ScenePath
{
    const ScenePath* parent;
    const char* key;
    int index;
    std::string Text() const;
};

class SceneChecker
{
public:
    // warnings, when given, collects what the reader skips or changes without refusing it.
    explicit SceneChecker(std::vector<SceneProblem>& problems, std::vector<SceneProblem>* warnings = nullptr)
        : m_problems(problems), m_warnings(warnings)
    {
    }

    // Each answers false when it found a problem; the problems list says which.
    bool ReadScene(const Json::Value& root, SceneDescription& scene);
    bool ReadBody(const Json::Value& value, const ScenePath& path, BodyDescription& body);
    bool ReadFixture(const Json::Value& value, const ScenePath& path, FixtureDescription& fixture);
    bool ReadJoint(const Json::Value& value, const ScenePath& path, const std::vector<BodySummary>& bodies,
                   const std::vector<JointSummary>& table, JointDescription& joint);

    static BodySummary Summarize(const BodyDescription& body);

private:
    bool Report(const ScenePath& path, const char* key, const Json::Value* value, const std::string& message);
    void Warn(const ScenePath& path, const char* key, const Json::Value* value, const std::string& message);
    // Warns about every member of object that is not among the names known (null-terminated).
    void UnknownMembers(const Json::Value& object, const ScenePath& path, const char* const* known);
    // Reading stops at an array's first null; warns when that leaves elements unread.
    void SkippedTail(const Json::Value& array, Json::ArrayIndex read, const ScenePath& parent,
                     const char* key);
    bool WrongKind(const ScenePath& path, const char* key, const Json::Value& value, const char* expected);
    // Floats and vectors are refused beyond their bound (in magnitude).
    bool Float(const Json::Value& object, const char* key, const ScenePath& path, float defaultValue,
               float limit, float& out);
    bool NonNegative(const Json::Value& object, const char* key, const ScenePath& path, float limit,
                     float& out);
    bool Vector(const Json::Value& object, const char* key, const ScenePath& path, float limit, b2Vec2& out);
    bool WithinBound(const ScenePath& path, const char* key, const Json::Value* member, float value,
                     float limit);
    bool Anchors(const Json::Value& value, const ScenePath& path, JointDescription& joint);
    // Refuses a point, local to the body (or in world coordinates), where an impulse would move
    // the body too readily: the solver's products of such terms overflow.
    bool Reachable(const Json::Value& value, const ScenePath& path, const char* key, const BodySummary& body,
                   b2Vec2 point, bool world);
    bool WeldGap(const Json::Value& value, const ScenePath& path, const std::vector<BodySummary>& bodies,
                 const JointDescription& joint);
    // Refuses a rigid distance joint whose anchors start far from its length, or a rope whose
    // anchors start far beyond it.
    bool RodStretch(const Json::Value& value, const ScenePath& path, const std::vector<BodySummary>& bodies,
                    const JointDescription& joint, bool rope);
    // Refuses a joint that holds its bodies' relative angle but starts turns away from it.
    bool Twist(const Json::Value& value, const ScenePath& path, const std::vector<BodySummary>& bodies,
               const JointDescription& joint);
    bool SlidingLever(const Json::Value& value, const ScenePath& path, const std::vector<BodySummary>& bodies,
                      const JointDescription& joint);
    const std::vector<BodySummary>* m_bodies = nullptr;
    bool Limits(const Json::Value& value, const ScenePath& path, float limit, JointDescription& joint);
    bool Bool(const Json::Value& object, const char* key, const ScenePath& path, bool defaultValue,
              bool& out);
    bool Int(const Json::Value& object, const char* key, const ScenePath& path, int defaultValue, int& out);
    bool String(const Json::Value& object, const char* key, const ScenePath& path, std::string& out);
    bool Array(const Json::Value& object, const char* key, const ScenePath& path, const Json::Value*& out);
    bool Vertices(const Json::Value& shape, const ScenePath& path, std::vector<b2Vec2>& out);
    bool ReadShape(const Json::Value& value, const ScenePath& path, FixtureDescription& fixture);
    bool ReadMass(const Json::Value& value, const ScenePath& path, BodyDescription& body);
    bool ReadJointMembers(const Json::Value& value, const ScenePath& path,
                          const std::vector<BodySummary>& bodies, const std::vector<JointSummary>& table,
                          JointDescription& joint);
    bool Spring(const Json::Value& value, const ScenePath& path, const char* frequencyKey,
                const char* ratioKey, float massA, float massB, float& frequency, float& ratio);
    bool GearChild(const Json::Value& value, const ScenePath& path, const char* key,
                   const std::vector<BodySummary>& bodies, const std::vector<JointSummary>& table, int& out);

    const Json::Value* Member(const Json::Value& object, const char* key)
    {
        return m_members.Find(object, key);
    }

    std::vector<SceneProblem>& m_problems;
    std::vector<SceneProblem>* m_warnings;
    MemberLookup m_members;
    size_t m_fixtureCount = 0;
};

// Every problem of a document (empty when it would load); for tools that report them all.
// warnings, when given, receives what the reader would skip or change.
std::vector<SceneProblem> ValidateScene(const Json::Value& root,
                                        std::vector<SceneProblem>* warnings = nullptr);

// The joint kind named by a "type" text, kNone for any other text.
JointKind JointKindFromName(const std::string& name);
