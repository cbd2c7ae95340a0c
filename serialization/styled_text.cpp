#include "serialization/styled_text.h"

#include "serialization/float_text.h"
#include "serialization/printable_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// The name members of a document the writer made.
template <typename Visit> void ForEachName(Json::Value& root, Visit visit)
{
    const auto name = [&visit](Json::Value& object) {
        if (object.isObject() && object.isMember("name") && object["name"].isString())
            visit(object["name"]);
    };
    for (const char* list : {"body", "joint"}) {
        if (!root.isMember(list))
            continue;
        for (Json::Value& object : root[list]) {
            name(object);
            if (object.isObject() && object.isMember("fixture"))
                for (Json::Value& fixture : object["fixture"])
                    name(fixture);
        }
    }
}

template <typename Visit> void ForEachString(Json::Value& value, Visit& visit)
{
    if (value.isString())
        visit(value);
    else if (value.isArray() || value.isObject())
        for (Json::Value& element : value)
            ForEachString(element, visit);
}

std::string_view Bytes(const Json::Value& value)
{
    const char* begin = nullptr;
    const char* end = nullptr;
    value.getString(&begin, &end);
    return std::string_view(begin, static_cast<size_t>(end - begin));
}

// A string quoted as jsoncpp's writer quotes it, except that bytes that are not UTF-8 stay as
// they are.
std::string QuotedBytes(const std::string& text)
{
    std::string out = "\"";
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        if (c >= 0x80 &&
            (i + length > text.size() || !IsStrictUtf8(std::string_view(text).substr(i, length)))) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        // One character at a time through jsoncpp's own quoting.
        if (c == 0) {
            out += "\\u0000";
        } else {
            const std::string quoted = Json::valueToQuotedString(text.substr(i, length).c_str());
            out.append(quoted, 1, quoted.size() - 2);
        }
        i += length;
    }
    return out + "\"";
}

// jsoncpp writes a double with 17 digits: every real number that is exactly a float (all of a
// scene's are) is rewritten as the float's shortest text, which reads back to the same float.
// Strings and comments are passed over, integers are left as they are.
std::string ShortestRealNumbers(const std::string& styled)
{
    std::string out;
    out.reserve(styled.size());
    size_t i = 0;
    while (i < styled.size()) {
        const char c = styled[i];
        size_t end = i + 1;
        if (c == '"') {
            while (end < styled.size() && styled[end] != '"')
                end += styled[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, styled.size());
        } else if (c == '/' && i + 1 < styled.size() && styled[i + 1] == '/') {
            end = std::min(styled.find('\n', i), styled.size());
        } else if (c == '/' && i + 1 < styled.size() && styled[i + 1] == '*') {
            const size_t close = styled.find("*/", i + 2);
            end = close == std::string::npos ? styled.size() : close + 2;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            end = styled.find_first_not_of("0123456789+-.eE", i);
            end = end == std::string::npos ? styled.size() : end;
            const std::string token = styled.substr(i, end - i);
            const double number = std::strtod(token.c_str(), nullptr);
            const float single = static_cast<float>(number);
            if (token.find_first_of(".eE") != std::string::npos && std::isfinite(single) &&
                static_cast<double>(single) == number) {
                out += ShortestFloatText(single);
                i = end;
                continue;
            }
        }
        out.append(styled, i, end - i);
        i = end;
    }
    return out;
}

// When a string is not UTF-8, every string is written as a numbered stand-in that no text can
// hold (the writer escapes its control characters) and then replaced by its own quoted bytes.
template <typename ForEach> std::string StyledText(Json::Value& root, ForEach forEach)
{
    bool exact = true;
    forEach(root, [&exact](Json::Value& text) { exact = exact && IsStrictUtf8(Bytes(text)); });
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::StyledWriter writer;
    if (exact)
        return ShortestRealNumbers(writer.write(root));
    std::vector<std::string> texts;
    forEach(root, [&texts](Json::Value& text) {
        texts.emplace_back(Bytes(text));
        text = "\x01" + std::to_string(texts.size() - 1) + "\x01";
    });
    const std::string styled = ShortestRealNumbers(writer.write(root));
#pragma GCC diagnostic pop
    std::string out;
    out.reserve(styled.size());
    const std::string open = "\"\\u0001";
    const std::string close = "\\u0001\"";
    size_t from = 0;
    for (size_t at = styled.find(open); at != std::string::npos; at = styled.find(open, from)) {
        const size_t digits = at + open.size();
        const size_t end = styled.find(close, digits);
        out.append(styled, from, at - from);
        out += QuotedBytes(texts[std::stoul(styled.substr(digits, end - digits))]);
        from = end + close.size();
    }
    out.append(styled, from, std::string::npos);
    return out;
}

} // namespace

std::string StyledSceneText(Json::Value& root)
{
    return StyledText(root, [](Json::Value& value, auto visit) { ForEachName(value, visit); });
}

std::string StyledDocumentText(Json::Value& root)
{
    return StyledText(root, [](Json::Value& value, auto visit) { ForEachString(value, visit); });
}

std::string QuotedSceneString(const std::string& text)
{
    // Most names are printable ASCII that needs no escape.
    bool plain = true;
    for (const char c : text)
        plain = plain && c >= 0x20 && c <= 0x7E && c != '"' && c != '\\';
    if (!plain)
        return QuotedBytes(text);
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

std::string OneLineText(const Json::Value& value)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::FastWriter writer;
    std::string text = writer.write(value);
#pragma GCC diagnostic pop
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}
