/*
 * Edits members of a scene document by replacing byte ranges of its text instead of writing the
 * document anew. PatchLevelText parses the text into a layout of nodes with their offsets, groups
 * the edits by body, fixture and member, and finds each group's object with Target. MemberSplices
 * then turns a group into replacements or insertions, choosing hex or decimal from the text around
 * it. The splices are collected first and applied last, so a group that fails ends the call before
 * the output is touched.
 */
#include "serialization/level_patch.h"

#include "serialization/scene_layout.h"
#include "serialization/scene_text.h"
#include "serialization/scene_values.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>

namespace {

// Replaces the bytes from begin up to, but not including, end; equal offsets make it an insertion.
// Offsets count from the start of the parsed text until PatchLevelText adds the length of the byte
// order mark.
struct Splice
{
    size_t begin;
    size_t end;
    std::string text;
};

bool IsHexText(std::string_view text)
{
    float unused = 0.0f;
    // The length is tested first, so that taking off the two quotes cannot wrap below zero.
    return text.size() >= 2 && text.front() == '"' &&
           ParseHexFloat(std::string(text.substr(1, text.size() - 2)), unused);
}

// The shortest decimal that reads back to the same float.
std::string DecimalText(float value)
{
    char buffer[32];
    // Nine significant digits are enough for any finite float, so the last round needs no
    // fallback. The float nearest 0.1 stops after one digit as 0.1, the one nearest a third after
    // eight as 0.33333334.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof(buffer), "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value)
            break;
    }
    return buffer;
}

// A float in the form `like` has (hex when it is hex digits, else decimal).
std::string FloatText(float value, bool hex)
{
    // Negative zero goes on to the forms below, which keep its sign.
    if (value == 0.0f && !std::signbit(value))
        return "0";
    return hex ? "\"" + FloatToHexDigits(value) + "\"" : DecimalText(value);
}

// How the subtree writes its floats: 1 as hex digits, 0 as decimals, -1 when nothing tells
// (integers and 0 and 1 say nothing: the writer writes them as integers in both forms).
int FloatForm(const SceneLayout& layout, SceneLayout::Node node)
{
    if (layout.KindOf(node) == SceneLayout::Kind::kScalar) {
        const std::string_view text = layout.Text(node);
        if (IsHexText(text))
            return 1;
        // The words true and false contain an e, so they must be ruled out before the search for
        // an exponent.
        const bool number =
            !text.empty() && text.front() != '"' && text != "true" && text != "false" && text != "null";
        return number && text.find_first_of(".eE") != std::string::npos ? 0 : -1;
    }
    // The search goes depth first and the first telling scalar decides. A name is passed over
    // because it is free text that could happen to read as hex digits.
    for (size_t i = 0; i < layout.MemberCount(node); ++i)
        if (layout.Key(node, i) != "name") {
            const int form = FloatForm(layout, layout.MemberValue(node, i));
            if (form >= 0)
                return form;
        }
    for (size_t i = 0; i < layout.ElementCount(node); ++i) {
        const int form = FloatForm(layout, layout.ElementAt(node, i));
        if (form >= 0)
            return form;
    }
    return -1;
}

std::string ValueText(const LevelMemberEdit& edit, bool hex)
{
    switch (edit.form) {
    case LevelMemberEdit::Form::kBoolean:
        return edit.value != 0.0 ? "true" : "false";
    case LevelMemberEdit::Form::kInteger:
        // The cast drops any fraction towards zero: 2.9 is written as 2.
        return std::to_string(static_cast<long long>(edit.value));
    case LevelMemberEdit::Form::kPlainNumber:
        return DecimalText(static_cast<float>(edit.value));
    case LevelMemberEdit::Form::kFloat:
        break;
    }
    return FloatText(static_cast<float>(edit.value), hex);
}

using Node = SceneLayout::Node;

// A missing list, a list that is not an array, an index out of range and an element that is not an
// object all give kNoNode, so callers need a single test.
Node Element(const SceneLayout& layout, Node owner, const char* list, int index)
{
    const Node array = layout.Find(owner, list);
    if (array == SceneLayout::kNoNode || layout.KindOf(array) != SceneLayout::Kind::kArray || index < 0 ||
        static_cast<size_t>(index) >= layout.ElementCount(array))
        return SceneLayout::kNoNode;
    const Node element = layout.ElementAt(array, static_cast<size_t>(index));
    return layout.KindOf(element) == SceneLayout::Kind::kObject ? element : SceneLayout::kNoNode;
}

