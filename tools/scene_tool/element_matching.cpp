/*
 * Pairs the elements of two scenes through a chain of passes that goes from strong evidence to
 * weak. The passes share two index arrays, aToB and bToA, where -1 marks an element without a
 * partner; a pair is entered in both, and later passes fill just the places still at -1, so an
 * early match is never undone. MatchElements picks the passes for a list, and MatchScenes applies
 * it to bodies first and then to joints, because a joint's references can be compared only once
 * the bodies they name have been paired.
 */
#include "tools/scene_tool/element_matching.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <cstddef>
#include <string>
#include <tuple>
#include <unordered_map>

namespace {

// Pairing every leftover with every other is quadratic: beyond this many pairs the leftovers
// are added and removed elements rather than alike ones.
const size_t kMaxSimilarityPairs = 250000;

// Elements without a name are not counted, so look up only the names of elements whose named flag
// is set; at() throws for others.
std::map<std::string, int> NameCounts(const std::vector<SceneElement>& elements)
{
    std::map<std::string, int> counts;
    for (const SceneElement& element : elements)
        if (element.named)
            ++counts[element.name];
    return counts;
}

// Pairs names that occur exactly once on each side. With "crate" twice in a and once in b, none of
// the three is paired here, and they are left to the later passes. It does not look at existing
// matches before writing, so it must run first.
void MatchByName(const std::vector<SceneElement>& a, const std::vector<SceneElement>& b,
                 std::vector<int>& aToB, std::vector<int>& bToA)
{
    const std::map<std::string, int> countsA = NameCounts(a);
    const std::map<std::string, int> countsB = NameCounts(b);
    std::unordered_map<std::string, int> unique;
    for (size_t j = 0; j < b.size(); ++j)
        if (b[j].named && countsB.at(b[j].name) == 1)
            unique[b[j].name] = static_cast<int>(j);
    for (size_t i = 0; i < a.size(); ++i) {
        if (!a[i].named || countsA.at(a[i].name) != 1)
            continue;
        auto found = unique.find(a[i].name);
        if (found == unique.end())
            continue;
        aToB[i] = found->second;
        bToA[static_cast<size_t>(found->second)] = static_cast<int>(i);
    }
}

// Elements of equal signatures, the first of them standing for all, and those not yet matched.
struct SignatureGroup
{
    // An index into b, like the entries of waiting. Those are added in ascending order, so equal
    // elements are handed out in file order.
    int representative;
    std::vector<int> waiting;
    size_t next = 0; // the first still waiting
};

// Pairs elements whose signatures are equal, with or without the name taking part. Copies pair one
// to one: with three equal elements in a and two in b, the first two of a get partners and the
// third stays at -1.
void MatchBySignature(const std::vector<SceneElement>& a, const std::vector<SceneElement>& b, bool withName,
                      std::vector<int>& aToB, std::vector<int>& bToA)
{
    // The key is only a hash, so one entry can hold several groups whose signatures differ;
    // groupIn settles it with a full comparison against the representative.
    std::unordered_map<size_t, std::vector<SignatureGroup>> groups;
    groups.reserve(b.size());
    const auto groupIn = [&](std::vector<SignatureGroup>& list,
                             const SceneElement& element) -> SignatureGroup* {
        for (SignatureGroup& group : list)
            if (SameSignature(b[static_cast<size_t>(group.representative)], element, withName))
                return &group;
        return nullptr;
    };
    const auto groupOf = [&](const SceneElement& element) -> SignatureGroup* {
        auto found = groups.find(SignatureHash(element, withName));
        return found == groups.end() ? nullptr : groupIn(found->second, element);
    };
    for (size_t j = 0; j < b.size(); ++j) {
        if (bToA[j] >= 0)
            continue;
        std::vector<SignatureGroup>& list = groups[SignatureHash(b[j], withName)];
        if (SignatureGroup* group = groupIn(list, b[j]))
            group->waiting.push_back(static_cast<int>(j));
        else
            list.push_back({static_cast<int>(j), {static_cast<int>(j)}});
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (aToB[i] >= 0)
            continue;
        SignatureGroup* group = groupOf(a[i]);
        // Either b has nothing equal, or its equal elements have all been handed out.
        if (!group || group->next == group->waiting.size())
            continue;
        aToB[i] = group->waiting[group->next++];
        bToA[static_cast<size_t>(aToB[i])] = static_cast<int>(i);
    }
}

// The share of members alike out of all members either file writes (defaults on both sides say
// nothing); each fixture counts as one member, alike by its own share.
double Likeness(const SceneElement& a, const SceneElement& b)
{
    double alike = 0.0;
    int total = 0;
    // Counts the members a writes that b does not have. Those found in b are left to the next
    // loop, so none is counted twice.
    for (size_t i = 0; i < a.members.size(); ++i)
        if (a.members[i].present && !b.Find(a.members[i].path, i))
            ++total;
    for (size_t j = 0; j < b.members.size(); ++j) {
        const ElementMember& member = b.members[j];
        const ElementMember* other = a.Find(member.path, j);
        if (!member.present && (!other || !other->present))
            continue;
        ++total;
        // Equal bits count as alike even when just one of the files writes the member.
        if (other && other->bits == member.bits)
            alike += 1.0;
    }
    // a's fixtures not yet found identical to one of b's.
    std::vector<const SceneElement*> unpaired;
    for (const SceneElement& fixture : a.fixtures)
        unpaired.push_back(&fixture);
    // Removes the first identical fixture it finds, so each fixture of a answers for at most one
    // of b.
    const auto takeIdentical = [&unpaired](const SceneElement& fixture) {
        for (size_t k = 0; k < unpaired.size(); ++k)
            if (SameSignature(*unpaired[k], fixture, true)) {
                unpaired.erase(unpaired.begin() + static_cast<std::ptrdiff_t>(k));
                return true;
            }
        return false;
    };
    std::vector<const SceneElement*> leftB;
    for (const SceneElement& fixture : b.fixtures) {
        if (!takeIdentical(fixture)) {
            leftB.push_back(&fixture);
            continue;
        }
        alike += 1.0;
    }
    // Fixtures not identical pair up in order.
    size_t next = 0;
    // Here takeIdentical picks out a's fixtures that are still unpaired, since such a fixture
    // finds itself or its twin. If a has two equal fixtures and one was taken above, the first
    // takes the remaining entry and the second is skipped.
    for (const SceneElement& fixture : a.fixtures) {
        if (!takeIdentical(fixture))
            continue;
        if (next < leftB.size())
            alike += Likeness(fixture, *leftB[next++]);
    }
    // The larger number counts, so surplus fixtures lower the share. Two of three members alike
    // and one fixture on each side that is half alike give 2.5 / 4 = 0.625.
    total += static_cast<int>(std::max(a.fixtures.size(), b.fixtures.size()));
    // With nothing to compare the two are fully alike, which also avoids dividing by zero.
    return total == 0 ? 1.0 : alike / total;
}

void MatchByLikeness(const std::vector<SceneElement>& a, const std::vector<SceneElement>& b,
                     std::vector<int>& aToB, std::vector<int>& bToA)
{
    std::vector<int> leftA, leftB;
    for (size_t i = 0; i < a.size(); ++i)
        if (aToB[i] < 0)
            leftA.push_back(static_cast<int>(i));
    for (size_t j = 0; j < b.size(); ++j)
        if (bToA[j] < 0)
            leftB.push_back(static_cast<int>(j));
    // 500 leftovers on each side make exactly 250000 pairs and are still compared; 501 against 500
    // are not.
    if (leftA.empty() || leftB.empty() || leftA.size() * leftB.size() > kMaxSimilarityPairs)
        return;
    // (more alike first, then nearer in the files, then earlier)
    std::vector<std::tuple<double, int, int, int>> pairs;
    for (int i : leftA)
        for (int j : leftB) {
            const SceneElement& x = a[static_cast<size_t>(i)];
            const SceneElement& y = b[static_cast<size_t>(j)];
            // A renamed element is found by its members alone; two names differing and other
            // members too are two elements.
            if (x.type != y.type || (x.named && y.named && x.name != y.name))
                continue;
            // More than half must be alike; a share of exactly 0.5 is refused.
            const double likeness = Likeness(x, y);
            if (likeness <= 0.5)
                continue;
            // The likeness is negated so that an ascending sort puts the best first: 0.9 at
            // distance 3 comes before 0.8 at distance 0. The indices at the end make the order
            // definite for ties.
            pairs.emplace_back(-likeness, std::abs(i - j), i, j);
        }
    std::sort(pairs.begin(), pairs.end());
    // Takes pairs greedily from the best down and passes over those with an element that already
    // has a partner.
    for (const auto& pair : pairs) {
        const int i = std::get<2>(pair), j = std::get<3>(pair);
        if (aToB[static_cast<size_t>(i)] >= 0 || bToA[static_cast<size_t>(j)] >= 0)
            continue;
        aToB[static_cast<size_t>(i)] = j;
        bToA[static_cast<size_t>(j)] = i;
    }
}

// Within one body, a fixture whose shape was replaced has nothing alike left but its place.
void PairLeftovers(std::vector<int>& aToB, std::vector<int>& bToA)
{
    std::vector<int> leftB;
    for (size_t j = 0; j < bToA.size(); ++j)
        if (bToA[j] < 0)
            leftB.push_back(static_cast<int>(j));
    // With unequal numbers, place says nothing about which fixture is which, so the leftovers stay
    // unmatched.
    if (leftB.size() != static_cast<size_t>(std::count(aToB.begin(), aToB.end(), -1)))
        return;
    size_t next = 0;
    for (size_t i = 0; i < aToB.size(); ++i)
        if (aToB[i] < 0) {
            aToB[i] = leftB[next++];
            bToA[static_cast<size_t>(aToB[i])] = static_cast<int>(i);
        }
}

} // namespace

