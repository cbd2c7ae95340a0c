// Selecting a body for the inspector: what a click hits, what it prefers, and that the selection
// never outlives its body.
#include <gtest/gtest.h>

#include <string>

#include "framework/test.h"
#include "tests/gl_frame.h"

namespace {

// A static floor with a dynamic box resting half inside it, a kinematic box, and a lone edge.
class SelectionScene : public Test
{
public:
    SelectionScene()
    {
        // The floor covers -5 to 5 on both axes and the box covers heights 0.5 to 1.5 at x = 0, so
        // each point of the box also lies in the floor and a click there has two candidates.
        m_floor = MakeBox(b2_staticBody, b2Vec2(0.0f, 0.0f), 5.0f);
        m_box = MakeBox(b2_dynamicBody, b2Vec2(0.0f, 1.0f), 0.5f);
        m_platform = MakeBox(b2_kinematicBody, b2Vec2(10.0f, 0.0f), 0.5f);
        b2BodyDef bd;
        bd.position.Set(-10.0f, 0.0f);
        // The definition keeps its default type, so this body is static. Its edge runs from x =
        // -11 to -9 at height 0 and encloses no area, so a click can only find it by distance, not
        // by lying inside it.
        m_edgeBody = m_world->CreateBody(&bd);
        b2EdgeShape edge;
        edge.SetTwoSided(b2Vec2(-1.0f, 0.0f), b2Vec2(1.0f, 0.0f));
        m_edgeBody->CreateFixture(&edge, 0.0f);
    }

    b2Body* MakeBox(b2BodyType type, const b2Vec2& position, float half)
    {
        b2BodyDef bd;
        bd.type = type;
        bd.position = position;
        b2Body* body = m_world->CreateBody(&bd);
        b2PolygonShape box;
        box.SetAsBox(half, half);
        body->CreateFixture(&box, 1.0f);
        return body;
    }

