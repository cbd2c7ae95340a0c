#include "app/panels/inspector_panel.h"

#include <cmath>
#include <cstdio>
#include <imgui.h>
#include <string>

#include "app/history/recording_file.h"
#include "app/level/body_edits.h"
#include "app/level/level_edits.h"
#include "app/level/scene_file.h"
#include "app/panels/files_panel.h"
#include "app/panels/panel_report.h"
#include "app/panels/section_context.h"
#include "app/panels/status_slot.h"
#include "app/panels/window_text.h"
#include "framework/test.h"
#include "serialization/scene_tables.h"

namespace {

// Edges and chains are hit this many pixels away, whatever the zoom.
constexpr int kReachPixels = 4;
constexpr float kFieldWidth = 90.0f;
// Nearly all of a float's digits: a field entered and left unchanged must not round the value.
constexpr const char* kNumberFormat = "%.6g";
// How long what "Save to level" did stays in the section.
constexpr double kStatusSeconds = 4.0;

// Edited values stay inside the scene format's bounds: the engine copes with them, and "Save"
// can always write them back. Values that mean nothing when negative (damping, density, friction,
// restitution) start at 0; the engine aborts on some of them.

// The field being typed in applies what it holds when the user leaves it (Return, Tab or a click
// elsewhere), so that "120" does not fling the body to 1, then 12 on the way.

// True when the user left the field with a finite value; it is clamped to [lower, upper].
// `typed` keeps what the field holds between frames.
bool TypedFloat(float* typed, const char* label, float* value, float lower, float upper)
{
    float shown = *value;
    if (ImGui::InputFloat(label, &shown, 0.0f, 0.0f, kNumberFormat))
        *typed = shown;
    return ImGui::IsItemDeactivatedAfterEdit() && AcceptEdit(*typed, lower, upper, value);
}

bool EditFloat(float* typed, const char* label, float* value, float lower, float upper)
{
    ImGui::SetNextItemWidth(kFieldWidth);
    return TypedFloat(typed, label, value, lower, upper);
}

// A vector on its own line under its label, so both parts have room.
bool EditVector(float* typed, const char* label, const char* id, b2Vec2* value, const EditableMember& member)
{
    ImGui::TextUnformatted(label);
    ImGui::PushID(id);
    const float spacing = ImGui::GetStyle().ItemInnerSpacing.x;
    const float half = (ImGui::GetContentRegionAvail().x - spacing) / 2.0f;
    ImGui::SetNextItemWidth(half);
    const bool x = TypedFloat(typed, "##x", &value->x, member.lower, member.upper);
    ImGui::SameLine(0.0f, spacing);
    ImGui::SetNextItemWidth(half);
    const bool y = TypedFloat(typed, "##y", &value->y, member.lower, member.upper);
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

// Where the fields of one body or fixture edit it: the section's context, the body, its
// fixture's place (-1 for the body's own fields) and the object whose members are shown.
struct FieldTarget
{
    const SectionContext& context;
    const b2Body* body;
    int fixture;
    const void* object;
};

// The edit is made, and recorded, before the next frame steps, as a replay makes it.
void Edit(const FieldTarget& target, int member, float value)
{
    RecordedEvent e;
    e.kind = RecordedKind::Edit;
    e.body = ListIndex(*target.context.scene, target.body);
    e.fixture = target.fixture;
    e.code = member;
    e.x = value;
    target.context.edit(e);
    // Kept for "Save to level" with the body's place in its file.
    NoteLevelEdit(*target.context.scene, target.body, target.fixture, member, value);
}

int FixtureIndex(const b2Fixture* fixture)
{
    int i = 0;
    for (const b2Fixture* f = fixture->GetBody()->GetFixtureList(); f && f != fixture; f = f->GetNext())
        ++i;
    return i;
}

// A vector member's two parts, `code` and `code + 1`, each edited and recorded on its own.
void DrawVectorField(const FieldTarget& target, int code)
{
    const EditableMember& x = EditableMembers()[static_cast<size_t>(code)];
    const MemberEdit& edit = x.row->edit;
    const b2Vec2 was(edit.get(target.object, 0), edit.get(target.object, 1));
    b2Vec2 value = was;
    const std::string id = std::string("##") + x.row->name;
    if (EditVector(&target.context.state->typed, edit.label, id.c_str(), &value, x)) {
        if (value.x != was.x)
            Edit(target, code, value.x);
        if (value.y != was.y)
            Edit(target, code + 1, value.y);
    }
}

// Filter bits in hexadecimal, a group as a signed number; they apply as they are typed.
void DrawIntegerField(const FieldTarget& target, int code)
{
    const EditableMember& member = EditableMembers()[static_cast<size_t>(code)];
    const MemberEdit& edit = member.row->edit;
    const float was = edit.get(target.object, 0);
    ImGui::SetNextItemWidth(kFieldWidth);
    float value = was;
    if (member.row->flags & kUnsigned) {
        uint16 bits = static_cast<uint16>(was);
        ImGui::InputScalar(edit.label, ImGuiDataType_U16, &bits, nullptr, nullptr, "%04X",
                           ImGuiInputTextFlags_CharsHexadecimal);
        value = bits;
    } else {
        int16 number = static_cast<int16>(was);
        ImGui::InputScalar(edit.label, ImGuiDataType_S16, &number);
        value = number;
    }
    if (value != was)
        Edit(target, code, value);
}

void DrawField(const FieldTarget& target, int code, bool afterSwitch)
{
    const EditableMember& member = EditableMembers()[static_cast<size_t>(code)];
    const MemberEdit& edit = member.row->edit;
    const b2BodyType type = target.body->GetType();
    if ((edit.flags & kEditDynamicOnly) && type != b2_dynamicBody) {
        ImGui::Text("%s %g", edit.label, edit.get(target.object, 0));
        return;
    }
    ImGui::BeginDisabled((edit.flags & kEditNotStatic) && type == b2_staticBody);
    switch (member.row->kind) {
    case MemberKind::kVector:
        DrawVectorField(target, code);
        break;
    case MemberKind::kBoolean: {
        // Switches side by side.
        if (afterSwitch)
            ImGui::SameLine();
        bool on = edit.get(target.object, 0) != 0.0f;
        if (ImGui::Checkbox(edit.label, &on))
            Edit(target, code, on ? 1.0f : 0.0f);
        break;
    }
    case MemberKind::kInteger:
        DrawIntegerField(target, code);
        break;
    default: {
        float value = edit.get(target.object, 0);
        if (EditFloat(&target.context.state->typed, edit.label, &value, member.lower, member.upper))
            Edit(target, code, value);
    }
    }
    ImGui::EndDisabled();
}

// The body's members, or a fixture's, in the order their tables give the section.
void DrawFields(const FieldTarget& target)
{
    const std::vector<EditableMember>& members = EditableMembers();
    bool afterSwitch = false;
    for (size_t i = 0; i < members.size(); ++i) {
        if (members[i].fixture != (target.fixture >= 0) || members[i].part != 0)
            continue;
        DrawField(target, static_cast<int>(i), afterSwitch);
        afterSwitch = members[i].row->kind == MemberKind::kBoolean;
    }
}

void DrawFixtureFields(const SectionContext& context, b2Fixture* fixture)
{
    ImGui::Text("%s%s", ShapeName(fixture->GetType()), fixture->IsSensor() ? ", sensor" : "");
    DrawFields({context, fixture->GetBody(), FixtureIndex(fixture), fixture});
}

void DrawSelected(const SectionContext& context, Test& scene)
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
    DrawFields({context, body, -1, body});
    int i = 0;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext(), ++i) {
        const auto part = scene.m_fixtureNames.find(fixture);
        const std::string label =
            "Fixture " + std::to_string(i) +
            (part == scene.m_fixtureNames.end() ? "" : ": " + WindowText(part->second, kWindowLineBytes));
        ImGui::PushID(fixture);
        if (ImGui::TreeNode("fixture", "%s", label.c_str())) {
            DrawFixtureFields(context, fixture);
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
    ImGui::PopID();
    ImGui::EndDisabled();

    if (ImGui::Button("Save"))
        SaveRunningWorld(*context.state, scene);
    if (dynamic_cast<dovran_SceneFile*>(&scene)) {
        ImGui::SameLine();
        if (ImGui::Button("Save to level")) {
            context.state->status = WindowText(SaveEditsToLevel(scene, body), kWindowLineBytes);
            context.state->statusUntil = ImGui::GetTime() + kStatusSeconds;
        }
    }
    // Kept when empty, so that what was written moves nothing below it.
    DrawStatusSlot("##body-status", FilesStatus(*context.state), 2);
}

} // namespace

void SelectBodyAtPixel(SectionState& state, Test* scene, b2Vec2 (*screenToWorld)(int x, int y), int x, int y)
{
    if (!scene)
        return;
    const b2Vec2 p = screenToWorld(x, y);
    const float reach = b2Distance(p, screenToWorld(x + kReachPixels, y));
    scene->SelectBodyAt(p, reach);
    state.reveal = scene->m_selectedBody != nullptr;
    if (b2Body* body = scene->m_selectedBody) {
        const auto name = scene->m_bodyNames.find(body);
        const auto fileIndex = scene->m_bodyFileIndices.find(body);
        // Also on standard output, for whoever runs the program from a script.
        std::printf("Selected %s body", TypeName(body->GetType()));
        if (fileIndex != scene->m_bodyFileIndices.end())
            std::printf(" body[%d]", fileIndex->second);
        if (name != scene->m_bodyNames.end())
            std::printf(" \"%s\"", name->second.c_str());
        std::printf("\n");
        std::fflush(stdout);
    }
}

void DrawInspectorSection(const SectionContext& context)
{
    Test* scene = context.scene;
    if (scene && scene->m_selectedBody && !InWorld(*scene, scene->m_selectedBody))
        scene->m_selectedBody = nullptr;

    bool& reveal = context.state->reveal;
    PushSectionHeaderColours();
    if (reveal)
        ImGui::SetNextItemOpen(true);
    const bool open = ImGui::CollapsingHeader("Body");
    ImGui::PopStyleColor(3);
    ReportPanelItem("Body", PanelItem::kLabel);
    if (open) {
        if (scene && scene->m_selectedBody)
            DrawSelected(context, *scene);
        else
            ImGui::TextWrapped("Click a body with the middle button to see it here.");
    }
    if (reveal) {
        ImGui::SetScrollHereY(1.0f);
        reveal = false;
    }
}
