// Every float bit pattern once: its decimal text as the writer writes it must read back to the
// same bits through both of the reader's parses (rapidjson's and jsoncpp's) and its conversion
// to float, as a real number. Prints the count of values, of failures, and every value whose
// text is longer than the shortest because the parse goes through double.
//   float_text_check [THREADS]     (default 8; several minutes)
#include "serialization/float_text.h"
#include "serialization/json_node.h"
#include "serialization/rapid_node.h"
#include "serialization/rapid_scene_text.h"
#include "serialization/scene_text.h"
#include "serialization/scene_values.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Worker threads claim batches of consecutive bit patterns from one atomic counter until the
// 32-bit range is used up. A batch joins the texts of its finite floats into one JSON array, so
// that a parse call covers thousands of values, then walks the parsed elements beside the bits
// they came from. Results meet in one Tally, which main prints once the workers have been joined.
// The exit status is 1 if anything failed.
const uint64_t kBatch = 4096;
const uint64_t kPatterns = uint64_t(1) << 32;

// The counters are atomic and need no lock. The mutex guards the two vectors while workers run;
// main reads them without it, after the joins.
struct Tally
{
    std::atomic<uint64_t> values{0};
    std::atomic<uint64_t> failures{0};
    std::atomic<uint64_t> batchesDone{0};
    std::mutex mutex;
    std::vector<uint32_t> longer;    // texts longer than std::to_chars's shortest
    std::vector<std::string> failed; // the first few failures, described
};

float FromBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t ToBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Whether one parsed element reads as a real number of exactly these bits.
template <typename N> bool ReadsAs(const N& element, uint32_t bits)
{
    // A number of another form fails even if its value matches. The bits are compared, not the
    // floats, because -0.0 == 0.0 would hide a lost sign.
    if (!element.IsNumber() || element.Form() != NumberForm::kReal)
        return false;
    float value = 0.0f;
    return DecodeNodeComponent(element, value) == ValueIssue::kNone && ToBits(value) == bits;
}

void Fail(Tally& tally, uint32_t bits, const std::string& text, const char* how)
{
    ++tally.failures;
    std::lock_guard<std::mutex> lock(tally.mutex);
    // Failures past the twentieth are still counted above but no longer described, which bounds
    // the report when a great many values fail.
    if (tally.failed.size() < 20) {
        char line[160];
        std::snprintf(line, sizeof line, "%08X %s: %s", bits, text.c_str(), how);
        tally.failed.push_back(line);
    }
}

void CheckBatch(uint64_t first, Tally& tally, RapidSceneText& rapid)
{
    std::string text = "[";
    std::vector<uint32_t> bits;
    std::vector<std::string> texts;
    bits.reserve(kBatch);
    texts.reserve(kBatch);
    // The counter is 64 bits wide because the last batch ends at 2^32, a bound that a 32-bit
    // counter would wrap before reaching.
    for (uint64_t wide = first; wide < first + kBatch; ++wide) {
        const uint32_t pattern = static_cast<uint32_t>(wide);
        const float value = FromBits(pattern);
        // JSON has no number for infinities and NaN. A batch starting at 7F800000 holds nothing
        // else, so it leaves bits empty and returns before parsing.
        if (!std::isfinite(value))
            continue;
        char written[kFloatTextBytes];
        const size_t length = ShortestFloatText(value, written);
        char shortest[kFloatTextBytes];
        const size_t plain =
            static_cast<size_t>(std::to_chars(shortest, shortest + sizeof shortest, value).ptr - shortest);
        // Up to two extra characters after the shortest text are allowed: 1.0 against 1 has length
        // 3 and plain 1, and passes. A different digit or a longer tail lists the pattern.
        if (length > plain + 2 || std::memcmp(written, shortest, plain) != 0) {
            std::lock_guard<std::mutex> lock(tally.mutex);
            tally.longer.push_back(pattern);
        }
        if (bits.size() > 0)
            text += ',';
        text.append(written, length);
        bits.push_back(pattern);
        texts.emplace_back(written, length);
    }
    text += ']';
    tally.values += bits.size();
    if (bits.empty())
        return;

    SceneTextError error;
    if (!rapid.Parse(text.data(), text.data() + text.size(), error)) {
        // A refused batch counts as one failure under its first pattern, and jsoncpp's parse is
        // then not tried on it.
        Fail(tally, bits.front(), "(batch)", "rapidjson's parse refused the batch");
        return;
    }
    size_t i = 0;
    // Elements are matched to bits and texts by position, so a skipped pattern must be left out of
    // the array and both vectors alike.
    RapidNode(rapid.Root()).ForEachElement([&](const RapidNode& element) {
        if (!ReadsAs(element, bits[i]))
            Fail(tally, bits[i], texts[i], "rapidjson's parse reads it otherwise");
        ++i;
        return true;
    });

    Json::Value root;
    if (!ParseSceneText(text.data(), text.data() + text.size(), root, false, error)) {
        Fail(tally, bits.front(), "(batch)", "jsoncpp's parse refused the batch");
        return;
    }
    i = 0;
    JsonCppNode(root).ForEachElement([&](const JsonCppNode& element) {
        if (!ReadsAs(element, bits[i]))
            Fail(tally, bits[i], texts[i], "jsoncpp's parse reads it otherwise");
        ++i;
        return true;
    });
}

} // namespace

int main(int argc, char** argv)
{
    const unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 8u;
    const auto start = std::chrono::steady_clock::now();
    Tally tally;
    std::atomic<uint64_t> next{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&]() {
            RapidSceneText rapid;
            // fetch_add hands out a different start to each caller, so no batch is checked twice.
            // A worker stops at the first start at or past 2^32.
            for (uint64_t first = next.fetch_add(kBatch); first < kPatterns; first = next.fetch_add(kBatch)) {
                CheckBatch(first, tally, rapid);
                const uint64_t done = ++tally.batchesDone;
                // There are 2^32 / 4096 = 1,048,576 batches, so this prints 16 times, at steps of
                // 6.25 %.
                if (done % 65536 == 0)
                    std::fprintf(stderr, "%3.0f %%\n", 100.0 * double(done * kBatch) / double(kPatterns));
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("finite floats checked: %llu, failures: %llu, %.0f s on %u threads\n",
                static_cast<unsigned long long>(tally.values.load()),
                static_cast<unsigned long long>(tally.failures.load()), seconds, threads);
    for (const std::string& line : tally.failed)
        std::printf("  failed: %s\n", line.c_str());
    std::printf("texts longer than the shortest (the parse through double reads that one otherwise): %zu\n",
                tally.longer.size());
    // The patterns stand in the order the workers added them, which can change from run to run.
    for (uint32_t bits : tally.longer) {
        // std::to_chars writes no terminator, so one byte is held back for it.
        char shortest[kFloatTextBytes];
        const float value = FromBits(bits);
        *std::to_chars(shortest, shortest + sizeof shortest - 1, value).ptr = '\0';
        std::printf("  %08X  shortest %s  written %s\n", bits, shortest, ShortestFloatText(value).c_str());
    }
    return tally.failures.load() == 0 ? 0 : 1;
}
