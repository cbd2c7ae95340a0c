#include "serialization/rapid_scene_reading.h"

#include "serialization/rapid_node.h"
#include "serialization/scene_reading.h"
#include "serialization/streamed_bodies.h"

template class SceneReader<RapidNode>;

namespace {

// Reads each body as the parse completes it, with its own checker; what it reports joins the
// document's when the scene's reader reaches the body array.
class BodyReader : public RapidElementSink
{
public:
    BodyReader(StreamedBodies& streamed, const SceneText& text)
        : m_streamed(streamed), m_checker(streamed.problems, &streamed.warnings, &text), m_reader(m_checker)
    {
    }

    void Element(const RapidValue& element, size_t index) override
    {
        StreamedBodies& s = m_streamed;
        // Reading stops at the first null, and after a failure; past the limit nothing read counts.
        if (s.ended || s.failure || index >= kMaxBodies)
            return;
        const RapidNode value(element);
        if (value.IsNull()) {
            s.ended = true;
            s.tailOffset = value.Offset();
            return;
        }
        try {
            const ScenePath path{nullptr, "body", static_cast<int>(index)};
            s.bodies.emplace_back();
            s.good &= m_reader.ReadBody(value, path, s.bodies.back());
            s.summaries.push_back(SceneChecker::Summarize(s.bodies.back()));
            RapidNode inertia;
            s.inertiaOffsets.push_back(value.Member("massData-I", inertia) ? inertia.Offset()
                                                                           : value.Offset());
        } catch (const std::exception&) {
            s.failure = std::current_exception();
        }
        s.fixtureCount = m_checker.m_fixtureCount;
    }

private:
    StreamedBodies& m_streamed;
    SceneChecker m_checker;
    SceneReader<RapidNode> m_reader;
};

} // namespace

bool ReadRapidScene(const RapidValue& root, SceneChecker& checker, SceneDescription& scene)
{
    return SceneReader<RapidNode>(checker).ReadScene(RapidNode(root), scene);
}

bool ReadRapidText(SceneText& text, SceneDescription& scene, std::vector<SceneProblem>& problems,
                   std::vector<SceneProblem>& warnings, SceneTextError& error)
{
    // The bodies are read as the parse completes each, so the tree never holds them; the rest of
    // the tree is gone before the caller builds the world.
    RapidSceneText document;
    StreamedBodies streamed;
    // Read with what the one-pass parse tells of the text (it never takes a lone "-").
    text.mayHoldLoneMinus = false;
    BodyReader bodies(streamed, text);
    if (!document.Parse(text.begin, text.end, error, true, &bodies))
        return false;
    // rapidjson refuses a lone "-": only the slower pass takes it.
    text.mayHoldLoneMinus = document.TookSlowPass();
    // A failure thrown while reading (out of memory) becomes the document's problem.
    try {
        SceneChecker checker(problems, &warnings, &text);
        SceneReader<RapidNode> reader(checker);
        if (!document.TookSlowPass())
            reader.UseStreamedBodies(streamed);
        reader.ReadScene(RapidNode(document.Root()), scene);
    } catch (const std::exception& failure) {
        problems.push_back({std::string(), failure.what(), -1});
    }
    return true;
}
