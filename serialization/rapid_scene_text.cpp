#include "serialization/rapid_scene_text.h"
#include "serialization/text_escapes.h"

#include <rapidjson/reader.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <cstring>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>

void* RapidArena::Allocate(size_t bytes)
{
    bytes = (bytes + 7) & ~size_t(7);
    if (bytes > m_left) {
        const size_t chunk = bytes > m_chunkBytes ? bytes : m_chunkBytes;
        m_chunks.emplace_back(new char[chunk]);
        m_next = m_chunks.back().get();
        m_left = chunk;
        m_lastChunkBytes = chunk;
        if (m_chunkBytes < (size_t(16) << 20))
            m_chunkBytes *= 2;
    }
    void* block = m_next;
    m_next += bytes;
    m_left -= bytes;
    return block;
}

void RapidArena::Clear()
{
    // The last chunk, the largest, is kept for the next tree.
    if (m_chunks.size() > 1)
        m_chunks.erase(m_chunks.begin(), m_chunks.end() - 1);
    m_next = m_chunks.empty() ? nullptr : m_chunks.back().get();
    m_left = m_chunks.empty() ? 0 : m_lastChunkBytes;
}

namespace {

RapidValue MakeValue(RapidKind kind, std::ptrdiff_t offset)
{
    RapidValue value;
    value.m_data.unsignedInteger = 0;
    value.m_offset = offset;
    value.m_size = 0;
    value.m_kind = kind;
    return value;
}

// Builds the tree from parse events, in either pass, and refuses what the strict pass of
// ParseSceneText refuses inside a well-formed text: duplicate keys, deep nesting, too many values.
class TreeBuilder
{
public:
    explicit TreeBuilder(RapidArena& arena) : m_arena(arena) {}

    // Hands the root's body array's elements to sink as each is complete, built in
    // elementArena, which is cleared after each.
    void StreamBodies(RapidElementSink* sink, RapidArena& elementArena)
    {
        m_sink = sink;
        m_elementArena = &elementArena;
    }

