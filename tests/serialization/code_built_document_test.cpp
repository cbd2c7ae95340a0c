// Documents built in code rather than parsed: jsoncpp arrays set by index can have gaps,
// and a missing element reads as null, that is 0, like a missing member.
#include "scene_test_support.h"

TEST(CodeBuiltDocument, GapsInVertexArraysReadAsZero)
{
    Json::Value root;
    root["autoClearForces"] = true;
    root["allowSleep"] = true;
    Json::Value& polygon = root["body"][0]["fixture"][0]["polygon"]["vertices"];
    // A unit square whose corner at the origin is vertex 1, left out of both arrays.
    polygon["x"][0] = 1;
    polygon["y"][0] = 0;
    polygon["x"][2] = 1;
    polygon["y"][2] = 1;
    polygon["x"][3] = 0;
    polygon["y"][3] = 1;
    ASSERT_EQ(polygon["x"].size(), 4u);

    WorldSerializer serializer;
    testing::internal::CaptureStdout();
    WorldPtr world(serializer.DecodeWorld(root));
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(world) << output;

    const b2Body* body = world->GetBodyList();
    ASSERT_TRUE(body && body->GetFixtureList());
    const auto* shape = static_cast<const b2PolygonShape*>(body->GetFixtureList()->GetShape());
    ASSERT_EQ(shape->m_count, 4);
    bool hasOrigin = false;
    for (int i = 0; i < shape->m_count; ++i)
        hasOrigin |= shape->m_vertices[i] == b2Vec2(0.0f, 0.0f);
    EXPECT_TRUE(hasOrigin);
}
