/*
 * Puts a freshly written scene back into the shape of the document it was read from. KeepReadText
 * parses that text and works out where the reader's joint table points in it; the baseline and its
 * place lists have to be filled separately before KeepValueForms runs. KeptBodies and KeptJoints
 * pick out the loaded objects still in the world, and DocumentOrderOfJoints turns joint table
 * positions into document places. KeepValueForms walks the written tree beside the baseline and
 * the read text: a value equal to the baseline gets the document's text back, while a changed
 * float only takes over its hex or decimal form.
 */
#include "serialization/kept_document.h"

#include "serialization/scene_text.h"
#include "serialization/scene_values.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace {

// The live objects go into a set first, and the loaded pointers are only looked up there, never
// followed, since an object the world has destroyed leaves its pointer behind in the list. With
// four loaded entries of which the second is null and the third destroyed, places becomes {0, 3}.
template <typename T>
std::vector<T*> Kept(const T* first, const std::vector<T*>& loaded, std::vector<int>& places)
{
    std::set<const T*> present;
    for (const T* object = first; object; object = object->GetNext())
        present.insert(object);
    std::vector<T*> kept;
    places.clear();
    for (size_t i = 0; i < loaded.size(); ++i)
        if (loaded[i] && present.count(loaded[i])) {
            kept.push_back(loaded[i]);
            places.push_back(static_cast<int>(i));
        }
    return kept;
}

// Null stands both for an absent key and for a value that is not an object, so one test covers
// both.
const Json::Value* Find(const Json::Value& object, const std::string& key)
{
    return object.isObject() ? object.find(key.data(), key.data() + key.size()) : nullptr;
}

// Vectors ({x, y} or 0) are compared and kept whole, so that a 0 stays 0.
bool IsVector(const Json::Value& value)
{
    // An object whose x is an array is not a single vector; KeepForms takes it member by member.
    return value.isObject() && value.size() == 2 && value.isMember("x") && value.isMember("y") &&
           !value["x"].isArray();
}

void Replace(Json::Value& written, const Json::Value& read)
{
    // The comment the writer put on the value stays with it.
    const bool commented = written.hasComment(Json::commentAfterOnSameLine);
    // Taken before the assignment, which replaces the value's comments along with its content.
    const std::string comment = commented ? written.getComment(Json::commentAfterOnSameLine) : std::string();
    written = read;
    // A decimal number stands for the float the reader makes of it: written as that float's
    // shortest text, so that a second save gives the first one's bytes.
    if (read.type() == Json::realValue)
        written = static_cast<double>(static_cast<float>(read.asDouble()));
    if (commented)
        written.setComment(comment, Json::commentAfterOnSameLine);
}

void KeepForms(Json::Value& written, const Json::Value& baseline, const Json::Value& read);

void KeepMembers(Json::Value& written, const Json::Value& baseline, const Json::Value& read)
{
    // The names are a copy, so changing values inside the loop does not disturb it. A member
    // without a counterpart in the baseline or the document keeps what the writer gave it.
    for (const std::string& key : written.getMemberNames()) {
        const Json::Value* was = Find(baseline, key);
        const Json::Value* text = Find(read, key);
        if (was && text)
            KeepForms(written[key], *was, *text);
    }
}

bool IsScalar(const Json::Value& value)
{
    return !value.isObject() && !value.isArray();
}

// Words such as a joint's type choose which members follow: only values are put back.
bool IsValue(const Json::Value& value)
{
    float unused = 0.0f;
    return value.isNumeric() || value.isBool() ||
           (value.isString() && ParseHexFloat(value.asString(), unused));
}

// A value the world changed is written in the form the document used there: a hex float as hex
// digits, a decimal one as a number.
void KeepFloatForm(Json::Value& written, const Json::Value& read)
{
    float value = 0.0f;
    // jsoncpp's isDouble accepts integers as well, so a 1 in the document also counts as the
    // decimal form.
    if (written.isString() && read.isDouble() && ParseHexFloat(written.asString(), value))
        written = static_cast<double>(value);
    else if (written.isDouble() && read.isString() && ParseHexFloat(read.asString(), value))
        written = FloatToHexDigits(static_cast<float>(written.asDouble()));
}

void KeepForms(Json::Value& written, const Json::Value& baseline, const Json::Value& read)
{
    // A vector the document wrote as 0 is kept whole; one it wrote as {x, y}, part by part.
    const bool wholeVector = IsVector(written) && IsScalar(read);
    if (wholeVector || IsScalar(written)) {
        // Only the baseline can show that a value is unchanged, because it was written the same
        // way: the document's hex string would never equal a number for the same float. A changed
        // vector that the document wrote as 0 takes neither branch and stays {x, y}.
        if (written == baseline && (wholeVector || IsValue(written)) && IsScalar(read))
            Replace(written, read);
        else if (!wholeVector)
            KeepFloatForm(written, read);
    } else if (IsVector(written) && IsScalar(baseline) && read.isObject()) {
        // Written as 0 right after the read: the parts the world still holds as 0 stay as written.
        for (const char* part : {"x", "y"})
            if (const Json::Value* text = Find(read, part))
                KeepForms(written[part], Json::Value(0), *text);
    } else if (written.isObject() && baseline.isObject() && read.isObject()) {
        KeepMembers(written, baseline, read);
    } else if (written.isArray() && baseline.isArray() && read.isArray()) {
        // Elements pair up only while the counts agree (a fixture the read skipped shifts them).
        if (written.size() == baseline.size() && written.size() == read.size())
            for (Json::ArrayIndex i = 0; i < written.size(); ++i)
                KeepForms(written[i], baseline[i], read[i]);
    }
}

