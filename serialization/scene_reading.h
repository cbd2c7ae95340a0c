// Reads a parsed scene document, through any view of it (json_node.h), into checked plain
// records by walking the member tables. Every value the engine would refuse (it aborts on them)
// or that has the wrong JSON kind is reported with the element's path. Included only where a
// view's reader is instantiated.
#pragma once

#include "serialization/angle_groups.h"
#include "serialization/joint_locks.h"
#include "serialization/json_node.h"
#include "serialization/printable_text.h"
#include "serialization/row_check.h"
#include "serialization/scene_bounds.h"
#include "serialization/scene_checks.h"
#include "serialization/scene_errors.h"
#include "serialization/member_keys.h"
#include "serialization/scene_tables.h"
#include "serialization/scene_text.h"
#include "serialization/scene_checker.h"
#include "serialization/scene_values.h"
#include "serialization/streamed_bodies.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// Whether a view hands out its keys interned (ForEachKeyedMember), as a view of a tree whose
// parse interned them does.
template <typename V, typename = void> struct InternsKeys : std::false_type
{
};
// Only the presence of kInternsKeys is tested, not its value, so a view that declares it false
// still counts as one that interns. Such a view must provide ForEachKeyedMember, since the list's
// constructor then calls nothing else.
template <typename V> struct InternsKeys<V, std::void_t<decltype(V::kInternsKeys)>> : std::true_type
{
};

// An object's members, listed once with their interned keys: objects here hold a handful, and
// every row asks, by key.
template <typename N> class SceneMemberList
{
public:
    // The key is a view, not a copy, so the text behind the document's keys must outlive the list.
    // The id repeats the key as a number, which lets the rows compare integers instead of strings.
    struct Entry
    {
        std::string_view key;
        N value;
        SceneKey id;
    };

    // Walks the object once and keeps what it finds. After that every lookup works on the entries
    // alone and never goes back to the object.
    explicit SceneMemberList(const N& object)
    {
        // A view that interned its keys while parsing hands them out; others' are looked up.
        if constexpr (InternsKeys<N>::value)
            object.ForEachKeyedMember(
                [this](std::string_view key, SceneKey id, const N& value) { Add(key, id, value); });
        else
            object.ForEachMember(
                [this](std::string_view key, const N& value) { Add(key, KeyNamed(key), value); });
    }

    // Searches in a circle from the member after the last hit, so asking in document order costs
    // about one comparison a member. A miss costs a full round and leaves the starting point where
    // it was.
    const N* Find(SceneKey id) const
    {
        // All members no table names share this one id, so a search for it would return whichever
        // comes first. The text overload of Find handles those keys.
        if (id == kUnknownKey)
            return nullptr;
        // Rows ask in the table's order, which is mostly the object's own: start after the last
        // member found.
        for (size_t n = 0; n < m_count; ++n) {
            // Wraps without a division: with 4 members and m_next at 3, n = 0 to 3 visits 3, 0, 1,
            // 2. This holds because m_next stays below m_count once there are members.
            const size_t i = m_next + n < m_count ? m_next + n : m_next + n - m_count;
            const Entry& entry = At(i);
            if (entry.id == id) {
                m_next = i + 1 < m_count ? i + 1 : 0;
                return &entry.value;
            }
        }
        return nullptr;
    }

    // Finds by text. A key some table names goes through its id. Any other key can only match an
    // unnamed member, so with none of those in the list the call ends at once with null.
    const N* Find(std::string_view key) const
    {
        const SceneKey id = KeyNamed(key);
        if (id != kUnknownKey || !m_unknown)
            return Find(id);
        // This scan compares text and leaves m_next alone, so asking for an unnamed key does not
        // disturb the order in which the rows are served.
        for (size_t i = 0; i < m_count; ++i)
            if (At(i).id == kUnknownKey && At(i).key == key)
                return &At(i).value;
        return nullptr;
    }

    size_t Count() const { return m_count; }
    // The first kInline entries live in the object itself and the rest in m_more: entry 19 is the
    // last inline one, and entry 20 is m_more[0]. The index is not checked, so it must be below
    // Count().
    const Entry& At(size_t i) const { return i < kInline ? Inline()[i] : m_more[i - kInline]; }
    // Whether a member has a key no table names.
    bool HasUnknown() const { return m_unknown; }

    // Handed to the row checks as a plain function beside an untyped pointer to the list, so that
    // a check can ask where a member stands without being a template over the view. The pointer
    // must be to a list of this same view type. A missing member answers -1, the position used for
    // "nowhere" throughout the reader.
    static std::ptrdiff_t OffsetOf(const void* list, std::string_view key)
    {
        const N* member = static_cast<const SceneMemberList*>(list)->Find(key);
        return member ? member->Offset() : -1;
    }

private:
    // m_count is both the next free inline slot and the number of entries built so far, so it goes
    // up only once the entry is in place.
    void Add(std::string_view key, SceneKey id, const N& value)
    {
        m_unknown |= id == kUnknownKey;
        // The inline storage is raw bytes, so an entry must be constructed there by placement new;
        // assigning to a slot would write to an object that does not exist yet.
        if (m_count < kInline)
            new (m_inline + m_count * sizeof(Entry)) Entry{key, value, id};
        else
            m_more.push_back(Entry{key, value, id});
        ++m_count;
    }

    // The entries were created inside a byte array, and std::launder is what makes a pointer cast
    // from that array a valid pointer to them.
    const Entry* Inline() const { return std::launder(reinterpret_cast<const Entry*>(m_inline)); }

    static const size_t kInline = 20;
    // No destructor runs for what m_inline holds, so a view type that owns something would leak
    // it. The build fails here instead.
    static_assert(std::is_trivially_destructible<Entry>::value, "inline entries are never destroyed");
    // Only the entries added are constructed: most objects hold far fewer than kInline.
    alignas(Entry) unsigned char m_inline[kInline * sizeof(Entry)];
    std::vector<Entry> m_more;
    size_t m_count = 0;
    bool m_unknown = false;
    // Where the next search starts. Find is const yet moves it, so one list must not be searched
    // from two threads at once.
    mutable size_t m_next = 0;
};