// The order of the passes matters: names and exact equality must claim their elements before the
// looser passes can take them. The second signature pass ignores names and so finds renamed
// elements that are otherwise identical.
std::vector<int> MatchElements(const std::vector<SceneElement>& a, const std::vector<SceneElement>& b,
                               Matching matching)
{
    std::vector<int> aToB(a.size(), -1), bToA(b.size(), -1);
    MatchByName(a, b, aToB, bToA);
    MatchBySignature(a, b, true, aToB, bToA);
    if (matching == Matching::kStrict)
        return aToB;
    MatchBySignature(a, b, false, aToB, bToA);
    MatchByLikeness(a, b, aToB, bToA);
    if (matching == Matching::kFixtures)
        PairLeftovers(aToB, bToA);
    return aToB;
}

SceneMatch MatchScenes(SceneElements& a, SceneElements& b)
{
    SceneMatch match;
    match.bodies = MatchElements(a.bodies, b.bodies);
    std::vector<std::string> bodyIdsA, bodyIdsB, jointIdsA, jointIdsB;
    // Matched bodies get the same text on both sides: if body 3 of a is body 5 of b, both are
    // "#5". Unmatched, it is "a3", which equals no identity in b.
    for (size_t i = 0; i < a.bodies.size(); ++i)
        bodyIdsA.push_back(match.bodies[i] >= 0 ? "#" + std::to_string(match.bodies[i])
                                                : "a" + std::to_string(i));
    for (size_t j = 0; j < b.bodies.size(); ++j)
        bodyIdsB.push_back("#" + std::to_string(j));
    // A gear's joints are known once the other joints are matched: a second pass settles them.
    for (int pass = 0; pass < 2; ++pass) {
        ResolveReferences(a, bodyIdsA, jointIdsA);
        ResolveReferences(b, bodyIdsB, jointIdsB);
        match.joints = MatchElements(a.joints, b.joints);
        // The identities are appended, so those of the first pass must go before the new ones are
        // built.
        jointIdsA.clear();
        jointIdsB.clear();
        for (size_t i = 0; i < a.joints.size(); ++i)
            jointIdsA.push_back(match.joints[i] >= 0 ? "#" + std::to_string(match.joints[i])
                                                     : "a" + std::to_string(i));
        for (size_t j = 0; j < b.joints.size(); ++j)
            jointIdsB.push_back("#" + std::to_string(j));
    }
    // Leaves the reference members with the identities of the final joint match, for comparisons
    // made after this returns.
    ResolveReferences(a, bodyIdsA, jointIdsA);
    ResolveReferences(b, bodyIdsB, jointIdsB);
    return match;
}
