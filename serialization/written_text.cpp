/*
 * Turns a flat array of written values into indented JSON text by a recursive walk that starts at
 * value 0. Scalars and empty containers pass through one function that either appends them to the
 * output or collects them in a side buffer, which an array uses to measure whether it fits on one
 * line. Filled containers write straight to the output, and line breaks depend on the last byte
 * written. The output string is kept longer than the text and cut to length at the end.
 */
#include "serialization/written_text.h"

#include "serialization/float_text.h"
#include "serialization/styled_text.h"

#include <json/json.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

// Indexed by a value's comment minus one, since 0 stands for no comment.
const char* const kTypeComments[] = {"//static", "//kinematic", "//dynamic"};

// The layout rules of jsoncpp's StyledWriter, step for step, so that the line breaks fall where
// it puts them.
class StyledLayout
{
public:
    StyledLayout(const WrittenDocument& document, std::string& out) : m_document(document), m_out(out)
    {
        m_out.resize(document.m_values.size() * 32 + 64); // scene documents average 30 bytes a value
    }

    // Needs at least one value, because the root is read at index 0. The last resize drops the
    // unused tail of the output string.
    void WriteDocument()
    {
        WriteValue(0);
        CommentAfterOnSameLine(m_document.m_values[0]);
        Put('\n');
        m_out.resize(m_size);
    }

private:
    static const unsigned kRightMargin = 74;

    const WrittenValue& At(uint32_t index) const { return m_document.m_values[index]; }

    // The text so far is m_out's first m_size bytes: appending is a copy, not a call.
    void Reserve(size_t bytes)
    {
        // Doubling keeps regrowth rare, and the exact need wins when one text is larger: 500 more
        // bytes after 100 in a string of 128 give 600, not 256.
        if (m_size + bytes > m_out.size())
            m_out.resize(std::max(m_out.size() * 2, m_size + bytes));
    }
    void Put(std::string_view text)
    {
        Reserve(text.size());
        std::memcpy(&m_out[m_size], text.data(), text.size());
        m_size += text.size();
    }
    void Put(char c)
    {
        Reserve(1);
        m_out[m_size++] = c;
    }

    // While an array is being measured the text is collected, with its end offset, instead of
    // written. Each call must therefore carry the whole text of one element.
    void PushValue(std::string_view text)
    {
        if (m_addChildValues) {
            m_childText += text;
            m_childEnds.push_back(m_childText.size());
        } else {
            Put(text);
        }
    }
    std::string_view ChildValue(size_t n) const
    {
        // Texts 1, 25 and 3 are stored as 1253 with ends 1, 3 and 4, so child 1 begins at offset 1
        // and is 2 bytes long.
        const size_t begin = n == 0 ? 0 : m_childEnds[n - 1];
        return std::string_view(m_childText).substr(begin, m_childEnds[n] - begin);
    }

    void WriteIndent()
    {
        if (m_size > 0) {
            const char last = m_out[m_size - 1];
            // A trailing space means the line is already indented or a key's separator was just
            // written. Staying there keeps an opening bracket on its key's line.
            if (last == ' ')
                return;
            if (last != '\n')
                Put('\n');
        }
        Reserve(m_indent);
        std::memset(&m_out[m_size], ' ', m_indent);
        m_size += m_indent;
    }

    void WriteWithIndent(std::string_view text)
    {
        WriteIndent();
        Put(text);
    }

