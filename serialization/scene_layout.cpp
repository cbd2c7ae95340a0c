/*
 * Reads a JSON text into flat tables that keep its member order, comments and spelling, lets it be
 * edited there, and prints it again in the writer's style. SceneLayout::Parse resets the layout
 * and runs LayoutParser, which records values as offset ranges into the source instead of copying
 * them. Nodes refer to members, elements and comments by index, so the tables can grow while
 * indices stay good. Import, Scalar and EmptyArray append nodes, which SetMember and SetElements
 * then hook in. Print walks the result from the root with LayoutPrinter.
 */
#include "serialization/scene_layout.h"

#include "serialization/text_escapes.h"

#include <algorithm>
#include <cstring>

namespace {

// The writer's margin: an array of plain values longer than this is written one per line.
const size_t kRightMargin = 74;
const char* const kIndent = "   ";

// The range is half open, and a lone carriage return counts as a line end, as it does for
// AppendNormalizedLineEnds.
bool HasNewLine(const char* begin, const char* end)
{
    return std::memchr(begin, '\n', static_cast<size_t>(end - begin)) != nullptr ||
           std::memchr(begin, '\r', static_cast<size_t>(end - begin)) != nullptr;
}

// Line ends in comments become "\n", as the parsed document keeps them.
void AppendNormalizedLineEnds(std::string_view text, std::string& out)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            // Passing over one half of the pair makes "\r\n" a single line end: "a\r\nb" becomes
            // "a\nb", and so does "a\rb".
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += '\n';
        } else {
            out += text[i];
        }
    }
}

// Takes the name with its quotes, which the loop bounds leave out. An escaped quote, backslash or
// slash falls to the default case, which keeps the character after the backslash.
std::string DecodeKey(std::string_view quoted)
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

// Most keys have no escapes: they are compared as they stand.
bool KeyIs(std::string_view quoted, std::string_view name)
{
    if (quoted.find('\\') != std::string_view::npos)
        return DecodeKey(quoted) == name;
    // The 2 is for the quotes: "mass" needs a quoted text of 6 characters. Without the size test
    // it would also match "massive", whose first letters agree.
    return quoted.size() == name.size() + 2 && quoted.substr(1, name.size()) == name;
}

// Strict byte order, so an equal name does not sort before. SetMember finds the place of a new
// member with it.
bool KeySortsBefore(std::string_view quoted, std::string_view name)
{
    if (quoted.find('\\') != std::string_view::npos)
        return DecodeKey(quoted) < name;
    return quoted.substr(1, quoted.size() - 2) < name;
}

} // namespace

// Comments are attached as the document's reader attaches them: to the value before on the same
// line, otherwise to the next value read (or after the whole document). A container's members
// or elements are gathered on a stack while it is read, then stored side by side.
class LayoutParser
{
public:
    LayoutParser(SceneLayout& layout, std::string_view text)
        : m_layout(layout), m_start(text.data()), m_at(text.data()), m_end(text.data() + text.size())
    {
    }

    // The message is written on failure alone. Comments behind the root value are read first, so
    // they do not count as leftover text; real leftovers set no message of their own and get the
    // default one.
    bool Parse(std::string& message)
    {
        if (!Value() || !SkipSpaceAndComments() || m_at != m_end) {
            message = m_message.empty() ? "text after the document" : m_message;
            return false;
        }
        m_layout.m_afterFirst = m_pendingFirst;
        m_layout.m_afterCount = m_pendingCount;
        return true;
    }

private:
    using Node = SceneLayout::Node;

    // Keeps the first message, which comes from the innermost place that failed, while the callers
    // merely pass false upwards.
    bool Fail(const char* message)
    {
        if (m_message.empty())
            m_message = message;
        return false;
    }