    bool Scalar(const RapidValue& value)
    {
        if (++m_count > kMaxJsonValues)
            return false;
        m_values.push_back(value);
        if (m_frames.size() == 2 && m_frames[1].streamed)
            Emit();
        return true;
    }
    bool Integer(int64_t integer, std::ptrdiff_t offset)
    {
        RapidValue value = MakeValue(RapidKind::kInt, offset);
        value.m_data.integer = integer;
        return Scalar(value);
    }
    bool Unsigned(uint64_t number, std::ptrdiff_t offset)
    {
        if (number <= uint64_t(INT32_MAX))
            return Integer(static_cast<int64_t>(number), offset);
        RapidValue value = MakeValue(RapidKind::kUint, offset);
        value.m_data.unsignedInteger = number;
        return Scalar(value);
    }
    bool Real(double number, std::ptrdiff_t offset)
    {
        RapidValue value = MakeValue(RapidKind::kDouble, offset);
        value.m_data.real = number;
        return Scalar(value);
    }
    bool String(const char* text, size_t size, std::ptrdiff_t offset)
    {
        RapidValue value = MakeValue(RapidKind::kString, offset);
        value.m_data.text = text;
        value.m_size = static_cast<uint32_t>(size);
        return Scalar(value);
    }
    bool Start(bool object, std::ptrdiff_t offset)
    {
        if (++m_count > kMaxJsonValues || m_frames.size() >= size_t(kMaxNestingDepth))
            return false;
        const bool streamed =
            m_sink && !object && m_frames.size() == 1 && m_frames[0].object && m_keyIds.back() == BodyKey();
        m_frames.push_back(
            {object, false, streamed, offset, m_values.size(), m_keys.size(), ++m_objectCount, 0});
        return true;
    }
    std::ptrdiff_t TopOffset() const { return m_frames.back().offset; }
    // compared: the key as the strict pass compares it, when that differs from how it is stored
    // (the slow pass only).
    bool Key(const char* text, size_t size, std::string_view compared = std::string_view())
    {
        const std::string_view key(text, size);
        const SceneKey id = KeyNamed(key);
        m_keys.push_back(key);
        m_keyIds.push_back(id);
        if (compared.data()) {
            m_storedKeysMayRepeat = true;
            m_comparedKeys.emplace_back(compared);
            m_checkedKeys.push_back(m_comparedKeys.back());
            return Unique(m_frames.back(), m_checkedKeys.back());
        }
        m_checkedKeys.push_back(key);
        // A key a table names is told apart by its interned form alone.
        if (id != kUnknownKey)
            return UniqueKnown(id);
        return Unique(m_frames.back(), key);
    }
    bool End()
    {
        const Frame frame = m_frames.back();
        m_frames.pop_back();
        const size_t count = m_values.size() - frame.valueStart;
        RapidValue value = MakeValue(frame.object ? RapidKind::kObject : RapidKind::kArray, frame.offset);
        value.m_size = static_cast<uint32_t>(count);
        const bool inElement = m_frames.size() >= 2 && m_frames[1].streamed;
        RapidArena& arena = inElement ? *m_elementArena : m_arena;
        if (frame.streamed) {
            // Its elements went to the sink.
            value.m_size = static_cast<uint32_t>(frame.streamedCount);
            value.m_data.elements = nullptr;
        } else if (frame.object) {
            RapidMember* members =
                count ? static_cast<RapidMember*>(arena.Allocate(count * sizeof(RapidMember))) : nullptr;
            for (size_t i = 0; i < count; ++i) {
                const std::string_view key = m_keys[frame.keyStart + i];
                members[i].key = key.data();
                members[i].keySize = static_cast<uint32_t>(key.size());
                members[i].keyId = m_keyIds[frame.keyStart + i];
                members[i].value = m_values[frame.valueStart + i];
            }
            value.m_size = static_cast<uint32_t>(MergeEqualKeys(members, count));
            value.m_data.members = members;
            m_keys.resize(frame.keyStart);
            m_keyIds.resize(frame.keyStart);
            m_checkedKeys.resize(frame.keyStart);
        } else {
            RapidValue* elements =
                count ? static_cast<RapidValue*>(arena.Allocate(count * sizeof(RapidValue))) : nullptr;
            if (count)
                std::memcpy(elements, &m_values[frame.valueStart], count * sizeof(RapidValue));
            value.m_data.elements = elements;
        }
        m_values.resize(frame.valueStart);
        m_values.push_back(value);
        if (m_frames.size() == 2 && m_frames[1].streamed)
            Emit();
        return true;
    }
    const RapidValue& Root() const { return m_values.front(); }

private:
    struct Frame
    {
        bool object;
        bool hashed;
        bool streamed; // the root's body array, whose elements go to the sink
        std::ptrdiff_t offset;
        size_t valueStart;
        size_t keyStart;
        uint32_t stamp; // tells this object's interned keys from those of objects before it
        size_t streamedCount;
    };

    static SceneKey BodyKey()
    {
        static const SceneKey kBody = KeyNamed("body");
        return kBody;
    }
    // The element just completed in the streamed array, to the sink and gone.
    void Emit()
    {
        m_sink->Element(m_values.back(), m_frames[1].streamedCount++);
        m_values.pop_back();
        m_elementArena->Clear();
    }
    static const size_t kSmallObject = 16;

