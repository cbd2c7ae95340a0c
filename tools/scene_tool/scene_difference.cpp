/*
 * Lists what changed between two scenes as a flat series of element changes, each with its
 * differing members. CompareScenes first matches the elements of both scenes, then has a
 * SceneComparer append the world's change, the bodies' with their fixtures, and the joints'. An
 * element without a partner counts as removed or added, and a matched pair is listed only if
 * something in it differs. Fixtures are matched later, inside each matched pair of bodies.
 */
#include "tools/scene_tool/scene_difference.h"

#include "tools/scene_tool/element_matching.h"

namespace {

std::string Place(const char* kind, int index)
{
    // Kind "body" and index 3 give "body[3]".
    return std::string(kind) + "[" + std::to_string(index) + "]";
}

ElementChange Change(ElementChange::Kind kind, const char* element, const std::string& what,
                     const SceneElement& named)
{
    ElementChange change;
    change.kind = kind;
    change.element = element;
    change.what = what;
    // The name comes from whichever scene's element the caller passes; what may say more than the
    // name, as it does for fixtures.
    change.name = named.name;
    return change;
}

// For each element of B, the element of A matched to it, or -1.
std::vector<int> Inverse(const std::vector<int>& aToB, size_t bCount)
{
    // Entries nothing maps to stay -1: a map of {1, -1, 0} onto three elements gives {2, 0, -1}.
    std::vector<int> bToA(bCount, -1);
    for (size_t i = 0; i < aToB.size(); ++i)
        if (aToB[i] >= 0)
            bToA[static_cast<size_t>(aToB[i])] = static_cast<int>(i);
    return bToA;
}

std::string FixtureWhat(const SceneElement& fixture, const SceneElement& body)
{
    std::string what = ElementWhat("fixture", fixture);
    // An unnamed body adds nothing here; the change's place still says which body the fixture
    // belongs to.
    if (body.named)
        what += " of " + ElementWhat("body", body);
    return what;
}

class SceneComparer
{
public:
    explicit SceneComparer(SceneDifferences& out) : m_out(out) {}

    void World(const SceneElement& a, const SceneElement& b)
    {
        std::vector<MemberChange> members = CompareMembers(a, b);
        if (members.empty())
            return;
        // The world is a single element, so no place is filled in and Label() prints none.
        ElementChange change = Change(ElementChange::Kind::kChanged, "world", "world", a);
        change.members = members;
        m_out.changes.push_back(change);
    }

    void Bodies(const std::vector<SceneElement>& a, const std::vector<SceneElement>& b,
                const std::vector<int>& aToB)
    {
        // Removed bodies come first in A's order, then added and changed ones in B's order. The
        // inverse map is what allows the second pass to follow B.
        const std::vector<int> bToA = Inverse(aToB, b.size());
        for (size_t i = 0; i < a.size(); ++i)
            if (aToB[i] < 0) {
                ElementChange change =
                    Change(ElementChange::Kind::kRemoved, "body", ElementWhat("body", a[i]), a[i]);
                change.before = Place("body", a[i].index);
                Removed(change, a[i]);
            }
        for (size_t j = 0; j < b.size(); ++j) {
            if (bToA[j] < 0) {
                ElementChange change =
                    Change(ElementChange::Kind::kAdded, "body", ElementWhat("body", b[j]), b[j]);
                change.after = Place("body", b[j].index);
                Added(change, b[j]);
                continue;
            }
            Body(a[static_cast<size_t>(bToA[j])], b[j]);
        }
    }

    void Joints(const std::vector<SceneElement>& a, const std::vector<SceneElement>& b,
                const std::vector<int>& aToB)
    {
        const std::vector<int> bToA = Inverse(aToB, b.size());
        for (size_t i = 0; i < a.size(); ++i)
            if (aToB[i] < 0) {
                ElementChange change =
                    Change(ElementChange::Kind::kRemoved, "joint", ElementWhat("joint", a[i]), a[i]);
                change.before = Place("joint", a[i].index);
                m_out.changes.push_back(change);
            }
        for (size_t j = 0; j < b.size(); ++j) {
            // Each joint starts out as added and becomes a change once a partner in A is found.
            ElementChange change =
                Change(ElementChange::Kind::kAdded, "joint", ElementWhat("joint", b[j]), b[j]);
            change.after = Place("joint", b[j].index);
            if (bToA[j] >= 0) {
                const SceneElement& old = a[static_cast<size_t>(bToA[j])];
                change.kind = ElementChange::Kind::kChanged;
                change.before = Place("joint", old.index);
                change.members = CompareMembers(old, b[j]);
                // A joint that only moved to another place in the file is not reported.
                if (change.members.empty())
                    continue;
            }
            m_out.changes.push_back(change);
        }
    }

private:
    void Removed(ElementChange& change, const SceneElement& body)
    {
        // The body's own entry goes before those of its fixtures.
        m_out.changes.push_back(change);
        for (const SceneElement& fixture : body.fixtures) {
            ElementChange part =
                Change(ElementChange::Kind::kRemoved, "fixture", FixtureWhat(fixture, body), fixture);
            // The fixture's place continues the body's, as in "body[2].fixture[0]", so
            // change.before has to be set by the caller.
            part.before = change.before + "." + Place("fixture", fixture.index);
            m_out.changes.push_back(part);
        }
    }

