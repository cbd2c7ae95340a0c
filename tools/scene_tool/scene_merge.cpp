/*
 * Merges two edited scenes, OURS and THEIRS, against their common base and writes the outcome into
 * OURS' layout. Bodies are matched first, then joints, and each element gets an identity string
 * that is equal across the documents, so joint references compare by target rather than by array
 * index. Matched elements are merged member by member; where both sides changed the same thing, a
 * conflict is recorded and OURS' version stays. Bodies and joints are only planned at first:
 * references to removed elements are settled next, and then the arrays are rebuilt and the
 * references become numbers again.
 */
#include "tools/scene_tool/scene_merge.h"

#include "tools/scene_tool/element_matching.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <map>
#include <string_view>
#include <unordered_map>

namespace {

// The keys under which a fixture holds its shape. Replacing a shape removes them all, so a shape
// missing here would stay behind beside the new one.
const char* const kShapeKeys[] = {"circle", "edge", "loop", "chain", "polygon"};
// So many elements are matched on two threads; fewer take less than starting one.
const size_t kManyElements = 1000;

// Turns a map from A to B into one from B to A, with -1 for what nothing maps to. With map {1, -1,
// 0} and size 3 the result is {2, 0, -1}. Every entry of map must be below size, which is the
// element count of B.
std::vector<int> Inverse(const std::vector<int>& map, size_t size)
{
    std::vector<int> inverse(size, -1);
    for (size_t i = 0; i < map.size(); ++i)
        if (map[i] >= 0)
            inverse[static_cast<size_t>(map[i])] = static_cast<int>(i);
    return inverse;
}

// How the elements of the three documents correspond, and identities equal across them for
// the same element: "b3" for base's element 3 and its matches, "o2" for one OURS added (and
// THEIRS added alike), "t1" for one only THEIRS added.
struct ThreeWay
{
    // Each map is indexed by an element of the first document and holds its place in the second,
    // or -1 for no counterpart.
    std::vector<int> baseToOurs, baseToTheirs, oursToBase, theirsToBase;
    std::vector<int> theirsToOurs; // an element both sides added: OURS' copy
    std::vector<std::string> oursIds, theirsIds;
};

// Copies the elements without a match. picked receives the original index of each copy, so
// picked[k] belongs to out[k]; it must come in empty for that to hold.
std::vector<SceneElement> Pick(const std::vector<SceneElement>& elements, const std::vector<int>& matched,
                               std::vector<int>& picked)
{
    std::vector<SceneElement> out;
    for (size_t i = 0; i < elements.size(); ++i)
        if (matched[i] < 0) {
            out.push_back(elements[i]);
            picked.push_back(static_cast<int>(i));
        }
    return out;
}

// Matches each side with base, then matches what both sides added among themselves, and derives
// the identities from the three maps. The index maps refer to the vectors as passed, not to the
// index an element has in its file.
ThreeWay MatchThree(const std::vector<SceneElement>& base, const std::vector<SceneElement>& ours,
                    const std::vector<SceneElement>& theirs, Matching matching = Matching::kLoose)
{
    ThreeWay m;
    // The two matchings read the elements only: of many, the one with THEIRS runs on a thread of
    // its own.
    const bool many = base.size() >= kManyElements;
    // Deferred work runs on the calling thread inside get(). The lambda holds references to this
    // function's parameters, so its result is fetched before they go out of scope.
    std::future<std::vector<int>> baseToTheirs =
        std::async(many ? std::launch::async : std::launch::deferred,
                   [&] { return MatchElements(base, theirs, matching); });
    m.baseToOurs = MatchElements(base, ours, matching);
    m.baseToTheirs = baseToTheirs.get();
    m.oursToBase = Inverse(m.baseToOurs, ours.size());
    m.theirsToBase = Inverse(m.baseToTheirs, theirs.size());
    std::vector<int> whichOurs, whichTheirs;
    const std::vector<SceneElement> addedOurs = Pick(ours, m.oursToBase, whichOurs);
    const std::vector<SceneElement> addedTheirs = Pick(theirs, m.theirsToBase, whichTheirs);
    // Two elements added apart are one only when named alike or identical.
    const std::vector<int> added = MatchElements(addedOurs, addedTheirs, Matching::kStrict);
    m.theirsToOurs.assign(theirs.size(), -1);
    // added speaks in places within the two picked lists, so both ends are translated back. If
    // THEIRS' element 4 is its first added one and OURS' element 7 its second, added[1] is 0 and
    // theirsToOurs[4] becomes 7.
    for (size_t k = 0; k < added.size(); ++k)
        if (added[k] >= 0)
            m.theirsToOurs[static_cast<size_t>(whichTheirs[static_cast<size_t>(added[k])])] = whichOurs[k];
    for (size_t o = 0; o < ours.size(); ++o)
        m.oursIds.push_back(m.oursToBase[o] >= 0 ? "b" + std::to_string(m.oursToBase[o])
                                                 : "o" + std::to_string(o));
    // The order of the choices matters: a match in base wins, then a match among OURS' additions,
    // so that THEIRS' element 4 from such a pair gets "o7", the same text OURS' element 7 has.
    // Only an element with neither gets a "t" identity.
    for (size_t t = 0; t < theirs.size(); ++t)
        m.theirsIds.push_back(m.theirsToBase[t] >= 0   ? "b" + std::to_string(m.theirsToBase[t])
                              : m.theirsToOurs[t] >= 0 ? "o" + std::to_string(m.theirsToOurs[t])
                                                       : "t" + std::to_string(t));
    return m;
}

// Must spell identities just as MatchThree does, or references in base would differ from the same
// references in the other two documents.
std::vector<std::string> BaseIds(size_t count)
{
    std::vector<std::string> ids;
    for (size_t i = 0; i < count; ++i)
        ids.push_back("b" + std::to_string(i));
    return ids;
}

// Null means that the element lists no such member; two nulls are equal and a null differs from
// any member. For references the bits hold identities once ResolveReferences has run, so equal
// means the same target.
bool Same(const ElementMember* a, const ElementMember* b)
{
    return (!a && !b) || (a && b && a->bits == b->bits);
}

std::string ShownOrAbsent(const ElementMember* member)
{
    return member ? Shown(*member) : "(absent)";
}

using Node = SceneLayout::Node;
const Node kNoNode = SceneLayout::kNoNode;

// The member's place in the object, or npos (and for no object at all).
size_t MemberOf(const SceneLayout& layout, Node node, const std::string& key)
{
    return node == kNoNode ? std::string::npos : layout.MemberIndex(node, key);
}

std::string Place(const char* kind, int index)
{
    return std::string(kind) + "[" + std::to_string(index) + "]";
}

bool IsShapeKey(const std::string& key)
{
    for (const char* shape : kShapeKeys)
        if (key == shape)
            return true;
    return false;
}

// A fixture's shape and all its members, as one value.
std::string ShapeBits(const SceneElement& fixture)
{
    // The type comes first, so shapes of different types differ even without members. For a
    // "circle" the loop adds "circle.radius" but no member outside the "circle." prefix.
    std::string bits = fixture.type;
    for (const ElementMember& member : fixture.members)
        if (member.path.compare(0, fixture.type.size() + 1, fixture.type + ".") == 0)
            AppendMemberSignature(member, bits);
    return bits;
}

// The array's nodes the reader takes (up to its first null) go; the rest stay behind them.
void ReplaceElements(SceneLayout& layout, Node array, size_t read, std::vector<Node> merged)
{
    // read is the number of elements the reader took before the merge. With 5 nodes, read 3 and 4
    // merged ones, the array ends up with 6: the merged four, then the old nodes 3 and 4.
    for (size_t i = read; i < layout.ElementCount(array); ++i)
        merged.push_back(layout.ElementAt(array, i));
    layout.SetElements(array, merged);
}

// Creates the array when the object has none and attaches it at once, so that elements set later
// land in the document. A caller that ends up with no elements takes the member out again.
Node ArrayMember(SceneLayout& layout, Node object, const char* key)
{
    const Node found = layout.Find(object, key);
    if (found != kNoNode)
        return found;
    const Node array = layout.EmptyArray();
    layout.SetMember(object, std::string("\"") + key + "\"", key, array);
    return array;
}

// The two layouts a merge works on: OURS' becomes the merged document.
struct Layouts
{
    SceneLayout& ours;
    const SceneLayout& theirs;
};

// An element as planned for the merged document.
struct Planned
{
    // A node of OURS' layout, also for an element from THEIRS, which is imported before it gets
    // here.
    Node node = kNoNode;
    // What joint references name their target by until Assemble knows the final places.
    std::string id;
    std::string label;
    bool dropped = false; // THEIRS removed it; kept after all when a joint still names it
    // Only THEIRS has the element, so there is no OURS version to fall back on.
    bool fromTheirs = false;
    bool gear = false;
    std::map<std::string, std::string> references; // joints: member path -> identity
    // The references before anything was taken from THEIRS: what a reference returns to when its
    // new target is gone. Stays empty for a joint from THEIRS.
    std::map<std::string, std::string> oursReferences;
};

// Merges matched elements by editing OURS' layout in place. It reports conflicts but does not act
// on them: the node simply keeps what OURS wrote. Joint references are handed back as identities
// instead of being written, because the final indexes are not known yet.
class Merger
{
public:
    Merger(Layouts layouts, std::vector<MergeConflict>& conflicts)
        : m_layouts(layouts), m_conflicts(conflicts)
    {
    }

