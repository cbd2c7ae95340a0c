// scenefile roundtrip: does a scene file survive being saved? The world read from the file and the
// one read after two save-and-read cycles are stepped side by side and compared after every step.
#include "tools/scene_tool/commands.h"

#include "serialization/printable_text.h"
#include "serialization/world_serializer.h"
#include "tools/scene_tool/command_line.h"
#include "tools/scene_tool/scene_document.h"
#include "tools/scene_tool/world_stepping.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kHelp =
    "Usage: scenefile roundtrip FILE [--steps N] [--max-bytes N]\n"
    "Loads the scene file, then saves and reads the world back twice (each cycle reverses the\n"
    "engine's lists, so the second gives them in the first world's order). Both worlds are stepped\n"
    "N times (default 600) at 60 Hz and compared before the first step and after each one; the\n"
    "first body whose position, angle or velocity differs is reported with both values.\n"
    "A pulley whose file gives lengths other than its anchors' distances is saved with those\n"
    "distances, as the format writes them: the tool says so and compares the saved world with\n"
    "its own save instead.\n"
    "Exit status 0 when nothing differs, 1 on a difference, when a file does not load or cannot be\n"
    "saved, or when a body stops being finite.\n";

const long long kMaxSteps = 10000000;
const float kTimeStep = 1.0f / 60.0f;

std::string Pair(b2Vec2 v)
{
    char text[64];
    // Nine significant digits tell any two different floats apart, so values that compare unequal
    // also print differently.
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
    // The comparisons are exact, with no tolerance: a difference in the last bit counts. The first
    // differing quantity is the only one reported.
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
        // What the serializer prints while saving is caught here, to serve as the reason in the
        // message. The inner scope ends the capture before that message is printed.
        CapturedStandardOutput captured;
        text = writer.SaveToText(world);
        refusal = captured.Text();
    }
    // An empty text is how a refused save shows.
    if (text.empty()) {
        std::cout << PrintableText(path) << ": the world cannot be saved in cycle " << cycle << ": "
                  << refusal;
        return nullptr;
    }
    b2World* read = nullptr;
    std::string messages;
    {
        // Caught as above; the messages are shown only when reading fails.
        CapturedStandardOutput captured;
        read = reader.LoadFromText(text);
        messages = captured.Text();
    }
    if (!read)
        std::cout << PrintableText(path) << ": the document saved in cycle " << cycle
                  << " does not read back: " << messages;
    // The caller takes ownership of the world.
    return read;
}

// Beyond rounding, a pulley's rope differs from its anchors' distances.
const float kRopeTolerance = 1e-5f;

// The format writes a pulley's lengths as its anchors' current distances, so a pulley whose
// file gives other lengths is saved with another rope; one line for each such pulley.
std::vector<std::string> PulleysSavedWithOtherLengths(const WorldSerializer& serializer)
{
    std::vector<std::string> notes;
    for (size_t i = 0; i < serializer.m_loadedJoints.size(); ++i) {
        const b2Joint* joint = serializer.m_loadedJoints[i];
        // Empty entries are skipped but still counted, so i remains the joint's place in the
        // document.
        if (!joint || joint->GetType() != e_pulleyJoint)
            continue;
        const b2PulleyJoint* pulley = static_cast<const b2PulleyJoint*>(joint);
        // A pulley holds length A plus ratio times length B constant: lengths 3 and 4 with ratio 2
        // make a rope of 11.
        const float rope = pulley->GetLengthA() + pulley->GetRatio() * pulley->GetLengthB();
        // The same sum over the anchors' present distances, which is the rope the saved file will
        // describe.
        const float saved = pulley->GetCurrentLengthA() + pulley->GetRatio() * pulley->GetCurrentLengthB();
        // The tolerance is relative: a rope of 10 may differ by 0.0001. Only the sum counts, so
        // with ratio 2 distances of 4 and 3.5 in place of lengths 3 and 4 still make 11 and give
        // no note.
        if (std::fabs(rope - saved) <= kRopeTolerance * std::max(rope, saved))
            continue;
        notes.push_back("joint[" + std::to_string(i) + "]: the pulley's lengths " +
                        Scalar(pulley->GetLengthA()) + " and " + Scalar(pulley->GetLengthB()) +
                        " are saved as its anchors' distances, " + Scalar(pulley->GetCurrentLengthA()) +
                        " and " + Scalar(pulley->GetCurrentLengthB()) +
                        ", as the format writes a pulley: its rope changes from " + Scalar(rope) + " to " +
                        Scalar(saved));
    }
    return notes;
}

} // namespace

