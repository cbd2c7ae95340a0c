/*
 * Gives each distinct member name one small integer key and translates every member table into
 * arrays of those keys. The first call to one of the four public functions builds a single
 * KeyTable, which interns the names and then resolves the rows of each table against them; later
 * calls only read it. Keys are handed out in the order names are added, so a key is also the index
 * of its name. Two open-addressed tables with linear probing do the finding: one goes from a name
 * to its key, the other from a table's address to its TableKeys.
 */
#include "serialization/member_keys.h"

#include "serialization/scene_tables.h"

#include <cassert>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kSlots = 2048; // a power of two, at least four times the names

// The names differ in their length and their first, second and last bytes often enough for a
// table four times their number; a longer key costs no more than a short one.
uint32_t KeyHash(std::string_view name)
{
    // Mixes the first byte, the byte at size / 2, the last byte and the low eight bits of the
    // length. A one-byte name supplies the same byte three times; an empty one has no bytes to
    // read and takes slot 0.
    const size_t size = name.size();
    if (size == 0)
        return 0;
    const uint32_t ends = static_cast<unsigned char>(name[0]) |
                          static_cast<unsigned char>(name[size / 2]) << 8 |
                          static_cast<unsigned char>(name[size - 1]) << 16;
    // The product has 32 bits and the shift leaves the top 11, so the result runs from 0 to 2047,
    // the range of kSlots. Changing kSlots means changing the shift too.
    return (ends ^ static_cast<uint32_t>(size) << 24) * 2654435761u >> 21;
}

// A name of at most 16 bytes as two words that hold all its bytes: two names of one length are
// the same exactly when their words are. Reads only inside the name.
struct NameWords
{
    uint64_t head = 0;
    uint64_t tail = 0;
    // Holds only for names of equal length: "ab" and "ab" followed by a NUL give the same words,
    // so Find compares sizes first.
    bool operator==(const NameWords& other) const { return head == other.head && tail == other.tail; }
};

constexpr size_t kShortName = 16;

inline NameWords WordsOf(const char* text, size_t size)
{
    NameWords words;
    if (size >= 8) {
        // The two reads may overlap: for 11 bytes, head takes bytes 0 to 7 and tail bytes 3 to 10.
        // From 4 to 7 bytes the same is done with 4-byte halves.
        std::memcpy(&words.head, text, 8);
        std::memcpy(&words.tail, text + size - 8, 8);
    } else if (size >= 4) {
        uint32_t head, tail;
        std::memcpy(&head, text, 4);
        std::memcpy(&tail, text + size - 4, 4);
        words.head = head;
        words.tail = tail;
    } else {
        // Up to three bytes go into head one by one and tail stays 0; an empty name reads nothing.
        for (size_t i = 0; i < size; ++i)
            words.head |= uint64_t(static_cast<unsigned char>(text[i])) << (8 * i);
    }
    return words;
}

// The interned names and the open-addressed table that finds them; built once, read-only after.
class KeyTable
{
public:
    // The order matters: names first, because Build looks them up, then the address slots with
    // their keys, and last the joint flags, which go through KeysOf.
    KeyTable()
    {
        // Find stops at kUnknownKey, so every slot must hold it before the first Add.
        for (SceneKey& slot : m_slots)
            slot = kUnknownKey;
        Add("x");
        Add("y");
        for (ShapeKind kind : kShapeKinds)
            Add(ShapeTable(kind).name);
        for (const MemberTable* table : Tables())
            for (const MemberRow& row : *table)
                if (row.kind != MemberKind::kCheck) {
                    Add(row.name);
                    if (row.alias)
                        Add(row.alias);
                }
        for (const MemberTable* table : Tables()) {
            uint32_t slot = TableHash(table);
            while (m_tableSlots[slot].table)
                slot = (slot + 1) & (kTableSlots - 1);
            // Stores the index the next push_back will fill; a pointer into m_keys would not
            // survive the vector's growth.
            m_tableSlots[slot] = {table, m_keys.size()};
            m_keys.push_back(Build(*table));
        }
        for (size_t i = 0; i < 5; ++i)
            m_shapeKeys[i] = Find(ShapeTable(kShapeKinds[i]).name);
        for (SceneKey key = 0; key < m_names.size(); ++key) {
            m_jointKnows[key] = false;
            // A key counts as a joint's when at least one joint table has it as a name or an
            // alias.
            for (const MemberTable* table : JointTables())
                m_jointKnows[key] |= KeysOf(*table).known[key];
        }
    }

