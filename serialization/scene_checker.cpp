/*
 * Collects problems and warnings in lists the caller owns, each entry with its place as readable
 * text and as a JSON pointer. Both spellings come from following ScenePath links back to the root,
 * after the cap check. Summarize reduces a body description to the mass figures and placement that
 * the rules calculate with.
 */
#include "serialization/scene_checker.h"

namespace {

// A document with thousands of faults needs only the first few spelled out.
const size_t kMaxProblems = 100;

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

std::string ScenePath::Pointer() const
{
    std::string pointer = parent ? parent->Pointer() : std::string();
    if (key && *key) {
        pointer += '/';
        // Escaping keeps a key to one step of the pointer: "a/b" becomes "a~1b".
        for (const char* c = key; *c; ++c)
            pointer += *c == '~' ? "~0" : *c == '/' ? "~1" : std::string(1, *c);
    }
    if (index >= 0)
        pointer += "/" + std::to_string(index);
    return pointer;
}

bool SceneChecker::Report(const ScenePath& path, const char* key, std::ptrdiff_t offset,
                          const std::string& message, SceneError code)
{
    // A full list still answers false, so a dropped problem counts as a failure to the caller.
    if (m_problems.size() >= kMaxProblems)
        return false;
    SceneProblem problem;
    ScenePath member{&path, key, -1};
    problem.path = member.Text();
    problem.pointer = member.Pointer();
    problem.message = message;
    problem.offset = offset;
    problem.code = SceneErrorCode(code);
    m_problems.push_back(problem);
    return false;
}

void SceneChecker::Warn(const ScenePath& path, const char* key, std::ptrdiff_t offset, SceneWarning code,
                        const std::string& message)
{
    if (!m_warnings || m_warnings->size() >= kMaxProblems)
        return;
    SceneProblem warning;
    ScenePath member{&path, key, -1};
    warning.path = member.Text();
    warning.pointer = member.Pointer();
    warning.message = message;
    warning.offset = offset;
    warning.code = SceneWarningCode(code);
    m_warnings->push_back(warning);
}

void SceneChecker::Append(const std::vector<SceneProblem>& problems,
                          const std::vector<SceneProblem>& warnings)
{
    // The cap counts what is already held: with 98 problems here, only the first two are added.
    for (const SceneProblem& problem : problems)
        if (m_problems.size() < kMaxProblems)
            m_problems.push_back(problem);
    if (!m_warnings)
        return;
    for (const SceneProblem& warning : warnings)
        if (m_warnings->size() < kMaxProblems)
            m_warnings->push_back(warning);
}

BodySummary SceneChecker::Summarize(const BodyDescription& body)
{
    BodySummary summary;
    summary.type = body.def.type;
    summary.mass = 0.0f;
    summary.enabled = body.def.enabled;
    summary.transform.Set(body.def.position, body.def.angle);
    summary.angle = body.def.angle;
    // Static and kinematic bodies keep mass and both inverses at 0, so the checks see them as
    // immovable.
    if (body.def.type != b2_dynamicBody)
        return summary;
    // What b2Body::SetMassData makes of the document's mass data.
    summary.mass = body.mass.mass > 0.0f ? body.mass.mass : 1.0f;
    summary.invMass = 1.0f / summary.mass;
    summary.localCenter = body.mass.center;
    // Shifts the inertia from the body's origin to its centre of mass: I 5, mass 2 and centre (1,
    // 0) leave 3, so invInertia is 1/3.
    const float centred = body.mass.I - summary.mass * b2Dot(body.mass.center, body.mass.center);
    if (body.mass.I > 0.0f && !body.def.fixedRotation && centred > 0.0f)
        summary.invInertia = 1.0f / centred;
    return summary;
}
