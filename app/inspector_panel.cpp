#include "app/inspector_panel.h"

#include <cmath>
#include <cstdio>
#include <imgui.h>
#include <string>

#include "app/body_edits.h"
#include "app/files_panel.h"
#include "app/recording_file.h"
#include "app/scene_input.h"
#include "app/shell_state.h"
#include "app/view.h"
#include "app/window_text.h"
#include "framework/test.h"
#include "serialization/scene_bounds.h"

namespace {

// Edges and chains are hit this many pixels away, whatever the zoom.
constexpr int kReachPixels = 4;
constexpr float kFieldWidth = 90.0f;
// Nearly all of a float's digits: a field entered and left unchanged must not round the value.
constexpr const char* kNumberFormat = "%.6g";

// Edited values stay inside the scene format's bounds: the engine copes with them, and "Save"
// can always write them back. Values that mean nothing when negative (damping, density, friction,
// restitution) start at 0; the engine aborts on some of them.

// The selection changed: open the section and bring it into view.
bool g_reveal = false;

// What the field being typed in holds, parsed at each keystroke. It applies when the user leaves
// the field (Return, Tab or a click elsewhere), so that "120" does not fling the body to 1, then
// 12 on the way.
float g_typed = 0.0f;

// True when the user left the field with a finite value; it is clamped to [lower, upper].
bool TypedFloat(const char* label, float* value, float lower, float upper)
{
    float shown = *value;
    if (ImGui::InputFloat(label, &shown, 0.0f, 0.0f, kNumberFormat))
        g_typed = shown;
    return ImGui::IsItemDeactivatedAfterEdit() && AcceptEdit(g_typed, lower, upper, value);
}

bool EditFloat(const char* label, float* value, float lower, float upper)
{
    ImGui::SetNextItemWidth(kFieldWidth);
    return TypedFloat(label, value, lower, upper);
}

// A vector on its own line under its label, so both parts have room.
bool EditVector(const char* label, const char* id, b2Vec2* value, float limit)
{
    ImGui::TextUnformatted(label);
    ImGui::PushID(id);
    const float spacing = ImGui::GetStyle().ItemInnerSpacing.x;
    const float half = (ImGui::GetContentRegionAvail().x - spacing) / 2.0f;
    ImGui::SetNextItemWidth(half);
    const bool x = TypedFloat("##x", &value->x, -limit, limit);
    ImGui::SameLine(0.0f, spacing);
    ImGui::SetNextItemWidth(half);
    const bool y = TypedFloat("##y", &value->y, -limit, limit);
    ImGui::PopID();
    return x || y;
}

const char* TypeName(b2BodyType type)
{
    switch (type) {
    case b2_staticBody:
        return "static";
    case b2_kinematicBody:
        return "kinematic";
    default:
        return "dynamic";
    }
}

const char* ShapeName(b2Shape::Type type)
{
    switch (type) {
    case b2Shape::e_circle:
        return "circle";
    case b2Shape::e_edge:
        return "edge";
    case b2Shape::e_polygon:
        return "polygon";
    default:
        return "chain";
    }
}

// The body may have gone since the last frame in ways no listener reports.
bool InWorld(const Test& scene, const b2Body* body)
{
    for (const b2Body* b = scene.m_world->GetBodyList(); b; b = b->GetNext())
        if (b == body)
            return true;
    return false;
}

int ListIndex(const Test& scene, const b2Body* body)
{
    int i = 0;
    for (const b2Body* b = scene.m_world->GetBodyList(); b && b != body; b = b->GetNext())
        ++i;
    return i;
}

// The edit is made, and recorded, before the next frame steps, as a replay makes it.
void Edit(const b2Body* body, int fixture, EditField field, float value)
{
    RecordedEvent e;
    e.kind = RecordedKind::Edit;
    e.body = ListIndex(*currentScene, body);
    e.fixture = fixture;
    e.code = static_cast<int>(field);
    e.x = value;
    SceneEdit(e);
}

int FixtureIndex(const b2Fixture* fixture)
{
    int i = 0;
    for (const b2Fixture* f = fixture->GetBody()->GetFixtureList(); f && f != fixture; f = f->GetNext())
        ++i;
    return i;
}

void DrawBodyFields(b2Body* body)
{
    const bool isStatic = body->GetType() == b2_staticBody;

    const b2Vec2 was = body->GetPosition();
    b2Vec2 position = was;
    float angle = body->GetAngle();
    if (EditVector("Position", "##position", &position, kMaxLength)) {
        if (position.x != was.x)
            Edit(body, -1, EditField::PositionX, position.x);
        if (position.y != was.y)
            Edit(body, -1, EditField::PositionY, position.y);
    }
    if (EditFloat("Angle", &angle, -kMaxAngle, kMaxAngle))
        Edit(body, -1, EditField::Angle, angle);

    ImGui::BeginDisabled(isStatic);
    const b2Vec2 wasMoving = body->GetLinearVelocity();
    b2Vec2 velocity = wasMoving;
    if (EditVector("Velocity", "##velocity", &velocity, kMaxSpeed)) {
        if (velocity.x != wasMoving.x)
            Edit(body, -1, EditField::VelocityX, velocity.x);
        if (velocity.y != wasMoving.y)
            Edit(body, -1, EditField::VelocityY, velocity.y);
    }
    float spin = body->GetAngularVelocity();
    if (EditFloat("Ang. velocity", &spin, -kMaxSpeed, kMaxSpeed))
        Edit(body, -1, EditField::Spin, spin);
    ImGui::EndDisabled();

    if (body->GetType() == b2_dynamicBody) {
        float mass = body->GetMass();
        if (EditFloat("Mass", &mass, kMinMass, kMaxMass))
            Edit(body, -1, EditField::Mass, mass);
    } else {
        ImGui::Text("Mass %g", body->GetMass());
    }
    float damping = body->GetLinearDamping();
    if (EditFloat("Lin. damping", &damping, 0.0f, kMaxDamping))
        Edit(body, -1, EditField::LinearDamping, damping);
    damping = body->GetAngularDamping();
    if (EditFloat("Ang. damping", &damping, 0.0f, kMaxDamping))
        Edit(body, -1, EditField::AngularDamping, damping);
    float gravityScale = body->GetGravityScale();
    if (EditFloat("Gravity scale", &gravityScale, -kMaxGravityScale, kMaxGravityScale))
        Edit(body, -1, EditField::GravityScale, gravityScale);

    bool bullet = body->IsBullet();
    if (ImGui::Checkbox("Bullet", &bullet))
        Edit(body, -1, EditField::Bullet, bullet ? 1.0f : 0.0f);
    ImGui::SameLine();
    ImGui::BeginDisabled(isStatic);
    bool awake = body->IsAwake();
    if (ImGui::Checkbox("Awake", &awake))
        Edit(body, -1, EditField::Awake, awake ? 1.0f : 0.0f);
    ImGui::EndDisabled();
}

void DrawFixtureFields(b2Fixture* fixture)
{
    const b2Body* body = fixture->GetBody();
    const int index = FixtureIndex(fixture);
    ImGui::Text("%s%s", ShapeName(fixture->GetType()), fixture->IsSensor() ? ", sensor" : "");
    float density = fixture->GetDensity();
    if (EditFloat("Density", &density, 0.0f, kMaxDensity))
        Edit(body, index, EditField::Density, density);
    float friction = fixture->GetFriction();
    if (EditFloat("Friction", &friction, 0.0f, kMaxCoefficient))
        Edit(body, index, EditField::Friction, friction);
    float restitution = fixture->GetRestitution();
    if (EditFloat("Restitution", &restitution, 0.0f, kMaxCoefficient))
        Edit(body, index, EditField::Restitution, restitution);
    bool sensor = fixture->IsSensor();
    if (ImGui::Checkbox("Sensor", &sensor))
        Edit(body, index, EditField::Sensor, sensor ? 1.0f : 0.0f);

    const b2Filter was = fixture->GetFilterData();
    b2Filter filter = was;
    ImGui::SetNextItemWidth(kFieldWidth);
    ImGui::InputScalar("Category", ImGuiDataType_U16, &filter.categoryBits, nullptr, nullptr, "%04X",
                       ImGuiInputTextFlags_CharsHexadecimal);
    ImGui::SetNextItemWidth(kFieldWidth);
    ImGui::InputScalar("Mask", ImGuiDataType_U16, &filter.maskBits, nullptr, nullptr, "%04X",
                       ImGuiInputTextFlags_CharsHexadecimal);
    ImGui::SetNextItemWidth(kFieldWidth);
    ImGui::InputScalar("Group", ImGuiDataType_S16, &filter.groupIndex);
    if (filter.categoryBits != was.categoryBits)
        Edit(body, index, EditField::Category, filter.categoryBits);
    if (filter.maskBits != was.maskBits)
        Edit(body, index, EditField::Mask, filter.maskBits);
    if (filter.groupIndex != was.groupIndex)
        Edit(body, index, EditField::Group, filter.groupIndex);
}

void DrawSelected(Test& scene)
{
    b2Body* body = scene.m_selectedBody;
    const auto name = scene.m_bodyNames.find(body);
    ImGui::TextWrapped("Name: %s", name == scene.m_bodyNames.end()
                                       ? "(none)"
                                       : WindowText(name->second, kWindowLineBytes).c_str());
    const auto fileIndex = scene.m_bodyFileIndices.find(body);
    if (fileIndex != scene.m_bodyFileIndices.end())
        ImGui::Text("body[%d] in the file", fileIndex->second);
    else
        ImGui::Text("Body %d of the world", ListIndex(scene, body));
    ImGui::Text("Type: %s", TypeName(body->GetType()));

    // A stopped world is shown as it broke; changing it would hide why.
    ImGui::BeginDisabled(scene.IsStopped());
    ImGui::PushID(body);
    DrawBodyFields(body);
    int i = 0;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext(), ++i) {
        const auto part = scene.m_fixtureNames.find(fixture);
        const std::string label =
            "Fixture " + std::to_string(i) +
            (part == scene.m_fixtureNames.end() ? "" : ": " + WindowText(part->second, kWindowLineBytes));
        ImGui::PushID(fixture);
        if (ImGui::TreeNode("fixture", "%s", label.c_str())) {
            DrawFixtureFields(fixture);
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
    ImGui::PopID();
    ImGui::EndDisabled();

    if (ImGui::Button("Save"))
        SaveRunningWorld();
    ImGui::TextWrapped("%s", FilesStatus());
}

} // namespace

void SelectBodyAtPixel(int x, int y)
{
    if (!currentScene)
        return;
    const b2Vec2 p = ScreenToWorld(x, y);
    const float reach = b2Distance(p, ScreenToWorld(x + kReachPixels, y));
    currentScene->SelectBodyAt(p, reach);
    g_reveal = currentScene->m_selectedBody != nullptr;
    if (b2Body* body = currentScene->m_selectedBody) {
        const auto name = currentScene->m_bodyNames.find(body);
        const auto fileIndex = currentScene->m_bodyFileIndices.find(body);
        // Also on standard output, for whoever runs the program from a script.
        std::printf("Selected %s body", TypeName(body->GetType()));
        if (fileIndex != currentScene->m_bodyFileIndices.end())
            std::printf(" body[%d]", fileIndex->second);
        if (name != currentScene->m_bodyNames.end())
            std::printf(" \"%s\"", name->second.c_str());
        std::printf("\n");
        std::fflush(stdout);
    }
}

void DrawInspectorSection()
{
    Test* scene = currentScene;
    if (scene && scene->m_selectedBody && !InWorld(*scene, scene->m_selectedBody))
        scene->m_selectedBody = nullptr;

    PushSectionHeaderColours();
    if (g_reveal)
        ImGui::SetNextItemOpen(true);
    const bool open = ImGui::CollapsingHeader("Body");
    ImGui::PopStyleColor(3);
    if (open) {
        if (scene && scene->m_selectedBody)
            DrawSelected(*scene);
        else
            ImGui::TextWrapped("Click a body with the middle button to see it here.");
    }
    if (g_reveal) {
        ImGui::SetScrollHereY(1.0f);
        g_reveal = false;
    }
}