    // An empty path means that the conflict is about the whole element; the three values are then
    // words such as "present" and "removed".
    void Conflict(const std::string& element, const std::string& path, const std::string& base,
                  const std::string& ours, const std::string& theirs)
    {
        m_conflicts.push_back({element, path, base, ours, theirs});
    }

    // Member by member; references (joints) receive the identity chosen for each reference.
    void Members(const SceneElement* base, const SceneElement& ours, const SceneElement& theirs,
                 Node oursNode, Node theirsNode, const std::string& label,
                 std::map<std::string, std::string>* references)
    {
        // When the shape types differ there is no member-to-member comparison between them, so the
        // shape is merged as one value. With circle in base and OURS but polygon in THEIRS, going
        // by members would mix parts of both shapes in one fixture.
        const bool shapeAsOne = ours.type != theirs.type || (base && base->type != ours.type);
        // Having a "shape" member is what marks a fixture here; for other elements shapeAsOne has
        // no effect.
        const bool isFixture = ours.Find("shape") != nullptr;
        // Every member of the three in a list of their own (elements of one kind list theirs in
        // the same order, so each is looked for at its place first).
        std::vector<std::string_view> paths;
        // Looks at the hinted place first and searches the whole list only when that misses. This
        // keeps elements with the same member order from costing a full search per member.
        const auto listed = [&paths](std::string_view path, size_t hint) {
            if (hint < paths.size() && paths[hint] == path)
                return true;
            return std::find(paths.begin(), paths.end(), path) != paths.end();
        };
        for (const SceneElement* element : {&ours, &theirs, base})
            if (element)
                for (size_t k = 0; k < element->members.size(); ++k)
                    if (!listed(element->members[k].path, k))
                        paths.push_back(element->members[k].path);
        for (size_t k = 0; k < paths.size(); ++k) {
            const std::string path(paths[k]);
            if (isFixture && shapeAsOne && (path == "shape" || ShapePath(path)))
                continue;
            const ElementMember* b = base ? base->Find(path, k) : nullptr;
            const ElementMember* o = ours.Find(path, k);
            const ElementMember* t = theirs.Find(path, k);
            // Starts from OURS' target; a change made only by THEIRS replaces it below.
            if (references && o && o->reference != ElementMember::Reference::kNone)
                (*references)[path] = o->bits.str();
            // OURS stands when both sides agree or THEIRS left the member alone. From base 1, OURS
            // 3 and THEIRS 1 keep the 3; OURS 1 and THEIRS 2 take the 2; OURS 3 and THEIRS 2 are a
            // conflict and the 3 stays. Without a base, a member both sides have with different
            // values is a conflict too.
            if (Same(o, t) || Same(b, t))
                continue;
            if (!Same(b, o)) {
                Conflict(label, path, ShownOrAbsent(b), ShownOrAbsent(o), ShownOrAbsent(t));
                continue;
            }
            // THEIRS' number indexes THEIRS' arrays and would name another element here, so only
            // the identity is noted and Assemble writes the number.
            if (references && t && t->reference != ElementMember::Reference::kNone)
                (*references)[path] = t->bits.str();
            else
                Take(oursNode, theirsNode, path, isFixture ? ours.type : std::string());
        }
        if (isFixture && shapeAsOne)
            Shape(base, ours, theirs, oursNode, theirsNode, label);
    }