// Reads in layers: ReadScene hands the world's rows to ReadRows, which reads plain values through
// ReadValue and passes nested objects back to ReadBodies, ReadFixtures, ReadShape or ReadJoints,
// and these call ReadRows again with their own table. Values go straight into the description
// records, and problems and warnings go to the checker. A false result therefore only says that
// something was reported, and the record may be partly filled.
template <typename N> class SceneReader
{
public:
    // The checker is kept by reference and must outlive the reader. It also carries the count of
    // fixtures, which runs over all bodies of a document.
    explicit SceneReader(SceneChecker& checker) : m_checker(checker) {}
    // The body array's elements were read while the text was parsed: ReadScene takes them from
    // streamed, in their place among the other members.
    void UseStreamedBodies(StreamedBodies& streamed) { m_streamed = &streamed; }

    // Each answers false when it found a problem; the checker's problems say which.
    bool ReadScene(const N& root, SceneDescription& scene);
    bool ReadBody(const N& value, const ScenePath& path, BodyDescription& body);
    bool ReadFixture(const N& value, const ScenePath& path, FixtureDescription& fixture);
    // Needs the summaries of all bodies, since the joint's body indices are checked against their
    // number, and the summaries of the joints read before this one, which the row checks see
    // through the context.
    bool ReadJoint(const N& value, const ScenePath& path, const std::vector<BodySummary>& bodies,
                   const std::vector<JointSummary>& table, JointDescription& joint);

private:
    using Members = SceneMemberList<N>;

    // What reading an array up to its first null element found.
    struct Leading
    {
        // Also the index of the null element. It equals the array's size when there was no null,
        // and then tail is a default-made view.
        size_t read;
        N tail; // the null element that ended it
    };

    // What a row check may look up outside its own record. Both stay null for the world, bodies,
    // fixtures and shapes; only ReadJoint fills them in.
    struct Context
    {
        const std::vector<BodySummary>* bodies = nullptr;
        const std::vector<JointSummary>* joints = nullptr;
    };

    // What a row read, for the rows after it.
    struct RowValue
    {
        // Later rows can depend on an earlier boolean row: when it read false, they are not read
        // at all.
        bool boolean = false;
    };

    // Sizes the two arrays ReadRows keeps on the stack. A table that grows past this needs the
    // constant raised first.
    static const size_t kMaxRows = 32;

    // Position -1 stands for a problem with no value to point at, such as a missing member. The
    // checker's answer is passed on, so callers can report and return in one statement.
    bool Report(const ScenePath& path, const char* key, const N* value, const std::string& message,
                SceneError code = SceneError::kInvalidValue)
    {
        return m_checker.Report(path, key, value ? value->Offset() : -1, message, code);
    }
    void Warn(const ScenePath& path, const char* key, const N* value, SceneWarning code,
              const std::string& message)
    {
        m_checker.Warn(path, key, value ? value->Offset() : -1, code, message);
    }
    bool WrongKind(const ScenePath& path, const char* key, const N& value, const char* expected)
    {
        return Report(path, key, &value,
                      std::string("expected ") + expected + ", found " + NodeKindName(value),
                      SceneError::kWrongKind);
    }

    template <typename Known> void UnknownMembers(const Members& members, const ScenePath& path, Known known);
    // The members of a vector or vertex array object other than x and y.
    void UnknownComponents(const N& object, const ScenePath& path);
    // Readings of one number that differ from what its text says: digits after a hex float's
    // eight, a lone "-", a number too small for a float.
    void NumberRead(const ScenePath& path, const char* key, const N& value, float read);
    // The slow half of NumberRead, kept apart so that ordinary numbers pay only for the tests that
    // rule them out.
    void NumberReadOtherwise(const ScenePath& path, const char* key, const N& value, float read);
    void SwitchesAbsent(const Members& members, const N& root);
    // Filter data is kept in 16 bits: a wider value wraps.
    void Field16(const ScenePath& path, const char* key, const N* member, int value, bool isUnsigned);
    void VectorRead(const N& member, const char* key, const ScenePath& path, const ScenePath& vectorPath,
                    b2Vec2 read);
    template <typename Visit> Leading ForLeading(const N& array, Visit visit);
    void SkippedTail(const N& array, const Leading& leading, const ScenePath& parent, const char* key);
    void SkippedTail(size_t size, size_t read, std::ptrdiff_t tailOffset, const ScenePath& parent,
                     const char* key);
    bool TakeStreamedBodies(const N& array, const ScenePath& top, SceneDescription& scene,
                            std::vector<BodySummary>& bodies);

    bool Float(const N* member, const char* key, const ScenePath& path, float defaultValue, float limit,
               float& out);
    bool WithinBound(const ScenePath& path, const char* key, const N* member, float value, float limit);
    bool NonNegative(const N* member, const char* key, const ScenePath& path, float limit, float& out);
    bool Vector(const N* member, const char* key, const ScenePath& path, float limit, b2Vec2& out);
    bool Bool(const N* member, const char* key, const ScenePath& path, bool defaultValue, bool& out);
    bool Int(const N* member, const char* key, const ScenePath& path, int defaultValue, int& out);
    bool String(const N* member, const char* key, const ScenePath& path, std::string& out);
    // On success out is either the member itself or null, where null means absent or written as
    // null. Nothing is copied, so out is good only as long as the member it points to.
    bool Array(const N* member, const char* key, const ScenePath& path, const N*& out);
    bool Vertices(const N* member, const char* key, const ScenePath& path, std::vector<b2Vec2>& out);
    bool Component(const ScenePath& element, const N& value, ValueIssue issue, float component);

    // Whether a member is one the table reads, for UnknownMembers.
    static auto KnownTo(const MemberTable& table)
    {
        const TableKeys& keys = KeysOf(table);
        // The lambda keeps a reference, so the keys KeysOf returns must live on after this call;
        // UnknownMembers uses them later.
        return [&keys](const typename Members::Entry& entry) { return keys.Knows(entry.id); };
    }
    // These run for every member of every object read: kept in the reading loop.
    // Whether every member check row r needs read well.
    [[gnu::always_inline]] inline static bool NeedsMet(const TableKeys& keys, size_t r, const bool* read);
    // Reads a member of one of the plain kinds into `field` (when the row keeps it).
    [[gnu::always_inline]] inline bool ReadValue(const MemberRow& row, const N* member, const char* key,
                                                 const ScenePath& path, void* field, RowCheck& check,
                                                 RowValue& value);
    // Reads the table's rows in order; nested(row, member, stop) reads a row of nested objects.
    template <typename Nested>
    bool ReadRows(const Members& members, const N& object, const ScenePath& path, const MemberTable& table,
                  void* description, const Context& context, Nested nested);
    bool ReadBodies(const N* member, const ScenePath& top, SceneDescription& scene,
                    std::vector<BodySummary>& bodies, bool& stop);
    bool ReadJoints(const N* member, const ScenePath& top, SceneDescription& scene,
                    const std::vector<BodySummary>& bodies, bool& stop);
    bool ReadFixtures(const N* member, const ScenePath& path, BodyDescription& body);
    bool ReadShape(const Members& members, const N& value, const ScenePath& path,
                   FixtureDescription& fixture);

    SceneChecker& m_checker;
    // While this is null the bodies are read from the document's own array. When set, it must stay
    // valid through ReadScene, which moves the bodies out of it.
    StreamedBodies* m_streamed = nullptr;
};

// For example, 5 joints against a limit of 3 gives "5 joints, more than the limit of 3".
inline std::string SceneTooMany(size_t count, const char* what, size_t limit)
{
    return std::to_string(count) + " " + what + ", more than the limit of " + std::to_string(limit);
}

