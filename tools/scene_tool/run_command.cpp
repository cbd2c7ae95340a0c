// scenefile run: steps a scene file headless and prints a fingerprint of where everything ended.
#include "tools/scene_tool/commands.h"

#include "serialization/printable_text.h"
#include "serialization/world_serializer.h"
#include "tools/scene_tool/command_line.h"
#include "tools/scene_tool/scene_document.h"
#include "tools/scene_tool/world_stepping.h"

#include <cinttypes>
#include <cstdio>
#include <iostream>

namespace {

const char* const kHelp =
    "Usage: scenefile run FILE [--steps N] [--hz H] [--max-bytes N]\n"
    "Loads the scene file and steps its world N times (default 600) at H steps per second\n"
    "(default 60) with the program's default solver iterations (8 velocity, 3 position), then\n"
    "prints the step count, the body count and a hash of the bit patterns of every body's\n"
    "position, angle and velocities, so runs on two machines or of two builds can be compared.\n"
    "Exit status 0 when it ran, 1 when the file does not load or a body stops being finite\n"
    "(its place in the document and the step are printed).\n";

const long long kMaxSteps = 100000000;
// At this rate a step lasts 0.00001 seconds, the shortest the command will use.
const double kMaxHertz = 100000.0;

} // namespace

int RunCommand(int argc, char** argv)
{
    ParsedArguments arguments;
    size_t maxBytes = 0;
    // A returned value means the command is already settled and is its exit status; otherwise the
    // arguments and the size limit are filled in.
    if (std::optional<int> done = ReadFileCommandArguments({"run", kHelp, {}, {"--steps", "--hz"}}, argc,
                                                           argv, arguments, maxBytes))
        return *done;
    if (arguments.plain.size() != 1)
        return UsageError("run", "give exactly one file");
    long long steps = kDefaultSteps;
    double hertz = kDefaultHertz;
    if (const std::string* text = arguments.Option("--steps"))
        if (!ParseCount("--steps", *text, kMaxSteps, steps))
            return UsageError("run", "");
    if (const std::string* text = arguments.Option("--hz"))
        if (!ParsePositive("--hz", *text, kMaxHertz, hertz))
            return UsageError("run", "");

    // Kept for the whole run, because NonFiniteProblem takes it along with the world after each
    // step.
    WorldSerializer serializer;
    // The world is owned through a plain pointer from here on, so every later return has to delete
    // it.
    b2World* world = LoadSceneFile(arguments.plain[0], serializer, std::cout, maxBytes);
    if (!world)
        return kExitProblem;
    // The division is done in double and rounded once to the engine's float: 60 steps per second
    // give about 0.0166667 seconds.
    const float timeStep = static_cast<float>(1.0 / hertz);
    // Counting from 1 makes i the number of steps taken, which is the number a problem is reported
    // with.
    for (long long i = 1; i <= steps; ++i) {
        StepWorld(world, timeStep);
        // Checking after every step, not once at the end, names the step at which a body first
        // stopped being finite. No hash is printed for such a run.
        const std::string problem = NonFiniteProblem(serializer, *world, i);
        if (!problem.empty()) {
            std::cout << PrintableText(arguments.plain[0]) << ": " << problem << "\n";
            delete world;
            return kExitProblem;
        }
    }

    // The hash is padded with zeros to sixteen digits, so the output of two runs can be compared
    // as plain text.
    std::printf("steps: %lld\nbodies: %d\nhash: %016" PRIX64 "\n", steps, world->GetBodyCount(),
                WorldStateHash(world));
    delete world;
    return kExitOk;
}