    // Merges the fixtures of one matched body and rebuilds its array. base is null for a body both
    // sides added; every fixture then counts as added.
    void Fixtures(const SceneElement* base, const SceneElement& ours, const SceneElement& theirs,
                  Node oursNode, Node theirsNode, const std::string& bodyLabel)
    {
        SceneLayout& layout = m_layouts.ours;
        const SceneLayout& theirsLayout = m_layouts.theirs;
        static const std::vector<SceneElement> kNone;
        const std::vector<SceneElement>& baseFixtures = base ? base->fixtures : kNone;
        const ThreeWay m = MatchThree(baseFixtures, ours.fixtures, theirs.fixtures, Matching::kFixtures);
        // Returning before ArrayMember keeps an empty "fixture" array from being added to a body
        // that has none.
        if (ours.fixtures.empty() && theirs.fixtures.empty())
            return;
        const Node oursArray = ArrayMember(layout, oursNode, "fixture");
        // May be kNoNode when THEIRS has no fixtures; it is then not used, since every use below
        // needs a fixture of THEIRS.
        const Node theirsArray = theirsLayout.Find(theirsNode, "fixture");
        const std::vector<int> oursFromTheirs = Inverse(m.theirsToOurs, ours.fixtures.size());
        std::vector<Node> merged;
        for (size_t o = 0; o < ours.fixtures.size(); ++o) {
            const SceneElement& fixture = ours.fixtures[o];
            const Node node = layout.ElementAt(oursArray, static_cast<size_t>(fixture.index));
            const std::string label = FixtureLabel(fixture, bodyLabel);
            const int b = m.oursToBase[o];
            // The counterpart in THEIRS, found through base for an old fixture and through the
            // matched additions for a new one.
            const int t = b >= 0 ? m.baseToTheirs[static_cast<size_t>(b)] : oursFromTheirs[o];
            if (b >= 0 && t < 0) {
                // THEIRS removed a fixture OURS did not touch: skipping it leaves it out of
                // merged, which is the removal. Nothing refers to fixtures, so unlike bodies they
                // need no second look.
                if (ElementSignature(baseFixtures[static_cast<size_t>(b)], true) ==
                    ElementSignature(fixture, true))
                    continue;
                Conflict(label, "", "present", "changed", "removed");
            } else if (t >= 0) {
                const SceneElement& other = theirs.fixtures[static_cast<size_t>(t)];
                Members(b >= 0 ? &baseFixtures[static_cast<size_t>(b)] : nullptr, fixture, other, node,
                        theirsLayout.ElementAt(theirsArray, static_cast<size_t>(other.index)), label,
                        nullptr);
            }
            merged.push_back(node);
        }
        RemovedByOurs(baseFixtures, theirs.fixtures, m,
                      [&](const SceneElement& removed) { return FixtureLabel(removed, bodyLabel); });
        for (size_t t = 0; t < theirs.fixtures.size(); ++t)
            if (m.theirsToBase[t] < 0 && m.theirsToOurs[t] < 0)
                merged.push_back(layout.Import(
                    theirsLayout,
                    theirsLayout.ElementAt(theirsArray, static_cast<size_t>(theirs.fixtures[t].index))));
        // Done only now because the ElementAt calls above use the indexes of the array as it was
        // read.
        ReplaceElements(layout, oursArray, ours.fixtures.size(), std::move(merged));
        // Passing kNoNode as the value takes the member away, so no empty array is left behind.
        if (layout.ElementCount(oursArray) == 0)
            layout.SetMember(oursNode, "", "fixture", kNoNode);
    }