template <typename N>
template <typename Known>
void SceneReader<N>::UnknownMembers(const Members& members, const ScenePath& path, Known known)
{
    // Unknown members only ever cause warnings, so when nobody collects warnings the whole walk
    // can be left out.
    if (!m_checker.Warns())
        return;
    // In key order, whatever order the view lists members in.
    std::vector<const typename Members::Entry*> unknown;
    // Collects pointers into the list rather than copies. That is fine because the list gains no
    // entries after its construction.
    for (size_t i = 0; i < members.Count(); ++i)
        if (!known(members.At(i)))
            unknown.push_back(&members.At(i));
    std::sort(
        unknown.begin(), unknown.end(),
        [](const typename Members::Entry* a, const typename Members::Entry* b) { return a->key < b->key; });
    for (const typename Members::Entry* entry : unknown) {
        // Keys may hold any bytes; the path is printed.
        Warn(path, PrintableText(entry->key).c_str(), &entry->value, SceneWarning::kUnknownMember,
             "unknown member, ignored");
    }
}

template <typename N>
template <typename Visit>
typename SceneReader<N>::Leading SceneReader<N>::ForLeading(const N& array, Visit visit)
{
    // Reading stops at an array's first null.
    Leading leading{0, N()};
    // The walk ends when the callback answers false. For [a, b, null, c] the visitor sees a as 0
    // and b as 1, read ends at 2 and tail is the null; c is never visited.
    array.ForEachElement([&](const N& element) {
        if (element.IsNull()) {
            leading.tail = element;
            return false;
        }
        visit(element, static_cast<int>(leading.read));
        ++leading.read;
        return true;
    });
    return leading;
}

template <typename N>
void SceneReader<N>::SkippedTail(const N& array, const Leading& leading, const ScenePath& parent,
                                 const char* key)
{
    // The tail's offset is asked for even when no null was found, so a default-made view must be
    // able to answer Offset(). The value is then dropped, because read equals the size.
    SkippedTail(array.Size(), leading.read, leading.tail.Offset(), parent, key);
}

template <typename N>
void SceneReader<N>::SkippedTail(size_t size, size_t read, std::ptrdiff_t tailOffset, const ScenePath& parent,
                                 const char* key)
{
    // Having read as many elements as the array holds means that no null ended it, so there is
    // nothing to tell.
    if (!m_checker.Warns() || read >= size)
        return;
    const ScenePath at{&parent, key, static_cast<int>(read)};
    // Elements behind the null, not counting it. With size 5 and read 2, the null is element 2 and
    // after is 2, so the message names it and the 2 elements after it. A null in last place gives
    // 0 and the short message.
    const size_t after = size - read - 1;
    m_checker.Warn(at, "", tailOffset, SceneWarning::kNullSkipped,
                   after == 0 ? std::string("null, skipped")
                              : "null ends the array: it and the " + std::to_string(after) +
                                    (after == 1 ? " element" : " elements") + " after it are skipped");
}

template <typename N> void SceneReader<N>::UnknownComponents(const N& object, const ScenePath& path)
{
    if (!m_checker.Warns() || !object.IsObject())
        return;
    // A first pass only asks whether there is a foreign key at all, so the usual object with just
    // x and y never has a member list built for it.
    bool other = false;
    object.ForEachMember([&other](std::string_view key, const N&) {
        other |= key.size() != 1 || (key[0] != 'x' && key[0] != 'y');
    });
    if (other)
        UnknownMembers(Members(object), path, [](const typename Members::Entry& entry) {
            return entry.key == "x" || entry.key == "y";
        });
}

template <typename N>
void SceneReader<N>::NumberRead(const ScenePath& path, const char* key, const N& value, float read)
{
    // Most numbers read as they are written: a few tests tell.
    if (!m_checker.Warns())
        return;
    // Returns for everything that surely reads as written: strings of up to eight characters,
    // values that are not numbers, nonzero integers, unsigned numbers and reals that did not read
    // as 0. An integer 0 also returns unless the document may hold a lone minus. What is left is
    // long strings, suspicious zeros and reals that became 0, and the next call decides those.
    if (value.IsString() ? value.String().size() <= 8
                         : !value.IsNumber() || (value.Form() == NumberForm::kInteger
                                                     ? value.Int64() != 0 || !m_checker.MayHoldLoneMinus()
                                                     : read != 0.0f || value.Form() != NumberForm::kReal))
        return;
    NumberReadOtherwise(path, key, value, read);
}

template <typename N>
void SceneReader<N>::NumberReadOtherwise(const ScenePath& path, const char* key, const N& value, float read)
{
    if (value.IsString()) {
        const std::string_view text = value.String();
        if (text.size() > 8)
            Warn(path, key, &value, SceneWarning::kHexTrailingText,
                 "\"" + PrintableText(text) + "\" reads as its first eight digits, " + ShortestNumber(read) +
                     "; the rest is ignored");
        return;
    }
    if (!value.IsNumber())
        return;
    if (value.Form() == NumberForm::kInteger) {
        // A lone minus arrives as an ordinary integer 0, so the value cannot tell it from a
        // written 0. Only its position in the text can, and the checker knows those positions.
        if (value.Int64() == 0 && m_checker.IsLoneMinus(value.Offset()))
            Warn(path, key, &value, SceneWarning::kLoneMinus, "a lone \"-\" reads as 0");
        return;
    }
    // A real such as 1e-60 is nonzero as a double and 0 as a float, which is the case reported
    // here. A written 0.0 is 0 in both and passes silently.
    if (value.Form() == NumberForm::kReal && read == 0.0f && value.Number() != 0.0)
        Warn(path, key, &value, SceneWarning::kFloatUnderflow,
             ExactNumber(value.Number()) + " is too small for a float and reads as 0");
}

template <typename N>
void SceneReader<N>::VectorRead(const N& member, const char* key, const ScenePath& path,
                                const ScenePath& vectorPath, b2Vec2 read)
{
    // A plain number can only stand for the zero vector. A 5 is accepted but warned about, because
    // its value is lost, while a 0 still goes to NumberRead, which knows about the lone minus.
    if (member.IsNumber()) {
        if (member.Int64() != 0)
            Warn(path, key, &member, SceneWarning::kVectorFromInteger,
                 std::to_string(member.Int64()) +
                     " is not 0, yet a vector written as an integer reads as (0, 0)");
        else
            NumberRead(path, key, member, 0.0f);
        return;
    }
    bool other = false;
    // Each component is compared with the value it was read as, so warnings carry the component's
    // own path. Foreign keys are only noted here, and the member list for reporting them is built
    // afterwards if there were any.
    member.ForEachMember([&](std::string_view name, const N& part) {
        if (name.size() == 1 && (name[0] == 'x' || name[0] == 'y'))
            NumberRead(vectorPath, name[0] == 'x' ? "x" : "y", part, name[0] == 'x' ? read.x : read.y);
        else
            other = true;
    });
    if (other)
        UnknownMembers(Members(member), vectorPath, [](const typename Members::Entry& entry) {
            return entry.key == "x" || entry.key == "y";
        });
}

template <typename N>
void SceneReader<N>::Field16(const ScenePath& path, const char* key, const N* member, int value,
                             bool isUnsigned)
{
    // Narrows and widens again to see what the field will hold. 65535 survives as unsigned but
    // comes back as -1 when signed, and -1 comes back as 65535 when unsigned; both of the changed
    // ones are warned about. The value itself is still accepted.
    const int stored = isUnsigned ? static_cast<int>(static_cast<uint16_t>(value))
                                  : static_cast<int>(static_cast<int16_t>(value));
    if (stored != value && m_checker.Warns())
        Warn(path, key, member, SceneWarning::kFilterBitsWrapped,
             std::to_string(value) + " does not fit in 16 " + (isUnsigned ? "unsigned" : "signed") +
                 " bits and reads as " + std::to_string(stored));
}