size_t ElementCount(const SceneLayout& layout, Node owner, const char* list)
{
    const Node array = layout.Find(owner, list);
    return array != SceneLayout::kNoNode ? layout.ElementCount(array) : 0;
}

// The object an edit changes, or kNoNode with the problem.
Node Target(const SceneLayout& layout, const LevelMemberEdit& edit, std::string& problem)
{
    const std::string place = "body[" + std::to_string(edit.body) + "]";
    const Node body = Element(layout, layout.Root(), "body", edit.body);
    if (body == SceneLayout::kNoNode) {
        problem = "the file holds no " + place;
        return SceneLayout::kNoNode;
    }
    if (edit.fixture < 0)
        return body;
    // Checked before the index is used: if the file has three fixtures and the world two, fixture
    // 1 of the world may be another one in the file, and the edit would land on the wrong object
    // without notice.
    const size_t count = ElementCount(layout, body, "fixture");
    if (edit.fixtureCount >= 0 && count != static_cast<size_t>(edit.fixtureCount)) {
        problem = place + " has " + std::to_string(count) + " fixtures in the file and " +
                  std::to_string(edit.fixtureCount) + " in the world";
        return SceneLayout::kNoNode;
    }
    const Node fixture = Element(layout, body, "fixture", edit.fixture);
    if (fixture == SceneLayout::kNoNode)
        problem = "the file holds no " + place + ".fixture[" + std::to_string(edit.fixture) + "]";
    return fixture;
}

// Whether the scalar's text already reads as the float (same bits): it is then left as written.
bool Holds(std::string_view view, float value)
{
    const std::string text(view);
    float held = 0.0f;
    if (IsHexText(text))
        held = HexDigitsToFloat(text.substr(1, text.size() - 2));
    else if (text.empty() || text.front() == '"' || text == "true" || text == "false" || text == "null")
        return false;
    else
        held = std::strtof(text.c_str(), nullptr);
    // Bits are compared, not values, so that going from 0 to -0 counts as a change. A text such as
    // 0.50 already holds 0.5 and keeps its trailing zero.
    return std::memcmp(&held, &value, sizeof(held)) == 0;
}

// A member added after the object's last one (or as its first).
Splice Insertion(const SceneLayout& layout, Node object, const std::string& member, const std::string& value)
{
    const std::string text = "\"" + member + "\": " + value;
    const size_t count = layout.MemberCount(object);
    if (count == 0)
        return {layout.Begin(object) + 1, layout.Begin(object) + 1, text};
    const size_t at = layout.End(layout.MemberValue(object, count - 1));
    // The comma goes in front, so several members added at this same offset still follow one
    // another correctly. Adding b to {"a": 1} gives {"a": 1, "b": 2}.
    return {at, at, ", " + text};
}

// The splices of the edits of one member (a vector's two parts together).
bool MemberSplices(const SceneLayout& layout, Node object, bool hex,
                   const std::vector<const LevelMemberEdit*>& edits, std::vector<Splice>& out,
                   std::string& problem)
{
    // The group must not be empty, and its first edit speaks for all of them on member, part and
    // form. The value of a plain member comes from the last edit.
    const LevelMemberEdit& first = *edits.front();
    const Node value = layout.Find(object, first.member);
    const bool present = value != SceneLayout::kNoNode;
    if (first.part < 0) {
        const std::string text = ValueText(*edits.back(), hex);
        if (!present)
            out.push_back(Insertion(layout, object, first.member, text));
        else if (layout.KindOf(value) != SceneLayout::Kind::kScalar) {
            problem = first.member + " is not a single value in the file";
            return false;
        } else if (first.form != LevelMemberEdit::Form::kFloat ||
                   !Holds(layout.Text(value), static_cast<float>(edits.back()->value))) {
            // A replaced float follows the text it replaces, whatever form the rest of the object
            // uses; only an added one takes the object's form.
            const bool keepsHex =
                first.form == LevelMemberEdit::Form::kFloat ? IsHexText(layout.Text(value)) : hex;
            out.push_back({layout.Begin(value), layout.End(value), ValueText(*edits.back(), keepsHex)});
        }
        return true;
    }
    // A vector: parts written as {x, y} change one by one; one written as 0, or absent, is
    // written whole.
    if (present && layout.KindOf(value) == SceneLayout::Kind::kObject) {
        for (const LevelMemberEdit* edit : edits) {
            const Node part = layout.Find(value, edit->part == 0 ? "x" : "y");
            if (part == SceneLayout::kNoNode || layout.KindOf(part) != SceneLayout::Kind::kScalar) {
                problem = first.member + " is not a vector in the file";
                return false;
            }
            if (!Holds(layout.Text(part), static_cast<float>(edit->value)))
                out.push_back({layout.Begin(part), layout.End(part),
                               FloatText(static_cast<float>(edit->value), IsHexText(layout.Text(part)))});
        }
        return true;
    }
    // (An array or an object's text is not "0" either: only a scalar node holds text.)
    if (present && (layout.KindOf(value) != SceneLayout::Kind::kScalar || layout.Text(value) != "0")) {
        problem = first.member + " is not a vector in the file";
        return false;
    }
    // A part without an edit stays 0, which is what an absent vector or one written as 0 is taken
    // to hold. Setting only y to 2.5 in a decimal document gives {"x": 0, "y": 2.5}.
    float parts[2] = {0.0f, 0.0f};
    for (const LevelMemberEdit* edit : edits)
        parts[edit->part == 0 ? 0 : 1] = static_cast<float>(edit->value);
    const std::string text =
        "{\"x\": " + FloatText(parts[0], hex) + ", \"y\": " + FloatText(parts[1], hex) + "}";
    if (present)
        out.push_back({layout.Begin(value), layout.End(value), text});
    else
        out.push_back(Insertion(layout, object, first.member, text));
    return true;
}

} // namespace