    // Elements OURS removed that THEIRS changed: they stay removed, as a conflict.
    template <typename Label>
    void RemovedByOurs(const std::vector<SceneElement>& base, const std::vector<SceneElement>& theirs,
                       const ThreeWay& m, Label label)
    {
        // An element THEIRS left unchanged goes without a word. The label is made from base's
        // element, as OURS has none, so its index counts in base's array.
        for (size_t b = 0; b < base.size(); ++b) {
            const int t = m.baseToTheirs[b];
            if (m.baseToOurs[b] < 0 && t >= 0 &&
                ElementSignature(base[b], true) != ElementSignature(theirs[static_cast<size_t>(t)], true))
                Conflict(label(base[b]), "", "present", "removed", "changed");
        }
    }

private:
    static std::string FixtureLabel(const SceneElement& fixture, const std::string& bodyLabel)
    {
        return ElementWhat("fixture", fixture) + " of " + bodyLabel + " (" + Place("fixture", fixture.index) +
               ")";
    }

    // True for "circle.radius", false for a bare "circle" and for a path whose first part is not a
    // shape key.
    static bool ShapePath(const std::string& path)
    {
        const size_t dot = path.find('.');
        return dot != std::string::npos && IsShapeKey(path.substr(0, dot));
    }

    // THEIRS' member (or its absence) into OURS' node; shape members inside the shape object.
    void Take(Node oursNode, Node theirsNode, const std::string& path, const std::string& shape)
    {
        SceneLayout& layout = m_layouts.ours;
        const SceneLayout& theirsLayout = m_layouts.theirs;
        Node parent = oursNode;
        Node theirsParent = theirsNode;
        std::string key = path;
        // The path "circle.radius" of a circle becomes the key "radius" inside the "circle" object
        // on both sides. Any other path is used as a key of the element itself.
        if (!shape.empty() && path.compare(0, shape.size() + 1, shape + ".") == 0) {
            parent = layout.Find(oursNode, shape);
            theirsParent = theirsLayout.Find(theirsNode, shape);
            key = path.substr(shape.size() + 1);
        }
        if (parent == kNoNode)
            return;
        // A member THEIRS does not write is removed from OURS too, so that it reads as its default
        // again. Otherwise the value is copied into OURS' tree, since a node of THEIRS' layout
        // means nothing there, and the key keeps THEIRS' spelling.
        const size_t member = MemberOf(theirsLayout, theirsParent, key);
        if (member == std::string::npos)
            layout.SetMember(parent, std::string(), key, kNoNode);
        else
            layout.SetMember(parent, theirsLayout.KeyText(theirsParent, member), key,
                             layout.Import(theirsLayout, theirsLayout.MemberValue(theirsParent, member)));
    }

