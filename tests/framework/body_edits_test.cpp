// The inspector's edits on real bodies: values the engine would abort on never reach it, a new
// mass keeps the body's proportions, densities move the mass, and touching contacts take new
// friction and restitution at once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "app/level/body_edits.h"
#include "app/history/recording_file.h"
#include "serialization/scene_bounds.h"
#include "serialization/scene_tables.h"
#include "serialization/world_serializer.h"

namespace {

TEST(BodyEdits, OnlyFiniteValuesAreTakenAndThenClamped)
{
    struct Case
    {
        float edited;
        bool taken;
        float result;
    };
    const float kStart = 2.0f;
    const Case cases[] = {
        {3.0f, true, 3.0f},
        {kStart, false, kStart},
        {-5.0f, true, 0.0f},
        {50.0f, true, 10.0f},
        {std::numeric_limits<float>::quiet_NaN(), false, kStart},
        {std::numeric_limits<float>::infinity(), false, kStart},
        {-std::numeric_limits<float>::infinity(), false, kStart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edited);
        float value = kStart;
        EXPECT_EQ(AcceptEdit(c.edited, 0.0f, 10.0f, &value), c.taken);
        EXPECT_EQ(value, c.result);
    }
}

class EditWorld : public ::testing::Test
{
protected:
    EditWorld() : m_world(b2Vec2(0.0f, -10.0f)) {}

    b2Body* Box(b2BodyType type, const b2Vec2& position, const b2Vec2& centre, float density)
    {
        b2BodyDef bd;
        bd.type = type;
        bd.position = position;
        b2Body* body = m_world.CreateBody(&bd);
        b2PolygonShape box;
        box.SetAsBox(1.0f, 1.0f, centre, 0.0f);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.density = density;
        fd.friction = 0.6f;
        body->CreateFixture(&fd);
        return body;
    }

    b2World m_world;
};

TEST_F(EditWorld, ANewMassScalesTheInertiaAboutTheCentre)
{
    // A 2 m square of density 1 weighs 4 kg with inertia 4 * (4 + 4) / 12 about its centre.
    b2Body* centred = Box(b2_dynamicBody, b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, 0.0f), 1.0f);
    SetBodyMass(centred, 8.0f);
    EXPECT_FLOAT_EQ(centred->GetMass(), 8.0f);
    EXPECT_NEAR(centred->GetInertia(), 8.0f * 8.0f / 12.0f, 1e-4f);

    // Centre 1 m off the origin: the inertia about the origin adds m * 1.
    b2Body* offset = Box(b2_dynamicBody, b2Vec2(5.0f, 0.0f), b2Vec2(1.0f, 0.0f), 1.0f);
    SetBodyMass(offset, 2.0f);
    EXPECT_FLOAT_EQ(offset->GetMass(), 2.0f);
    EXPECT_NEAR(offset->GetInertia(), 2.0f * 8.0f / 12.0f + 2.0f, 1e-4f);
    EXPECT_NEAR(offset->GetLocalCenter().x, 1.0f, 1e-6f);

    // A body that does not turn keeps no inertia, whatever its mass.
    b2Body* fixed = Box(b2_dynamicBody, b2Vec2(10.0f, 0.0f), b2Vec2(0.0f, 0.0f), 1.0f);
    fixed->SetFixedRotation(true);
    SetBodyMass(fixed, 3.0f);
    EXPECT_FLOAT_EQ(fixed->GetMass(), 3.0f);
    EXPECT_EQ(fixed->GetInertia(), 0.0f);
}

TEST_F(EditWorld, DensitiesMoveTheMassAndZeroLeavesAFallingBodyOfMassOne)
{
    b2Body* body = Box(b2_dynamicBody, b2Vec2(0.0f, 10.0f), b2Vec2(0.0f, 0.0f), 1.0f);
    SetFixtureDensity(body->GetFixtureList(), 2.5f);
    EXPECT_FLOAT_EQ(body->GetMass(), 10.0f);

    SetFixtureDensity(body->GetFixtureList(), 0.0f);
    EXPECT_FLOAT_EQ(body->GetMass(), 1.0f);
    body->SetAwake(false);
    SetFixtureDensity(body->GetFixtureList(), 0.0f);
    EXPECT_TRUE(body->IsAwake());
    for (int i = 0; i < 60; ++i)
        m_world.Step(1.0f / 60.0f, 8, 3);
    // About 5 m in a second of free fall.
    EXPECT_NEAR(body->GetPosition().y, 5.0f, 0.2f);

    // A static body's density changes nothing that moves.
    b2Body* ground = Box(b2_staticBody, b2Vec2(20.0f, 0.0f), b2Vec2(0.0f, 0.0f), 0.0f);
    SetFixtureDensity(ground->GetFixtureList(), 3.0f);
    EXPECT_EQ(ground->GetMass(), 0.0f);
}