    // Most objects hold a handful of keys, compared in a line; a large one gets a hash table,
    // so that a hostile object of a million keys costs no more than its size.
    bool Unique(Frame& frame, std::string_view key)
    {
        const size_t depth = m_frames.size() - 1;
        if (!frame.hashed) {
            for (size_t i = frame.keyStart; i + 1 < m_checkedKeys.size(); ++i)
                if (m_checkedKeys[i] == key)
                    return false;
            if (m_checkedKeys.size() - frame.keyStart <= kSmallObject)
                return true;
            if (m_keySets.size() <= depth)
                m_keySets.resize(depth + 1);
            m_keySets[depth].clear();
            m_keySets[depth].insert(m_checkedKeys.begin() + static_cast<std::ptrdiff_t>(frame.keyStart),
                                    m_checkedKeys.end());
            frame.hashed = true;
            return true;
        }
        return m_keySets[depth].insert(key).second;
    }
    // Each nesting depth marks the interned keys its current object holds with that object's
    // stamp: a repeated key finds its own stamp.
    bool UniqueKnown(SceneKey id)
    {
        const size_t depth = m_frames.size() - 1;
        if (m_seen.size() <= depth)
            m_seen.resize(depth + 1);
        Seen& seen = m_seen[depth];
        if (seen.stamps[id] == m_frames.back().stamp)
            return false;
        seen.stamps[id] = m_frames.back().stamp;
        return true;
    }
    // jsoncpp decodes an unpaired surrogate escape otherwise than the strict pass, so keys the
    // strict pass finds distinct may be one key to jsoncpp: it keeps the later value.
    size_t MergeEqualKeys(RapidMember* members, size_t count)
    {
        if (!m_storedKeysMayRepeat)
            return count;
        std::unordered_map<std::string_view, size_t> kept;
        size_t size = 0;
        for (size_t i = 0; i < count; ++i) {
            const auto inserted = kept.emplace(std::string_view(members[i].key, members[i].keySize), size);
            if (inserted.second)
                members[size++] = members[i];
            else
                members[inserted.first->second] = members[i];
        }
        return size;
    }

    RapidArena& m_arena;
    RapidElementSink* m_sink = nullptr;
    RapidArena* m_elementArena = nullptr;
    std::vector<RapidValue> m_values;
    struct Seen
    {
        uint32_t stamps[kMaxSceneKeys] = {};
    };
    std::vector<std::string_view> m_keys;
    std::vector<SceneKey> m_keyIds;
    std::vector<std::string_view> m_checkedKeys;
    std::vector<Seen> m_seen;
    uint32_t m_objectCount = 0;
    std::vector<Frame> m_frames;
    std::vector<std::unordered_set<std::string_view>> m_keySets;
    // Compared forms that differ from the stored keys, alive while the tree is built.
    std::deque<std::string> m_comparedKeys;
    bool m_storedKeysMayRepeat = false;
    size_t m_count = 0;
};

// The text as rapidjson reads it in place. Unlike rapidjson's own in-place stream it is not
// copied while a number or string is read, so Tell() is always where the reader stands: after a
// key's closing quote, after a number's last character. Strings are decoded over themselves in a
// copy of the text, or into scratch space when the text itself is read (and left as it is).
struct InPlaceStream
{
    typedef char Ch;
    InPlaceStream(char* text, char* scratch) : src_(text), dst_(nullptr), head_(text), scratch_(scratch) {}
    Ch Peek() const { return *src_; }
    Ch Take() { return *src_++; }
    size_t Tell() const { return static_cast<size_t>(src_ - head_); }
    void Put(Ch c) { *dst_++ = c; }
    Ch* PutBegin()
    {
        contentStart_ = src_;
        return dst_ = scratch_ ? scratch_ : src_;
    }
    size_t PutEnd(Ch* begin) { return static_cast<size_t>(dst_ - begin); }
    void Flush() {}
    Ch* Push(size_t count)
    {
        Ch* begin = dst_;
        dst_ += count;
        return begin;
    }
    void Pop(size_t count) { dst_ -= count; }
    Ch* src_;
    Ch* dst_;
    Ch* head_;
    Ch* scratch_;
    const Ch* contentStart_ = nullptr; // the first character of the string being read
};

} // namespace