    // Applies the rule of Members to the shape as a whole: OURS stays if both agree or THEIRS kept
    // base's shape, THEIRS' shape is taken if OURS kept it, and anything else is a conflict.
    void Shape(const SceneElement* base, const SceneElement& ours, const SceneElement& theirs, Node oursNode,
               Node theirsNode, const std::string& label)
    {
        SceneLayout& layout = m_layouts.ours;
        const SceneLayout& theirsLayout = m_layouts.theirs;
        const std::string b = base ? ShapeBits(*base) : std::string(), o = ShapeBits(ours),
                          t = ShapeBits(theirs);
        if (o == t || (base && b == t))
            return;
        if (!base || b != o) {
            // Only the types are shown, so both sides may read the same: from a circle, two
            // different polygons give "circle", "polygon", "polygon".
            Conflict(label, "shape", base ? base->type : "(absent)", ours.type, theirs.type);
            return;
        }
        // The old shape may sit under another key than the new one, so replacing a single member
        // would leave the fixture with two shapes.
        for (const char* key : kShapeKeys)
            layout.SetMember(oursNode, "", key, kNoNode);
        const size_t member = MemberOf(theirsLayout, theirsNode, theirs.type);
        if (member != std::string::npos)
            layout.SetMember(oursNode, theirsLayout.KeyText(theirsNode, member),
                             theirsLayout.Key(theirsNode, member),
                             layout.Import(theirsLayout, theirsLayout.MemberValue(theirsNode, member)));
    }

    Layouts m_layouts;
    std::vector<MergeConflict>& m_conflicts;
};

// Runs the whole merge once for three documents. It holds references to them, and the elements are
// not const because matching joints rewrites their references in place.
class SceneMerger
{
public:
    // ours.layout and theirs.layout must be set, as both are dereferenced here. Of base only the
    // elements are used.
    SceneMerger(LevelDocument& base, LevelDocument& ours, LevelDocument& theirs, MergeResult& result)
        : m_base(base.elements), m_ours(ours.elements), m_theirs(theirs.elements), m_oursTree(*ours.layout),
          m_theirsTree(*theirs.layout), m_merger({*ours.layout, *theirs.layout}, result.conflicts)
    {
    }