template <typename N> void SceneReader<N>::SwitchesAbsent(const Members& members, const N& root)
{
    if (!m_checker.Warns())
        return;
    // A new world has these on; a document without them turns them off.
    std::vector<const char*> absent;
    for (const char* key : {"allowSleep", "autoClearForces", "warmStarting", "continuousPhysics"}) {
        const N* member = members.Find(key);
        // A member written as null counts as absent, as it does for the readers of single values.
        if (!member || member->IsNull())
            absent.push_back(key);
    }
    if (absent.empty())
        return;
    std::string names;
    // Joins the names as a sentence would: one stands alone, two give "a and b", three give "a, b
    // and c".
    for (size_t i = 0; i < absent.size(); ++i)
        names += std::string(i == 0 ? "" : i + 1 == absent.size() ? " and " : ", ") + absent[i];
    const bool one = absent.size() == 1;
    const ScenePath top{nullptr, "", -1};
    Warn(top, "", &root, SceneWarning::kSwitchesAbsent,
         names + (one ? " is absent and reads as false" : " are absent and read as false") +
             ", where a new world has " + (one ? "it" : "them") + " on");
}

template <typename N>
bool SceneReader<N>::Float(const N* member, const char* key, const ScenePath& path, float defaultValue,
                           float limit, float& out)
{
    // The failing cases use member without testing it, so they rely on the decoder reporting no
    // issue when the member is missing and the default is taken. The default goes through the
    // bound check like any other value, so a row's default must lie within its bound.
    switch (DecodeNodeFloat(member, defaultValue, out)) {
    case ValueIssue::kNone:
        if (member)
            NumberRead(path, key, *member, out);
        return WithinBound(path, key, member, out, limit);
    case ValueIssue::kWrongKind:
        return WrongKind(path, key, *member, "a number or eight hex digits");
    case ValueIssue::kBadHex:
        return Report(path, key, member,
                      "\"" + PrintableText(member->String()) + "\" is not eight hex digits",
                      SceneError::kBadHexFloat);
    case ValueIssue::kNotFinite:
        return Report(path, key, member, "not a finite number", SceneError::kNotFinite);
    }
    return false;
}

template <typename N>
bool SceneReader<N>::WithinBound(const ScenePath& path, const char* key, const N* member, float value,
                                 float limit)
{
    // The limit itself is allowed. Written this way round, the test also turns away a NaN, which
    // compares false with everything.
    if (std::fabs(value) <= limit)
        return true;
    return Report(path, key, member,
                  ShortestNumber(value) + " is outside the bound of " + ShortestNumber(limit) +
                      " in magnitude",
                  SceneError::kOutOfBounds);
}

template <typename N>
bool SceneReader<N>::NonNegative(const N* member, const char* key, const ScenePath& path, float limit,
                                 float& out)
{
    // A value that does not decode is handed to Float, which decodes it again, meets the same
    // issue and words the report. That keeps the messages for bad values in one place.
    if (DecodeNodeFloat(member, 0.0f, out) != ValueIssue::kNone)
        return Float(member, key, path, 0.0f, limit, out);
    // The sign is tested before the size, so with a limit of 10 a value of -50 is reported as
    // negative and not as out of bounds. Negative zero is not below 0 and passes. A NaN would slip
    // through both comparisons, so this depends on the decoder having refused it.
    if (out < 0.0f)
        return Report(path, key, member, "must not be negative (" + ShortestNumber(out) + ")",
                      SceneError::kNegative);
    if (out > limit)
        return Report(path, key, member,
                      ShortestNumber(out) + " is above the bound of " + ShortestNumber(limit),
                      SceneError::kOutOfBounds);
    if (member)
        NumberRead(path, key, *member, out);
    return true;
}

template <typename N>
bool SceneReader<N>::Vector(const N* member, const char* key, const ScenePath& path, float limit, b2Vec2& out)
{
    const char* component = "";
    N faulty;
    const ValueIssue issue = DecodeNodeVector(member, b2Vec2(0.0f, 0.0f), out, component, faulty);
    // An empty component name means the value as a whole has the wrong kind, for example a string
    // where an object belongs. Otherwise the fault lies in x or y, and the decoder has left that
    // part in faulty.
    if (issue == ValueIssue::kWrongKind && !*component)
        return WrongKind(path, key, *member, "a vector (0 or an object with x and y)");
    // Name the component at fault.
    const ScenePath vectorPath{&path, key, -1};
    float ignored;
    // Decodes the faulty part a second time only for Float's report, which then carries the path
    // of the component rather than that of the vector.
    if (issue != ValueIssue::kNone)
        return Float(&faulty, component, vectorPath, 0.0f, limit, ignored);
    if (member && m_checker.Warns())
        VectorRead(*member, key, path, vectorPath, out);
    // Checks x before y, so only the first component out of bounds is reported. A missing member
    // reads as (0, 0) and never gets past the comparison, which is why member can be used without
    // a test below it.
    for (const char* name : {"x", "y"}) {
        if (std::fabs(name[0] == 'x' ? out.x : out.y) <= limit)
            continue;
        N part;
        member->Member(name, part);
        return Float(&part, name, vectorPath, 0.0f, limit, ignored);
    }
    return true;
}

template <typename N>
bool SceneReader<N>::Bool(const N* member, const char* key, const ScenePath& path, bool defaultValue,
                          bool& out)
{
    // Numbers are booleans too: anything but 0 is true.
    out = defaultValue;
    if (!member || member->IsNull())
        return true;
    if (member->IsBool()) {
        out = member->Bool();
        return true;
    }
    if (!member->IsNumber())
        return WrongKind(path, key, *member, "a boolean");
    switch (member->Form()) {
    case NumberForm::kInteger:
        out = member->Int64() != 0;
        if (!out)
            NumberRead(path, key, *member, 0.0f);
        break;
    case NumberForm::kUnsigned:
        out = member->Uint64() != 0;
        break;
    case NumberForm::kReal: {
        const double value = member->Number();
        // NaN compares unequal to 0, so without the second test it would read as true.
        out = value != 0.0 && !std::isnan(value);
        break;
    }
    }
    return true;
}

