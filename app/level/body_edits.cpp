#include "app/level/body_edits.h"

#include <cmath>

#include "app/history/recording_file.h"
#include "serialization/scene_tables.h"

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

bool ApplyRecordedEdit(b2World* world, const RecordedEvent& edit)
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
    change.set(member.fixture ? static_cast<void*>(fixture) : static_cast<void*>(body), member.part, value);
    if ((change.flags & kEditWakes) && body->GetType() != b2_staticBody)
        body->SetAwake(true);
    return true;
}
