// A member's value bytes, held in the record itself when they are few (a float, a vector, an
// integer's digits) and on the heap otherwise: sixteen bytes where a string takes thirty-two.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

// Heap() reads a pointer back out of the twelve local bytes, so a wider pointer would run past
// them.
static_assert(sizeof(char*) <= 12, "a heap pointer fits where the bytes would be");

class MemberBits
{
public:
    MemberBits() = default;
    MemberBits(std::string_view bytes) { Assign(bytes); }
    MemberBits(const MemberBits& other) { Assign(other.View()); }
    // This record starts empty through its field initialisers, so after the swap other holds a
    // valid empty value with nothing to free.
    MemberBits(MemberBits&& other) noexcept { Swap(other); }
    MemberBits& operator=(const MemberBits& other)
    {
        if (this != &other) {
            // The copy is complete before anything changes, so a failed allocation leaves the old
            // value intact; the old bytes are freed with the copy.
            MemberBits copy(other);
            Swap(copy);
        }
        return *this;
    }
    MemberBits& operator=(MemberBits&& other) noexcept
    {
        Swap(other);
        return *this;
    }
    MemberBits& operator=(std::string_view bytes)
    {
        // Copying first also lets bytes point into this record's own value.
        MemberBits copy(bytes);
        Swap(copy);
        return *this;
    }
    ~MemberBits() { Free(); }

    // For a short value the pointer leads into the record itself, so it goes stale when the record
    // is moved or destroyed.
    const char* Bytes() const { return m_size > kLocal ? Heap() : m_bytes; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::string_view View() const { return std::string_view(Bytes(), m_size); }
    operator std::string_view() const { return View(); }
    std::string str() const { return std::string(View()); }

    void append(const char* bytes, size_t count)
    {
        // Joining in a string lets Assign choose the storage afresh: 10 bytes plus 5 make 15,
        // which moves the value to the heap.
        std::string joined(View());
        joined.append(bytes, count);
        *this = std::string_view(joined);
    }

    // Bytes held in the record are compared (and hashed) as a whole: the unused ones are zero.
    friend bool operator==(const MemberBits& a, const MemberBits& b)
    {
        if (a.m_size != b.m_size)
            return false;
        if (a.m_size <= kLocal)
            return std::memcmp(a.m_bytes, b.m_bytes, kLocal) == 0;
        return std::memcmp(a.Heap(), b.Heap(), a.m_size) == 0;
    }
    size_t Hash() const
    {
        if (m_size > kLocal)
            return std::hash<std::string_view>()(View());
        uint64_t low = 0;
        uint32_t high = 0;
        std::memcpy(&low, m_bytes, sizeof(low));
        std::memcpy(&high, m_bytes + sizeof(low), sizeof(high));
        // The size is mixed in because padding hides it: "a" and "a" followed by a zero byte fill
        // the twelve bytes alike, yet are not equal.
        uint64_t out = (low ^ (uint64_t(high) << 32 | m_size)) * 0x9E3779B97F4A7C15ull;
        out ^= (uint64_t(high) + m_size) * 0xC2B2AE3D27D4EB4Full;
        return static_cast<size_t>(out ^ (out >> 29));
    }
    friend bool operator!=(const MemberBits& a, const MemberBits& b) { return !(a == b); }

private:
    static constexpr uint32_t kLocal = 12;

    void Assign(std::string_view bytes)
    {
        m_size = static_cast<uint32_t>(bytes.size());
        // Clearing the bytes keeps the rule that equality and hashing of short values rest on.
        std::memset(m_bytes, 0, kLocal);
        char* to = m_bytes;
        // Twelve bytes still fit in the record; a thirteenth sends the whole value to the heap.
        if (m_size > kLocal) {
            to = new char[m_size];
            std::memcpy(m_bytes, &to, sizeof(to));
        }
        // An empty view may have a null data pointer, which memcpy must not be given even for no
        // bytes.
        if (m_size)
            std::memcpy(to, bytes.data(), m_size);
    }
    void Free()
    {
        if (m_size > kLocal)
            delete[] Heap();
    }
    void Swap(MemberBits& other)
    {
        // Swapping the raw bytes together with the size hands over a heap copy's ownership without
        // allocating, so the moves can be noexcept.
        char bytes[kLocal];
        std::memcpy(bytes, m_bytes, kLocal);
        std::memcpy(m_bytes, other.m_bytes, kLocal);
        std::memcpy(other.m_bytes, bytes, kLocal);
        const uint32_t size = m_size;
        m_size = other.m_size;
        other.m_size = size;
    }

    // Longer values keep a pointer to their heap copy in the first bytes.
    char* Heap() const
    {
        char* heap = nullptr;
        // The byte array need not be aligned for a pointer, so it is copied out and not read in
        // place.
        std::memcpy(&heap, m_bytes, sizeof(heap));
        return heap;
    }

    char m_bytes[kLocal] = {};
    uint32_t m_size = 0;
};

static_assert(sizeof(MemberBits) == 16, "MemberBits is sixteen bytes");