template <typename N>
bool SceneReader<N>::Int(const N* member, const char* key, const ScenePath& path, int defaultValue, int& out)
{
    // Any number in the int range (a real one truncated) or a boolean.
    out = defaultValue;
    if (!member || member->IsNull())
        return true;
    if (member->IsBool()) {
        out = member->Bool() ? 1 : 0;
        if (m_checker.Warns())
            Warn(path, key, member, SceneWarning::kIntegerFromBoolean,
                 std::string("expected an integer, found ") +
                     (out ? "true, which reads as 1" : "false, which reads as 0"));
        return true;
    }
    if (member->IsNumber()) {
        switch (member->Form()) {
        case NumberForm::kInteger: {
            const int64_t value = member->Int64();
            // A number outside the range leaves the switch and is reported at the end like a value
            // of the wrong kind, instead of being cut down to fit.
            if (value >= INT_MIN && value <= INT_MAX) {
                out = static_cast<int>(value);
                if (value == 0)
                    NumberRead(path, key, *member, 0.0f);
                return true;
            }
            break;
        }
        case NumberForm::kUnsigned: {
            const uint64_t value = member->Uint64();
            if (value <= static_cast<uint64_t>(INT_MAX)) {
                out = static_cast<int>(value);
                return true;
            }
            break;
        }
        case NumberForm::kReal: {
            const double value = member->Number();
            // The range is tested before the cast because converting a double that does not fit an
            // int is undefined. NaN fails both comparisons and is refused. A fraction is cut
            // towards zero with a warning, so 2.7 reads as 2 and -2.7 as -2.
            if (value >= static_cast<double>(INT_MIN) && value <= static_cast<double>(INT_MAX)) {
                out = static_cast<int>(value);
                if (m_checker.Warns() && value != std::trunc(value))
                    Warn(path, key, member, SceneWarning::kFractionTruncated,
                         ExactNumber(value) + " is not a whole number and reads as " + std::to_string(out));
                return true;
            }
            break;
        }
        }
    }
    return WrongKind(path, key, *member, "an integer");
}

template <typename N>
bool SceneReader<N>::String(const N* member, const char* key, const ScenePath& path, std::string& out)
{
    // An absent or null string reads as empty, and clearing first makes sure that nothing from an
    // earlier use of out remains.
    out.clear();
    if (!member || member->IsNull())
        return true;
    if (!member->IsString())
        return WrongKind(path, key, *member, "a string");
    const std::string_view text = member->String();
    // Copies by length, so a string with a zero character inside is kept whole.
    out.assign(text.data(), text.size());
    return true;
}

template <typename N>
bool SceneReader<N>::Array(const N* member, const char* key, const ScenePath& path, const N*& out)
{
    out = nullptr;
    if (!member || member->IsNull())
        return true;
    if (!member->IsArray())
        return WrongKind(path, key, *member, "an array");
    out = member;
    return true;
}

template <typename N>
bool SceneReader<N>::Component(const ScenePath& element, const N& value, ValueIssue issue, float component)
{
    // Vertices also stops at a component that decoded but is too large, and passes it on with no
    // issue. The bound check is repeated here to produce that report.
    if (issue == ValueIssue::kNone)
        return WithinBound(element, "", &value, component, kMaxLength);
    if (issue == ValueIssue::kWrongKind)
        return WrongKind(element, "", value, "a number or eight hex digits");
    if (issue == ValueIssue::kBadHex)
        return Report(element, "", &value,
                      "\"" + PrintableText(value.String()) + "\" is not eight hex digits",
                      SceneError::kBadHexFloat);
    return Report(element, "", &value, "not a finite number", SceneError::kNotFinite);
}

// Pairs two parallel arrays into points: x [1, 2] and y [3, 4] become (1, 3) and (2, 4). On a
// fault out already has its full size but is only partly filled, so it must not be used after a
// false result.
template <typename N>
bool SceneReader<N>::Vertices(const N* vertices, const char* key, const ScenePath& path,
                              std::vector<b2Vec2>& out)
{
    out.clear();
    if (!vertices || vertices->IsNull())
        return true;
    if (!vertices->IsObject())
        return WrongKind(path, key, *vertices, "an object with arrays x and y");
    const ScenePath verticesPath{&path, key, -1};
    UnknownComponents(*vertices, verticesPath);
    // xs and ys point at these two views, so the views have to stay in scope until the passes over
    // the arrays are done.
    N xMember, yMember;
    const N* xs;
    const N* ys;
    if (!Array(vertices->Member("x", xMember) ? &xMember : nullptr, "x", verticesPath, xs) ||
        !Array(vertices->Member("y", yMember) ? &yMember : nullptr, "y", verticesPath, ys))
        return false;
    const size_t count = xs ? xs->Size() : 0;
    const size_t yCount = ys ? ys->Size() : 0;
    // An absent array counts as empty, so x missing beside a y of two elements is reported as 0
    // against 2, while both missing simply gives no vertices.
    if (count != yCount)
        return Report(path, key, vertices,
                      "x has " + std::to_string(count) + " elements but y has " + std::to_string(yCount),
                      SceneError::kVertexCounts);
    // Comes before the resize, so a huge array is refused without allocating room for it.
    if (count > kMaxChainVertices)
        return Report(path, key, vertices,
                      std::to_string(count) + " vertices, more than the limit of " +
                          std::to_string(kMaxChainVertices),
                      SceneError::kTooMany);
    out.resize(count);
    if (count == 0)
        return true;
    // Each array in one pass; the first fault in vertex order (x before y) is the one reported.
    struct Fault
    {
        // Equal to the vertex count while no fault has been found, since no element has that
        // index.
        size_t index;
        N value;
        ValueIssue issue = ValueIssue::kNone;
        float component = 0.0f;
    };
    Fault faults[2] = {{count, N()}, {count, N()}};
    const N* arrays[2] = {xs, ys};
    for (int c = 0; c < 2; ++c) {
        size_t i = 0;
        Fault& fault = faults[c];
        arrays[c]->ForEachElement([&](const N& element) {
            float& target = c == 0 ? out[i].x : out[i].y;
            const ValueIssue issue = DecodeNodeComponent(element, target);
            if (issue != ValueIssue::kNone || std::fabs(target) > kMaxLength) {
                // Ends this array's pass at its first fault. The other array still gets its own
                // pass, because its first fault may come earlier.
                fault = Fault{i, element, issue, target};
                return false;
            }
            NumberRead(ScenePath{&verticesPath, c == 0 ? "x" : "y", static_cast<int>(i)}, "", element,
                       target);
            ++i;
            return true;
        });
    }
    // With x at fault in element 4 and y in element 2, y is reported. At the same index x is
    // chosen, because the comparison is strict. If neither array has a fault, both indices equal
    // count and the next test ends the method well.
    const int c = faults[1].index < faults[0].index ? 1 : 0;
    if (faults[c].index >= count)
        return true;
    const ScenePath element{&verticesPath, c == 0 ? "x" : "y", static_cast<int>(faults[c].index)};
    return Component(element, faults[c].value, faults[c].issue, faults[c].component);
}

// A negative entry is an unused slot. The others are row numbers and must name rows before r,
// because ReadRows fills read from the top and later places are not set yet.
template <typename N> bool SceneReader<N>::NeedsMet(const TableKeys& keys, size_t r, const bool* read)
{
    for (int8_t need : keys.needs[r])
        if (need >= 0 && !read[need])
            return false;
    return true;
}

