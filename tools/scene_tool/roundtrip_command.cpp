// scenefile roundtrip: does a scene file survive being saved? The world read from the file and the
// one read after two save-and-read cycles are stepped side by side and compared after every step.
#include "tools/scene_tool/commands.h"

#include "serialization/printable_text.h"
#include "serialization/world_serializer.h"
#include "tools/scene_tool/command_line.h"
#include "tools/scene_tool/scene_document.h"
#include "tools/scene_tool/world_stepping.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

const char* const kHelp =
    "Usage: scenefile roundtrip FILE [--steps N] [--max-bytes N]\n"
    "Loads the scene file, then saves and reads the world back twice (each cycle reverses the\n"
    "engine's lists, so the second gives them in the first world's order). Both worlds are stepped\n"
    "N times (default 600) at 60 Hz and compared before the first step and after each one; the\n"
    "first body whose position, angle or velocity differs is reported with both values.\n"
    "Exit status 0 when nothing differs, 1 on a difference, when a file does not load or cannot be\n"
    "saved, or when a body stops being finite.\n";

const long long kMaxSteps = 10000000;
const float kTimeStep = 1.0f / 60.0f;

std::string Pair(b2Vec2 v)
{
    char text[64];
    std::snprintf(text, sizeof(text), "(%.9g, %.9g)", v.x, v.y);
    return text;
}

std::string Scalar(float v)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", v);
    return text;
}

// Empty when the two bodies are in the same state; otherwise what differs, "first vs last".
std::string StateDifference(const b2Body* first, const b2Body* last)
{
    if (!(first->GetPosition() == last->GetPosition()))
        return "position " + Pair(first->GetPosition()) + " vs " + Pair(last->GetPosition());
    if (first->GetAngle() != last->GetAngle())
        return "angle " + Scalar(first->GetAngle()) + " vs " + Scalar(last->GetAngle());
    if (!(first->GetLinearVelocity() == last->GetLinearVelocity()))
        return "linear velocity " + Pair(first->GetLinearVelocity()) + " vs " +
               Pair(last->GetLinearVelocity());
    if (first->GetAngularVelocity() != last->GetAngularVelocity())
        return "angular velocity " + Scalar(first->GetAngularVelocity()) + " vs " +
               Scalar(last->GetAngularVelocity());
    return std::string();
}

// Saves the world and reads it back with a fresh serializer; null with a message on failure.
b2World* SaveAndRead(WorldSerializer& writer, b2World* world, WorldSerializer& reader,
                     const std::string& path, int cycle)
{
    std::string text, refusal;
    {
        CapturedStandardOutput captured;
        text = writer.SaveToText(world);
        refusal = captured.Text();
    }
    if (text.empty()) {
        std::cout << PrintableText(path) << ": the world cannot be saved in cycle " << cycle << ": "
                  << refusal;
        return nullptr;
    }
    b2World* read = nullptr;
    std::string messages;
    {
        CapturedStandardOutput captured;
        read = reader.LoadFromText(text);
        messages = captured.Text();
    }
    if (!read)
        std::cout << PrintableText(path) << ": the document saved in cycle " << cycle
                  << " does not read back: " << messages;
    return read;
}

} // namespace

int RoundtripCommand(int argc, char** argv)
{
    if (WantsHelp(argc, argv)) {
        std::cout << kHelp << kMaxBytesHelp;
        return kExitOk;
    }
    ParsedArguments arguments;
    size_t maxBytes = 0;
    if (!ParseArguments(argc, argv, {}, {"--steps", kMaxBytesOption}, arguments) ||
        !MaxBytesOption(arguments, maxBytes))
        return UsageError("roundtrip", "");
    if (arguments.plain.size() != 1)
        return UsageError("roundtrip", "give exactly one file");
    long long steps = kDefaultSteps;
    if (const std::string* text = arguments.Option("--steps"))
        if (!ParseCount("--steps", *text, kMaxSteps, steps))
            return UsageError("roundtrip", "");
    const std::string& path = arguments.plain[0];

    WorldSerializer original, middle, saved;
    std::unique_ptr<b2World> first(LoadSceneFile(path, original, std::cout, maxBytes));
    if (!first)
        return kExitProblem;
    std::unique_ptr<b2World> between(SaveAndRead(original, first.get(), middle, path, 1));
    if (!between)
        return kExitProblem;
    std::unique_ptr<b2World> last(SaveAndRead(middle, between.get(), saved, path, 2));
    if (!last)
        return kExitProblem;
    between.reset();

    // Bodies pair up by their place in the documents, which two cycles restore.
    const std::vector<b2Body*>& firstBodies = original.m_loadedBodies;
    const std::vector<b2Body*>& lastBodies = saved.m_loadedBodies;
    if (firstBodies.size() != lastBodies.size()) {
        std::cout << PrintableText(path) << ": step 0: " << firstBodies.size() << " bodies read, "
                  << lastBodies.size() << " after saving\n";
        return kExitProblem;
    }
    for (long long step = 0; step <= steps; ++step) {
        if (step > 0) {
            StepWorld(first.get(), kTimeStep);
            StepWorld(last.get(), kTimeStep);
            std::string problem = NonFiniteProblem(original, *first, step);
            if (problem.empty())
                problem = NonFiniteProblem(saved, *last, step);
            if (!problem.empty()) {
                std::cout << PrintableText(path) << ": " << problem << "\n";
                return kExitProblem;
            }
        }
        for (size_t i = 0; i < firstBodies.size(); ++i) {
            const std::string difference = StateDifference(firstBodies[i], lastBodies[i]);
            if (difference.empty())
                continue;
            std::cout << PrintableText(path) << ": step " << step << ": "
                      << BodyLabel(original, firstBodies[i], static_cast<int>(i)) << ": " << difference
                      << "\n";
            return kExitProblem;
        }
    }
    std::cout << PrintableText(path) << ": no difference in " << steps
              << (steps == 1 ? " step (" : " steps (") << firstBodies.size()
              << (firstBodies.size() == 1 ? " body)\n" : " bodies)\n");
    return kExitOk;
}
