// Scene text read with rapidjson: the same documents accepted, with the same error (message and
// place), as ParseSceneText, into a compact read-only tree that knows where each value starts.
// rapidjson reads the text where it lies, or parses a copy of it in place when it holds a lone
// carriage return. The few forms only jsoncpp's reader takes (numbers
// such as "01", "1." or "-", text glued to a scalar root, unpaired surrogate escapes, a comment
// holding a NUL) are read by a slower pass of our own with jsoncpp's grammar; a text both refuse
// gets its error from ParseSceneText, so the messages cannot drift apart.
#pragma once

#include "serialization/member_keys.h"
#include "serialization/scene_text.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

enum class RapidKind : uint8_t
{
    kNull,
    kBool,
    kInt,  // as jsoncpp: negative, or at most INT32_MAX
    kUint, // as jsoncpp: above INT32_MAX, up to UINT64_MAX
    kDouble,
    kString,
    kArray,
    kObject
};

struct RapidMember;

struct RapidValue
{
    union
    {
        bool boolean;
        int64_t integer;
        uint64_t unsignedInteger;
        double real;
        const char* text;
        const RapidValue* elements;
        const RapidMember* members;
    } m_data;
    std::ptrdiff_t m_offset; // where the value starts in the text, as jsoncpp's getOffsetStart
    uint32_t m_size;         // bytes of a string, elements of an array, members of an object
    RapidKind m_kind;
};

// Members are kept in document order.
struct RapidMember
{
    const char* key;
    uint32_t keySize;
    SceneKey keyId; // the key interned, kUnknownKey when no member table names it
    RapidValue value;
};

// Memory for the tree, freed all at once with it.
class RapidArena
{
public:
    void* Allocate(size_t bytes);
    void Clear();

private:
    std::vector<std::unique_ptr<char[]>> m_chunks;
    char* m_next = nullptr;
    size_t m_left = 0;
    size_t m_lastChunkBytes = 0;
    size_t m_chunkBytes = size_t(64) << 10;
};

// Takes the elements of the root object's "body" array one at a time while the text is parsed,
// so that a large document's bodies are read while they are fresh and never all held as a tree.
// Each element's tree lives only during the call; the array itself is left in the tree with its
// size and without elements.
class RapidElementSink
{
public:
    virtual ~RapidElementSink() = default;
    virtual void Element(const RapidValue& element, size_t index) = 0;
};

class RapidSceneText
{
public:
    RapidSceneText();
    ~RapidSceneText();
    RapidSceneText(const RapidSceneText&) = delete;
    RapidSceneText& operator=(const RapidSceneText&) = delete;

    // Parses [begin, end) (after any byte order mark, as ParseSceneText); false with exactly the
    // error ParseSceneText gives. The tree lives until the next Parse or the destruction.
    // terminated: *end is a readable NUL (as in a std::string), so the text is read where it
    // lies and the tree's strings point into it: the text must then outlive the tree too.
    // bodies, when given, takes the body array's elements (above) if the text is read in one
    // pass; after the slower pass (TookSlowPass) the tree holds them all, and what the sink was
    // given is void.
    bool Parse(const char* begin, const char* end, SceneTextError& error, bool terminated = false,
               RapidElementSink* bodies = nullptr);
    const RapidValue& Root() const { return m_root; }
    // Whether the last text needed the slow pass (it took a form rapidjson refuses).
    bool TookSlowPass() const { return m_slowPass; }

private:
    static bool HasLoneCarriageReturn(const char* begin, const char* end);
    bool ParseWhereItLies(const char* begin, const char* end, RapidElementSink* bodies);
    bool ParseFast(const char* begin, const char* end, RapidElementSink* bodies);
    bool ParseSlow(const char* begin, const char* end);

    std::unique_ptr<char[]> m_buffer; // the copy parsed in place; strings point into it
    size_t m_bufferBytes = 0;
    std::unique_ptr<char[]> m_scratch; // strings decoded while the text is read where it lies
    size_t m_scratchBytes = 0;
    RapidArena m_arena;
    RapidArena m_elementArena; // one streamed element's tree at a time
    RapidValue m_root;
    bool m_slowPass = false;
};
