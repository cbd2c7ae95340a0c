// Every scene's sentence names exactly the keys the scene handles. The keys are found from the
// scenes themselves: each printable key is pressed in a fresh scene of every row, and a key the
// scene handles is one after which the world (or the scene's process-wide arrow switch) differs
// from a run without it. A key whose effect shows only with another (a reset after a launch, a
// speed change before one) is found by pressing it before and after the keys already found.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/scene_registry.h"
#include "framework/random_source.h"
#include "framework/test.h"
#include "framework/world_hash.h"
#include "render/debug_draw.h"
#include "scenes/sticky_projectiles_debug_draw.h"

namespace {

// Long enough for every actor to land (the conveyors' circle falls for about 80 steps), for a held
// key to act, and for an arrow to reach the plank it sticks in.
constexpr int kSettleSteps = 90;
constexpr int kHoldSteps = 30;
constexpr int kTailSteps = 45;
// An empty place, clicked before the keys: the computer's target goes there on its key.
const b2Vec2 kClickPoint(0.0f, 30.0f);

// What a run leaves that a key could have changed.
struct Outcome
{
    uint64_t world;
    bool arrowGraphics;
    bool operator==(const Outcome& o) const { return world == o.world && arrowGraphics == o.arrowGraphics; }
};

struct Press
{
    std::string before; // pressed together, then released, before `key`
    int key;            // -1: none
    std::string after;  // pressed together after `key`
};

// Holds the keys down together for a while; none held takes the same steps, so that runs with and
// without a key compare on the same step.
void Hold(Test& scene, Settings& settings, const std::string& keys)
{
    for (char c : keys)
        scene.OnKeyDown(static_cast<unsigned char>(c));
    for (int i = 0; i < kHoldSteps; ++i) {
        scene.m_textLine = 30;
        scene.Step(&settings);
    }
    for (char c : keys)
        scene.OnKeyUp(static_cast<unsigned char>(c));
}

// A fresh scene of the row, settled, clicked, then driven by the presses and stepped on.
Outcome RunScene(int row, const Press& press)
{
    SeedRandom(kDefaultRandomSeed);
    g_drawArrowGraphics = true;
    Settings settings;
    std::unique_ptr<Test> scene(sceneRegistry[row].factory());
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) {
            scene->m_textLine = 30;
            scene->Step(&settings);
        }
    };
    step(kSettleSteps);
    scene->OnMouseDown(kClickPoint);
    scene->OnMouseUp(kClickPoint);
    Hold(*scene, settings, press.before);
    Hold(*scene, settings, press.key >= 0 ? std::string(1, static_cast<char>(press.key)) : std::string());
    Hold(*scene, settings, press.after);
    step(kTailSteps);
    const Outcome outcome{HashWorld(*scene->m_world, scene->m_stepCount), g_drawArrowGraphics};
    g_drawArrowGraphics = true;
    return outcome;
}

// The printable keys that change what a run of the row leaves: first alone, then before and after
// the keys found so far, until no new key shows.
std::set<char> HandledKeys(int row)
{
    std::set<char> found;
    for (;;) {
        const std::string known(found.begin(), found.end());
        std::vector<Press> contexts = {{"", -1, ""}};
        if (!known.empty()) {
            contexts.push_back({known, -1, ""});
            contexts.push_back({"", -1, known});
        }
        bool grew = false;
        for (const Press& context : contexts) {
            const Outcome without = RunScene(row, context);
            for (int key = 0x21; key < 0x7f; ++key) {
                if (found.count(static_cast<char>(key)))
                    continue;
                Press press = context;
                press.key = key;
                if (!(RunScene(row, press) == without)) {
                    found.insert(static_cast<char>(key));
                    grew = true;
                }
            }
            if (grew)
                break;
        }
        if (!grew)
            return found;
    }
}

// Keys a sentence names after its colon: lower-case letters standing alone, as in "q fires" or
// "a, d run". What comes before the colon says what the scene shows ("on a race track").
std::set<char> NamedKeys(const char* sentence)
{
    std::set<char> named;
    const char* colon = std::strchr(sentence, ':');
    const size_t length = std::strlen(sentence);
    for (size_t i = colon ? colon - sentence : length; i < length; ++i) {
        const bool alone = (i == 0 || !std::isalnum(static_cast<unsigned char>(sentence[i - 1]))) &&
                           (i + 1 == length || !std::isalnum(static_cast<unsigned char>(sentence[i + 1])));
        if (alone && std::islower(static_cast<unsigned char>(sentence[i])))
            named.insert(sentence[i]);
    }
    return named;
}

std::string Listed(const std::set<char>& keys)
{
    std::string text;
    for (char c : keys)
        text += text.empty() ? std::string(1, c) : std::string(", ") + c;
    return "{" + text + "}";
}

class SceneKeys : public testing::TestWithParam<int>
{
protected:
    // The race track reads racetrack.json from the working directory.
    void SetUp() override { ASSERT_EQ(chdir(PROJECT_SOURCE_DIR "/assets"), 0); }
};

TEST_P(SceneKeys, TheSentenceNamesExactlyTheKeysTheSceneHandles)
{
    DebugDraw::SetMuted(true);
    const TestEntry& row = sceneRegistry[GetParam()];
    const std::set<char> handled = HandledKeys(GetParam());
    DebugDraw::SetMuted(false);
    EXPECT_EQ(Listed(NamedKeys(row.description)), Listed(handled))
        << row.name << ": \"" << row.description << "\"";
}

TEST(SceneKeyWords, NamedKeysAreTheLoneLowerCaseLettersAfterTheColon)
{
    EXPECT_EQ(Listed(NamedKeys("A car on a track: a, d run; w jumps.")), "{a, d, w}");
    EXPECT_EQ(Listed(NamedKeys("Planks that bodies pass from below, a lot.")), "{}");
    EXPECT_EQ(Listed(NamedKeys("Paths: q, w launch, reset; m moves its target")), "{m, q, w}");
}

std::vector<int> Rows()
{
    std::vector<int> rows;
    for (int i = 0; sceneRegistry[i].factory != nullptr; ++i)
        rows.push_back(i);
    return rows;
}

std::string RowName(const testing::TestParamInfo<int>& info)
{
    return sceneRegistry[info.param].stem;
}

INSTANTIATE_TEST_SUITE_P(EveryScene, SceneKeys, testing::ValuesIn(Rows()), RowName);

} // namespace
