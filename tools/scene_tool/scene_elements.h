// A scene document as a level keeper sees it: the world, bodies with their fixtures, and joints,
// each with its members as the reader reads them (a float is its bits, whatever its encoding;
// an absent member is its default), for comparing documents element by element.
#pragma once

#include "tools/scene_tool/member_bits.h"

#include <json/json.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

struct RapidValue;

struct ElementMember
{
    enum class Reference : uint8_t
    {
        kNone,
        kBody, // an index into the body array
        kJoint // a joint-table position
    };
    // Below the element: "angle", "circle.radius". A table member's path is static; another
    // member's lives in its SceneElements.
    std::string_view path;
    enum class Form : uint8_t
    {
        kText,    // shown as it stands
        kQuoted,  // a string, shown quoted
        kAbsent,  // a string member that is not a string, shown "(none)"
        kUnknown, // "?" and a member's JSON text, shown without the "?"
        kFloats,  // the bits are the floats' bytes
        kVector,
        kVertices
    };
    MemberBits bits; // equal exactly when the reader reads the same value
    // A resolved reference's target as its file names it (kept by its SceneElements); null for
    // other members.
    const std::string* label = nullptr;
    Form form = Form::kText;
    Reference reference = Reference::kNone;
    bool present = true; // written in the file, not a default
    int target = -1;     // a reference's body array index or joint array index; -1 for none
};

struct SceneElement
{
    int index = 0; // place in its array
    std::string name;
    bool named = false;
    std::string type; // body type, shape or joint type: elements of different types never match
    std::vector<ElementMember> members;
    std::vector<SceneElement> fixtures;

    // hint: where the member is likely to be (its place in another element of the same kind).
    const ElementMember* Find(std::string_view path, size_t hint = 0) const;
    ElementMember* Find(std::string_view path, size_t hint = 0);
};

// For people: floats as the shortest decimals that read back the same, vectors as (x, y).
std::string Shown(const ElementMember& member);

struct SceneElements
{
    SceneElement world;
    std::vector<SceneElement> bodies;
    std::vector<SceneElement> joints; // in array order
    std::deque<std::string> paths;    // of the members no table knows
    std::deque<std::string> labels;   // of the resolved references
};

// The elements of a document the reader accepted (or of an empty document: no members).
SceneElements ReadSceneElements(const Json::Value& root);
// The same from the tree RapidSceneText parsed; false (and nothing read) for a document with a
// member no table knows, whose text only the jsoncpp tree gives.
bool ReadSceneElements(const RapidValue& root, SceneElements& scene);

// Equal for elements that read the same, apart from their names and references (whose bits the
// caller sets to identities comparable across documents) and, when withName, with them.
std::string ElementSignature(const SceneElement& element, bool withName);
// ElementSignature(a, withName) == ElementSignature(b, withName), without building either; and
// a hash equal for elements of equal signatures.
bool SameSignature(const SceneElement& a, const SceneElement& b, bool withName);
size_t SignatureHash(const SceneElement& element, bool withName);
// One member's part of a signature: "\x1fPATH=BITS", floats as eight hex digits each.
void AppendMemberSignature(const ElementMember& member, std::string& signature);

// Sets every reference member's bits to the identity of its target (ids by array index; a target
// without one gets the text "none") and its label to the target's label in its file.
void ResolveReferences(SceneElements& scene, const std::vector<std::string>& bodyIds,
                       const std::vector<std::string>& jointIds);

// The shortest decimal text that reads back as the same float ("0.3", "-0", "1e+30").
std::string ShortestFloat(float value);
// A string as JSON writes it, with every control character escaped.
std::string QuotedText(const std::string& text);
// `body "barrel"`, `body`, `joint "hinge"`: what an element is, without its place.
std::string ElementWhat(const char* kind, const SceneElement& element);
