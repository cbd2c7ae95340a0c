// What reading a scene document reports through: the place of a problem in the document, the
// checker that collects problems and warnings, and what a joint is checked against. Below the
// member tables and their rules, which all report through it.
#pragma once

#include "serialization/scene_description.h"
#include "serialization/scene_errors.h"
#include "serialization/scene_text.h"
#include "serialization/scene_values.h"
#include "serialization/scene_warnings.h"

#include <json/json.h>

#include <cstddef>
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
    // The same place as a JSON pointer: "/body/3/fixture/0/polygon".
    std::string Pointer() const;
};

// Collects what is wrong with a document while a SceneReader (scene_reading.h) reads it.
class SceneChecker
{
public:
    // warnings, when given, collects what the reader skips or changes without refusing it.
    // text, when given, is what the document was parsed from: a few readings are told apart by
    // how a value was written.
    explicit SceneChecker(std::vector<SceneProblem>& problems, std::vector<SceneProblem>* warnings = nullptr,
                          const SceneText* text = nullptr)
        : m_problems(problems), m_warnings(warnings), m_text(text),
          m_mayHoldLoneMinus(text && text->mayHoldLoneMinus)
    {
    }

    // Reading jsoncpp trees, defined with ValidateScene above the tables they walk. Each answers
    // false when it found a problem; the problems list says which.
    bool ReadScene(const Json::Value& root, SceneDescription& scene);
    bool ReadBody(const Json::Value& value, const ScenePath& path, BodyDescription& body);
    bool ReadFixture(const Json::Value& value, const ScenePath& path, FixtureDescription& fixture);
    bool ReadJoint(const Json::Value& value, const ScenePath& path, const std::vector<BodySummary>& bodies,
                   const std::vector<JointSummary>& table, JointDescription& joint);

    static BodySummary Summarize(const BodyDescription& body);

    // A problem of the member key of the object at path (key empty: the object itself); offset
    // is where its value starts in the text, -1 when unknown. Always false.
    bool Report(const ScenePath& path, const char* key, std::ptrdiff_t offset, const std::string& message,
                SceneError code = SceneError::kBrokenRule);
    void Warn(const ScenePath& path, const char* key, std::ptrdiff_t offset, SceneWarning code,
              const std::string& message);
    bool Warns() const { return m_warnings != nullptr; }
    bool MayHoldLoneMinus() const { return m_mayHoldLoneMinus; }
    // Whether the number at offset was written as a lone "-", which the parsers take for 0.
    bool IsLoneMinus(std::ptrdiff_t offset) const
    {
        if (!m_mayHoldLoneMinus || offset < 0 || offset >= m_text->end - m_text->begin)
            return false;
        const char* at = m_text->begin + offset;
        return *at == '-' && (at + 1 == m_text->end || at[1] < '0' || at[1] > '9');
    }

    // Appends problems and warnings another checker collected, as if reported here in order.
    void Append(const std::vector<SceneProblem>& problems, const std::vector<SceneProblem>& warnings);

    // Fixtures read so far in the document, against its limit.
    size_t m_fixtureCount = 0;

private:
    std::vector<SceneProblem>& m_problems;
    std::vector<SceneProblem>* m_warnings;
    const SceneText* m_text;
    // Most texts hold no lone "-": their numbers need no second look.
    bool m_mayHoldLoneMinus;
};