    // The cast loses nothing because SceneLayout::Parse refuses texts of UINT32_MAX bytes or more.
    uint32_t Offset(const char* at) const { return static_cast<uint32_t>(at - m_start); }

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
            // A line comment takes its line end with it, a "\r\n" pair whole. CommentText relies
            // on this to keep joined line comments on separate lines.
            if (m_at < m_end && *m_at == '\r' && m_at + 1 < m_end && m_at[1] == '\n')
                ++m_at;
            if (m_at < m_end)
                ++m_at;
        }
        // Only line ends matter in the stretch between, so in "1, // x" the comment goes to the 1
        // in spite of the comma. A block comment must itself stay on one line; a line comment is
        // exempt because its range includes its own line end.
        const bool sameLine = m_lastValue != SceneLayout::kNoNode && !HasNewLine(m_lastValueEnd, begin) &&
                              (!block || !HasNewLine(begin, m_at));
        const uint32_t piece = static_cast<uint32_t>(m_layout.m_commentPieces.size());
        m_layout.m_commentPieces.push_back({1, Offset(begin), Offset(m_at)});
        if (sameLine) {
            m_layout.m_comments[m_lastValue].sameLine = piece;
            m_layout.m_nodes[m_lastValue].commented = true;
        } else {
            if (m_pendingCount == 0)
                m_pendingFirst = piece;
            ++m_pendingCount;
        }
        return true;
    }

    bool SkipSpaceAndComments()
    {
        for (SkipSpace(); m_at < m_end && *m_at == '/'; SkipSpace())
            if (!Comment())
                return false;
        return true;
    }

    bool StringToken()
    {
        ++m_at;
        // An escape is passed as two characters, so that \" does not end the string. Whether the
        // escape is a valid one is not checked here.
        while (m_at < m_end && *m_at != '"')
            m_at += *m_at == '\\' ? 2 : 1;
        if (m_at >= m_end)
            return Fail("string without its end");
        ++m_at;
        return true;
    }

    bool Value()
    {
        if (!SkipSpaceAndComments())
            return false;
        // The node is made before its children, so the document is the first node. Its index is
        // kept rather than a reference, because reading children grows m_nodes and would leave a
        // reference dangling.
        const Node node = static_cast<Node>(m_layout.m_nodes.size());
        m_layout.m_nodes.emplace_back();
        m_layout.m_nodes[node].source = 1;
        // Waiting comments are taken over before the value is read; otherwise its first child
        // would claim them.
        if (m_pendingCount > 0) {
            SceneLayout::Comments& comments = m_layout.m_comments[node];
            comments.beforeFirst = m_pendingFirst;
            comments.beforeCount = m_pendingCount;
            m_layout.m_nodes[node].commented = true;
            m_pendingCount = 0;
        }
        if (m_at >= m_end)
            return Fail("value expected");
        bool ok = true;
        const uint32_t begin = Offset(m_at);
        if (*m_at == '{')
            ok = Object(node);
        else if (*m_at == '[')
            ok = Array(node);
        else if (*m_at == '"')
            ok = StringToken();
        else
            ok = Word();
        SceneLayout::Record& record = m_layout.m_nodes[node];
        record.begin = begin;
        record.end = Offset(m_at);
        // Set after the children are read, so a comment behind a closing brace goes to the
        // container and not to its last member.
        m_lastValue = node;
        m_lastValueEnd = m_at;
        return ok;
    }

    // Takes numbers, true, false and null alike as a raw run of characters, without checking their
    // spelling. strchr also finds its string's terminator, so a NUL byte ends the run too.
    bool Word()
    {
        const char* begin = m_at;
        while (m_at < m_end && std::strchr(",]} \t\r\n/", *m_at) == nullptr)
            ++m_at;
        if (m_at == begin)
            return Fail("value expected");
        return true;
    }

    // The members gathered since mark, stored as the object's.
    void StoreMembers(Node node, size_t mark)
    {
        // Inner containers finish first, so their lists are stored before the outer one and each
        // list stays unbroken. For {"a":{"b":1},"c":2} the inner object has mark 1 and stores b at
        // 0 with count 1; the outer one, with mark 0, then stores a and c at 1 with count 2.
        SceneLayout::Record& record = m_layout.m_nodes[node];
        record.first = static_cast<uint32_t>(m_layout.m_members.size());
        record.count = static_cast<uint32_t>(m_memberStack.size() - mark);
        m_layout.m_members.insert(m_layout.m_members.end(),
                                  m_memberStack.begin() + static_cast<std::ptrdiff_t>(mark),
                                  m_memberStack.end());
        m_memberStack.resize(mark);
    }

    void StoreElements(Node node, size_t mark)
    {
        SceneLayout::Record& record = m_layout.m_nodes[node];
        record.first = static_cast<uint32_t>(m_layout.m_elements.size());
        record.count = static_cast<uint32_t>(m_elementStack.size() - mark);
        m_layout.m_elements.insert(m_layout.m_elements.end(),
                                   m_elementStack.begin() + static_cast<std::ptrdiff_t>(mark),
                                   m_elementStack.end());
        m_elementStack.resize(mark);
    }

    bool Object(Node node)
    {
        m_layout.m_nodes[node].kind = SceneLayout::Kind::kObject;
        const size_t mark = m_memberStack.size();
        const bool ok = Members();
        StoreMembers(node, mark);
        return ok;
    }

    bool Members()
    {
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
            SceneLayout::Member member;
            const char* keyBegin = m_at;
            if (!StringToken())
                return false;
            member.key = {1, Offset(keyBegin), Offset(m_at)};
            // Comments are not skipped here, so one between a name and its ':' makes the parse
            // fail.
            SkipSpace();
            if (m_at >= m_end || *m_at != ':')
                return Fail("':' expected");
            ++m_at;
            // Value will append its node at exactly this index, since the comments it skips first
            // make no nodes. Pushing the member before its value is read keeps it below the
            // members of a nested object on the stack.
            member.value = static_cast<Node>(m_layout.m_nodes.size());
            m_memberStack.push_back(member);
            if (!Value() || !SkipSpaceAndComments())
                return false;
            if (m_at < m_end && *m_at == '}') {
                ++m_at;
                return true;
            }
            if (m_at >= m_end || *m_at != ',')
                return Fail("',' or '}' expected");
            ++m_at;
            // Comments here wait for the value of the coming member. The loop then insists on a
            // name, so a comma right before '}' is refused.
            if (!SkipSpaceAndComments())
                return false;
        }
    }

    bool Array(Node node)
    {
        m_layout.m_nodes[node].kind = SceneLayout::Kind::kArray;
        const size_t mark = m_elementStack.size();
        const bool ok = Elements();
        StoreElements(node, mark);
        return ok;
    }

    bool Elements()
    {
        ++m_at;
        SkipSpace();
        if (m_at < m_end && *m_at == ']') {
            ++m_at;
            return true;
        }
        for (;;) {
            // As in Members, the index is known before the node exists. After a comma a value is
            // required, so "[1,]" fails in Word with "value expected".
            m_elementStack.push_back(static_cast<Node>(m_layout.m_nodes.size()));
            if (!Value() || !SkipSpaceAndComments())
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

    SceneLayout& m_layout;
    const char* m_start;
    const char* m_at;
    const char* m_end;
    // Comments waiting for the next value: pieces side by side.
    uint32_t m_pendingFirst = 0, m_pendingCount = 0;
    // Stays kNoNode until the first value ends, so comments at the top of the text wait for a
    // value instead of joining one.
    Node m_lastValue = SceneLayout::kNoNode;
    const char* m_lastValueEnd = nullptr;
    // Shared by all nesting levels: a container owns the part from its mark upwards and cuts it
    // off when it is stored.
    std::vector<SceneLayout::Member> m_memberStack;
    std::vector<Node> m_elementStack;
    std::string m_message;
};

// The writer's styled layout, step for step, over the kept order and texts.
class LayoutPrinter
{
public:
    explicit LayoutPrinter(const SceneLayout& layout) : m_layout(layout) {}

    // Good for one call per printer, since the finished text is moved out.
    std::string Print()
    {
        m_document.reserve(m_layout.m_sources.size() > 1 ? m_layout.m_sources[1].size() + 64 : 64);
        const Node root = m_layout.Root();
        CommentBefore(root);
        Value(root);
        CommentAfterOnSameLine(root);
        m_document += '\n';
        return std::move(m_document);
    }

private:
    using Node = SceneLayout::Node;
    using Kind = SceneLayout::Kind;

    // While Multiline measures an array, texts are set aside rather than written, so that Array
    // can still choose between one line and many. The views stay good because they point into the
    // layout's text or at literals.
    void Push(std::string_view text)
    {
        if (m_collecting)
            m_childValues.push_back(text);
        else
            m_document += text;
    }

    // Does nothing after a space, which means that an indent or " : " was just written. That keeps
    // an opening brace beside its key, and lets Array indent before a child object that calls this
    // again.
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

    void WithIndent(std::string_view text)
    {
        Indent();
        m_document += text;
    }

    bool IsEmptyContainer(Node node) const
    {
        return m_layout.KindOf(node) != Kind::kScalar && m_layout.m_nodes[node].count == 0;
    }

    void Value(Node node)
    {
        switch (m_layout.KindOf(node)) {
        case Kind::kScalar:
            Push(m_layout.Text(node));
            break;
        case Kind::kArray:
            Array(node);
            break;
        case Kind::kObject:
            Object(node);
            break;
        }
    }

    void Object(Node node)
    {
        const size_t count = m_layout.MemberCount(node);
        if (count == 0) {
            Push("{}");
            return;
        }
        WithIndent("{");
        m_indent += kIndent;
        for (size_t i = 0; i < count; ++i) {
            const Node child = m_layout.MemberValue(node, i);
            // A comment belongs to the value but is printed above the key, from where the parser
            // attaches it to the same value again.
            CommentBefore(child);
            WithIndent(m_layout.KeyText(node, i));
            m_document += " : ";
            Value(child);
            // The comma has to come before the comment: behind a // comment it would become part
            // of it.
            if (i + 1 < count)
                m_document += ',';
            CommentAfterOnSameLine(child);
        }
        m_indent.resize(m_indent.size() - std::strlen(kIndent));
        WithIndent("}");
    }

    void Array(Node node)
    {
        const size_t size = m_layout.ElementCount(node);
        if (size == 0) {
            Push("[]");
            return;
        }
        // Multiline also fills m_childValues, so it must run before either form is written. It
        // never collects from a non-empty container, so no array gets here while Push is setting
        // texts aside, and this can write to m_document directly.
        if (!Multiline(node)) {
            m_document += "[ ";
            for (size_t i = 0; i < size; ++i) {
                if (i > 0)
                    m_document += ", ";
                m_document += m_childValues[i];
            }
            m_document += " ]";
            return;
        }
        WithIndent("[");
        m_indent += kIndent;
        // True when the items were collected but are too long together or carry comments. They are
        // then scalars or empty containers, so nothing below refills the shared list. Otherwise
        // Value writes the children, and nested arrays may reuse the list.
        const bool hasChildValues = !m_childValues.empty();
        for (size_t i = 0; i < size; ++i) {
            const Node child = m_layout.ElementAt(node, i);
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

    bool Multiline(Node node)
    {
        const size_t size = m_layout.ElementCount(node);
        // A quick lower bound of one character and ", " per item: 24 items give 72 and are looked
        // at further, 25 give 75 and are split without measuring.
        bool multiline = size * 3 >= kRightMargin;
        m_childValues.clear();
        for (size_t i = 0; i < size && !multiline; ++i) {
            const Node child = m_layout.ElementAt(node, i);
            multiline = m_layout.KindOf(child) != Kind::kScalar && !IsEmptyContainer(child);
        }
        if (multiline)
            return true;
        m_collecting = true;
        // The 4 covers "[ " and " ]", the rest the separators: three items of 3 characters come to
        // 4 + 4 + 9 = 17. The indent and the key are not counted. Array returns early for an empty
        // array, so size - 1 cannot wrap.
        size_t length = 4 + (size - 1) * 2;
        for (size_t i = 0; i < size; ++i) {
            const Node child = m_layout.ElementAt(node, i);
            // The one-line form prints no comments, so one comment forces the long form. The loop
            // still goes on, because Array then reads an entry for every item.
            if (m_layout.HasComment(child))
                multiline = true;
            Value(child);
            length += m_childValues[i].size();
        }
        m_collecting = false;
        return multiline || length >= kRightMargin;
    }

    void CommentBefore(Node node)
    {
        if (!m_layout.HasComment(node))
            return;
        const std::string comment = m_layout.CommentBefore(node);
        if (comment.empty())
            return;
        // (The document's own comment starts the text, without the blank line before it.)
        if (!m_document.empty())
            m_document += '\n';
        Indent();
        // A line within the text is indented when it starts with '/', as a further comment does.
        // Others, such as the middle of a block comment, keep their own spacing.
        for (size_t i = 0; i < comment.size(); ++i) {
            m_document += comment[i];
            if (comment[i] == '\n' && i + 1 < comment.size() && comment[i + 1] == '/')
                Indent();
        }
        m_document += '\n';
    }

    void CommentAfterOnSameLine(Node node)
    {
        if (m_layout.HasComment(node)) {
            const std::string comment = m_layout.CommentOnSameLine(node);
            if (!comment.empty())
                m_document += " " + comment;
        }
        // Asked even when the node is not marked as commented, because comments after the document
        // are kept apart from those of the nodes.
        const std::string after = m_layout.CommentAfter(node);
        if (!after.empty())
            m_document += "\n" + after + "\n";
    }

    const SceneLayout& m_layout;
    std::string m_document;
    std::string m_indent;
    std::vector<std::string_view> m_childValues;
    bool m_collecting = false;
};

bool SceneLayout::Parse(std::string_view text, std::string& message)
{
    *this = SceneLayout();
    if (text.size() >= UINT32_MAX) {
        message = "too large to lay out";
        return false;
    }
    // The parser marks its pieces with source 1, so this must land behind slot 0, which stands for
    // the layout's own text. A view is stored, not a copy, so the caller's text must outlive the
    // layout.
    m_sources.push_back(text);
    // Every value but the document follows a ':', a '[' or a ','. Room for that many is reserved
    // at once rather than grown by doubling and copying; what no record takes is never touched.
    const size_t colons = static_cast<size_t>(std::count(text.begin(), text.end(), ':'));
    // Commas between members and marks inside strings are counted too, so the sum can be too high
    // but not too low. For {"a":[1,2]} the nodes come to 1 + 1 + 2 = 4: the object, the array and
    // two numbers.
    const size_t others = static_cast<size_t>(std::count(text.begin(), text.end(), ',')) +
                          static_cast<size_t>(std::count(text.begin(), text.end(), '['));
    m_nodes.reserve(1 + colons + others);
    m_members.reserve(colons);
    m_elements.reserve(others);
    return LayoutParser(*this, text).Parse(message);
}

// For a parsed container this is the span as first read: SetMember and SetElements change its list
// but not its range, so an edited one has to be printed to be seen.
std::string_view SceneLayout::Text(Node node) const
{
    const Record& record = m_nodes[node];
    return PieceText({record.source, record.begin, record.end});
}

// Other kinds answer 0, so MemberIndex and Find report nothing found on them instead of reading an
// element range as members.
size_t SceneLayout::MemberCount(Node object) const
{
    return m_nodes[object].kind == Kind::kObject ? m_nodes[object].count : 0;
}

std::string_view SceneLayout::KeyText(Node object, size_t member) const
{
    return PieceText(m_members[m_nodes[object].first + member].key);
}

std::string SceneLayout::Key(Node object, size_t member) const
{
    return DecodeKey(KeyText(object, member));
}

SceneLayout::Node SceneLayout::MemberValue(Node object, size_t member) const
{
    return m_members[m_nodes[object].first + member].value;
}

// Searches in list order, so the first of several equal names wins; SetMember changes that same
// one.
size_t SceneLayout::MemberIndex(Node object, std::string_view name) const
{
    const size_t count = MemberCount(object);
    for (size_t i = 0; i < count; ++i)
        if (KeyIs(KeyText(object, i), name))
            return i;
    return std::string::npos;
}

SceneLayout::Node SceneLayout::Find(Node object, std::string_view name) const
{
    const size_t at = MemberIndex(object, name);
    return at == std::string::npos ? kNoNode : MemberValue(object, at);
}

size_t SceneLayout::ElementCount(Node array) const
{
    return m_nodes[array].kind == Kind::kArray ? m_nodes[array].count : 0;
}

// The index must be below ElementCount; it is not checked, and beyond it lies another array's list
// or the end of the table.
SceneLayout::Node SceneLayout::ElementAt(Node array, size_t index) const
{
    return m_elements[m_nodes[array].first + index];
}

// A view of the layout's own text (source 0) holds only until the next Own, which may move that
// text as it grows.
std::string_view SceneLayout::PieceText(const Piece& piece) const
{
    const std::string_view text = piece.source == 0 ? std::string_view(m_own) : m_sources[piece.source];
    return text.substr(piece.begin, piece.end - piece.begin);
}

SceneLayout::Piece SceneLayout::Own(std::string_view view)
{
    // (The text may stand in the layout's own text, which grows.)
    const std::string text(view);
    const Piece piece{0, static_cast<uint32_t>(m_own.size()),
                      static_cast<uint32_t>(m_own.size() + text.size())};
    m_own += text;
    return piece;
}

// Text that the other layout owns is copied, as it may vanish with that layout. A parsed source is
// shared instead and recognised by address and size, so importing many nodes from one document
// adds it once; it must then outlive this layout as well.
SceneLayout::Piece SceneLayout::ImportPiece(const SceneLayout& from, const Piece& piece)
{
    if (&from == this)
        return piece;
    if (piece.source == 0)
        return Own(from.PieceText(piece));
    const std::string_view text = from.m_sources[piece.source];
    for (size_t i = 1; i < m_sources.size(); ++i)
        if (m_sources[i].data() == text.data() && m_sources[i].size() == text.size())
            return {static_cast<uint32_t>(i), piece.begin, piece.end};
    m_sources.push_back(text);
    return {static_cast<uint32_t>(m_sources.size() - 1), piece.begin, piece.end};
}

// Copies the node with everything below it and its comments, and returns the copy's index. The
// copy belongs to no container until SetMember or SetElements places it.
SceneLayout::Node SceneLayout::Import(const SceneLayout& from, Node node)
{
    // A copy of the record, not a reference: from may be this very layout, whose m_nodes grows
    // just below.
    const Record source = from.m_nodes[node];
    const Piece text = ImportPiece(from, {source.source, source.begin, source.end});
    const Node copy = static_cast<Node>(m_nodes.size());
    m_nodes.push_back(source);
    m_nodes[copy].source = static_cast<uint16_t>(text.source);
    m_nodes[copy].begin = text.begin;
    m_nodes[copy].end = text.end;
    if (source.commented) {
        const Comments& comments = from.m_comments.at(node);
        Comments copied;
        // The pieces are appended side by side because a first index and a count are all that
        // names them. The same-line piece follows separately, under its own index.
        copied.beforeFirst = static_cast<uint32_t>(m_commentPieces.size());
        copied.beforeCount = comments.beforeCount;
        for (uint32_t i = 0; i < comments.beforeCount; ++i) {
            const Piece piece = ImportPiece(from, from.m_commentPieces[comments.beforeFirst + i]);
            m_commentPieces.push_back(piece);
        }
        if (comments.sameLine >= 0) {
            copied.sameLine = static_cast<int64_t>(m_commentPieces.size());
            const Piece piece =
                ImportPiece(from, from.m_commentPieces[static_cast<size_t>(comments.sameLine)]);
            m_commentPieces.push_back(piece);
        }
        m_comments[copy] = copied;
    }
    if (source.kind == Kind::kObject) {
        // Gathered apart first, because importing a nested object appends its own members to
        // m_members and would break up this list.
        std::vector<Member> members;
        for (uint32_t i = 0; i < source.count; ++i) {
            const Member& member = from.m_members[source.first + i];
            members.push_back({ImportPiece(from, member.key), Import(from, member.value)});
        }
        m_nodes[copy].first = static_cast<uint32_t>(m_members.size());
        m_members.insert(m_members.end(), members.begin(), members.end());
    } else if (source.kind == Kind::kArray) {
        std::vector<Node> elements;
        for (uint32_t i = 0; i < source.count; ++i)
            elements.push_back(Import(from, from.m_elements[source.first + i]));
        SetElements(copy, elements);
    }
    return copy;
}

// The text is printed as given, so a string must come with its quotes and escapes. The record
// leaves source at its default, which has to be 0 for the range to mean the layout's own text.
SceneLayout::Node SceneLayout::Scalar(std::string_view text)
{
    const Piece piece = Own(text);
    Record record;
    record.begin = piece.begin;
    record.end = piece.end;
    m_nodes.push_back(record);
    return static_cast<Node>(m_nodes.size() - 1);
}

SceneLayout::Node SceneLayout::EmptyArray()
{
    Record record;
    record.kind = Kind::kArray;
    m_nodes.push_back(record);
    return static_cast<Node>(m_nodes.size() - 1);
}

// Replaces, adds or, when value is kNoNode, removes a member. keyText is the quoted form to print
// and name the plain one to look for; a member already there keeps its key as spelled.
void SceneLayout::SetMember(Node object, std::string_view keyText, std::string_view name, Node value)
{
    // Only an object has members: on any other node they would never be printed.
    if (m_nodes[object].kind != Kind::kObject)
        return;
    // The changed list is written anew after the others; the old one is left unused.
    std::vector<Member> members(m_members.begin() + m_nodes[object].first,
                                m_members.begin() + m_nodes[object].first + m_nodes[object].count);
    bool found = false;
    for (size_t i = 0; i < members.size() && !found; ++i) {
        if (!KeyIs(PieceText(members[i].key), name))
            continue;
        found = true;
        if (value != kNoNode)
            members[i].value = value;
        else
            members.erase(members.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (!found) {
        // Removing a member that is not there leaves the object and the tables as they were.
        if (value == kNoNode)
            return;
        // A new member goes before the first key that does not sort before it, so a sorted object
        // stays sorted and an unsorted one keeps its order otherwise: c added to a, d, b gives a,
        // c, d, b.
        size_t at = 0;
        while (at < members.size() && KeySortsBefore(PieceText(members[at].key), name))
            ++at;
        members.insert(members.begin() + static_cast<std::ptrdiff_t>(at), Member{Own(keyText), value});
    }
    m_nodes[object].first = static_cast<uint32_t>(m_members.size());
    m_nodes[object].count = static_cast<uint32_t>(members.size());
    m_members.insert(m_members.end(), members.begin(), members.end());
}

// The nodes must belong to this layout; those of another go through Import first. The former list
// stays in the table, unused.
void SceneLayout::SetElements(Node array, const std::vector<Node>& elements)
{
    m_nodes[array].first = static_cast<uint32_t>(m_elements.size());
    m_nodes[array].count = static_cast<uint32_t>(elements.size());
    m_elements.insert(m_elements.end(), elements.begin(), elements.end());
}

std::string SceneLayout::CommentText(uint32_t first, uint32_t count) const
{
    std::string text;
    for (uint32_t i = 0; i < count; ++i)
        AppendNormalizedLineEnds(PieceText(m_commentPieces[first + i]), text);
    // The last line end is dropped because the printer adds its own; those between joined line
    // comments stay.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

bool SceneLayout::HasComment(Node node) const
{
    return m_nodes[node].commented;
}

std::string SceneLayout::CommentBefore(Node node) const
{
    const auto found = m_comments.find(node);
    return found == m_comments.end() ? std::string()
                                     : CommentText(found->second.beforeFirst, found->second.beforeCount);
}

std::string SceneLayout::CommentOnSameLine(Node node) const
{
    // A negative sameLine means that there is none, which sets it apart from piece 0.
    const auto found = m_comments.find(node);
    if (found == m_comments.end() || found->second.sameLine < 0)
        return std::string();
    return CommentText(static_cast<uint32_t>(found->second.sameLine), 1);
}

std::string SceneLayout::CommentAfter(Node node) const
{
    return node == Root() ? CommentText(m_afterFirst, m_afterCount) : std::string();
}

std::string SceneLayout::Print() const
{
    return LayoutPrinter(*this).Print();
}