void KeepElements(Json::Value& written, const char* key, const std::vector<int>& places,
                  const std::vector<int>& baselinePlaces, const KeptDocument& kept)
{
    const Json::Value* readList = Find(kept.read, key);
    const Json::Value* baselineList = Find(kept.baseline, key);
    if (!written.isMember(key) || !readList || !readList->isArray() || !baselineList)
        return;
    // Turns the baseline's list round, from document place to baseline index. With baselinePlaces
    // {0, 2}, a written element of place 2 is compared with baseline element 1 and takes its text
    // from document element 2. An element whose place is not found there, such as one added since,
    // is left as written.
    std::map<int, Json::ArrayIndex> baselineAt;
    for (size_t i = 0; i < baselinePlaces.size(); ++i)
        baselineAt[baselinePlaces[i]] = static_cast<Json::ArrayIndex>(i);
    Json::Value& list = written[key];
    for (Json::ArrayIndex i = 0; i < list.size() && i < places.size(); ++i) {
        const auto was = baselineAt.find(places[i]);
        const Json::ArrayIndex place = static_cast<Json::ArrayIndex>(places[i]);
        if (was == baselineAt.end() || was->second >= baselineList->size() || place >= readList->size())
            continue;
        if (list[i].isObject() && (*readList)[place].isObject())
            KeepMembers(list[i], (*baselineList)[was->second], (*readList)[place]);
    }
}

} // namespace

std::vector<b2Body*> KeptBodies(b2World* world, const std::vector<b2Body*>& loaded, std::vector<int>& places)
{
    return Kept<b2Body>(world->GetBodyList(), loaded, places);
}

std::vector<b2Joint*> KeptJoints(b2World* world, const std::vector<b2Joint*>& loaded,
                                 std::vector<int>& places)
{
    return Kept<b2Joint>(world->GetJointList(), loaded, places);
}

bool KeepReadText(const std::string& text, KeptDocument& kept)
{
    const char* end = text.data() + text.size();
    const char* begin = SkipByteOrderMark(text.data(), end);
    SceneTextError error;
    if (!ParseSceneText(begin, end, kept.read, false, error) || !kept.read.isObject())
        return false;
    const Json::Value* joints = Find(kept.read, "joint");
    if (!joints || !joints->isArray())
        return true;
    // Repeats the reader's table order: the first pass takes the other joints, the second the
    // gears. Types revolute, gear, weld give {0, 2, 1}. The places are appended, so the list must
    // be empty on entry.
    for (int pass = 0; pass < 2; ++pass)
        for (Json::ArrayIndex i = 0; i < joints->size(); ++i) {
            const Json::Value* type = Find((*joints)[i], "type");
            const bool gear = type && type->isString() && type->asString() == "gear";
            if (gear == (pass == 1))
                kept.jointTablePlaces.push_back(static_cast<int>(i));
        }
    return true;
}

// Joints and places are sorted as pairs, so that places[i] still belongs to joints[i] afterwards.
// Call it once per list: with table places {0, 2, 1}, position 1 becomes place 2, and a second
// call would take that 2 for a table position and make it 1.
void DocumentOrderOfJoints(const KeptDocument& kept, std::vector<b2Joint*>& joints, std::vector<int>& places)
{
    std::vector<std::pair<int, b2Joint*>> placed;
    for (size_t i = 0; i < joints.size(); ++i) {
        const size_t table = static_cast<size_t>(places[i]);
        placed.emplace_back(table < kept.jointTablePlaces.size() ? kept.jointTablePlaces[table] : places[i],
                            joints[i]);
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < placed.size(); ++i) {
        places[i] = placed[i].first;
        joints[i] = placed[i].second;
    }
}

void KeepValueForms(Json::Value& written, const std::vector<int>& bodyPlaces,
                    const std::vector<int>& jointPlaces, const KeptDocument& kept)
{
    if (!written.isObject())
        return;
    for (const std::string& key : written.getMemberNames()) {
        // Bodies and joints may have been removed or added since the read, so pairing them by
        // index would compare different objects; KeepElements pairs them by document place
        // instead.
        if (key == "body" || key == "joint")
            continue;
        const Json::Value* was = Find(kept.baseline, key);
        const Json::Value* text = Find(kept.read, key);
        if (was && text)
            KeepForms(written[key], *was, *text);
    }
    KeepElements(written, "body", bodyPlaces, kept.bodyPlaces, kept);
    KeepElements(written, "joint", jointPlaces, kept.jointPlaces, kept);
}