namespace rapidjson {

// rapidjson reads a string a character at a time through the stream, which keeps its place in
// memory; the run up to the first quote, backslash or control character is copied here at once,
// and rapidjson goes on from there as before.
template <>
template <>
inline void GenericReader<UTF8<>, UTF8<>, CrtAllocator>::ScanCopyUnescapedString(InPlaceStream& is,
                                                                                 InPlaceStream& os)
{
    const char* p = is.src_;
    while (*p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20)
        ++p;
    const size_t run = static_cast<size_t>(p - is.src_);
    // In a copy parsed in place the output trails the input over the same bytes. Read where it
    // lies, a string without escapes is kept as the text between its quotes, and its decoded
    // bytes are never looked at: only their count is needed.
    const bool wholeString = is.src_ == is.contentStart_ && *p == '"';
    if (os.dst_ != is.src_ && !wholeString)
        std::memmove(os.dst_, is.src_, run);
    os.dst_ += run;
    is.src_ += run;
}

} // namespace rapidjson

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

// What a scalar run is to the strict pass: at the root, jsoncpp reads its first token and
// ignores the rest of the run.
bool IsScalarChar(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '+' ||
           c == '-' || c == '.';
}

// rapidjson's events, with each value's start taken from the stream. Refuses the places where
// rapidjson takes a comment and jsoncpp does not: between a key and its colon, and as the only
// content of an array.
class FastHandler
{
public:
    FastHandler(TreeBuilder& builder, const InPlaceStream& stream) : m_builder(builder), m_stream(stream) {}

    bool Null() { return m_builder.Scalar(MakeValue(RapidKind::kNull, Here() - 4)); }
    bool Bool(bool value)
    {
        RapidValue node = MakeValue(RapidKind::kBool, Here() - (value ? 4 : 5));
        node.m_data.boolean = value;
        return m_builder.Scalar(node);
    }
    bool Int(int value) { return m_builder.Integer(value, NumberStart()); }
    bool Uint(unsigned value) { return m_builder.Unsigned(value, NumberStart()); }
    bool Int64(int64_t value) { return m_builder.Integer(value, NumberStart()); }
    bool Uint64(uint64_t value) { return m_builder.Unsigned(value, NumberStart()); }
    bool Double(double value)
    {
        const std::ptrdiff_t start = NumberStart();
        const char* text = m_stream.head_ + start;
        const size_t size = static_cast<size_t>(m_stream.src_ - text);
        // rapidjson's result is exact when at most 15 characters hold the number and no
        // exponent scales it (the digits fit a double, and one division by an exact power of
        // ten rounds once); anything else is converted again, correctly rounded as jsoncpp's
        // stream does.
        if (size > 15 || std::memchr(text, 'e', size) || std::memchr(text, 'E', size)) {
            const std::from_chars_result converted = std::from_chars(text, text + size, value);
            if (converted.ec == std::errc::result_out_of_range) {
                // Beyond the range, or rounding to zero, which jsoncpp takes as the C library
                // gives it.
                static const locale_t kClassic = newlocale(LC_ALL_MASK, "C", locale_t(0));
                char* stop = nullptr;
                value = strtod_l(text, &stop, kClassic);
                if (stop != m_stream.src_)
                    return false;
            } else if (converted.ec != std::errc() || converted.ptr != m_stream.src_) {
                return false;
            }
        }
        // jsoncpp refuses a number beyond the double range.
        if (!std::isfinite(value))
            return false;
        return m_builder.Real(value, start);
    }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }
    bool String(const char* text, rapidjson::SizeType size, bool)
    {
        return m_builder.String(Stored(text, size), size, m_stream.contentStart_ - m_stream.head_ - 1);
    }
    bool StartObject() { return m_builder.Start(true, Here() - 1); }
    bool Key(const char* text, rapidjson::SizeType size, bool)
    {
        const char* p = m_stream.src_;
        while (IsBlank(*p))
            ++p;
        if (*p == '/')
            return false;
        return m_builder.Key(Stored(text, size), size);
    }
    bool EndObject(rapidjson::SizeType) { return m_builder.End(); }
    bool StartArray() { return m_builder.Start(false, Here() - 1); }
    bool EndArray(rapidjson::SizeType count)
    {
        if (count == 0) {
            const char* open = m_stream.head_ + m_builder.TopOffset();
            const char* close = m_stream.src_ - 1;
            if (std::memchr(open, '/', static_cast<size_t>(close - open)))
                return false;
        }
        return m_builder.End();
    }