    // The order is fixed: joints compare by the identities of bodies, so bodies are matched first;
    // settling references needs both plans; and places can be numbered only once it is settled
    // which elements stay.
    void Run()
    {
        m_merger.Members(&m_base.world, m_ours.world, m_theirs.world, m_oursTree.Root(), m_theirsTree.Root(),
                         "world", nullptr);
        const ThreeWay bodies = MatchThree(m_base.bodies, m_ours.bodies, m_theirs.bodies);
        ThreeWay joints = MatchJoints(bodies);
        PlanBodies(bodies);
        PlanJoints(joints);
        KeepWhatJointsName();
        Assemble();
    }

private:
    // Leaves the references of all three documents set to identities that agree with the returned
    // matching. Later steps read those bits as identities, so this must run before either Plan
    // call for signatures and references to compare across documents.
    ThreeWay MatchJoints(const ThreeWay& bodies)
    {
        const std::vector<std::string> baseBodies = BaseIds(m_base.bodies.size());
        std::vector<std::string> baseJoints, oursJoints, theirsJoints;
        ThreeWay joints;
        // A gear's joints are known once the other joints are matched: a second pass settles them.
        for (int pass = 0; pass < 3; ++pass) {
            // In the first pass the joint identities are still empty, so a gear's joint references
            // all read "none" and gears are matched by the rest. The second pass matches again
            // with real identities, and the third only writes the final ones.
            ResolveReferences(m_base, baseBodies, baseJoints);
            ResolveReferences(m_ours, bodies.oursIds, oursJoints);
            ResolveReferences(m_theirs, bodies.theirsIds, theirsJoints);
            if (pass == 2)
                break;
            joints = MatchThree(m_base.joints, m_ours.joints, m_theirs.joints);
            baseJoints = BaseIds(m_base.joints.size());
            oursJoints = joints.oursIds;
            theirsJoints = joints.theirsIds;
        }
        return joints;
    }

    static std::string Label(const char* kind, const SceneElement& element)
    {
        return ElementWhat(kind, element) + " (" + Place(kind, element.index) + ")";
    }

    // OURS' elements in order, merged or dropped, then those only THEIRS added.
    template <typename MergeOne>
    std::vector<Planned> Plan(const char* kind, const std::vector<SceneElement>& base,
                              const std::vector<SceneElement>& ours, const std::vector<SceneElement>& theirs,
                              const ThreeWay& m, Node oursArray, Node theirsArray, MergeOne mergeOne)
    {
        // Shared by bodies and joints; mergeOne does what differs between them. Each element of
        // OURS yields an entry even when it is to go.
        std::vector<Planned> planned;
        const std::vector<int> oursFromTheirs = Inverse(m.theirsToOurs, ours.size());
        for (size_t o = 0; o < ours.size(); ++o) {
            Planned entry;
            entry.node = m_oursTree.ElementAt(oursArray, static_cast<size_t>(ours[o].index));
            entry.id = m.oursIds[o];
            entry.label = Label(kind, ours[o]);
            entry.gear = ours[o].type == "gear";
            const int b = m.oursToBase[o];
            const int t = b >= 0 ? m.baseToTheirs[static_cast<size_t>(b)] : oursFromTheirs[o];
            if (b >= 0 && t < 0) {
                // Marked rather than left out, because a merged joint may still name the element
                // and bring it back.
                if (ElementSignature(base[static_cast<size_t>(b)], true) == ElementSignature(ours[o], true))
                    entry.dropped = true;
                else
                    m_merger.Conflict(entry.label, "", "present", "changed", "removed");
            }
            const SceneElement* other = t >= 0 ? &theirs[static_cast<size_t>(t)] : nullptr;
            // Called without a counterpart as well: joints collect their references there, also
            // when THEIRS has no such joint.
            mergeOne(b >= 0 ? &base[static_cast<size_t>(b)] : nullptr, ours[o], other,
                     other ? m_theirsTree.ElementAt(theirsArray, static_cast<size_t>(other->index)) : kNoNode,
                     entry);
            planned.push_back(std::move(entry));
        }
        m_merger.RemovedByOurs(base, theirs, m,
                               [&](const SceneElement& removed) { return Label(kind, removed); });
        for (size_t t = 0; t < theirs.size(); ++t) {
            if (m.theirsToBase[t] >= 0 || m.theirsToOurs[t] >= 0)
                continue;
            Planned entry;
            entry.node = m_oursTree.Import(
                m_theirsTree, m_theirsTree.ElementAt(theirsArray, static_cast<size_t>(theirs[t].index)));
            entry.id = m.theirsIds[t];
            // The label says "theirs" because the index counts in THEIRS' array, where the element
            // is found.
            entry.label = ElementWhat(kind, theirs[t]) + " (theirs " + Place(kind, theirs[t].index) + ")";
            entry.fromTheirs = true;
            entry.gear = theirs[t].type == "gear";
            // The imported node still holds indexes into THEIRS' arrays; these identities let
            // Assemble overwrite them with places in the merged document.
            for (const ElementMember& member : theirs[t].members)
                if (member.reference != ElementMember::Reference::kNone)
                    entry.references[std::string(member.path)] = member.bits.str();
            planned.push_back(std::move(entry));
        }
        return planned;
    }

