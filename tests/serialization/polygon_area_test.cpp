// The area the mass warning takes for a polygon: the hull the engine keeps, or none at all when
// the points do not make one.
#include "serialization/shape_checks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct AreaCase
{
    const char* name;
    std::vector<b2Vec2> points;
    float area;
};

TEST(PolygonHullArea, IsTheKeptHullsAreaOrNone)
{
    const float weld = 0.25f * b2_linearSlop; // closer than the engine's weld distance
    const AreaCase cases[] = {
        {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1.0f},
        {"square given twice over, one corner inside", {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}}, 4.0f},
        {"three points welded into one", {{0, 0}, {weld, 0}, {0, weld}}, 0.0f},
        {"four points welded into two", {{0, 0}, {weld, 0}, {1, 0}, {1, weld}}, 0.0f},
        {"two points", {{0, 0}, {1, 0}}, 0.0f},
        {"more points than a polygon holds",
         {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 3}, {-1, 2}},
         0.0f},
    };
    for (const AreaCase& c : cases)
        EXPECT_FLOAT_EQ(PolygonHullArea(c.points.data(), static_cast<int>(c.points.size())), c.area)
            << c.name;
}

} // namespace
