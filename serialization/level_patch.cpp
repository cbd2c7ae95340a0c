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

struct Splice
{
    size_t begin;
    size_t end;
    std::string text;
};

bool IsHexText(const std::string& text)
{
    float unused = 0.0f;
    return text.size() >= 2 && text.front() == '"' && ParseHexFloat(text.substr(1, text.size() - 2), unused);
}

// The shortest decimal that reads back to the same float.
std::string DecimalText(float value)
{
    char buffer[32];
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
    if (value == 0.0f && !std::signbit(value))
        return "0";
    return hex ? "\"" + FloatToHexDigits(value) + "\"" : DecimalText(value);
}

// How the subtree writes its floats: 1 as hex digits, 0 as decimals, -1 when nothing tells
// (integers and 0 and 1 say nothing: the writer writes them as integers in both forms).
int FloatForm(const LayoutNode& node)
{
    if (node.kind == LayoutNode::Kind::kScalar) {
        if (IsHexText(node.text))
            return 1;
        const bool number = !node.text.empty() && node.text.front() != '"' && node.text != "true" &&
                            node.text != "false" && node.text != "null";
        return number && node.text.find_first_of(".eE") != std::string::npos ? 0 : -1;
    }
    for (const LayoutNode::Member& member : node.members)
        if (member.key != "name") {
            const int form = FloatForm(*member.value);
            if (form >= 0)
                return form;
        }
    for (const auto& element : node.elements) {
        const int form = FloatForm(*element);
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
        return std::to_string(static_cast<long long>(edit.value));
    case LevelMemberEdit::Form::kPlainNumber:
        return DecimalText(static_cast<float>(edit.value));
    case LevelMemberEdit::Form::kFloat:
        break;
    }
    return FloatText(static_cast<float>(edit.value), hex);
}

const LayoutNode* Element(const LayoutNode& owner, const char* list, int index)
{
    const LayoutNode* array = owner.Find(list);
    if (!array || array->kind != LayoutNode::Kind::kArray || index < 0 ||
        static_cast<size_t>(index) >= array->elements.size())
        return nullptr;
    const LayoutNode* element = array->elements[static_cast<size_t>(index)].get();
    return element->kind == LayoutNode::Kind::kObject ? element : nullptr;
}

size_t ElementCount(const LayoutNode& owner, const char* list)
{
    const LayoutNode* array = owner.Find(list);
    return array && array->kind == LayoutNode::Kind::kArray ? array->elements.size() : 0;
}

// The object an edit changes, or null with the problem.
const LayoutNode* Target(const LayoutNode& root, const LevelMemberEdit& edit, std::string& problem)
{
    const std::string place = "body[" + std::to_string(edit.body) + "]";
    const LayoutNode* body = Element(root, "body", edit.body);
    if (!body) {
        problem = "the file holds no " + place;
        return nullptr;
    }
    if (edit.fixture < 0)
        return body;
    const size_t count = ElementCount(*body, "fixture");
    if (edit.fixtureCount >= 0 && count != static_cast<size_t>(edit.fixtureCount)) {
        problem = place + " has " + std::to_string(count) + " fixtures in the file and " +
                  std::to_string(edit.fixtureCount) + " in the world";
        return nullptr;
    }
    const LayoutNode* fixture = Element(*body, "fixture", edit.fixture);
    if (!fixture)
        problem = "the file holds no " + place + ".fixture[" + std::to_string(edit.fixture) + "]";
    return fixture;
}

// Whether the scalar's text already reads as the float (same bits): it is then left as written.
bool Holds(const std::string& text, float value)
{
    float held = 0.0f;
    if (IsHexText(text))
        held = HexDigitsToFloat(text.substr(1, text.size() - 2));
    else if (text.empty() || text.front() == '"' || text == "true" || text == "false" || text == "null")
        return false;
    else
        held = std::strtof(text.c_str(), nullptr);
    return std::memcmp(&held, &value, sizeof(held)) == 0;
}