private:
    // Read where it lies, a string is decoded into the stream's scratch space. One without
    // escapes is the text between its quotes, and is kept there; one with escapes is kept in
    // the arena.
    const char* Stored(const char* decoded, size_t size)
    {
        const char* start = m_stream.contentStart_;
        if (decoded == start || static_cast<size_t>(m_stream.src_ - 1 - start) == size)
            return start;
        char* copy = static_cast<char*>(m_arena->Allocate(size + 1));
        std::memcpy(copy, decoded, size);
        copy[size] = '\0';
        return copy;
    }

    std::ptrdiff_t Here() const { return m_stream.src_ - m_stream.head_; }
    std::ptrdiff_t NumberStart() const
    {
        const char* p = m_stream.src_;
        while (p > m_stream.head_ && IsNumberChar(p[-1]))
            --p;
        return p - m_stream.head_;
    }

    TreeBuilder& m_builder;
    const InPlaceStream& m_stream;

public:
    RapidArena* m_arena = nullptr; // where strings with escapes are kept when read where they lie
};

// The slow pass: the grammar jsoncpp's reader takes, within what the strict pass allows, with
// jsoncpp's decoding of numbers and escapes. Used only for texts rapidjson refuses, so it favours
// being plainly like jsoncpp over speed.
class CompatParser
{
public:
    CompatParser(const char* begin, const char* end, TreeBuilder& builder, RapidArena& arena)
        : m_begin(begin), m_end(end), m_p(begin), m_builder(builder), m_arena(arena)
    {
    }

    bool Run()
    {
        if (!SkipSpace() || m_p >= m_end || !Value(true) || !SkipSpace())
            return false;
        return m_p == m_end;
    }

private:
    // Whitespace and comments. False on a comment the strict pass does not close.
    bool SkipSpace()
    {
        while (m_p < m_end) {
            if (IsBlank(*m_p)) {
                ++m_p;
            } else if (*m_p == '/' && m_p + 1 < m_end && m_p[1] == '/') {
                m_p += 2;
                while (m_p < m_end && *m_p != '\n' && *m_p != '\r')
                    ++m_p;
            } else if (*m_p == '/' && m_p + 1 < m_end && m_p[1] == '*') {
                const char* q = m_p + 2;
                while (q + 1 < m_end && !(q[0] == '*' && q[1] == '/'))
                    ++q;
                if (q + 1 >= m_end)
                    return false;
                m_p = q + 2;
            } else {
                return true;
            }
        }
        return true;
    }
    void SkipBlank()
    {
        while (m_p < m_end && IsBlank(*m_p))
            ++m_p;
    }
    std::ptrdiff_t Offset() const { return m_p - m_begin; }

    bool Value(bool root)
    {
        if (m_p >= m_end)
            return false;
        bool done = false;
        switch (*m_p) {
        case '{':
            return Object();
        case '[':
            return Array();
        case '"': {
            const std::ptrdiff_t offset = Offset();
            const char* text;
            size_t size;
            if (!String(text, size, nullptr))
                return false;
            return m_builder.String(text, size, offset);
        }
        case 't':
        case 'f':
        case 'n':
            done = Literal();
            break;
        default:
            if (*m_p != '-' && !(*m_p >= '0' && *m_p <= '9'))
                return false;
            done = Number();
            break;
        }
        if (done && root)
            while (m_p < m_end && IsScalarChar(*m_p))
                ++m_p;
        return done;
    }

