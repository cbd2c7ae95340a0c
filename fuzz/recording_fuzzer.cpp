// Feeds arbitrary bytes to the recording reader. Whatever it accepts must write out and read
// back to the same recording.
#include "app/history/recording_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool Same(const RecordedEvent& a, const RecordedEvent& b)
{
    // Coordinates are compared as bytes: a floating-point NaN matches the same NaN, and 0 differs
    // from -0, where == would say the opposite in both cases.
    return a.frame == b.frame && a.kind == b.kind && a.code == b.code &&
           std::memcmp(&a.x, &b.x, sizeof(a.x)) == 0 && std::memcmp(&a.y, &b.y, sizeof(a.y)) == 0 &&
           a.hash == b.hash && a.body == b.body && a.fixture == b.fixture;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Recording first;
    std::string error;
    // Refusing the input is a normal outcome, so it ends the run quietly; only an accepted
    // recording goes on to the round trip.
    if (!ParseRecording(std::string(reinterpret_cast<const char*>(data), size), "input", &first, &error))
        return 0;
    const std::string text = RecordingText(first);
    Recording second;
    // This text comes from the writer, not the fuzzer, so a refusal here aborts.
    if (!ParseRecording(text, "written", &second, &error)) {
        std::fprintf(stderr, "written recording does not read back: %s\n", error.c_str());
        std::abort();
    }
    // The event counts must agree here, because the last loop indexes both lists by the size of
    // the first.
    if (second.events.size() != first.events.size() || second.endFrame != first.endFrame ||
        second.seed != first.seed || second.scene != first.scene || second.shownFrom != first.shownFrom ||
        second.hashInterval != first.hashInterval) {
        std::fprintf(stderr, "written recording reads back differently\n");
        std::abort();
    }
    // Equal counts likewise keep the index into the second list in range below.
    if (second.documents.size() != first.documents.size() || second.startDocument != first.startDocument) {
        std::fprintf(stderr, "written recording holds other documents\n");
        std::abort();
    }
    for (size_t i = 0; i < first.documents.size(); ++i) {
        if (!second.documents[i]->SameContent(*first.documents[i])) {
            // Documents are reported counting from 1, so index 0 prints as document 1; events
            // below are reported from 0.
            std::fprintf(stderr, "document %zu reads back differently\n", i + 1);
            std::abort();
        }
    }
    for (size_t i = 0; i < first.events.size(); ++i) {
        if (!Same(first.events[i], second.events[i])) {
            std::fprintf(stderr, "event %zu reads back differently\n", i);
            std::abort();
        }
    }
    return 0;
}
