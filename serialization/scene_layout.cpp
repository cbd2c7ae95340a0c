#include "serialization/scene_layout.h"

#include "serialization/text_escapes.h"

#include <cstring>

namespace {

// The writer's margin: an array of plain values longer than this is written one per line.
const size_t kRightMargin = 74;
const char* const kIndent = "   ";

bool HasNewLine(const char* begin, const char* end)
{
    return std::memchr(begin, '\n', static_cast<size_t>(end - begin)) != nullptr ||
           std::memchr(begin, '\r', static_cast<size_t>(end - begin)) != nullptr;
}

// Line ends in comments become "\n", as the parsed document keeps them.
std::string NormalizedLineEnds(const char* begin, const char* end)
{
    std::string out;
    for (const char* p = begin; p < end; ++p) {
        if (*p == '\r') {
            if (p + 1 < end && p[1] == '\n')
                ++p;
            out += '\n';
        } else {
            out += *p;
        }
    }
    return out;
}

void SetComment(std::string& slot, std::string comment)
{
    if (!comment.empty() && comment.back() == '\n')
        comment.pop_back();
    slot = comment;
}

std::string DecodeKey(const std::string& quoted)
{
    std::string out;
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        char c = quoted[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        c = quoted[++i];
        switch (c) {
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            unsigned code = 0;
            for (int k = 0; k < 4 && i + 1 < quoted.size(); ++k)
                code = code * 16 + static_cast<unsigned>(HexDigitValue(quoted[++i]));
            AppendUtf8(code, out);
            break;
        }
        default:
            out += c;
        }
    }
    return out;
}

// Comments are attached as the document's reader attaches them: to the value before on the same
// line, otherwise to the next value read (or after the whole document).
class LayoutParser
{
public:
    explicit LayoutParser(const std::string& text)
        : m_start(text.data()), m_at(text.data()), m_end(text.data() + text.size())
    {
    }

    bool Parse(std::unique_ptr<LayoutNode>& root, std::string& message)
    {
        root.reset(new LayoutNode);
        if (!Value(*root) || !SkipSpaceAndComments() || m_at != m_end) {
            message = m_message.empty() ? "text after the document" : m_message;
            return false;
        }
        if (!m_pending.empty())
            SetComment(root->commentAfter, m_pending);
        return true;
    }

private:
    bool Fail(const char* message)
    {
        if (m_message.empty())
            m_message = message;
        return false;
    }

    void SkipSpace()
    {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
            ++m_at;
    }

    bool Comment()
    {
        const char* begin = m_at;
        if (m_at + 1 >= m_end || m_at[0] != '/' || (m_at[1] != '/' && m_at[1] != '*'))
            return Fail("not a comment");
        const bool block = m_at[1] == '*';
        m_at += 2;
        if (block) {
            while (m_at + 1 < m_end && !(m_at[0] == '*' && m_at[1] == '/'))
                ++m_at;
            if (m_at + 1 >= m_end)
                return Fail("comment without its end");
            m_at += 2;
        } else {
            while (m_at < m_end && *m_at != '\n' && *m_at != '\r')
                ++m_at;
            if (m_at < m_end && *m_at == '\r' && m_at + 1 < m_end && m_at[1] == '\n')
                ++m_at;
            if (m_at < m_end)
                ++m_at;
        }
        const bool sameLine =
            m_lastValue && !HasNewLine(m_lastValueEnd, begin) && (!block || !HasNewLine(begin, m_at));
        const std::string text = NormalizedLineEnds(begin, m_at);
        if (sameLine)
            SetComment(m_lastValue->commentAfterOnSameLine, text);
        else
            m_pending += text;
        return true;
    }

    bool SkipSpaceAndComments()
    {
        for (SkipSpace(); m_at < m_end && *m_at == '/'; SkipSpace())
            if (!Comment())
                return false;
        return true;
    }

    bool StringToken(std::string& out)
    {
        const char* begin = m_at++;
        while (m_at < m_end && *m_at != '"')
            m_at += *m_at == '\\' ? 2 : 1;
        if (m_at >= m_end)
            return Fail("string without its end");
        ++m_at;
        out.assign(begin, m_at);
        return true;
    }

    bool Value(LayoutNode& node)
    {
        if (!SkipSpaceAndComments())
            return false;
        if (!m_pending.empty()) {
            SetComment(node.commentBefore, m_pending);
            m_pending.clear();
        }
        if (m_at >= m_end)
            return Fail("value expected");
        bool ok = true;
        node.begin = static_cast<size_t>(m_at - m_start);
        if (*m_at == '{')
            ok = Object(node);
        else if (*m_at == '[')
            ok = Array(node);
        else if (*m_at == '"')
            ok = StringToken(node.text);
        else
            ok = Word(node.text);
        node.end = static_cast<size_t>(m_at - m_start);
        m_lastValue = &node;
        m_lastValueEnd = m_at;
        return ok;
    }