// A null field means that the row keeps no value: the member is still decoded and checked, and the
// result is dropped. The field is untyped, so the row's kind and flags must match the type of the
// member it points to.
template <typename N>
bool SceneReader<N>::ReadValue(const MemberRow& row, const N* member, const char* key, const ScenePath& path,
                               void* field, RowCheck& check, RowValue& value)
{
    switch (row.kind) {
    case MemberKind::kFloat: {
        float number;
        bool ok = (row.flags & kNonNegative) ? NonNegative(member, key, path, row.bound, number)
                                             : Float(member, key, path, row.defaultValue, row.bound, number);
        if (ok && (row.flags & kMassValue) && number == 0.0f && member && member->IsNumber() &&
            member->Form() == NumberForm::kReal && member->Number() != 0.0)
            ok = Report(
                path, key, member,
                ExactNumber(member->Number()) +
                    " is too small for a float: it would read as 0, which means 1 kg; a mass must be 0 "
                    "or at least " +
                    ShortestNumber(kMinMass));
        if (field)
            *static_cast<float*>(field) = number;
        if (ok && (row.flags & kMassValue) && number == 0.0f && member && member->IsNumber() &&
            member->Form() == NumberForm::kReal && member->Number() != 0.0)
            return Report(
                path, key, member,
                ExactNumber(member->Number()) +
                    " is too small for a float: it would read as 0, which means 1 kg; a mass must be 0 "
                    "or at least " +
                    ShortestNumber(kMinMass),
                SceneError::kMassTooSmall);
        return ok;
    }
    case MemberKind::kVector: {
        b2Vec2 vector;
        const bool ok = Vector(member, key, path, row.bound, vector);
        if (field)
            *static_cast<b2Vec2*>(field) = vector;
        return ok;
    }
    case MemberKind::kInteger:
    case MemberKind::kIndex: {
        int integer;
        const bool ok = Int(member, key, path, static_cast<int>(row.defaultValue), integer);
        // The row's check gets the whole integer, before a 16-bit field cuts it down.
        check.integer = integer;
        if (ok && (row.flags & kField16))
            Field16(path, key, member, integer, (row.flags & kUnsigned) != 0);
        // Written at the field's real width: storing an int through a pointer to a 16-bit field
        // would overwrite whatever lies beside it.
        if (field && (row.flags & kField16) && (row.flags & kUnsigned))
            *static_cast<uint16_t*>(field) = static_cast<uint16_t>(integer);
        else if (field && (row.flags & kField16))
            *static_cast<int16_t*>(field) = static_cast<int16_t>(integer);
        else if (field)
            *static_cast<int*>(field) = integer;
        return ok;
    }
    case MemberKind::kBoolean: {
        bool boolean;
        const bool ok = Bool(member, key, path, row.defaultValue != 0.0f, boolean);
        // Kept for the rows that depend on this switch. If the member had the wrong kind this is
        // the row's default, so those rows are still decided by a defined value.
        value.boolean = boolean;
        if (field)
            *static_cast<bool*>(field) = boolean;
        return ok;
    }
    case MemberKind::kString: {
        // The reading needs somewhere to put the text even when the row keeps none, since the kind
        // must be checked either way.
        std::string ignored;
        return String(member, key, path, field ? *static_cast<std::string*>(field) : ignored);
    }
    case MemberKind::kVectorArray: {
        std::vector<b2Vec2> ignored;
        return Vertices(member, key, path, field ? *static_cast<std::vector<b2Vec2>*>(field) : ignored);
    }
    // ReadRows deals with these kinds itself and never passes them on, so arriving here means that
    // a new kind was added in one place and not in the other.
    case MemberKind::kObjects:
    case MemberKind::kShape:
    case MemberKind::kCheck:
        break;
    }
    assert(false && "nested objects and checks are not values");
    return true;
}

// One pass over the table, in its order, which matters: checks and dependent rows look back at
// what earlier rows read. A problem normally does not end the pass, so one reading can report
// several. The description keeps its own values wherever a row is skipped.
template <typename N>
template <typename Nested>
bool SceneReader<N>::ReadRows(const Members& members, const N& object, const ScenePath& path,
                              const MemberTable& table, void* description, const Context& context,
                              Nested nested)
{
    assert(table.count <= kMaxRows);
    // Deliberately left unset: each row writes its own place before later rows look at it.
    bool read[kMaxRows];
    RowValue values[kMaxRows];
    const std::ptrdiff_t objectOffset = object.Offset();
    const TableKeys& keys = KeysOf(table);
    bool good = true;
    for (size_t r = 0; r < table.count; ++r) {
        const MemberRow& row = table.rows[r];
        // Set first, so a row skipped below, either because it is only written or because its
        // switch is off, counts as read well. Rules that need it then work with the value the
        // description already holds.
        read[r] = true;
        if (row.flags & kWriteOnly)
            continue;
        RowCheck check{
            m_checker,      path,           row, description, objectOffset, &members, &Members::OffsetOf,
            context.bodies, context.joints, 0};
        if (row.kind == MemberKind::kCheck) {
            // A rule runs once the members it needs read well (all of them, for kAfterAll).
            read[r] = false;
            if (((row.flags & kAfterAll) && !good) || !NeedsMet(keys, r, read))
                continue;
            read[r] = row.check(check);
        } else {
            // A negative entry means the row depends on nothing. Otherwise it names an earlier
            // boolean row, and when that read false the member is not even looked at, so a bad
            // value there raises no problem.
            if (keys.when[r] >= 0 && !values[keys.when[r]].boolean)
                continue;
            const char* key = row.name;
            const N* member = members.Find(keys.names[r]);
            // The proper name wins when both are present, and the alias steps in only if that one
            // is missing or null. From then on messages use the alias too, even when neither was
            // found.
            if (row.alias && (!member || member->IsNull())) {
                key = row.alias;
                member = members.Find(keys.aliases[r]);
            }
            bool ok = true;
            if (row.kind == MemberKind::kObjects || row.kind == MemberKind::kShape) {
                bool stop = false;
                ok = nested(row, member, stop);
                if (stop)
                    return false;
            } else {
                ok = ReadValue(row, member, key, path, row.field ? row.field(description) : nullptr, check,
                               values[r]);
            }
            // The row's own check sees a value only after it decoded and passed its bound, so it
            // need not repeat those tests.
            if (ok && row.check)
                ok = row.check(check);
            read[r] = ok;
        }
        good &= read[r];
        // For rows without which the rest makes no sense: a failure here ends the table, and the
        // rows after it are neither read nor reported.
        if (!read[r] && (row.flags & kStop))
            return false;
    }
    return good;
}

template <typename N> bool SceneReader<N>::ReadScene(const N& root, SceneDescription& scene)
{
    const ScenePath top{nullptr, "", -1};
    if (!root.IsObject())
        return Report(top, "", &root,
                      std::string("expected an object at the top level, found ") + NodeKindName(root),
                      SceneError::kWrongKind);
    const Members members(root);
    const MemberTable& table = WorldTable();
    UnknownMembers(members, top, KnownTo(table));
    SwitchesAbsent(members, root);
    std::vector<BodySummary> bodies;
    // Reading stops after the joints, so this answers false whenever there are any.
    const bool good = ReadRows(members, root, top, table, &scene, Context{},
                               [&](const MemberRow& row, const N* member, bool& stop) {
                                   // Of the nested rows only the body array is recognised by name,
                                   // and any other is taken as the joints. The body row must come
                                   // first in the table, because joints are checked against the
                                   // summaries it leaves in bodies; read before it, they would all
                                   // lie outside an empty array.
                                   if (std::strcmp(row.name, "body") == 0)
                                       return ReadBodies(member, top, scene, bodies, stop);
                                   return ReadJoints(member, top, scene, bodies, stop);
                               });
    // Whatever loads can be saved: the writer holds its documents to the same value limit.
    const size_t written = WrittenValuesAtMost(scene);
    if (written > kMaxJsonValues)
        return Report(top, "", &root,
                      "the world may take " + std::to_string(written) + " values when written (" +
                          std::to_string(kWrittenValuesPerBody) + " a body, " +
                          std::to_string(kWrittenValuesPerFixture) + " a fixture, " +
                          std::to_string(kWrittenValuesPerJoint) + " a joint, " +
                          std::to_string(kWrittenValuesPerChainVertex) +
                          " a chain vertex), more than the limit of " + std::to_string(kMaxJsonValues));
    return good;
}

