#include "serialization/written_text.h"

#include "serialization/styled_text.h"

#include <json/json.h>

#include <charconv>
#include <string_view>

namespace {

const char* const kTypeComments[] = {"//static", "//kinematic", "//dynamic"};

// The layout rules of jsoncpp's StyledWriter, step for step, so that the line breaks fall where
// it puts them.
class StyledLayout
{
public:
    StyledLayout(const WrittenDocument& document, std::string& out) : m_document(document), m_out(out) {}

    void WriteDocument()
    {
        WriteValue(0);
        CommentAfterOnSameLine(m_document.m_values[0]);
        m_out += '\n';
    }

private:
    static const unsigned kRightMargin = 74;

    const WrittenValue& At(uint32_t index) const { return m_document.m_values[index]; }

    void PushValue(std::string_view text)
    {
        if (m_addChildValues)
            m_childValues.emplace_back(text);
        else
            m_out += text;
    }

    void WriteIndent()
    {
        if (!m_out.empty()) {
            const char last = m_out.back();
            if (last == ' ')
                return;
            if (last != '\n')
                m_out += '\n';
        }
        m_out.append(m_indent, ' ');
    }

    void WriteWithIndent(std::string_view text)
    {
        WriteIndent();
        m_out += text;
    }

    void CommentAfterOnSameLine(const WrittenValue& value)
    {
        if (value.comment == 0)
            return;
        m_out += ' ';
        m_out += kTypeComments[value.comment - 1];
    }

    void WriteValue(uint32_t index)
    {
        const WrittenValue& value = At(index);
        switch (value.kind) {
        case WrittenKind::kNull:
            PushValue("null");
            break;
        case WrittenKind::kBool:
            PushValue(value.data.boolean ? "true" : "false");
            break;
        case WrittenKind::kInteger:
        case WrittenKind::kUnsigned: {
            char buffer[24];
            const std::to_chars_result end =
                value.kind == WrittenKind::kInteger
                    ? std::to_chars(buffer, buffer + sizeof buffer, value.data.integer)
                    : std::to_chars(buffer, buffer + sizeof buffer, value.data.unsignedInteger);
            PushValue(std::string_view(buffer, static_cast<size_t>(end.ptr - buffer)));
            break;
        }
        case WrittenKind::kReal:
            PushValue(WrittenRealText(value.data.real));
            break;
        case WrittenKind::kHex: {
            char quoted[10] = {'"'};
            std::copy(value.data.digits, value.data.digits + 8, quoted + 1);
            quoted[9] = '"';
            PushValue(std::string_view(quoted, sizeof quoted));
            break;
        }
        case WrittenKind::kString:
            PushValue(QuotedSceneString(m_document.m_strings[value.data.string]));
            break;
        case WrittenKind::kArray:
            WriteArray(index);
            break;
        case WrittenKind::kObject:
            WriteObject(index);
            break;
        }
    }

    void WriteObject(uint32_t index)
    {
        const WrittenValue& object = At(index);
        if (object.size == 0) {
            PushValue("{}");
            return;
        }
        WriteWithIndent("{");
        m_indent += 3;
        uint32_t child = index + 1;
        for (uint32_t n = 0;; ++n) {
            const WrittenValue& member = At(child);
            WriteIndent();
            m_out += '"';
            m_out.append(member.key, member.keySize);
            m_out += "\" : ";
            WriteValue(child);
            if (n + 1 == object.size) {
                CommentAfterOnSameLine(member);
                break;
            }
            m_out += ',';
            CommentAfterOnSameLine(member);
            child = member.next;
        }
        m_indent -= 3;
        WriteWithIndent("}");
    }

    bool IsMultilineArray(uint32_t index)
    {
        const uint32_t size = At(index).size;
        bool multiLine = size * 3 >= kRightMargin;
        m_childValues.clear();
        for (uint32_t n = 0, child = index + 1; n < size && !multiLine; ++n, child = At(child).next) {
            const WrittenValue& element = At(child);
            multiLine = (element.kind == WrittenKind::kArray || element.kind == WrittenKind::kObject) &&
                        element.size > 0;
        }
        if (!multiLine) {
            m_childValues.reserve(size);
            m_addChildValues = true;
            size_t lineLength = 4 + (size - 1) * 2; // "[ " + ", " between + " ]"
            for (uint32_t n = 0, child = index + 1; n < size; ++n, child = At(child).next) {
                if (At(child).comment != 0)
                    multiLine = true;
                WriteValue(child);
                lineLength += m_childValues[n].size();
            }
            m_addChildValues = false;
            multiLine = multiLine || lineLength >= kRightMargin;
        }
        return multiLine;
    }

    void WriteArray(uint32_t index)
    {
        const uint32_t size = At(index).size;
        if (size == 0) {
            PushValue("[]");
            return;
        }
        if (!IsMultilineArray(index)) {
            m_out += "[ ";
            for (uint32_t n = 0; n < size; ++n) {
                if (n > 0)
                    m_out += ", ";
                m_out += m_childValues[n];
            }
            m_out += " ]";
            return;
        }
        WriteWithIndent("[");
        m_indent += 3;
        const bool hasChildValues = !m_childValues.empty();
        uint32_t child = index + 1;
        for (uint32_t n = 0;; ++n) {
            if (hasChildValues) {
                WriteWithIndent(m_childValues[n]);
            } else {
                WriteIndent();
                WriteValue(child);
            }
            const WrittenValue& element = At(child);
            if (n + 1 == size) {
                CommentAfterOnSameLine(element);
                break;
            }
            m_out += ',';
            CommentAfterOnSameLine(element);
            child = element.next;
        }
        m_indent -= 3;
        WriteWithIndent("]");
    }

    const WrittenDocument& m_document;
    std::string& m_out;
    size_t m_indent = 0;
    std::vector<std::string> m_childValues;
    bool m_addChildValues = false;
};

} // namespace

std::string WrittenRealText(double value)
{
    return Json::valueToString(value);
}

std::string WrittenText(const WrittenDocument& document)
{
    std::string out;
    if (document.m_values.empty())
        return out;
    out.reserve(document.m_values.size() * 24);
    StyledLayout(document, out).WriteDocument();
    return out;
}