    void PlanBodies(const ThreeWay& m)
    {
        m_bodies =
            Plan("body", m_base.bodies, m_ours.bodies, m_theirs.bodies, m,
                 m_oursTree.Find(m_oursTree.Root(), "body"), m_theirsTree.Find(m_theirsTree.Root(), "body"),
                 [&](const SceneElement* base, const SceneElement& ours, const SceneElement* theirs,
                     Node theirsNode, Planned& entry) {
                     // (A body both sides hold alike has nothing to take from THEIRS.)
                     if (!theirs || entry.dropped || SameSignature(ours, *theirs, true))
                         return;
                     m_merger.Members(base, ours, *theirs, entry.node, theirsNode, entry.label, nullptr);
                     m_merger.Fixtures(base, ours, *theirs, entry.node, theirsNode, entry.label);
                 });
    }

    void PlanJoints(const ThreeWay& m)
    {
        m_joints =
            Plan("joint", m_base.joints, m_ours.joints, m_theirs.joints, m,
                 m_oursTree.Find(m_oursTree.Root(), "joint"), m_theirsTree.Find(m_theirsTree.Root(), "joint"),
                 [&](const SceneElement* base, const SceneElement& ours, const SceneElement* theirs,
                     Node theirsNode, Planned& entry) {
                     // Collected from OURS even when there is nothing to merge, since indexes may
                     // shift for an untouched joint too.
                     for (const ElementMember& member : ours.members)
                         if (member.reference != ElementMember::Reference::kNone)
                             entry.references[std::string(member.path)] = member.bits.str();
                     // Copied before Members runs, which may replace entries with THEIRS' targets.
                     entry.oursReferences = entry.references;
                     if (theirs && !entry.dropped)
                         m_merger.Members(base, ours, *theirs, entry.node, theirsNode, entry.label,
                                          &entry.references);
                 });
    }

    // Each planned element by its identity (the first, were one given twice).
    static std::unordered_map<std::string, Planned*> ById(std::vector<Planned>& planned)
    {
        // The pointers lead into planned, which must not grow or be reordered while the map is in
        // use.
        std::unordered_map<std::string, Planned*> byId;
        for (Planned& entry : planned)
            byId.emplace(entry.id, &entry);
        return byId;
    }

    static Planned* Find(const std::unordered_map<std::string, Planned*>& byId, const std::string& id)
    {
        const auto found = byId.find(id);
        return found == byId.end() ? nullptr : found->second;
    }

    // A body or joint THEIRS removed stays while a merged joint names it; a joint THEIRS added
    // that names what OURS removed is not added. Either way it is a conflict.
    void KeepWhatJointsName()
    {
        const std::unordered_map<std::string, Planned*> bodies = ById(m_bodies), joints = ById(m_joints);
        // A joint brought back makes its own references count, and it may stand earlier in the
        // list than the joint that named it, so the list is gone through again after every change.
        for (bool changed = true; changed;) {
            changed = false;
            for (Planned& joint : m_joints) {
                if (joint.dropped)
                    continue;
                for (auto& reference : joint.references) {
                    // "none" has no target to look for. The joint itself may have been dropped by
                    // an earlier reference of this same loop, and then one conflict is enough.
                    if (reference.second == "none" || joint.dropped)
                        continue;
                    // The member's path tells the kind of target: one that begins with "body"
                    // names a body, any other a joint.
                    const bool isBody = reference.first.compare(0, 4, "body") == 0;
                    Planned* target = Find(isBody ? bodies : joints, reference.second);
                    // The target is still in the plan but THEIRS removed it: the joint's need wins
                    // and OURS' element stays.
                    if (target && target->dropped) {
                        target->dropped = false;
                        m_merger.Conflict(target->label, "", "present",
                                          "present (" + joint.label + " names it)", "removed");
                        changed = true;
                    } else if (!target && joint.fromTheirs) {
                        // A target missing from the plan was removed by OURS. A joint that only
                        // THEIRS has cannot go back to an older target, so the whole joint is left
                        // out.
                        joint.dropped = true;
                        m_merger.Conflict(joint.label, "", "absent", "absent (it names what OURS removed)",
                                          "added");
                        changed = true;
                    } else if (!target) {
                        m_merger.Conflict(joint.label, reference.first, "",
                                          joint.oursReferences[reference.first], "names what OURS removed");
                        // A joint of OURS that took this reference from THEIRS goes back to the
                        // target OURS gave it and keeps its other merged members.
                        reference.second = joint.oursReferences[reference.first];
                        changed = true;
                    }
                }
            }
        }
    }