    // A name is compared by its words (a call to memcmp costs more than the comparison); only
    // a long one by its bytes.
    SceneKey Find(std::string_view name) const
    {
        const size_t size = name.size();
        const bool isShort = size <= kShortName;
        const NameWords words = isShort ? WordsOf(name.data(), size) : NameWords();
        // The probe ends because empty slots remain: at most kMaxSceneKeys, 512, of the 2048 are
        // taken. Nothing is ever removed, so an empty slot proves the name is absent.
        for (uint32_t slot = KeyHash(name) & (kSlots - 1);; slot = (slot + 1) & (kSlots - 1)) {
            const SceneKey key = m_slots[slot];
            if (key == kUnknownKey)
                return key;
            const Interned& interned = m_interned[key];
            if (interned.size == size && (isShort ? interned.words == words
                                                  : std::memcmp(m_names[key].data(), name.data(), size) == 0))
                return key;
        }
    }

    // Asked for every object read: found by the table's address in one probe or a few.
    const TableKeys& KeysOf(const MemberTable& table) const
    {
        // Tables are told apart by address, not content, so a copy of a table is not found.
        for (uint32_t slot = TableHash(&table);; slot = (slot + 1) & (kTableSlots - 1)) {
            if (m_tableSlots[slot].table == &table)
                return m_keys[m_tableSlots[slot].index];
            if (!m_tableSlots[slot].table)
                break;
        }
        assert(false && "a table of scene_tables.h");
        return m_keys.front();
    }

    const SceneKey* ShapeKeys() const { return m_shapeKeys; }
    bool AnyJointKnows(SceneKey key) const { return key != kUnknownKey && m_jointKnows[key]; }

private:
    static constexpr uint32_t kTableSlots = 128; // a power of two, several times the tables

    static uint32_t TableHash(const MemberTable* table)
    {
        const uint64_t address = reinterpret_cast<uintptr_t>(table);
        // The shift keeps the top 7 bits of the 64-bit product, 0 to 127, which matches
        // kTableSlots; a larger table would need a smaller shift.
        return static_cast<uint32_t>((address >> 3) * 0x9E3779B97F4A7C15ull >> 57) & (kTableSlots - 1);
    }

    // The common table and one for each of kJointKinds. The kNone table is left out, so its names
    // do not count in AnyJointKnows.
    static const std::vector<const MemberTable*>& JointTables()
    {
        static const std::vector<const MemberTable*> tables = [] {
            std::vector<const MemberTable*> out{&JointCommonTable()};
            for (JointKind kind : kJointKinds)
                out.push_back(&JointTable(kind));
            return out;
        }();
        return tables;
    }
    static const std::vector<const MemberTable*>& Tables()
    {
        static const std::vector<const MemberTable*> tables = [] {
            std::vector<const MemberTable*> out{&WorldTable(), &BodyTable(), &FixtureTable()};
            for (ShapeKind kind : kShapeKinds)
                out.push_back(&ShapeTable(kind));
            // The kNone tables of shapes and joints are listed as well, so that KeysOf finds them
            // like the others.
            out.push_back(&ShapeTable(ShapeKind::kNone));
            for (const MemberTable* table : JointTables())
                out.push_back(table);
            out.push_back(&JointTable(JointKind::kNone));
            return out;
        }();
        return tables;
    }

