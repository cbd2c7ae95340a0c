/*
 * Collects inspector edits in file terms and later writes them into the level's text.
 * NoteLevelEdit appends to the scene's m_levelEdits; SaveEditsToLevel turns that list into member
 * edits, patches the text just read from disk, loads the result as a trial and only then replaces
 * the file. Both sides rest on m_levelText, the text the body and fixture places refer to: it must
 * equal the bytes on disk before a save, and takes the new text after one.
 */
#include "app/level/level_edits.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/level/scene_file.h"
#include "app/level/scene_file_reload.h"
#include "framework/test.h"
#include "framework/user_messages.h"
#include "io/file_reader.h"
#include "io/file_writer.h"
#include "serialization/level_patch.h"
#include "serialization/printable_text.h"
#include "serialization/scene_tables.h"
#include "serialization/world_serializer.h"

namespace {

LevelMemberEdit::Form FormOf(const MemberRow& row)
{
    switch (row.kind) {
    case MemberKind::kBoolean:
        return LevelMemberEdit::Form::kBoolean;
    case MemberKind::kInteger:
        return LevelMemberEdit::Form::kInteger;
    default:
        // Vectors come here too, as an edit carries one component, which is written as a single
        // number.
        return (row.flags & kPlainNumber) ? LevelMemberEdit::Form::kPlainNumber
                                          : LevelMemberEdit::Form::kFloat;
    }
}

// Compares addresses and never reads through `body`, so a pointer to a body already destroyed can
// be passed.
bool InWorld(const b2World* world, const b2Body* body)
{
    for (const b2Body* b = world->GetBodyList(); b; b = b->GetNext())
        if (b == body)
            return true;
    return false;
}

// A mass or density the body refused (one past the format's bounds) is not what it holds: those
// are written as the body holds them, while it is there.
float HeldValue(const b2World* world, const LevelEdit& edit, const EditableMember& member)
{
    // The order of the tests matters: the world is searched before the target is read, because the
    // body may have been destroyed since the edit. Without a live target, the value as noted is
    // used.
    if (!(member.row->edit.flags & kEditChangesMass) || !edit.target || !InWorld(world, edit.target))
        return edit.value;
    b2Body* body = const_cast<b2Body*>(edit.target);
    if (!member.fixture)
        return member.row->edit.get(body, member.part);
    int i = 0;
    // Undoes the reversal made in NoteLevelEdit: with three fixtures, file place 0 is list place 3
    // - 1 - 0 = 2.
    int place = edit.fixtureCount - 1 - edit.fixture;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext(), ++i)
        if (i == place)
            return member.row->edit.get(f, member.part);
    // Reached when the body's list no longer has a fixture at that place.
    return edit.value;
}

// The noted edits as members of the file, each value as the running body took it.
std::vector<LevelMemberEdit> MemberEdits(const b2World* world, const std::vector<LevelEdit>& edits)
{
    std::vector<LevelMemberEdit> out;
    for (const LevelEdit& edit : edits) {
        // The index needs no check here: NoteLevelEdit drops codes outside the table before they
        // reach the list.
        const EditableMember& member = EditableMembers()[static_cast<size_t>(edit.code)];
        LevelMemberEdit m;
        m.body = edit.body;
        m.fixture = member.fixture ? edit.fixture : -1;
        m.fixtureCount = member.fixture ? edit.fixtureCount : -1;
        m.member = member.row->name;
        // The part picks a component and means something for vectors alone; other members carry
        // -1.
        m.part = member.row->kind == MemberKind::kVector ? member.part : -1;
        m.form = FormOf(*member.row);
        const float value = HeldValue(world, edit, member);
        // Edits are noted as given, so the value is brought to what ApplyRecordedEdit would have
        // set: a switch of 2 becomes 1, and a number is clamped to the member's bounds.
        m.value = member.row->kind == MemberKind::kBoolean ? (value != 0.0f ? 1.0 : 0.0)
                                                           : b2Clamp(value, member.lower, member.upper);
        out.push_back(m);
    }
    return out;
}