    bool Literal()
    {
        static const char* const kWords[] = {"true", "false", "null"};
        const std::ptrdiff_t offset = Offset();
        for (int word = 0; word < 3; ++word) {
            const size_t size = std::strlen(kWords[word]);
            if (static_cast<size_t>(m_end - m_p) >= size && std::memcmp(m_p, kWords[word], size) == 0) {
                m_p += size;
                if (word == 2)
                    return m_builder.Scalar(MakeValue(RapidKind::kNull, offset));
                RapidValue value = MakeValue(RapidKind::kBool, offset);
                value.m_data.boolean = word == 0;
                return m_builder.Scalar(value);
            }
        }
        return false;
    }

    bool Number()
    {
        const char* start = m_p;
        const std::ptrdiff_t offset = Offset();
        ++m_p;
        auto digits = [this] {
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
        };
        digits();
        if (m_p < m_end && *m_p == '.') {
            ++m_p;
            digits();
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            digits();
        }
        // As an integer while it fits, else as the stream's double.
        const char* q = start;
        const bool negative = *q == '-';
        if (negative)
            ++q;
        const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : UINT64_MAX;
        const uint64_t threshold = limit / 10;
        uint64_t value = 0;
        bool integral = true;
        for (; q < m_p && integral; ++q) {
            if (*q < '0' || *q > '9') {
                integral = false;
                break;
            }
            const unsigned digit = static_cast<unsigned>(*q - '0');
            if (value >= threshold && (value > threshold || q + 1 != m_p || digit > limit % 10)) {
                integral = false;
                break;
            }
            value = value * 10 + digit;
        }
        if (integral) {
            if (negative && value == limit)
                return m_builder.Integer(INT64_MIN, offset);
            if (negative)
                return m_builder.Integer(-static_cast<int64_t>(value), offset);
            return m_builder.Unsigned(value, offset);
        }
        std::istringstream stream(std::string(start, m_p));
        double real = 0;
        if (!(stream >> real))
            return false;
        return m_builder.Real(real, offset);
    }

