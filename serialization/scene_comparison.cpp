/*
 * Compares two JSON scene documents and returns the path and values of the first difference, or an
 * empty string when they match. SceneDifference first takes one scale from the bodies of both
 * documents, then walks the two trees in step from the world table down. At each object the tables
 * give a key its row, and the row decides whether the value is compared exactly or within rounding
 * and which tables serve the level below. The walk stops at the first non-empty result, which is
 * handed up unchanged.
 */
#include "serialization/scene_comparison.h"

#include "serialization/scene_tables.h"
#include "serialization/scene_values.h"
#include "serialization/styled_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Rounding of one float operation is 6e-8; a few operations stay well inside this.
const double kRelativeTolerance = 1e-5;

// The tables an object's members are found in: one for most objects, two for a joint.
struct Tables
{
    const MemberTable* first = nullptr;
    const MemberTable* second = nullptr;

    // The first table wins if both know the key. Null means that neither does, and the caller then
    // compares the value exactly.
    const MemberRow* Find(const std::string& key) const
    {
        const MemberRow* row = first ? first->Find(key) : nullptr;
        return row || !second ? row : second->Find(key);
    }
};

Tables JointTables(const Json::Value& joint)
{
    // The joint's own type picks the second table, so joints in one array can have different ones.
    // Without a string type only the common members have rows.
    const Json::Value* type = FindMember(joint, "type");
    Tables tables;
    tables.first = &JointCommonTable();
    if (type && type->isString())
        tables.second = &JointTable(JointKindNamed(type->asString()));
    return tables;
}

// The tables of the value of a member (of an array's elements for arrays of objects).
Tables MemberTables(const MemberRow* row, const Json::Value& element)
{
    // Empty tables carry on downwards: every key below has no row, so the components of an
    // unrounded vector, for example, are compared exactly.
    Tables tables;
    if (!row)
        return tables;
    if (row->kind == MemberKind::kShape)
        tables.first = &ShapeTable(ShapeKindNamed(row->name));
    else if (row->kind != MemberKind::kObjects)
        return tables;
    else if (std::strcmp(row->name, "body") == 0)
        tables.first = &BodyTable();
    else if (std::strcmp(row->name, "fixture") == 0)
        tables.first = &FixtureTable();
    else
        return JointTables(element);
    return tables;
}

// A sleeping body's velocity cannot always be restored exactly around a moved centre of mass.
bool SpinsAsleep(const Json::Value& owner)
{
    // A missing "awake" is what marks the body as sleeping here.
    return !FindMember(owner, "awake") && FindMember(owner, "massData-center") &&
           FindMember(owner, "angularVelocity") && !(*FindMember(owner, "angularVelocity") == Json::Value(0));
}

bool Close(double a, double b, double scale)
{
    // Equal infinities must pass here, since their difference below would be NaN.
    if (a == b)
        return true;
    double size = std::max({std::fabs(a), std::fabs(b), scale});
    // With a scale of 200 and small values the tolerance is 0.002. With a scale of 0 it is purely
    // relative, and the 1e-30 lets a tiny value match zero.
    return std::fabs(a - b) <= kRelativeTolerance * size + 1e-30;
}

class Comparer
{
public:
    explicit Comparer(double scale) : m_scale(scale) {}