    void Added(ElementChange& change, const SceneElement& body)
    {
        m_out.changes.push_back(change);
        for (const SceneElement& fixture : body.fixtures) {
            ElementChange part =
                Change(ElementChange::Kind::kAdded, "fixture", FixtureWhat(fixture, body), fixture);
            // As in Removed, but built on the place in B.
            part.after = change.after + "." + Place("fixture", fixture.index);
            m_out.changes.push_back(part);
        }
    }

    void Body(const SceneElement& a, const SceneElement& b)
    {
        // Most matched bodies are the same body: then no member and no fixture differs.
        if (SameSignature(a, b, true))
            return;
        ElementChange change = Change(ElementChange::Kind::kChanged, "body", ElementWhat("body", b), b);
        change.before = Place("body", a.index);
        change.after = Place("body", b.index);
        change.members = CompareMembers(a, b);
        // Fixtures() builds its places from change, so before and after are set by now. The parts
        // are held back until it is known whether the body is listed at all.
        std::vector<ElementChange> parts = Fixtures(a, b, change);
        // A body that merely moved in the file differs in its places only and is left out.
        if (change.members.empty() && parts.empty())
            return;
        // The body is listed even when only its fixtures differ, with no members of its own, so
        // the fixtures below it have a heading.
        m_out.changes.push_back(change);
        m_out.changes.insert(m_out.changes.end(), parts.begin(), parts.end());
    }

    std::vector<ElementChange> Fixtures(const SceneElement& a, const SceneElement& b,
                                        const ElementChange& body)
    {
        std::vector<ElementChange> parts;
        // Matching stays within this pair of bodies, so a fixture moved to another body shows as
        // removed from one and added to the other.
        const std::vector<int> aToB = MatchElements(a.fixtures, b.fixtures, Matching::kFixtures);
        const std::vector<int> bToA = Inverse(aToB, b.fixtures.size());
        for (size_t i = 0; i < a.fixtures.size(); ++i) {
            if (aToB[i] >= 0)
                continue;
            // The removed fixture is described with B's body, so it carries the same body name as
            // the entry it stands under.
            ElementChange part = Change(ElementChange::Kind::kRemoved, "fixture",
                                        FixtureWhat(a.fixtures[i], b), a.fixtures[i]);
            part.before = body.before + "." + Place("fixture", a.fixtures[i].index);
            parts.push_back(part);
        }
        for (size_t j = 0; j < b.fixtures.size(); ++j) {
            const SceneElement& fixture = b.fixtures[j];
            ElementChange part =
                Change(ElementChange::Kind::kAdded, "fixture", FixtureWhat(fixture, b), fixture);
            part.after = body.after + "." + Place("fixture", fixture.index);
            if (bToA[j] >= 0) {
                const SceneElement& old = a.fixtures[static_cast<size_t>(bToA[j])];
                part.kind = ElementChange::Kind::kChanged;
                part.before = body.before + "." + Place("fixture", old.index);
                // Only matched fixtures whose members differ go further; the others are dropped
                // here.
                part.members = CompareMembers(old, fixture);
                if (part.members.empty())
                    continue;
            }
            parts.push_back(part);
        }
        return parts;
    }

    // The caller's result, filled as the methods run; it has to outlive the comparer.
    SceneDifferences& m_out;
};

} // namespace

std::string ElementChange::Label() const
{
    if (element == "world")
        return what;
    // An added element has only its new place and a removed one only its old; a changed one shows
    // both, as in "body[2] -> body[5]".
    std::string places = before.empty() ? after : after.empty() ? before : before + " -> " + after;
    return what + " (" + places + ")";
}

std::vector<MemberChange> CompareMembers(const SceneElement& a, const SceneElement& b)
{
    std::vector<MemberChange> changes;
    // Goes through A's members, finding those that differ or are missing in B. Equality is decided
    // on the stored bytes, not on the text shown for them.
    for (size_t i = 0; i < a.members.size(); ++i) {
        const ElementMember& member = a.members[i];
        const ElementMember* other = b.Find(member.path, i);
        if (!other)
            changes.push_back({std::string(member.path), Shown(member), "(absent)"});
        else if (other->bits != member.bits)
            changes.push_back({std::string(member.path), Shown(member), Shown(*other)});
    }
    // Members that only B has were not seen by the first pass; they follow at the end in B's
    // order.
    for (size_t j = 0; j < b.members.size(); ++j)
        if (!a.Find(b.members[j].path, j))
            changes.push_back({std::string(b.members[j].path), "(absent)", Shown(b.members[j])});
    return changes;
}

SceneDifferences CompareScenes(SceneElements& a, SceneElements& b)
{
    SceneDifferences out;
    // Matching has to come first: the comparer reads these maps by position in a's lists, so the
    // lists must not be reordered in between.
    const SceneMatch match = MatchScenes(a, b);
    SceneComparer comparer(out);
    comparer.World(a.world, b.world);
    comparer.Bodies(a.bodies, b.bodies, match.bodies);
    comparer.Joints(a.joints, b.joints, match.joints);
    return out;
}
