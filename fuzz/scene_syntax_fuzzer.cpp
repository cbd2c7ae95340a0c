// Feeds the same bytes to ParseSceneText and to the rapidjson parse and stops on any difference:
// in the verdict, in the error (message, offset, report), or in any value, number form or
// offset of the tree.
#include "serialization/node_difference.h"
#include "serialization/rapid_node.h"
#include "serialization/rapid_scene_text.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const char* end = bytes.data() + bytes.size();
    const char* begin = SkipByteOrderMark(bytes.data(), end);
    Json::Value root;
    SceneTextError expected;
    const bool accepted = ParseSceneText(begin, end, root, false, expected);
    static RapidSceneText rapid; // reused, as a reader would, so stale state would show
    // Both ways of reading: a copy parsed in place, and the text read where it lies.
    for (const bool terminated : {false, true}) {
        SceneTextError error;
        const bool parsed = rapid.Parse(begin, end, error, terminated);
        std::string difference;
        if (accepted != parsed)
            difference = std::string("jsoncpp ") + (accepted ? "accepts" : "refuses: " + expected.report) +
                         ", rapidjson " + (parsed ? "accepts" : "refuses: " + error.report);
        else if (!accepted && (error.message != expected.message || error.offset != expected.offset ||
                               error.report != expected.report))
            difference = "errors differ: " + expected.report + " against " + error.report;
        else if (accepted)
            difference = NodeDifference(JsonCppNode(root), RapidNode(rapid.Root()));
        if (!difference.empty()) {
            std::fprintf(stderr, "parses differ (%s): %s\n", terminated ? "where it lies" : "copy",
                         difference.c_str());
            std::abort();
        }
    }
    return 0;
}