    bool Word(std::string& out)
    {
        const char* begin = m_at;
        while (m_at < m_end && std::strchr(",]} \t\r\n/", *m_at) == nullptr)
            ++m_at;
        if (m_at == begin)
            return Fail("value expected");
        out.assign(begin, m_at);
        return true;
    }

    bool Object(LayoutNode& node)
    {
        node.kind = LayoutNode::Kind::kObject;
        ++m_at;
        if (!SkipSpaceAndComments())
            return false;
        if (m_at < m_end && *m_at == '}') {
            ++m_at;
            return true;
        }
        for (;;) {
            if (m_at >= m_end || *m_at != '"')
                return Fail("member name expected");
            LayoutNode::Member member;
            if (!StringToken(member.keyText))
                return false;
            member.key = DecodeKey(member.keyText);
            SkipSpace();
            if (m_at >= m_end || *m_at != ':')
                return Fail("':' expected");
            ++m_at;
            member.value.reset(new LayoutNode);
            LayoutNode& value = *member.value;
            node.members.push_back(std::move(member));
            if (!Value(value) || !SkipSpaceAndComments())
                return false;
            if (m_at < m_end && *m_at == '}') {
                ++m_at;
                return true;
            }
            if (m_at >= m_end || *m_at != ',')
                return Fail("',' or '}' expected");
            ++m_at;
            if (!SkipSpaceAndComments())
                return false;
        }
    }

    bool Array(LayoutNode& node)
    {
        node.kind = LayoutNode::Kind::kArray;
        ++m_at;
        SkipSpace();
        if (m_at < m_end && *m_at == ']') {
            ++m_at;
            return true;
        }
        for (;;) {
            node.elements.emplace_back(new LayoutNode);
            if (!Value(*node.elements.back()) || !SkipSpaceAndComments())
                return false;
            if (m_at < m_end && *m_at == ']') {
                ++m_at;
                return true;
            }
            if (m_at >= m_end || *m_at != ',')
                return Fail("',' or ']' expected");
            ++m_at;
        }
    }

    const char* m_start;
    const char* m_at;
    const char* m_end;
    std::string m_pending; // comments waiting for the next value
    LayoutNode* m_lastValue = nullptr;
    const char* m_lastValueEnd = nullptr;
    std::string m_message;
};

bool HasComment(const LayoutNode& node)
{
    return !node.commentBefore.empty() || !node.commentAfterOnSameLine.empty() || !node.commentAfter.empty();
}

bool IsEmptyContainer(const LayoutNode& node)
{
    return (node.kind == LayoutNode::Kind::kObject && node.members.empty()) ||
           (node.kind == LayoutNode::Kind::kArray && node.elements.empty());
}

// The writer's styled layout, step for step, over the kept order and texts.
class LayoutPrinter
{
public:
    std::string Print(const LayoutNode& root)
    {
        CommentBefore(root);
        Value(root);
        CommentAfterOnSameLine(root);
        m_document += '\n';
        return m_document;
    }

private:
    void Push(const std::string& text)
    {
        if (m_collecting)
            m_childValues.push_back(text);
        else
            m_document += text;
    }

    void Indent()
    {
        if (!m_document.empty()) {
            const char last = m_document.back();
            if (last == ' ')
                return;
            if (last != '\n')
                m_document += '\n';
        }
        m_document += m_indent;
    }

    void WithIndent(const std::string& text)
    {
        Indent();
        m_document += text;
    }

    void Value(const LayoutNode& node)
    {
        switch (node.kind) {
        case LayoutNode::Kind::kScalar:
            Push(node.text);
            break;
        case LayoutNode::Kind::kArray:
            Array(node);
            break;
        case LayoutNode::Kind::kObject:
            Object(node);
            break;
        }
    }

    void Object(const LayoutNode& node)
    {
        if (node.members.empty()) {
            Push("{}");
            return;
        }
        WithIndent("{");
        m_indent += kIndent;
        for (size_t i = 0; i < node.members.size(); ++i) {
            const LayoutNode& child = *node.members[i].value;
            CommentBefore(child);
            WithIndent(node.members[i].keyText);
            m_document += " : ";
            Value(child);
            if (i + 1 < node.members.size())
                m_document += ',';
            CommentAfterOnSameLine(child);
        }
        m_indent.resize(m_indent.size() - std::strlen(kIndent));
        WithIndent("}");
    }