template <typename N>
bool SceneReader<N>::ReadBodies(const N* member, const ScenePath& top, SceneDescription& scene,
                                std::vector<BodySummary>& bodies, bool& stop)
{
    const N* array;
    if (!Array(member, "body", top, array))
        return false;
    if (!array)
        return true;
    const size_t size = array->Size();
    // Counts the elements as written, including any a null would cut off, and comes before the
    // reserves so that they stay bounded. Joints cannot be judged without their bodies, so the
    // whole table is stopped.
    if (size > kMaxBodies) {
        stop = true;
        return Report(top, "body", array, SceneTooMany(size, "bodies", kMaxBodies), SceneError::kTooMany);
    }
    if (m_streamed)
        return TakeStreamedBodies(*array, top, scene, bodies);
    scene.bodies.reserve(size);
    bodies.reserve(size);
    bool good = true;
    std::vector<std::ptrdiff_t> inertiaOffsets;
    inertiaOffsets.reserve(size);
    const Leading leading = ForLeading(*array, [&](const N& value, int i) {
        const ScenePath path{nullptr, "body", i};
        // The record is added before it is read and stays there if the reading fails. Element i of
        // the document is therefore always record i, which is what the joints' body indices rely
        // on.
        scene.bodies.emplace_back();
        // Compound assignment always evaluates its right side, so bodies after a faulty one are
        // still read and their problems reported.
        good &= ReadBody(value, path, scene.bodies.back());
        bodies.push_back(SceneChecker::Summarize(scene.bodies.back()));
        N inertia;
        // One position per body, to point at when the contact check finds fault with it: the
        // inertia if the body gives one, otherwise the body itself.
        inertiaOffsets.push_back(value.Member("massData-I", inertia) ? inertia.Offset() : value.Offset());
    });
    SkippedTail(*array, leading, top, "body");
    // Contacts join bodies that no member names together, so they are checked once all are read.
    return good && CheckContactReach(m_checker, scene.bodies, bodies, inertiaOffsets);
}

template <typename N>
bool SceneReader<N>::TakeStreamedBodies(const N& array, const ScenePath& top, SceneDescription& scene,
                                        std::vector<BodySummary>& bodies)
{
    StreamedBodies& streamed = *m_streamed;
    // Handed over before anything below can leave the method, so problems found during the parse
    // are kept even if the stored exception is thrown.
    m_checker.Append(streamed.problems, streamed.warnings);
    m_checker.m_fixtureCount = streamed.fixtureCount;
    // Moves the records out, so the streamed bodies can be taken only once. The inertia offsets
    // stay behind and are still read below.
    scene.bodies = std::move(streamed.bodies);
    bodies = std::move(streamed.summaries);
    // An exception caught while the bodies were streamed is raised again here, at the point where
    // reading them from the array would have raised it.
    if (streamed.failure)
        std::rethrow_exception(streamed.failure);
    SkippedTail(array.Size(), scene.bodies.size(), streamed.tailOffset, top, "body");
    return streamed.good && CheckContactReach(m_checker, scene.bodies, bodies, streamed.inertiaOffsets);
}

template <typename N>
bool SceneReader<N>::ReadJoints(const N* member, const ScenePath& top, SceneDescription& scene,
                                const std::vector<BodySummary>& bodies, bool& stop)
{
    const N* array;
    stop = true; // nothing follows the joints
    if (!Array(member, "joint", top, array))
        return false;
    if (!array)
        return true;
    const size_t size = array->Size();
    if (size > kMaxJoints)
        return Report(top, "joint", array, SceneTooMany(size, "joints", kMaxJoints), SceneError::kTooMany);

    // Every other joint first, then the gears, which refer to the others by table position.
    std::vector<JointSummary> table;
    // Visits the elements without reading any, just to find the first null. Done once before the
    // two passes, or the skipped tail would be warned about twice.
    SkippedTail(*array, ForLeading(*array, [](const N&, int) {}), top, "joint");
    bool good = true;
    std::vector<JointMark> marks; // beside scene.joints
    // Pass 0 takes everything that is not a gear, pass 1 the gears. For [gear, revolute,
    // prismatic] the records come out as revolute, prismatic, gear, and the marks hold the
    // document places 1, 2, 0.
    for (int pass = 0; pass < 2; ++pass) {
        ForLeading(*array, [&](const N& value, int i) {
            const ScenePath path{nullptr, "joint", i};
            N type;
            // An element without a type, or whose type is no string, is not a gear and so falls to
            // the first pass, where ReadJoint reports it.
            const bool isGear = value.Member("type", type) && type.IsString() && type.String() == "gear";
            if (isGear != (pass == 1))
                return;
            // Every element gets a record, a table entry and a mark, even one that is skipped or
            // refused. The three lists stay in step, and table positions do not shift because of a
            // bad joint.
            scene.joints.emplace_back();
            JointDescription& joint = scene.joints.back();
            good &= ReadJoint(value, path, bodies, table, joint);
            table.push_back({joint.kind, joint.bodyB, joint.bodyA});
            N bodyB;
            marks.push_back({i, value.Member("bodyB", bodyB) ? bodyB.Offset() : value.Offset()});
        });
    }
    // Joints act on each other only when they share bodies, so they are checked last.
    return good && CheckJointLocks(m_checker, scene.joints, marks, scene.bodies, bodies) &&
           CheckJointLoops(m_checker, scene.joints, marks, bodies) &&
           CheckAngleGroups(m_checker, scene.joints, marks, scene.bodies, bodies);
}

template <typename N>
bool SceneReader<N>::ReadBody(const N& value, const ScenePath& path, BodyDescription& body)
{
    if (!value.IsObject())
        return WrongKind(path, "", value, "an object");
    const Members members(value);
    const MemberTable& table = BodyTable();
    UnknownMembers(members, path, KnownTo(table));
    // The callback does not look at the row: every nested row of the body table is read as the
    // fixtures, so the table can have only one.
    return ReadRows(
        members, value, path, table, &body, Context{},
        [&](const MemberRow&, const N* member, bool&) { return ReadFixtures(member, path, body); });
}

