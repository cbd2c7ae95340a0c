/*
 * Builds the flat tree by appending values and linking siblings by index, while a stack of open
 * containers decides which parent each new value joins.
 */
#include "serialization/written_document.h"

#include <cassert>

WrittenBuilder::WrittenBuilder(WrittenDocument& document) : m_document(document)
{
    m_document.m_values.clear();
    m_document.m_strings.clear();
}

uint32_t WrittenBuilder::Append(std::string_view key, WrittenKind kind)
{
    std::vector<WrittenValue>& values = m_document.m_values;
    const uint32_t index = static_cast<uint32_t>(values.size());
    WrittenValue value;
    value.key = key.data();
    value.data.unsignedInteger = 0;
    value.next = 0;
    value.size = 0;
    value.keySize = static_cast<uint16_t>(key.size());
    value.kind = kind;
    value.comment = 0;
    values.push_back(value);
    // With nothing open the value is the root, which has no parent to count it.
    if (!m_open.empty()) {
        Open_& open = m_open.back();
        // Index 0 is the root's, so no child can have it and it can stand for "no child yet".
        if (open.last != 0)
            values[open.last].next = index;
        open.last = index;
        ++values[open.container].size;
    }
    return index;
}

WrittenValue& WrittenBuilder::Add(std::string_view key, WrittenKind kind)
{
    // The reference points into the vector: fill it in before adding another value, which may move
    // the storage.
    return m_document.m_values[Append(key, kind)];
}

void WrittenBuilder::AddString(std::string_view key, std::string text)
{
    const uint32_t index = Append(key, WrittenKind::kString);
    m_document.m_values[index].data.string = static_cast<uint32_t>(m_document.m_strings.size());
    m_document.m_strings.push_back(std::move(text));
}

void WrittenBuilder::Open(std::string_view key, WrittenKind kind)
{
    // Append runs before the push, so the container is linked into its parent, not itself.
    m_open.push_back(Open_{Append(key, kind), 0});
}

void WrittenBuilder::Close(bool nullIfEmpty)
{
    assert(!m_open.empty());
    WrittenValue& container = m_document.m_values[m_open.back().container];
    if (nullIfEmpty && container.size == 0)
        container.kind = WrittenKind::kNull;
    m_open.pop_back();
}