    void Array(const LayoutNode& node)
    {
        const size_t size = node.elements.size();
        if (size == 0) {
            Push("[]");
            return;
        }
        if (!Multiline(node)) {
            m_document += "[ ";
            for (size_t i = 0; i < size; ++i)
                m_document += (i > 0 ? ", " : "") + m_childValues[i];
            m_document += " ]";
            return;
        }
        WithIndent("[");
        m_indent += kIndent;
        const bool hasChildValues = !m_childValues.empty();
        for (size_t i = 0; i < size; ++i) {
            const LayoutNode& child = *node.elements[i];
            CommentBefore(child);
            if (hasChildValues) {
                WithIndent(m_childValues[i]);
            } else {
                Indent();
                Value(child);
            }
            if (i + 1 < size)
                m_document += ',';
            CommentAfterOnSameLine(child);
        }
        m_indent.resize(m_indent.size() - std::strlen(kIndent));
        WithIndent("]");
    }

    bool Multiline(const LayoutNode& node)
    {
        const size_t size = node.elements.size();
        bool multiline = size * 3 >= kRightMargin;
        m_childValues.clear();
        for (size_t i = 0; i < size && !multiline; ++i)
            multiline =
                node.elements[i]->kind != LayoutNode::Kind::kScalar && !IsEmptyContainer(*node.elements[i]);
        if (multiline)
            return true;
        m_collecting = true;
        size_t length = 4 + (size - 1) * 2;
        for (size_t i = 0; i < size; ++i) {
            if (HasComment(*node.elements[i]))
                multiline = true;
            Value(*node.elements[i]);
            length += m_childValues[i].size();
        }
        m_collecting = false;
        return multiline || length >= kRightMargin;
    }

    void CommentBefore(const LayoutNode& node)
    {
        if (node.commentBefore.empty())
            return;
        // (The document's own comment starts the text, without the blank line before it.)
        if (!m_document.empty())
            m_document += '\n';
        Indent();
        const std::string& comment = node.commentBefore;
        for (size_t i = 0; i < comment.size(); ++i) {
            m_document += comment[i];
            if (comment[i] == '\n' && i + 1 < comment.size() && comment[i + 1] == '/')
                Indent();
        }
        m_document += '\n';
    }

    void CommentAfterOnSameLine(const LayoutNode& node)
    {
        if (!node.commentAfterOnSameLine.empty())
            m_document += " " + node.commentAfterOnSameLine;
        if (!node.commentAfter.empty())
            m_document += "\n" + node.commentAfter + "\n";
    }

    std::string m_document;
    std::string m_indent;
    std::vector<std::string> m_childValues;
    bool m_collecting = false;
};

} // namespace

LayoutNode* LayoutNode::Find(const std::string& name) const
{
    for (const Member& member : members)
        if (member.key == name)
            return member.value.get();
    return nullptr;
}

std::unique_ptr<LayoutNode> LayoutNode::Clone() const
{
    std::unique_ptr<LayoutNode> copy(new LayoutNode);
    copy->kind = kind;
    copy->text = text;
    copy->commentBefore = commentBefore;
    copy->commentAfterOnSameLine = commentAfterOnSameLine;
    copy->commentAfter = commentAfter;
    for (const Member& member : members)
        copy->members.push_back({member.keyText, member.key, member.value->Clone()});
    for (const auto& element : elements)
        copy->elements.push_back(element->Clone());
    return copy;
}

void LayoutNode::SetMember(const std::string& keyText, const std::string& name,
                           std::unique_ptr<LayoutNode> value)
{
    for (size_t i = 0; i < members.size(); ++i) {
        if (members[i].key != name)
            continue;
        if (value)
            members[i].value = std::move(value);
        else
            members.erase(members.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
    if (!value)
        return;
    size_t at = 0;
    while (at < members.size() && members[at].key < name)
        ++at;
    members.insert(members.begin() + static_cast<std::ptrdiff_t>(at),
                   Member{keyText, name, std::move(value)});
}

bool ParseLayout(const std::string& text, std::unique_ptr<LayoutNode>& root, std::string& message)
{
    return LayoutParser(text).Parse(root, message);
}

std::string PrintLayout(const LayoutNode& root)
{
    return LayoutPrinter().Print(root);
}

std::unique_ptr<LayoutNode> ScalarNode(const std::string& text)
{
    std::unique_ptr<LayoutNode> node(new LayoutNode);
    node->text = text;
    return node;
}
