// Compares two scene node views (json_node.h) value by value: kinds, number forms and bits,
// strings, members, elements and offsets. For tests and fuzzers that hold two parses of one text.
#pragma once

#include "serialization/json_node.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Empty when equal, else the path of the first difference and what differs.
template <typename A, typename B>
std::string NodeDifference(const A& a, const B& b, const std::string& path = "")
{
    auto kind = [](const auto& node) {
        return node.IsNull()     ? 0
               : node.IsBool()   ? 1
               : node.IsNumber() ? 2
               : node.IsString() ? 3
               : node.IsArray()  ? 4
               : node.IsObject() ? 5
                                 : 6;
    };
    const std::string at = path.empty() ? std::string("(root)") : path;
    if (kind(a) != kind(b))
        return at + ": kind " + std::to_string(kind(a)) + " against " + std::to_string(kind(b));
    if (a.Offset() != b.Offset())
        return at + ": offset " + std::to_string(a.Offset()) + " against " + std::to_string(b.Offset());
    if (a.IsBool() && a.Bool() != b.Bool())
        return at + ": boolean";
    if (a.IsNumber()) {
        if (a.Form() != b.Form())
            return at + ": number form";
        const double x = a.Number();
        const double y = b.Number();
        if (std::memcmp(&x, &y, sizeof x) != 0)
            return at + ": number " + std::to_string(x) + " against " + std::to_string(y);
        if (a.Form() == NumberForm::kInteger && a.Int64() != b.Int64())
            return at + ": integer";
        if (a.Form() == NumberForm::kUnsigned && a.Uint64() != b.Uint64())
            return at + ": unsigned";
    }
    if (a.IsString() && a.String() != b.String())
        return at + ": string";
    if (a.Size() != b.Size())
        return at + ": size " + std::to_string(a.Size()) + " against " + std::to_string(b.Size());
    std::string difference;
    if (a.IsArray()) {
        // Elements pair up in order; B's are gathered first, as views cannot be indexed.
        std::vector<B> elements;
        b.ForEachElement([&](B element) {
            elements.push_back(element);
            return true;
        });
        size_t i = 0;
        a.ForEachElement([&](A element) {
            if (i >= elements.size())
                difference = at + ": more elements";
            else
                difference = NodeDifference(element, elements[i], path + "[" + std::to_string(i) + "]");
            ++i;
            return difference.empty();
        });
    }
    if (a.IsObject()) {
        a.ForEachMember([&](std::string_view key, A value) {
            if (!difference.empty())
                return;
            B other;
            if (!b.Member(key, other))
                difference = at + ": member " + std::string(key) + " missing";
            else
                difference = NodeDifference(value, other, path + "/" + std::string(key));
        });
    }
    return difference;
}