int RoundtripCommand(int argc, char** argv)
{
    ParsedArguments arguments;
    size_t maxBytes = 0;
    if (std::optional<int> done =
            ReadFileCommandArguments({"roundtrip", kHelp, {}, {"--steps"}}, argc, argv, arguments, maxBytes))
        return *done;
    if (arguments.plain.size() != 1)
        return UsageError("roundtrip", "give exactly one file");
    long long steps = kDefaultSteps;
    if (const std::string* text = arguments.Option("--steps"))
        if (!ParseCount("--steps", *text, kMaxSteps, steps))
            return UsageError("roundtrip", "");
    const std::string& path = arguments.plain[0];

    // One serializer for the file and one for each of up to four cycles. Each keeps the lists of
    // the world it read, which are needed to save that world and to pair up its bodies. Being
    // declared before the worlds, they are destroyed after them.
    WorldSerializer serializers[5];
    WorldSerializer* original = &serializers[0];
    std::unique_ptr<b2World> first(LoadSceneFile(path, *original, std::cout, maxBytes));
    if (!first)
        return kExitProblem;
    // This has to run before any step, because the anchors' distances change as the bodies move.
    const std::vector<std::string> rewritten = PulleysSavedWithOtherLengths(*original);
    for (const std::string& note : rewritten)
        std::cout << PrintableText(path) << ": " << note << "\n";
    std::unique_ptr<b2World> last;
    WorldSerializer* saved = original;
    // Once saved, a world keeps what the format rewrites: then the saved world is compared with
    // its own save.
    for (int cycle = 1; cycle <= (rewritten.empty() ? 2 : 4); ++cycle) {
        WorldSerializer* reader = &serializers[cycle];
        // The argument is evaluated before reset frees the old world, so the world being saved is
        // still alive while it is read. In the first cycle last is null and the world from the
        // file is saved.
        last.reset(SaveAndRead(*saved, last ? last.get() : first.get(), *reader, path, cycle));
        if (!last)
            return kExitProblem;
        // The next cycle saves through the serializer that read this world, as its lists belong to
        // it.
        saved = reader;
        // With a rewritten pulley, cycles 1 and 2 only produce the world to compare from, and
        // cycles 3 and 4 save that one twice. Moving last leaves it null, so cycle 3 starts from
        // first again. original has to change along with first, or the body list would belong to
        // the world just freed.
        if (cycle == 2 && !rewritten.empty()) {
            std::cout << PrintableText(path) << ": comparing the saved world with its own save\n";
            first = std::move(last);
            original = saved;
        }
    }

    // Bodies pair up by their place in the documents, which two cycles restore.
    const std::vector<b2Body*>& firstBodies = original->m_loadedBodies;
    const std::vector<b2Body*>& lastBodies = saved->m_loadedBodies;
    // The loop below uses one index for both lists, so their lengths must agree.
    if (firstBodies.size() != lastBodies.size()) {
        std::cout << PrintableText(path) << ": step 0: " << firstBodies.size() << " bodies read, "
                  << lastBodies.size() << " after saving\n";
        return kExitProblem;
    }
    // Pass 0 compares the worlds as read, without stepping; the loop therefore makes one pass more
    // than there are steps.
    for (long long step = 0; step <= steps; ++step) {
        if (step > 0) {
            StepWorld(first.get(), kTimeStep);
            StepWorld(last.get(), kTimeStep);
            // This comes before the comparison because a NaN is unequal even to itself: two worlds
            // failing in the same way would otherwise be reported as differing.
            std::string problem = NonFiniteProblem(*original, *first, step);
            if (problem.empty())
                problem = NonFiniteProblem(*saved, *last, step);
            if (!problem.empty()) {
                std::cout << PrintableText(path) << ": " << problem << "\n";
                return kExitProblem;
            }
        }
        for (size_t i = 0; i < firstBodies.size(); ++i) {
            // Bodies are compared in document order and the first difference ends the run, since
            // later steps would only build on it.
            const std::string difference = StateDifference(firstBodies[i], lastBodies[i]);
            if (difference.empty())
                continue;
            // The label comes from the first world, so original and firstBodies have to belong
            // together.
            std::cout << PrintableText(path) << ": step " << step << ": "
                      << BodyLabel(*original, firstBodies[i], static_cast<int>(i)) << ": " << difference
                      << "\n";
            return kExitProblem;
        }
    }
    std::cout << PrintableText(path) << ": no difference in " << steps
              << (steps == 1 ? " step (" : " steps (") << firstBodies.size()
              << (firstBodies.size() == 1 ? " body)\n" : " bodies)\n");
    return kExitOk;
}