template <typename N>
bool SceneReader<N>::ReadFixtures(const N* member, const ScenePath& path, BodyDescription& body)
{
    const N* fixtures;
    if (!Array(member, "fixture", path, fixtures))
        return false;
    if (!fixtures)
        return true;
    bool good = true;
    const Leading leading = ForLeading(*fixtures, [&](const N& fixture, int i) {
        const ScenePath fixturePath{&path, "fixture", i};
        // The count runs over the whole document, and testing for equality reports the excess
        // exactly once, at the first fixture past the limit. Those after it are passed over
        // silently and take no memory.
        if (++m_checker.m_fixtureCount == kMaxFixtures + 1)
            good =
                Report(path, "fixture", fixtures,
                       "more than the limit of " + std::to_string(kMaxFixtures) + " fixtures in the document",
                       SceneError::kTooMany);
        if (m_checker.m_fixtureCount > kMaxFixtures)
            return;
        body.fixtures.emplace_back();
        good &= ReadFixture(fixture, fixturePath, body.fixtures.back());
    });
    SkippedTail(*fixtures, leading, path, "fixture");
    return good;
}

template <typename N>
bool SceneReader<N>::ReadFixture(const N& value, const ScenePath& path, FixtureDescription& fixture)
{
    if (!value.IsObject())
        return WrongKind(path, "", value, "an object");
    const Members members(value);
    const MemberTable& table = FixtureTable();
    UnknownMembers(members, path, KnownTo(table));
    // The fixture table has a row for each shape, and all of them arrive at the callback. The
    // first one reads whatever shape there is and the others answer true, so a bad shape is
    // reported once.
    bool shapeRead = false;
    return ReadRows(members, value, path, table, &fixture, Context{}, [&](const MemberRow&, const N*, bool&) {
        // The shape rows are read together, at the first of them.
        if (shapeRead)
            return true;
        shapeRead = true;
        return ReadShape(members, value, path, fixture);
    });
}

template <typename N>
bool SceneReader<N>::ReadShape(const Members& members, const N& value, const ScenePath& path,
                               FixtureDescription& fixture)
{
    const N* shape = nullptr;
    const char* key = nullptr;
    const SceneKey* shapeKeys = ShapeKeys();
    // The order of kShapeKinds decides which shape counts when a fixture has several, whatever
    // their order in the document. A shape written as null is passed over.
    for (size_t i = 0; i < 5; ++i) {
        const N* member = members.Find(shapeKeys[i]);
        if (member && !member->IsNull()) {
            shape = member;
            key = ShapeTable(kShapeKinds[i]).name;
            fixture.shape = kShapeKinds[i];
            break;
        }
    }
    if (!shape) {
        // A warning and not a problem: the answer is true, and the scene can still load without
        // this fixture.
        Warn(path, "", &value, SceneWarning::kNoShape, "no shape; the fixture is skipped");
        return true;
    }
    if (!shape->IsObject())
        return WrongKind(path, key, *shape, "an object");
    for (size_t i = 0; i < 5; ++i) {
        const char* other = ShapeTable(kShapeKinds[i]).name;
        const N* member = members.Find(shapeKeys[i]);
        // Compares addresses, not text. That works because key was taken from the same table's
        // name, and it would stop working if key were set from a separate literal.
        if (other != key && member && !member->IsNull())
            Warn(path, other, member, SceneWarning::kSecondShape,
                 std::string("ignored: the fixture's shape is its ") + key);
    }
    const ScenePath shapePath{&path, key, -1};
    const Members shapeMembers(*shape);
    const MemberTable& table = ShapeTable(fixture.shape);
    UnknownMembers(shapeMembers, shapePath, KnownTo(table));
    return ReadRows(shapeMembers, *shape, shapePath, table, &fixture, Context{},
                    [](const MemberRow&, const N*, bool&) { return true; });
}

template <typename N>
bool SceneReader<N>::ReadJoint(const N& value, const ScenePath& path, const std::vector<BodySummary>& bodies,
                               const std::vector<JointSummary>& table, JointDescription& joint)
{
    // Marks the joint as not to be made until all of it has been read. Every early return below
    // relies on this, whether the joint is refused or just skipped.
    joint.kind = JointKind::kNone;
    if (!value.IsObject())
        return WrongKind(path, "", value, "an object");
    const Members members(value);
    // The type has not been read yet, so keys are tested against the joint kinds together and not
    // against one table.
    UnknownMembers(members, path,
                   [](const typename Members::Entry& entry) { return AnyJointKnowsKey(entry.id); });
    // The common members decide whether the joint is made at all, so they come first, by hand.
    int bodyA = 0, bodyB = 0;
    // Both indices are read before either result is tested, so faults in both are reported.
    const bool readA = Int(members.Find("bodyA"), "bodyA", path, 0, bodyA);
    const bool readB = Int(members.Find("bodyB"), "bodyB", path, 0, bodyB);
    if (!readA || !readB)
        return false;
    const int count = static_cast<int>(bodies.size());
    // Skipped, keeping its table entry.
    for (const char* key : {"bodyA", "bodyB"}) {
        // The fifth character tells the two keys apart. Valid indices run from 0 to count - 1:
        // with 3 bodies, 2 is accepted and 3 and -1 are skipped.
        const int index = key[4] == 'A' ? bodyA : bodyB;
        if (index < 0 || index >= count) {
            // An absent index reads as 0, which is outside only when there are no bodies at all.
            // There is then no member to point at, so the warning falls on the joint itself.
            const N* member = members.Find(key);
            Warn(path, member ? key : "", member ? member : &value, SceneWarning::kJointBodyOutside,
                 std::to_string(index) + " is outside the body array (" + std::to_string(count) +
                     (count == 1 ? " body)" : " bodies)") + "; the joint is skipped");
            return true;
        }
    }
    std::string type;
    const N* typeMember = members.Find("type");
    if (!String(typeMember, "type", path, type))
        return false;
    const JointKind kind = JointKindNamed(type);
    if (kind == JointKind::kNone) {
        if (typeMember && !typeMember->IsNull())
            Warn(path, "type", typeMember, SceneWarning::kJointTypeUnknown,
                 "\"" + PrintableText(type) +
                     "\" is not a joint type the reader makes; the joint is skipped");
        else
            Warn(path, "", &value, SceneWarning::kJointWithoutType, "no type; the joint is skipped");
        return true;
    }
    // Comes after the tests that skip a joint, so one that would not be made anyway is not refused
    // for naming the same body twice.
    if (bodyA == bodyB)
        return Report(path, "", &value, "bodyA and bodyB are the same body (" + std::to_string(bodyA) + ")",
                      SceneError::kSameBody);
    joint.bodyA = bodyA;
    joint.bodyB = bodyB;
    bool good =
        Bool(members.Find("collideConnected"), "collideConnected", path, false, joint.collideConnected);
    good &= String(members.Find("name"), "name", path, joint.name);
    // Set only now that the common members have been tried, and before the rows, so that their
    // checks see which kind of joint they work on.
    joint.kind = kind;
    Context context;
    context.bodies = &bodies;
    context.joints = &table;
    good &= ReadRows(members, value, path, JointTable(kind), &joint, context,
                     [](const MemberRow&, const N*, bool&) { return true; });
    // A joint with any problem goes back to having no kind. ReadJoints copies the kind into the
    // table after this, so later gears see the entry as holding no joint.
    if (!good)
        joint.kind = JointKind::kNone;
    return good;
}
