// What the user sees: every scene's drawing area on a fixed frame of a fresh start, through the
// real shell, against a reference picture, pixel by pixel. A pixel matches when it is within a few
// levels of the reference at its place or one pixel beside it, since a rasteriser may move an
// edge by a pixel while the picture stays the same to the eye.
// UPDATE_PICTURES=1 writes the references instead of comparing.
#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/panel_layout.h"
#include "framework/test.h"
#include "app/shell_state.h"
#include "tests/soak/shell_driver.h"

namespace {

// Two seconds of the program: bodies have fallen, touched and come to rest or are moving.
constexpr int kFrames = 120;
// Channel levels a pixel may be off from its reference.
constexpr int kLevels = 24;
constexpr int kEdge = 2;

struct Variant
{
    const char* name;
    Settings settings;
};

Settings EveryDrawSwitch()
{
    Settings s;
    s.drawAABBs = s.drawContactPoints = s.drawContactNormals = s.drawContactImpulses = 1;
    s.drawFrictionImpulses = s.drawCentersOfMass = s.drawStatistics = 1;
    // The profile lines show timings, which differ from run to run.
    return s;
}

const Variant kVariants[] = {{"default", Settings()}, {"all_draw", EveryDrawSwitch()}};

struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb; // top row first

    const unsigned char* At(int x, int y) const
    {
        return rgb.data() + 3 * (static_cast<size_t>(y) * width + x);
    }
};

// A scene's pictures are named by its stem in the scene table.
std::string FileName(const char* stem, const char* variant)
{
    return std::string(PICTURES_DIR) + "/" + stem + "_" + variant + ".png";
}

// The drawing area left of the panel as shown: the swap copies the back buffer and keeps it.
Picture ReadShownPicture()
{
    glFinish();
    Picture p;
    p.width = windowWidth - kPanelWidth;
    p.height = windowHeight;
    std::vector<unsigned char> bottomFirst(3 * static_cast<size_t>(p.width) * p.height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, p.width, p.height, GL_RGB, GL_UNSIGNED_BYTE, bottomFirst.data());
    glReadBuffer(GL_BACK);
    p.rgb.resize(bottomFirst.size());
    const size_t stride = 3 * static_cast<size_t>(p.width);
    for (int y = 0; y < p.height; ++y)
        std::copy_n(bottomFirst.data() + stride * (p.height - 1 - y), stride, p.rgb.data() + stride * y);
    return p;
}

bool LoadPicture(const std::string& path, Picture* p)
{
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &p->width, &p->height, &channels, 3);
    if (!data)
        return false;
    p->rgb.assign(data, data + 3 * static_cast<size_t>(p->width) * p->height);
    stbi_image_free(data);
    return true;
}

bool Near(const unsigned char* a, const unsigned char* b)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(a[c] - b[c]) > kLevels)
            return false;
    return true;
}

// Pixels of `a` that match no pixel of `b` at or beside their place. The outermost columns and
// rows are left out: a wide point whose centre lies just outside the viewport shows there in one
// way of drawing and not in another.
int CountUnmatched(const Picture& a, const Picture& b, int* firstX, int* firstY)
{
    int unmatched = 0;
    for (int y = kEdge; y < a.height - kEdge; ++y)
        for (int x = kEdge; x < a.width - kEdge; ++x) {
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy)
                for (int dx = -1; dx <= 1 && !matched; ++dx) {
                    const int bx = x + dx, by = y + dy;
                    if (bx >= 0 && by >= 0 && bx < b.width && by < b.height)
                        matched = Near(a.At(x, y), b.At(bx, by));
                }
            if (!matched && unmatched++ == 0) {
                *firstX = x;
                *firstY = y;
            }
        }
    return unmatched;
}

// Both ways, so that what is missing counts as well as what was added.
int CountMismatches(const Picture& shown, const Picture& reference, int* firstX, int* firstY)
{
    const int added = CountUnmatched(shown, reference, firstX, firstY);
    int x = -1, y = -1;
    const int missing = CountUnmatched(reference, shown, &x, &y);
    if (added == 0) {
        *firstX = x;
        *firstY = y;
    }
    return added + missing;
}

class ScenePictures : public testing::TestWithParam<int>
{
};

TEST_P(ScenePictures, MatchReferencesOnAFixedFrame)
{
    const int row = GetParam();
    const char* stem = sceneRegistry[row].stem;
    for (const Variant& variant : kVariants) {
        // Point smoothing is left on by one scene; each picture starts from the driver's default.
        glDisable(GL_POINT_SMOOTH);
        StartShellOn(row);
        settings = variant.settings;
        for (int i = 0; i < kFrames; ++i)
            RunShellFrame();
        const Picture shown = ReadShownPicture();
        const std::string path = FileName(stem, variant.name);

        if (std::getenv("UPDATE_PICTURES")) {
            ASSERT_TRUE(
                stbi_write_png(path.c_str(), shown.width, shown.height, 3, shown.rgb.data(), 3 * shown.width))
                << path;
            continue;
        }
        Picture reference;
        ASSERT_TRUE(LoadPicture(path, &reference)) << path;
        ASSERT_EQ(shown.width, reference.width) << path;
        ASSERT_EQ(shown.height, reference.height) << path;
        int x = -1, y = -1;
        const int mismatches = CountMismatches(shown, reference, &x, &y);
        EXPECT_EQ(mismatches, 0) << path << ": first at (" << x << ", " << y << ") from the top left";
        if (mismatches > 0) {
            const std::string kept = testing::TempDir() + "shown_" + path.substr(path.rfind('/') + 1);
            stbi_write_png(kept.c_str(), shown.width, shown.height, 3, shown.rgb.data(), 3 * shown.width);
            std::printf("picture as shown: %s\n", kept.c_str());
        }
    }
}

std::string RowName(const testing::TestParamInfo<int>& info)
{
    return sceneRegistry[info.param].stem;
}

// The registry's rows, counted before the window opens.
std::vector<int> Rows()
{
    std::vector<int> rows;
    for (int i = 0; sceneRegistry[i].factory != nullptr; ++i)
        rows.push_back(i);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(EveryScene, ScenePictures, testing::ValuesIn(Rows()), RowName);

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    OpenShellWindow(&argc, argv);
    const int result = RUN_ALL_TESTS();
    delete currentScene;
    currentScene = nullptr;
    // The software driver's threads must be idle before exit handlers tear it down.
    glFinish();
    return result;
}