// Hands the sentence back so that each exit of SaveEditsToLevel can report and return in one
// statement. Failures are also shown as a user message; the flush lets a script reading the output
// see the line at once.
std::string Said(const std::string& sentence, bool failure)
{
    std::printf("%s\n", sentence.c_str());
    std::fflush(stdout);
    if (failure)
        ShowUserMessage(sentence, MessageScope::kScene);
    return sentence;
}

} // namespace

void NoteLevelEdit(Test& scene, const b2Body* body, int fixture, int code, float value)
{
    auto* level = dynamic_cast<dovran_SceneFile*>(&scene);
    if (!level || code < 0 || code >= static_cast<int>(EditableMembers().size()))
        return;
    const auto place = scene.m_bodyFileIndices.find(body);
    if (place == scene.m_bodyFileIndices.end())
        return;
    LevelEdit edit;
    edit.body = place->second;
    edit.code = code;
    edit.value = value;
    edit.target = body;
    // Fixtures are counted in full before the place is worked out: list place 0 of three becomes
    // file place 2. For an edit of the body itself, the count stays 0 and the place -1.
    if (fixture >= 0) {
        for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
            ++edit.fixtureCount;
        // The engine lists the fixture made last first; the file lists them as they were made.
        edit.fixture = edit.fixtureCount - 1 - fixture;
    }
    // Entries are appended, not merged: changing one friction twice leaves two, in the order made,
    // and the closing message counts both.
    level->m_levelEdits.push_back(edit);
}

std::string SaveEditsToLevel(Test& scene, const b2Body* selected)
{
    auto* level = dynamic_cast<dovran_SceneFile*>(&scene);
    if (!level || level->m_levelPath.empty())
        return Said("Not written: the scene shown is not read from a level file.", true);
    const std::string name = PrintableText(level->m_levelPath);
    if (selected && scene.m_bodyFileIndices.find(selected) == scene.m_bodyFileIndices.end())
        return Said("Not written: this body was made while the scene ran and has no place in " + name + ".",
                    true);
    if (level->m_levelEdits.empty())
        return Said("Nothing to write: no body of " + name + " was edited since it was read.", false);
    std::string onDisk;
    const FileReadResult read = ReadRegularFile(level->m_levelPath.c_str(), kDefaultMaxFileBytes, onDisk);
    if (read.failure != ReadFailure::kNone)
        return Said("Not written: could not read " + name + ": " + read.reason + ".", true);
    // Compares whole contents rather than times, so a file rewritten with the same bytes still
    // passes. Places noted against other text could point at the wrong bodies.
    if (onDisk != level->m_levelText)
        return Said("Not written: " + name +
                        " changed on disk since it was read; press r to read it, or \"Save world\" to keep "
                        "the edited world in a new file.",
                    true);
    std::string text, problem;
    // Mass and density values are taken from the running bodies at this moment, not when the edit
    // was noted.
    if (!PatchLevelText(onDisk, MemberEdits(scene.m_world, level->m_levelEdits), text, problem))
        return Said("Not written: " + problem + "; " + name + " is as it was.", true);
    WorldSerializer check;
    check.m_printMessages = false;
    // This world exists only to prove that the patched text loads, and is freed on return. The
    // reader's own printing is off because Said reports the failure.
    std::unique_ptr<b2World> world(check.LoadFromText(text, level->m_levelPath));
    if (!world)
        return Said("Not written: the edited " + name +
                        " would not load: " + TrimmedMessage(check.LastMessage()),
                    true);
    std::string reason;
    if (!ReplaceFile(level->m_levelPath.c_str(), text, reason))
        return Said("Could not write " + name + ": " + reason + "; the file is as it was.", true);
    // Taken before the list is cleared, for the closing message.
    const size_t count = level->m_levelEdits.size();
    // Without the new text here, the next save would find the disk different from m_levelText and
    // refuse.
    level->m_levelText = text;
    level->m_levelEdits.clear();
    // The world running already holds the edits: the watch is not to rebuild it for this write.
    ExpectOwnWrite(level->m_levelPath, text);
    return Said("Wrote " + std::to_string(count) + (count == 1 ? " edit" : " edits") + " to " + name + ".",
                false);
}