    void Assemble()
    {
        std::map<std::string, int> bodyPlaces, jointTable;
        std::vector<Node> bodies, joints;
        for (Planned& body : m_bodies)
            if (!body.dropped) {
                // The place is the number of bodies kept so far. If "b0" is dropped and "b1" and
                // "t0" stay, they get 0 and 1.
                bodyPlaces[body.id] = static_cast<int>(bodies.size());
                bodies.push_back(body.node);
            }
        // Gears index the joint table, which holds every other joint first.
        int position = 0;
        // The first round numbers the joints that are not gears, the second the gears. With a gear
        // "b0" before another joint "b1", "b1" gets 0 and "b0" gets 1, while the array below keeps
        // the planned order.
        for (int pass = 0; pass < 2; ++pass)
            for (Planned& joint : m_joints)
                if (!joint.dropped && joint.gear == (pass == 1))
                    jointTable[joint.id] = position++;
        for (Planned& joint : m_joints) {
            if (joint.dropped)
                continue;
            // Untouched references are written anew as well, because a dropped element shifts
            // those behind it: with body 0 gone, a joint that named body 2 must now say 1.
            for (const auto& reference : joint.references) {
                const bool isBody = reference.first.compare(0, 4, "body") == 0;
                const std::map<std::string, int>& places = isBody ? bodyPlaces : jointTable;
                auto found = places.find(reference.second);
                if (found != places.end())
                    m_oursTree.SetMember(joint.node, "\"" + reference.first + "\"", reference.first,
                                         m_oursTree.Scalar(std::to_string(found->second)));
            }
            joints.push_back(joint.node);
        }
        // The sizes are those of OURS before the merge, which is how many leading nodes of the old
        // arrays are to be replaced.
        Install("body", m_ours.bodies.size(), std::move(bodies));
        Install("joint", m_ours.joints.size(), std::move(joints));
    }

    void Install(const char* key, size_t read, std::vector<Node> merged)
    {
        const Node root = m_oursTree.Root();
        // Keeps a document that had no such array, and needs none, from gaining one.
        if (merged.empty() && m_oursTree.Find(root, key) == kNoNode)
            return;
        const Node array = ArrayMember(m_oursTree, root, key);
        ReplaceElements(m_oursTree, array, read, std::move(merged));
        if (m_oursTree.ElementCount(array) == 0)
            m_oursTree.SetMember(root, "", key, kNoNode);
    }

    SceneElements& m_base;
    SceneElements& m_ours;
    SceneElements& m_theirs;
    SceneLayout& m_oursTree;
    const SceneLayout& m_theirsTree;
    Merger m_merger;
    // The plans in the order the arrays will have. KeepWhatJointsName holds pointers into both, so
    // entries are marked as dropped instead of being erased.
    std::vector<Planned> m_bodies, m_joints;
};

} // namespace

// Uses up its arguments: the references in all three documents are rewritten to identities, and
// OURS' layout is edited and then moved into the result, so ours has to be read again for further
// use. A result with conflicts still holds a complete tree, with OURS' version at each of them.
MergeResult MergeScenes(LevelDocument& base, LevelDocument& ours, LevelDocument& theirs)
{
    MergeResult result;
    SceneMerger(base, ours, theirs, result).Run();
    result.tree = std::move(ours.layout);
    return result;
}