    // A string at m_p, decoded into the arena. compared, when given, receives the form the
    // strict pass compares keys in, when it differs from jsoncpp's.
    bool String(const char*& text, size_t& size, std::string* compared)
    {
        const char* close = m_p + 1;
        while (close < m_end && *close != '"')
            close += *close == '\\' ? 2 : 1;
        if (close >= m_end)
            return false;
        m_scratch.clear();
        m_strict.clear();
        bool differs = false;
        for (const char* q = m_p + 1; q < close;) {
            const unsigned char c = static_cast<unsigned char>(*q);
            if (c < 0x20)
                return false;
            if (c != '\\') {
                m_scratch.push_back(static_cast<char>(c));
                m_strict.push_back(static_cast<char>(c));
                ++q;
                continue;
            }
            const char e = q[1];
            const char* simple = e ? std::strchr("\"\\/bfnrt", e) : nullptr;
            if (simple) {
                static const char kDecoded[] = "\"\\/\b\f\n\r\t";
                m_scratch.push_back(kDecoded[simple - "\"\\/bfnrt"]);
                m_strict.push_back(kDecoded[simple - "\"\\/bfnrt"]);
                q += 2;
                continue;
            }
            unsigned code = 0;
            if (e != 'u' || !Hex4(q + 2, close, code))
                return false;
            q += 6;
            if (code >= 0xD800 && code <= 0xDBFF) {
                unsigned low = 0;
                if (close - q < 6 || q[0] != '\\' || q[1] != 'u' || !Hex4(q + 2, close, low))
                    return false;
                q += 6;
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    AppendUtf8(0x10000 + ((code & 0x3FF) << 10) + (low & 0x3FF), m_strict);
                } else {
                    AppendUtf8(code, m_strict);
                    AppendUtf8(low, m_strict);
                    differs = true;
                }
                code = 0x10000 + ((code & 0x3FF) << 10) + (low & 0x3FF);
            } else {
                AppendUtf8(code, m_strict);
            }
            AppendUtf8(code, m_scratch);
        }
        char* stored = static_cast<char*>(m_arena.Allocate(m_scratch.size() + 1));
        std::memcpy(stored, m_scratch.data(), m_scratch.size());
        stored[m_scratch.size()] = '\0';
        text = stored;
        size = m_scratch.size();
        if (compared && differs)
            *compared = m_strict;
        m_p = close + 1;
        return true;
    }
    static bool Hex4(const char* at, const char* end, unsigned& code)
    {
        if (end - at < 4)
            return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = HexDigitValue(at[i]);
            if (digit < 0)
                return false;
            code = code * 16 + static_cast<unsigned>(digit);
        }
        return true;
    }

    bool Object()
    {
        if (!m_builder.Start(true, Offset()))
            return false;
        ++m_p;
        if (!SkipSpace())
            return false;
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
            return m_builder.End();
        }
        for (;;) {
            if (m_p >= m_end || *m_p != '"')
                return false;
            const char* key;
            size_t size;
            std::string compared;
            if (!String(key, size, &compared))
                return false;
            if (!m_builder.Key(key, size, compared.empty() ? std::string_view() : std::string_view(compared)))
                return false;
            // jsoncpp takes no comment before the colon.
            SkipBlank();
            if (m_p >= m_end || *m_p != ':')
                return false;
            ++m_p;
            if (!SkipSpace() || !Value(false) || !SkipSpace() || m_p >= m_end)
                return false;
            if (*m_p == '}') {
                ++m_p;
                return m_builder.End();
            }
            if (*m_p != ',')
                return false;
            ++m_p;
            if (!SkipSpace())
                return false;
        }
    }

    bool Array()
    {
        if (!m_builder.Start(false, Offset()))
            return false;
        ++m_p;
        // jsoncpp takes an empty array only without comments inside.
        SkipBlank();
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
            return m_builder.End();
        }
        if (!SkipSpace())
            return false;
        for (;;) {
            if (!Value(false) || !SkipSpace() || m_p >= m_end)
                return false;
            if (*m_p == ']') {
                ++m_p;
                return m_builder.End();
            }
            if (*m_p != ',')
                return false;
            ++m_p;
            if (!SkipSpace())
                return false;
        }
    }

    const char* m_begin;
    const char* m_end;
    const char* m_p;
    TreeBuilder& m_builder;
    RapidArena& m_arena;
    std::string m_scratch;
    std::string m_strict;
};

// A parse buffer of at least `bytes` plus room for the terminator and for reads a word at a
// time past it; grown between parses, never shrunk.
char* ParseBuffer(std::unique_ptr<char[]>& buffer, size_t& size, size_t bytes)
{
    if (size < bytes + 16) {
        size = bytes + 16;
        buffer.reset(new char[size]);
    }
    return buffer.get();
}

} // namespace

RapidSceneText::RapidSceneText() : m_root(MakeValue(RapidKind::kNull, -1)) {}

RapidSceneText::~RapidSceneText() = default;

bool RapidSceneText::Parse(const char* begin, const char* end, SceneTextError& error, bool terminated,
                           RapidElementSink* bodies)
{
    error = SceneTextError();
    m_arena.Clear();
    m_elementArena.Clear(); // a failed parse may leave an element's tree there
    m_root = MakeValue(RapidKind::kNull, -1);
    m_slowPass = false;
    // Sizes are 32 bits in the tree, as in rapidjson; the file reader stops long before.
    const size_t bytes = static_cast<size_t>(end - begin);
    if (bytes < (size_t(1) << 32) - 64) {
        // rapidjson stops at a NUL, where jsoncpp takes one only inside a comment: a text that
        // holds one takes the slow pass, whether rapidjson ends there or fails before.
        if (terminated && !HasLoneCarriageReturn(begin, end) ? ParseWhereItLies(begin, end, bodies)
                                                             : ParseFast(begin, end, bodies))
            return true;
        m_slowPass = true;
        if (ParseSlow(begin, end))
            return true;
    }
    m_root = MakeValue(RapidKind::kNull, -1);
    Json::Value ignored;
    if (ParseSceneText(begin, end, ignored, false, error))
        error = SceneTextError{-1, "Document not read", "Document not read\n"};
    return false;
}