bool PatchLevelText(const std::string& text, const std::vector<LevelMemberEdit>& edits, std::string& out,
                    std::string& problem)
{
    // The layout's offsets start after the byte order mark, while the splices are applied to the
    // whole text.
    const size_t skipped =
        static_cast<size_t>(SkipByteOrderMark(text.data(), text.data() + text.size()) - text.data());
    const std::string_view parsed = std::string_view(text).substr(skipped);
    SceneLayout layout;
    if (!layout.Parse(parsed, problem) || layout.KindOf(layout.Root()) != SceneLayout::Kind::kObject) {
        if (problem.empty())
            problem = "the file is not a scene document";
        return false;
    }
    // The edits of each member, in the order they were made; the last one of a part wins.
    std::map<std::tuple<int, int, std::string>, std::vector<const LevelMemberEdit*>> byMember;
    // The map sorts its keys, so this list remembers the order in which members were first edited;
    // it decides which problem is reported when several groups would fail.
    std::vector<std::tuple<int, int, std::string>> order;
    for (const LevelMemberEdit& edit : edits) {
        const auto key = std::make_tuple(edit.body, edit.fixture, edit.member);
        if (byMember.find(key) == byMember.end())
            order.push_back(key);
        byMember[key].push_back(&edit);
    }
    std::vector<Splice> splices;
    for (const auto& key : order) {
        std::vector<const LevelMemberEdit*>& group = byMember[key];
        const Node object = Target(layout, *group.front(), problem);
        if (object == SceneLayout::kNoNode)
            return false;
        if (group.front()->part >= 0) {
            // One edit per part: the last.
            std::vector<const LevelMemberEdit*> last;
            // The search runs from the back, so x = 1, y = 2, x = 3 leaves x = 3 and y = 2.
            // Keeping both x edits would give two splices over one range, and the second would cut
            // with offsets the first had made stale.
            for (int part = 0; part < 2; ++part)
                for (auto edit = group.rbegin(); edit != group.rend(); ++edit)
                    if ((*edit)->part == part) {
                        last.push_back(*edit);
                        break;
                    }
            group = last;
        }
        std::vector<Splice> made;
        // New floats in the form the object uses, else its body's, else the document's.
        int form = FloatForm(layout, object);
        if (form < 0)
            form = FloatForm(layout, Element(layout, layout.Root(), "body", group.front()->body));
        if (form < 0)
            form = FloatForm(layout, layout.Root());
        // When even the whole document tells nothing, form is still -1 and counts as hex.
        if (!MemberSplices(layout, object, form != 0, group, made, problem))
            return false;
        for (Splice& splice : made) {
            splice.begin += skipped;
            splice.end += skipped;
            splices.push_back(std::move(splice));
        }
    }
    // From the end backwards, so that earlier offsets stay valid.
    std::stable_sort(splices.begin(), splices.end(),
                     [](const Splice& a, const Splice& b) { return a.begin > b.begin; });
    // Nothing is written to out before this point, so a failed call leaves it as it was.
    out = text;
    for (const Splice& splice : splices)
        out.replace(splice.begin, splice.end - splice.begin, splice.text);
    return true;
}