// A member added after the object's last one (or as its first).
Splice Insertion(const LayoutNode& object, const std::string& member, const std::string& value)
{
    const std::string text = "\"" + member + "\": " + value;
    if (object.members.empty())
        return {object.begin + 1, object.begin + 1, text};
    const size_t at = object.members.back().value->end;
    return {at, at, ", " + text};
}

// The splices of the edits of one member (a vector's two parts together).
bool MemberSplices(const LayoutNode& object, bool hex, const std::vector<const LevelMemberEdit*>& edits,
                   std::vector<Splice>& out, std::string& problem)
{
    const LevelMemberEdit& first = *edits.front();
    const LayoutNode* value = object.Find(first.member);
    if (first.part < 0) {
        const std::string text = ValueText(*edits.back(), hex);
        if (!value)
            out.push_back(Insertion(object, first.member, text));
        else if (value->kind != LayoutNode::Kind::kScalar) {
            problem = first.member + " is not a single value in the file";
            return false;
        } else if (first.form != LevelMemberEdit::Form::kFloat ||
                   !Holds(value->text, static_cast<float>(edits.back()->value))) {
            const bool keepsHex = first.form == LevelMemberEdit::Form::kFloat ? IsHexText(value->text) : hex;
            out.push_back({value->begin, value->end, ValueText(*edits.back(), keepsHex)});
        }
        return true;
    }
    // A vector: parts written as {x, y} change one by one; one written as 0, or absent, is
    // written whole.
    if (value && value->kind == LayoutNode::Kind::kObject) {
        for (const LevelMemberEdit* edit : edits) {
            const LayoutNode* part = value->Find(edit->part == 0 ? "x" : "y");
            if (!part || part->kind != LayoutNode::Kind::kScalar) {
                problem = first.member + " is not a vector in the file";
                return false;
            }
            if (!Holds(part->text, static_cast<float>(edit->value)))
                out.push_back({part->begin, part->end,
                               FloatText(static_cast<float>(edit->value), IsHexText(part->text))});
        }
        return true;
    }
    if (value && value->text != "0") {
        problem = first.member + " is not a vector in the file";
        return false;
    }
    float parts[2] = {0.0f, 0.0f};
    for (const LevelMemberEdit* edit : edits)
        parts[edit->part == 0 ? 0 : 1] = static_cast<float>(edit->value);
    const std::string text =
        "{\"x\": " + FloatText(parts[0], hex) + ", \"y\": " + FloatText(parts[1], hex) + "}";
    if (value)
        out.push_back({value->begin, value->end, text});
    else
        out.push_back(Insertion(object, first.member, text));
    return true;
}

} // namespace

bool PatchLevelText(const std::string& text, const std::vector<LevelMemberEdit>& edits, std::string& out,
                    std::string& problem)
{
    const size_t skipped =
        static_cast<size_t>(SkipByteOrderMark(text.data(), text.data() + text.size()) - text.data());
    std::unique_ptr<LayoutNode> root;
    if (!ParseLayout(text.substr(skipped), root, problem) || root->kind != LayoutNode::Kind::kObject) {
        if (problem.empty())
            problem = "the file is not a scene document";
        return false;
    }
    // The edits of each member, in the order they were made; the last one of a part wins.
    std::map<std::tuple<int, int, std::string>, std::vector<const LevelMemberEdit*>> byMember;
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
        const LayoutNode* object = Target(*root, *group.front(), problem);
        if (!object)
            return false;
        if (group.front()->part >= 0) {
            // One edit per part: the last.
            std::vector<const LevelMemberEdit*> last;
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
        int form = FloatForm(*object);
        if (form < 0)
            form = FloatForm(*Element(*root, "body", group.front()->body));
        if (form < 0)
            form = FloatForm(*root);
        if (!MemberSplices(*object, form != 0, group, made, problem))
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
    out = text;
    for (const Splice& splice : splices)
        out.replace(splice.begin, splice.end - splice.begin, splice.text);
    return true;
}
