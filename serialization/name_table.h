// Names of bodies, fixtures or joints, kept in the order they were given: a read names its
// objects in document order, so the first of several bodies called "barrel" is the first in the
// file, in every run and build. Both ways of looking up, by object and by name, are a hash away.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

template <typename T> class NameTable
{
public:
    // One named object; entries with a null object are names given up by a rename.
    struct Entry
    {
        T* first;
        std::string second;
    };

    class Iterator
    {
    public:
        Iterator(const Entry* at, const Entry* end) : m_at(at), m_end(end) { Skip(); }
        const Entry& operator*() const { return *m_at; }
        const Entry* operator->() const { return m_at; }
        Iterator& operator++()
        {
            ++m_at;
            Skip();
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_at == other.m_at; }
        bool operator!=(const Iterator& other) const { return m_at != other.m_at; }

    private:
        void Skip()
        {
            while (m_at != m_end && !m_at->first)
                ++m_at;
        }
        const Entry* m_at;
        const Entry* m_end;
    };

    // Enters the object's name, or renames it: a new name puts it after every object named
    // before; the same name again keeps its place.
    void Name(T* object, const char* name) { Name(object, std::string(name ? name : "")); }
    // The same with every byte of text, NULs included.
    void Name(T* object, const std::string& text)
    {
        if (!object)
            return;
        const auto known = m_byObject.find(object);
        if (known != m_byObject.end()) {
            if (m_entries[known->second].second == text)
                return;
            m_entries[known->second].first = nullptr;
            ++m_holes;
            m_byObject.erase(known);
        }
        m_byObject.emplace(object, m_entries.size());
        m_byName[text].push_back(m_entries.size());
        m_entries.push_back({object, text});
        if (m_holes > 64 && m_holes > m_entries.size() / 2)
            Compact();
    }

    // The object's name, or null when it has none.
    const std::string* NameOf(T* object) const
    {
        const auto found = m_byObject.find(object);
        return found == m_byObject.end() ? nullptr : &m_entries[found->second].second;
    }

    // The first object given the name, or null.
    T* First(const std::string& name) const
    {
        const auto found = m_byName.find(name);
        if (found == m_byName.end())
            return nullptr;
        for (size_t index : found->second)
            if (m_entries[index].first)
                return m_entries[index].first;
        return nullptr;
    }

    // Appends every object of that name in the order they were named; out's new size.
    int All(const std::string& name, std::vector<T*>& out) const
    {
        const auto found = m_byName.find(name);
        if (found != m_byName.end())
            for (size_t index : found->second)
                if (m_entries[index].first)
                    out.push_back(m_entries[index].first);
        return static_cast<int>(out.size());
    }

    size_t size() const { return m_byObject.size(); }
    bool empty() const { return m_byObject.empty(); }
    size_t count(T* object) const { return m_byObject.count(object); }
    // Named objects in the order they were named.
    Iterator begin() const { return Iterator(m_entries.data(), m_entries.data() + m_entries.size()); }
    Iterator end() const
    {
        return Iterator(m_entries.data() + m_entries.size(), m_entries.data() + m_entries.size());
    }

private:
    // Drops the names given up by renames, keeping the order of the rest.
    void Compact()
    {
        std::vector<Entry> entries;
        entries.reserve(m_entries.size() - m_holes);
        m_byObject.clear();
        m_byName.clear();
        for (Entry& entry : m_entries) {
            if (!entry.first)
                continue;
            m_byObject.emplace(entry.first, entries.size());
            m_byName[entry.second].push_back(entries.size());
            entries.push_back(std::move(entry));
        }
        m_entries.swap(entries);
        m_holes = 0;
    }

    std::vector<Entry> m_entries;
    std::unordered_map<T*, size_t> m_byObject;
    std::unordered_map<std::string, std::vector<size_t>> m_byName;
    size_t m_holes = 0;
};