TEST_F(EditWorld, TouchingContactsTakeNewFrictionAndRestitutionAtOnce)
{
    b2Body* ground = Box(b2_staticBody, b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, 0.0f), 0.0f);
    b2Body* box = Box(b2_dynamicBody, b2Vec2(0.0f, 1.9f), b2Vec2(0.0f, 0.0f), 1.0f);
    for (int i = 0; i < 10; ++i)
        m_world.Step(1.0f / 60.0f, 8, 3);
    b2ContactEdge* edge = box->GetContactList();
    ASSERT_NE(edge, nullptr);
    ASSERT_TRUE(edge->contact->IsTouching());
    EXPECT_NEAR(edge->contact->GetFriction(), 0.6f, 1e-6f);

    SetFixtureFriction(box->GetFixtureList(), 0.0f);
    EXPECT_EQ(edge->contact->GetFriction(), 0.0f);
    SetFixtureRestitution(ground->GetFixtureList(), 0.5f);
    EXPECT_FLOAT_EQ(edge->contact->GetRestitution(), 0.5f);
}

// A mass or density that would take the body's mass or inertia past the scene format's bounds
// is refused with a message and changes nothing; the world stays one that "Save" can write.
TEST(BodyEditBounds, AMassOrInertiaTheFormatCannotHoldIsRefused)
{
    struct Case
    {
        const char* body;
        const char* member; // its edit-line name
        float value;
        const char* refusal; // empty when the edit is made
    };
    const Case cases[] = {
        {"box", "density", kMaxDensity, "massData-mass: 4e+09 is above the bound of 1e+09"},
        {"box", "density", 1e-12f, "massData-mass: 4e-12 is below the bound of 1e-09"},
        {"box", "density", 1e8f, ""},
        {"box", "density", 0.0f, ""},
        {"box", "mass", kMaxMass, ""},
        {"disc", "mass", kMaxMass, "massData-I: 1.2999999e+19 is above the bound of 1e+19"},
        {"disc", "mass", 1e8f, ""},
        {"disc", "density", 1.0f, "massData-mass: 1.256637e+09 is above the bound of 1e+09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.body) + " " + c.member + " " + std::to_string(c.value));
        WorldSerializer serializer;
        serializer.m_printMessages = false;
        std::unique_ptr<b2World> world(
            serializer.LoadFromFile(PROJECT_SOURCE_DIR "/tests/data/edits/bodies_for_mass_edits.json"));
        ASSERT_TRUE(world) << serializer.LastMessage();
        b2Body* body = serializer.FindBody(c.body);
        RecordedEvent edit;
        edit.kind = RecordedKind::Edit;
        for (b2Body* b = world->GetBodyList(); b != body; b = b->GetNext())
            ++edit.body;
        edit.code = EditableMemberNamed(c.member);
        edit.fixture = EditableMembers()[static_cast<size_t>(edit.code)].fixture ? 0 : -1;
        edit.x = c.value;
        b2MassData before, after;
        body->GetMassData(&before);

        std::string refusal;
        const bool made = ApplyRecordedEdit(world.get(), edit, &refusal);
        body->GetMassData(&after);
        EXPECT_EQ(made, c.refusal[0] == '\0');
        if (made) {
            EXPECT_EQ(refusal, "");
            if (std::string(c.member) == "mass")
                EXPECT_EQ(after.mass, c.value);
            else
                EXPECT_EQ(body->GetFixtureList()->GetDensity(), c.value);
        } else {
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
            EXPECT_EQ(refusal.rfind("Not applied: ", 0), 0u) << refusal;
            EXPECT_EQ(std::memcmp(&before, &after, sizeof(before)), 0);
        }
        EXPECT_NE(serializer.SaveToText(world.get()), "") << serializer.LastMessage();
    }
}

} // namespace
