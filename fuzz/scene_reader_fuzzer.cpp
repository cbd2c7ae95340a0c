// Feeds arbitrary bytes to the scene reader. Whatever world it builds must write out, read back
// and write again to the same document (allowing for members the engine rounds), in both float
// modes, and then stay finite for its first steps: the reader's bounds promise that. After the
// steps it is written again, or refused, but never written as a document the reader refuses.
#include "serialization/scene_comparison.h"
#include "serialization/world_serializer.h"
#include "engine/world_health.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using WorldPtr = std::unique_ptr<b2World>;

const int kSteps = 10;

// The reader's messages would drown the fuzzer's own output.
std::ostringstream g_silenced;

Json::Value Parse(const std::string& text)
{
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream stream(text);
    if (!Json::parseFromStream(builder, stream, &root, &errors)) {
        std::fprintf(stderr, "written text does not parse: %s\n", errors.c_str());
        std::abort();
    }
    return root;
}

void Fail(const char* what, const std::string& first, const std::string& second, const std::string& detail)
{
    std::fprintf(stderr, "%s: %s\n--- first ---\n%s\n--- second ---\n%s\n", what, detail.c_str(),
                 first.c_str(), second.c_str());
    std::abort();
}

// Reads text that the writer produced (it must load) and writes it again in hex.
std::string Cycle(const std::string& text, const char* stage)
{
    WorldSerializer serializer;
    WorldPtr world(serializer.LoadFromText(text));
    if (!world)
        Fail("written text does not read back", text, g_silenced.str(), stage);
    return serializer.SaveToText(world.get());
}

void ExpectSame(const char* what, const std::string& expected, const std::string& actual)
{
    std::string difference = SceneDifference(Parse(expected), Parse(actual));
    if (!difference.empty())
        Fail(what, expected, actual, difference);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::cout.rdbuf(g_silenced.rdbuf());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_silenced.str(std::string());
    std::string text(reinterpret_cast<const char*>(data), size);
    WorldSerializer serializer;
    WorldPtr world(serializer.LoadFromText(text));
    if (!world)
        return 0;

    // A world just read must be writable: the writer checks against the reader's own rules.
    const std::string first = serializer.SaveToText(world.get());
    if (first.empty())
        Fail("a world that was read cannot be written", text, g_silenced.str(), "first");
    serializer.m_decimalFloats = true;
    const std::string decimal = serializer.SaveToText(world.get());

    // Each read-then-write reverses the engine's lists, so compare after two cycles.
    const std::string second = Cycle(first, "second");
    const std::string third = Cycle(second, "third");
    ExpectSame("two cycles changed the document", first, third);
    ExpectSame("decimal floats read differently", second, Cycle(decimal, "decimal"));

    // A world the checks let through must stay finite in its first steps.
    for (int i = 1; i <= kSteps; ++i) {
        world->Step(1.0f / 60.0f, 8, 3);
        NonFiniteBody broken = FindNonFiniteBody(*world);
        if (broken.body) {
            std::fprintf(stderr, "body[%d] is not finite after step %d\n", broken.index, i);
            std::abort();
        }
    }
    // Stepped, it is either written as a document that reads back, or refused.
    const std::string stepped = serializer.SaveToText(world.get());
    if (!stepped.empty())
        Cycle(stepped, "after stepping");
    return 0;
}