    // For an object, tables describes its members. An array ignores tables and uses owner, the row
    // of the member holding it, to choose them for each element.
    std::string Compare(const Json::Value& a, const Json::Value& b, const std::string& path,
                        const Tables& tables, const MemberRow* owner = nullptr) const
    {
        // Exact members differ here even for equal numbers if one is stored as an integer and the
        // other as a real.
        if (a.type() != b.type())
            return Differ(path, a, b);
        if (a.isObject()) {
            // Names come sorted, so the order of members in the text is irrelevant. Past this
            // check every key exists in both objects.
            if (a.getMemberNames() != b.getMemberNames())
                return path + ": members differ: " + OneLineText(a) + " vs " + OneLineText(b);
            for (const std::string& key : a.getMemberNames()) {
                std::string memberPath = path.empty() ? key : path + "." + key;
                const MemberRow* row = tables.Find(key);
                // Asking only the expected side is enough for which members are present, as both
                // have the same names by now.
                const bool rounded =
                    row && ((row->flags & kRounded) || ((row->flags & kRoundedAsleep) && SpinsAsleep(a)));
                std::string difference;
                if (rounded && row->kind == MemberKind::kFloat)
                    difference = CompareScalar(a[key], b[key], memberPath);
                else if (rounded && row->kind == MemberKind::kVector)
                    difference = CompareVector(a[key], b[key], memberPath);
                else
                    difference = Compare(a[key], b[key], memberPath, MemberTables(row, a[key]), row);
                if (!difference.empty())
                    return difference;
            }
            return std::string();
        }
        if (a.isArray()) {
            if (a.size() != b.size())
                return path + ": " + std::to_string(a.size()) + " elements vs " + std::to_string(b.size());
            for (Json::ArrayIndex i = 0; i < a.size(); ++i) {
                std::string difference =
                    Compare(a[i], b[i], path + "[" + std::to_string(i) + "]", MemberTables(owner, a[i]));
                if (!difference.empty())
                    return difference;
            }
            return std::string();
        }
        return a == b ? std::string() : Differ(path, a, b);
    }

private:
    static std::string Differ(const std::string& path, const Json::Value& a, const Json::Value& b)
    {
        return path + ": " + OneLineText(a) + " vs " + OneLineText(b);
    }

    std::string CompareScalar(const Json::Value& a, const Json::Value& b, const std::string& path) const
    {
        // A scale of 0 ties the tolerance to the numbers themselves. A value that fails to decode
        // on either side counts as a difference.
        float x = 0.0f, y = 0.0f;
        if (DecodeFloatMember(&a, 0.0f, x) != ValueIssue::kNone ||
            DecodeFloatMember(&b, 0.0f, y) != ValueIssue::kNone || !Close(x, y, 0.0))
            return Differ(path, a, b);
        return std::string();
    }

    std::string CompareVector(const Json::Value& a, const Json::Value& b, const std::string& path) const
    {
        // A component near zero may be the remainder of large coordinates: with a scale of 1000, 0
        // and 0.005 match, being within 0.01.
        b2Vec2 x, y;
        const char* component;
        if (DecodeVectorMember(&a, b2Vec2(0.0f, 0.0f), x, component) != ValueIssue::kNone ||
            DecodeVectorMember(&b, b2Vec2(0.0f, 0.0f), y, component) != ValueIssue::kNone ||
            !Close(x.x, y.x, m_scale) || !Close(x.y, y.y, m_scale))
            return Differ(path, a, b);
        return std::string();
    }

    double m_scale;
};

// Rounded vectors err relative to the size of the coordinates involved, not their own.
double WorldScale(const Json::Value& root)
{
    // Starting at 1 keeps the tolerance for vector components from falling below 1e-5 in small
    // worlds.
    double scale = 1.0;
    const Json::Value* bodies = FindMember(root, "body");
    if (!bodies || !bodies->isArray())
        return scale;
    for (const Json::Value& body : *bodies) {
        static const char* const kKeys[] = {"position", "linearVelocity", "massData-center"};
        for (const char* key : kKeys) {
            b2Vec2 v;
            const char* component;
            if (DecodeVectorMember(FindMember(body, key), b2Vec2(0.0f, 0.0f), v, component) ==
                ValueIssue::kNone)
                scale = std::max({scale, double(std::fabs(v.x)), double(std::fabs(v.y))});
        }
        float spin = 0.0f;
        DecodeFloatMember(FindMember(body, "angularVelocity"), 0.0f, spin);
        // Spin times distance gives a speed, so a lone body at 50 with a spin of 4 raises the
        // scale to 200. Spins up to 1 change nothing.
        scale = std::max(scale, double(std::fabs(spin)) * scale);
    }
    return scale;
}

} // namespace

std::string SceneDifference(const Json::Value& expected, const Json::Value& actual)
{
    // Taking the larger scale makes the tolerance the same whichever document is passed first.
    double scale = std::max(WorldScale(expected), WorldScale(actual));
    Tables world;
    world.first = &WorldTable();
    return Comparer(scale).Compare(expected, actual, std::string(), world);
}
