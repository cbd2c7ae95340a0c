#include "tools/scene_tool/element_matching.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

namespace {

// Pairing every leftover with every other is quadratic: beyond this many pairs the leftovers
// are added and removed elements rather than alike ones.
const size_t kMaxSimilarityPairs = 250000;

std::map<std::string, int> NameCounts(const std::vector<SceneElement>& elements)
{
    std::map<std::string, int> counts;
    for (const SceneElement& element : elements)
        if (element.named)
            ++counts[element.name];
    return counts;
}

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

void MatchBySignature(const std::vector<SceneElement>& a, const std::vector<SceneElement>& b, bool withName,
                      std::vector<int>& aToB, std::vector<int>& bToA)
{
    std::unordered_map<std::string, std::deque<int>> waiting;
    for (size_t j = 0; j < b.size(); ++j)
        if (bToA[j] < 0)
            waiting[ElementSignature(b[j], withName)].push_back(static_cast<int>(j));
    for (size_t i = 0; i < a.size(); ++i) {
        if (aToB[i] >= 0)
            continue;
        auto found = waiting.find(ElementSignature(a[i], withName));
        if (found == waiting.end() || found->second.empty())
            continue;
        aToB[i] = found->second.front();
        bToA[static_cast<size_t>(aToB[i])] = static_cast<int>(i);
        found->second.pop_front();
    }
}

// Members alike out of all members either file writes (defaults on both sides say nothing);
// fixtures count as members.
int Likeness(const SceneElement& a, const SceneElement& b, int& total)
{
    int alike = 0;
    total = 0;
    for (const ElementMember& member : a.members)
        if (member.present && !b.Find(member.path))
            ++total;
    for (const ElementMember& member : b.members) {
        const ElementMember* other = a.Find(member.path);
        if (!member.present && (!other || !other->present))
            continue;
        ++total;
        if (other && other->bits == member.bits)
            ++alike;
    }
    std::multiset<std::string> fixtures;
    for (const SceneElement& fixture : a.fixtures)
        fixtures.insert(ElementSignature(fixture, true));
    for (const SceneElement& fixture : b.fixtures) {
        auto found = fixtures.find(ElementSignature(fixture, true));
        if (found != fixtures.end()) {
            ++alike;
            fixtures.erase(found);
        }
    }
    total += static_cast<int>(std::max(a.fixtures.size(), b.fixtures.size()));
    return alike;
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
            int total = 0;
            const int alike = Likeness(x, y, total);
            if (alike * 2 <= total)
                continue;
            pairs.emplace_back(-static_cast<double>(alike) / total, std::abs(i - j), i, j);
        }
    std::sort(pairs.begin(), pairs.end());
    for (const auto& pair : pairs) {
        const int i = std::get<2>(pair), j = std::get<3>(pair);
        if (aToB[static_cast<size_t>(i)] >= 0 || bToA[static_cast<size_t>(j)] >= 0)
            continue;
        aToB[static_cast<size_t>(i)] = j;
        bToA[static_cast<size_t>(j)] = i;
    }
}

} // namespace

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
    return aToB;
}

SceneMatch MatchScenes(SceneElements& a, SceneElements& b)
{
    SceneMatch match;
    match.bodies = MatchElements(a.bodies, b.bodies);
    std::vector<std::string> bodyIdsA, bodyIdsB, jointIdsA, jointIdsB;
    for (size_t i = 0; i < a.bodies.size(); ++i)
        bodyIdsA.push_back(match.bodies[i] >= 0 ? "#" + std::to_string(match.bodies[i])
                                                : "a" + std::to_string(i));
    for (size_t j = 0; j < b.bodies.size(); ++j)
        bodyIdsB.push_back("#" + std::to_string(j));
    // A gear's joints are known once the other joints are matched: a second pass settles them.
    for (int pass = 0; pass < 2; ++pass) {
        ResolveReferences(a.joints, a.bodies, bodyIdsA, jointIdsA);
        ResolveReferences(b.joints, b.bodies, bodyIdsB, jointIdsB);
        match.joints = MatchElements(a.joints, b.joints);
        jointIdsA.clear();
        jointIdsB.clear();
        for (size_t i = 0; i < a.joints.size(); ++i)
            jointIdsA.push_back(match.joints[i] >= 0 ? "#" + std::to_string(match.joints[i])
                                                     : "a" + std::to_string(i));
        for (size_t j = 0; j < b.joints.size(); ++j)
            jointIdsB.push_back("#" + std::to_string(j));
    }
    ResolveReferences(a.joints, a.bodies, bodyIdsA, jointIdsA);
    ResolveReferences(b.joints, b.bodies, bodyIdsB, jointIdsB);
    return match;
}
