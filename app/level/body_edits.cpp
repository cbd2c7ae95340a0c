#include "app/level/body_edits.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "app/history/recording_file.h"
#include "framework/user_messages.h"
#include "serialization/scene_tables.h"
#include "serialization/world_serializer.h"

namespace {

b2Body* NthBody(b2World* world, int index)
{
    b2Body* body = world->GetBodyList();
    for (int i = 0; body && i < index; ++i)
        body = body->GetNext();
    return body;
}

b2Fixture* NthFixture(b2Body* body, int index)
{
    b2Fixture* fixture = body->GetFixtureList();
    for (int i = 0; fixture && i < index; ++i)
        fixture = fixture->GetNext();
    return fixture;
}

// Whether a body of this type takes the member's change.
bool Takes(const b2Body& body, const MemberEdit& edit)
{
    if ((edit.flags & kEditNotStatic) && body.GetType() == b2_staticBody)
        return false;
    return !(edit.flags & kEditDynamicOnly) || body.GetType() == b2_dynamicBody;
}

bool SameMassData(const b2MassData& a, const b2MassData& b)
{
    return a.mass == b.mass && a.center == b.center && a.I == b.I;
}

// A copy of the body, its fixtures in the same order and its mass as it is, in `world`.
b2Body* CopyBody(const b2Body* body, b2World* world)
{
    b2BodyDef def;
    def.type = body->GetType();
    def.position = body->GetPosition();
    def.angle = body->GetAngle();
    def.linearVelocity = body->GetLinearVelocity();
    def.angularVelocity = body->GetAngularVelocity();
    def.fixedRotation = body->IsFixedRotation();
    b2Body* copy = world->CreateBody(&def);
    std::vector<const b2Fixture*> fixtures;
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        fixtures.push_back(f);
    // The newest fixture comes first in a body's list.
    for (auto f = fixtures.rbegin(); f != fixtures.rend(); ++f) {
        b2FixtureDef fd;
        fd.shape = (*f)->GetShape();
        fd.density = (*f)->GetDensity();
        fd.isSensor = (*f)->IsSensor();
        copy->CreateFixture(&fd);
    }
    // Mass data a file gave, or an earlier edit made, is not what the densities give.
    b2MassData mass, copied;
    body->GetMassData(&mass);
    copy->GetMassData(&copied);
    if (!SameMassData(mass, copied))
        copy->SetMassData(&mass);
    return copy;
}

// Empty when `body`, with `change` made to it or to one of its fixtures, is still a body the
// scene format can hold; otherwise why not. The change is tried on a copy of the body alone in
// a world of its own, which the writer must take.
std::string MassProblem(const b2Body* body, const EditableMember& member, int fixture, float value)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    b2Body* copy = CopyBody(body, &world);
    void* target = member.fixture ? static_cast<void*>(NthFixture(copy, fixture)) : static_cast<void*>(copy);
    member.row->edit.set(target, member.part, value);
    WorldSerializer serializer;
    serializer.m_printMessages = false;
    if (!serializer.SaveToText(&world).empty())
        return "";
    const std::string why = TrimmedMessage(serializer.LastMessage());
    const std::string prefix = "Could not write the world: body[0].";
    return why.compare(0, prefix.size(), prefix) == 0 ? why.substr(prefix.size()) : why;
}

std::string Refusal(const char* what, float value, const std::string& problem)
{
    char number[32];
    std::snprintf(number, sizeof(number), "%g", value);
    return std::string("Not applied: a ") + what + " of " + number +
           " would give the body a mass or inertia the scene format cannot hold (" + problem + ").";
}

} // namespace

bool AcceptEdit(float edited, float lower, float upper, float* value)
{
    if (!std::isfinite(edited))
        return false;
    edited = b2Clamp(edited, lower, upper);
    if (edited == *value)
        return false;
    *value = edited;
    return true;
}

bool ApplyRecordedEdit(b2World* world, const RecordedEvent& edit, std::string* refusal)
{
    const std::vector<EditableMember>& members = EditableMembers();
    if (edit.code < 0 || edit.code >= static_cast<int>(members.size()))
        return false;
    const EditableMember& member = members[static_cast<size_t>(edit.code)];
    b2Body* body = NthBody(world, edit.body);
    if (!body)
        return false;
    b2Fixture* fixture = edit.fixture >= 0 ? NthFixture(body, edit.fixture) : nullptr;
    if ((edit.fixture >= 0 || member.fixture) && !fixture)
        return false;
    const MemberEdit& change = member.row->edit;
    if (!Takes(*body, change))
        return false;
    // Switches take any value other than 0 as on; numbers stay inside the format's bounds.
    const float value =
        member.row->kind == MemberKind::kBoolean ? edit.x : b2Clamp(edit.x, member.lower, member.upper);
    if (change.flags & kEditChangesMass) {
        const std::string problem = MassProblem(body, member, edit.fixture, value);
        if (!problem.empty()) {
            if (refusal)
                *refusal = Refusal(member.Name(), value, problem);
            return false;
        }
    }
    change.set(member.fixture ? static_cast<void*>(fixture) : static_cast<void*>(body), member.part, value);
    if ((change.flags & kEditWakes) && body->GetType() != b2_staticBody)
        body->SetAwake(true);
    return true;
}