    void Add(const char* name)
    {
        // Tables share names; a repeated one keeps its first key, which lets one key be matched
        // against several tables.
        if (Find(name) != kUnknownKey)
            return;
        assert(m_names.size() < kMaxSceneKeys);
        uint32_t slot = KeyHash(name) & (kSlots - 1);
        while (m_slots[slot] != kUnknownKey)
            slot = (slot + 1) & (kSlots - 1);
        // The slot, the Interned entry and the name must all use the same number, so m_names grows
        // last.
        m_slots[slot] = static_cast<SceneKey>(m_names.size());
        const size_t size = std::strlen(name);
        m_interned[m_names.size()] = Interned{size <= kShortName ? WordsOf(name, size) : NameWords(), size};
        m_names.emplace_back(name);
    }

    // The index of the member row with this name, or -1 for null. Check rows are passed over, and
    // aliases are not tried. The index fits int8_t because Build asserts at most kMaxTableRows,
    // 32, rows.
    static int8_t RowNamed(const MemberTable& table, const char* name)
    {
        if (!name)
            return -1;
        for (size_t i = 0; i < table.count; ++i)
            if (table.rows[i].kind != MemberKind::kCheck && std::strcmp(table.rows[i].name, name) == 0)
                return static_cast<int8_t>(i);
        assert(false && "a row's when and needs name rows of its table");
        return -1;
    }

    TableKeys Build(const MemberTable& table) const
    {
        assert(table.count <= kMaxTableRows);
        TableKeys keys;
        // TableKeys has no initial values of its own. Rows past the table's count keep the "none"
        // values set here.
        for (bool& known : keys.known)
            known = false;
        for (size_t i = 0; i < kMaxTableRows; ++i) {
            keys.names[i] = keys.aliases[i] = kUnknownKey;
            keys.when[i] = -1;
            keys.needs[i][0] = keys.needs[i][1] = keys.needs[i][2] = -1;
        }
        for (size_t i = 0; i < table.count; ++i) {
            const MemberRow& row = table.rows[i];
            // Done before check rows are skipped, since they are the ones whose needs matter.
            for (int n = 0; n < 3; ++n)
                keys.needs[i][n] = RowNamed(table, row.needs[n]);
            if (row.kind == MemberKind::kCheck)
                continue;
            keys.names[i] = Find(row.name);
            // The key indexes known directly, so the name must already be interned: kUnknownKey,
            // 65535, would lie far outside the array.
            keys.known[keys.names[i]] = true;
            if (row.alias) {
                keys.aliases[i] = Find(row.alias);
                keys.known[keys.aliases[i]] = true;
            }
            keys.when[i] = RowNamed(table, row.when);
        }
        return keys;
    }

    struct Interned
    {
        NameWords words;
        // Kept beside the words so that a short name is matched without touching its std::string.
        size_t size;
    };

    SceneKey m_slots[kSlots];
    std::vector<std::string> m_names;
    Interned m_interned[kMaxSceneKeys];
    struct TableSlot
    {
        const MemberTable* table = nullptr;
        size_t index = 0;
    };
    TableSlot m_tableSlots[kTableSlots];
    // In the order of Tables(). KeysOf returns references into it, so it must not grow once the
    // constructor is done.
    std::vector<TableKeys> m_keys;
    SceneKey m_shapeKeys[5];
    bool m_jointKnows[kMaxSceneKeys];
};

// Asked for every key read: kept inline so that a lookup is a leaf call.
[[gnu::always_inline]] inline const KeyTable& Keys()
{
    // Initialisation of a local static runs once even with several threads calling, and the table
    // is const afterwards, so lookups take no lock.
    static const KeyTable table;
    return table;
}

} // namespace

SceneKey KeyNamed(std::string_view name)
{
    return Keys().Find(name);
}

const TableKeys& KeysOf(const MemberTable& table)
{
    return Keys().KeysOf(table);
}

const SceneKey* ShapeKeys()
{
    return Keys().ShapeKeys();
}

bool AnyJointKnowsKey(SceneKey key)
{
    return Keys().AnyJointKnows(key);
}