    void CommentAfterOnSameLine(const WrittenValue& value)
    {
        if (value.comment == 0)
            return;
        Put(' ');
        Put(kTypeComments[value.comment - 1]);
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
            // The longest 64-bit decimal takes 20 characters, sign included.
            char buffer[24];
            const std::to_chars_result end =
                value.kind == WrittenKind::kInteger
                    ? std::to_chars(buffer, buffer + sizeof buffer, value.data.integer)
                    : std::to_chars(buffer, buffer + sizeof buffer, value.data.unsignedInteger);
            PushValue(std::string_view(buffer, static_cast<size_t>(end.ptr - buffer)));
            break;
        }
        case WrittenKind::kReal:
            if (std::isfinite(value.data.real)) {
                char text[kFloatTextBytes];
                PushValue(
                    std::string_view(text, ShortestFloatText(static_cast<float>(value.data.real), text)));
            } else {
                PushValue(WrittenRealText(value.data.real));
            }
            break;
        case WrittenKind::kHex: {
            // The array holds exactly two quotes and eight digits with no terminator, so its size
            // is the length of the text.
            char quoted[10] = {'"'};
            std::memcpy(quoted + 1, value.data.digits, 8);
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
        // The first child sits directly behind its container. Later ones are reached through next,
        // because a child that is a filled container has its own children right behind it.
        uint32_t child = index + 1;
        for (uint32_t n = 0;; ++n) {
            const WrittenValue& member = At(child);
            WriteIndent();
            // Covers the opening quote, the key and the four bytes after it, so the copies below
            // need no check of their own.
            Reserve(member.keySize + 6);
            m_out[m_size++] = '"';
            std::memcpy(&m_out[m_size], member.key, member.keySize);
            m_size += member.keySize;
            std::memcpy(&m_out[m_size], "\" : ", 4);
            m_size += 4;
            WriteValue(child);
            if (n + 1 == object.size) {
                CommentAfterOnSameLine(member);
                break;
            }
            // The comma goes before the comment, which runs to the end of the line and would
            // swallow it.
            Put(',');
            CommentAfterOnSameLine(member);
            child = member.next;
        }
        m_indent -= 3;
        WriteWithIndent("}");
    }

    // Also fills the child texts for WriteArray. They stay empty when the element count or a
    // filled nested container already decides for several lines. The array must not be empty, or
    // size - 1 would wrap around.
    bool IsMultilineArray(uint32_t index)
    {
        const uint32_t size = At(index).size;
        // 25 elements give 75 and break the line unmeasured; 24 give 72 and go on to be measured.
        bool multiLine = size * 3 >= kRightMargin;
        m_childText.clear();
        m_childEnds.clear();
        for (uint32_t n = 0, child = index + 1; n < size && !multiLine; ++n, child = At(child).next) {
            const WrittenValue& element = At(child);
            multiLine = (element.kind == WrittenKind::kArray || element.kind == WrittenKind::kObject) &&
                        element.size > 0;
        }
        if (!multiLine) {
            m_addChildValues = true;
            size_t lineLength = 4 + (size - 1) * 2; // "[ " + ", " between + " ]"
            for (uint32_t n = 0, child = index + 1; n < size; ++n, child = At(child).next) {
                // A comment would hide the rest of a single line. The loop still goes on, since
                // WriteArray needs the text of each element once any are collected.
                if (At(child).comment != 0)
                    multiLine = true;
                WriteValue(child);
            }
            lineLength += m_childText.size();
            m_addChildValues = false;
            // Ten texts of 5 bytes make 4 + 18 + 50 = 72 and stay on one line; ten of 6 bytes make
            // 82 and do not.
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
            Put("[ ");
            for (uint32_t n = 0; n < size; ++n) {
                if (n > 0)
                    Put(", ");
                Put(ChildValue(n));
            }
            Put(" ]");
            return;
        }
        WriteWithIndent("[");
        m_indent += 3;
        // Taken before the loop because nested arrays clear and refill the same buffers while
        // their own layout is decided.
        const bool hasChildValues = !m_childEnds.empty();
        uint32_t child = index + 1;
        for (uint32_t n = 0;; ++n) {
            if (hasChildValues) {
                WriteWithIndent(ChildValue(n));
            } else {
                WriteIndent();
                WriteValue(child);
            }
            const WrittenValue& element = At(child);
            if (n + 1 == size) {
                CommentAfterOnSameLine(element);
                break;
            }
            Put(',');
            CommentAfterOnSameLine(element);
            child = element.next;
        }
        m_indent -= 3;
        WriteWithIndent("]");
    }

    const WrittenDocument& m_document;
    std::string& m_out;
    size_t m_size = 0;
    size_t m_indent = 0;
    // The texts of an array's elements while its layout is decided: their bytes, and where each ends.
    std::string m_childText;
    std::vector<size_t> m_childEnds;
    bool m_addChildValues = false;
};

} // namespace

std::string WrittenRealText(double value)
{
    // Every real the writer writes is a float; those that are not finite never pass its checks.
    if (!std::isfinite(value))
        return Json::valueToString(value);
    return ShortestFloatText(static_cast<float>(value));
}

std::string WrittenText(const WrittenDocument& document)
{
    std::string out;
    // The layout reads value 0 unconditionally, so an empty document ends here with an empty text.
    if (document.m_values.empty())
        return out;
    StyledLayout(document, out).WriteDocument();
    return out;
}