bool RapidSceneText::HasLoneCarriageReturn(const char* begin, const char* end)
{
    for (const char* p = static_cast<const char*>(std::memchr(begin, '\r', static_cast<size_t>(end - begin)));
         p; p = static_cast<const char*>(std::memchr(p + 1, '\r', static_cast<size_t>(end - p - 1))))
        if (p + 1 == end || p[1] != '\n')
            return true;
    return false;
}

bool RapidSceneText::ParseWhereItLies(const char* begin, const char* end, RapidElementSink* bodies)
{
    // Scratch space as large as the text, of which only the longest string's bytes are ever
    // touched (and so become resident).
    char* scratch = ParseBuffer(m_scratch, m_scratchBytes, static_cast<size_t>(end - begin));
    // The stream writes only to the scratch space.
    InPlaceStream stream(const_cast<char*>(begin), scratch);
    TreeBuilder builder(m_arena);
    if (bodies)
        builder.StreamBodies(bodies, m_elementArena);
    FastHandler handler(builder, stream);
    handler.m_arena = &m_arena;
    rapidjson::Reader reader;
    const rapidjson::ParseResult result =
        reader.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseCommentsFlag>(stream, handler);
    if (result.IsError() || stream.src_ != end)
        return false;
    m_root = builder.Root();
    return true;
}

bool RapidSceneText::ParseFast(const char* begin, const char* end, RapidElementSink* bodies)
{
    const size_t bytes = static_cast<size_t>(end - begin);
    ParseBuffer(m_buffer, m_bufferBytes, bytes);
    std::memcpy(m_buffer.get(), begin, bytes);
    std::memset(m_buffer.get() + bytes, 0, 16);
    // jsoncpp ends a // comment at a carriage return, rapidjson only at a line feed: a lone
    // carriage return becomes a line feed, the same whitespace to both outside comments (and a
    // control character that both refuse inside a string).
    for (char* p = static_cast<char*>(std::memchr(m_buffer.get(), '\r', bytes)); p;
         p = static_cast<char*>(
             std::memchr(p + 1, '\r', bytes - static_cast<size_t>(p + 1 - m_buffer.get()))))
        if (p[1] != '\n')
            *p = '\n';
    InPlaceStream stream(m_buffer.get(), nullptr);
    TreeBuilder builder(m_arena);
    if (bodies)
        builder.StreamBodies(bodies, m_elementArena);
    FastHandler handler(builder, stream);
    rapidjson::Reader reader;
    // Not kParseFullPrecisionFlag: its result is not always the nearest double either (it misses
    // by one near the smallest ones), so every number it would matter for is converted again in
    // FastHandler::Double; and in rapidjson 1.1.0 it offsets a null stack pointer on its first
    // number, which UBSan reports.
    const rapidjson::ParseResult result =
        reader.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseCommentsFlag>(stream, handler);
    if (result.IsError() || stream.src_ != m_buffer.get() + bytes)
        return false;
    m_root = builder.Root();
    return true;
}

bool RapidSceneText::ParseSlow(const char* begin, const char* end)
{
    m_arena.Clear();
    TreeBuilder builder(m_arena);
    CompatParser parser(begin, end, builder, m_arena);
    if (!parser.Run())
        return false;
    m_root = builder.Root();
    return true;
}