    b2Body* m_floor;
    b2Body* m_box;
    b2Body* m_platform;
    b2Body* m_edgeBody;
};

TEST(Selection, AClickSelectsTheBodyUnderItOfAnyTypeAndEmptySpaceClears)
{
    SelectionScene scene;
    constexpr float kReach = 0.2f;
    struct Case
    {
        const char* what;
        b2Vec2 point;
        // A pointer to member lets the table name the expected body; it is resolved against the
        // scene when the result is compared.
        b2Body* SelectionScene::*expected;
    };
    const Case cases[] = {
        {"static floor", b2Vec2(-3.0f, 0.0f), &SelectionScene::m_floor},
        {"dynamic box over the floor", b2Vec2(0.0f, 0.7f), &SelectionScene::m_box},
        {"kinematic platform", b2Vec2(10.2f, 0.1f), &SelectionScene::m_platform},
        {"near the edge", b2Vec2(-10.5f, 0.15f), &SelectionScene::m_edgeBody},
        {"on the edge", b2Vec2(-9.5f, 0.0f), &SelectionScene::m_edgeBody},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before each click, so a selection left by the previous case cannot pass for this
        // one.
        scene.m_selectedBody = nullptr;
        scene.SelectBodyAt(c.point, kReach);
        EXPECT_EQ(scene.m_selectedBody, scene.*c.expected);
    }
    // Out of reach of the edge, and nowhere near anything else.
    const b2Vec2 empty[] = {b2Vec2(-10.5f, 0.5f), b2Vec2(20.0f, 20.0f)};
    for (const b2Vec2& p : empty) {
        // Starts from a real selection, so that a null result shows the click cleared it. The
        // first point is 0.5 from the edge, beyond the reach of 0.2; the table's 0.15 is within
        // it.
        scene.m_selectedBody = scene.m_box;
        scene.SelectBodyAt(p, kReach);
        EXPECT_EQ(scene.m_selectedBody, nullptr);
    }
}

TEST(Selection, ASelectedBodyThatIsDestroyedIsLetGo)
{
    SelectionScene scene;
    scene.SelectBodyAt(b2Vec2(0.0f, 1.2f), 0.1f);
    ASSERT_EQ(scene.m_selectedBody, scene.m_box);
    // The body is destroyed through the world, not through the scene, so the selection has to be
    // dropped without any call on the scene itself.
    scene.m_world->DestroyBody(scene.m_box);
    EXPECT_EQ(scene.m_selectedBody, nullptr);

    // A bomb selected and replaced by the next one.
    scene.LaunchBomb(b2Vec2(20.0f, 20.0f), b2Vec2(0.0f, 0.0f));
    // No step runs between the launch and this click, so the bomb is still at its launch point.
    scene.SelectBodyAt(b2Vec2(20.0f, 20.0f), 0.1f);
    ASSERT_EQ(scene.m_selectedBody, scene.m_bomb);
    scene.LaunchBomb(b2Vec2(30.0f, 20.0f), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(scene.m_selectedBody, nullptr);
}

TEST(Selection, KeptNamesGiveEachBodyItsPlaceInTheFileAndItsFixturesNames)
{
    SelectionScene scene;
    // A body's index is its position in this list. The platform is left out to show that a body
    // not listed gets no index.
    const std::vector<b2Body*> loaded = {scene.m_floor, scene.m_box};
    scene.KeepNames(
        loaded, [&](b2Body* body) { return body == scene.m_box ? std::string("crate") : std::string(); },
        [&](b2Fixture* fixture) { return fixture->GetBody() == scene.m_floor ? "floor" : ""; });
    EXPECT_EQ(scene.m_bodyFileIndices.at(scene.m_floor), 0);
    EXPECT_EQ(scene.m_bodyFileIndices.at(scene.m_box), 1);
    EXPECT_EQ(scene.m_bodyFileIndices.count(scene.m_platform), 0u);
    EXPECT_EQ(scene.m_bodyNames.at(scene.m_box), "crate");
    // Empty names are no names.
    EXPECT_EQ(scene.m_bodyNames.count(scene.m_floor), 0u);
    // MakeBox gives each body one fixture, so the head of the fixture list is the one that was
    // named.
    EXPECT_EQ(scene.m_fixtureNames.at(scene.m_floor->GetFixtureList()), "floor");
    EXPECT_EQ(scene.m_fixtureNames.count(scene.m_box->GetFixtureList()), 0u);
}

int OutlinePixels(SelectionScene& scene)
{
    Settings settings;
    // Paused because the box overlaps the floor: a running step could push it away from the point
    // clicked afterwards.
    settings.pause = 1;
    BeginTestFrame();
    scene.Step(&settings);
    const std::vector<unsigned char> pixels = ReadTestFrame();
    int count = 0;
    // Three bytes make one pixel; strong red and green with little blue counts as the outline's
    // yellow.
    for (size_t i = 0; i + 2 < pixels.size(); i += 3)
        count += pixels[i] > 200 && pixels[i + 1] > 200 && pixels[i + 2] < 80;
    return count;
}

TEST(Selection, TheSelectedBodyIsOutlinedInAColourNoBodyHas)
{
    SelectionScene scene;
    EXPECT_EQ(OutlinePixels(scene), 0);
    scene.SelectBodyAt(b2Vec2(0.0f, 1.2f), 0.1f);
    ASSERT_EQ(scene.m_selectedBody, scene.m_box);
    // The box is 1 m wide, about 13 pixels: its outline is some 50 pixels.
    const int outlined = OutlinePixels(scene);
    EXPECT_GT(outlined, 30);
    // The upper bound tells the box from the floor, whose outline at 12.8 by 9.6 pixels a metre
    // would take well over 300 pixels.
    EXPECT_LT(outlined, 200);
    scene.SelectBodyAt(b2Vec2(0.0f, 30.0f), 0.1f);
    EXPECT_EQ(OutlinePixels(scene), 0);
}

} // namespace
