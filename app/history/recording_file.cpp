/*
 * Turns a recording into lines of text and back. Writing goes through the header, the events and
 * the end line, with each document put out ahead of the first line that names its number. Reading
 * passes one line at a time to a parser that remembers whether it is in the header, among the
 * events or inside a document. Both directions share the settings table, the event names and the
 * escapes, so a change to one of these changes the file format on both sides. The caller's
 * recording is filled in after the whole text has been accepted.
 */
#include "app/history/recording_file.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "io/file_reader.h"
#include "serialization/scene_tables.h"

namespace {

// The switches, in the file's order; each is an int32 0 or 1 of Settings.
struct SwitchRow
{
    // Written to the file as it stands, so renaming a switch makes recordings with the old name
    // unreadable.
    const char* name;
    // A pointer to member lets one table serve both reading and writing the switches.
    int32 Settings::*field;
};

// A switch's row number is its place here plus 3: pause, at index 14, is row 17. Set events hold
// that number in memory, but the file holds the name.
const SwitchRow kSwitches[] = {
    {"drawShapes", &Settings::drawShapes},
    {"drawJoints", &Settings::drawJoints},
    {"drawAABBs", &Settings::drawAABBs},
    {"drawContactPoints", &Settings::drawContactPoints},
    {"drawContactNormals", &Settings::drawContactNormals},
    {"drawContactImpulses", &Settings::drawContactImpulses},
    {"drawFrictionImpulses", &Settings::drawFrictionImpulses},
    {"drawCentersOfMass", &Settings::drawCentersOfMass},
    {"drawStatistics", &Settings::drawStatistics},
    {"drawProfile", &Settings::drawProfile},
    {"enableWarmStarting", &Settings::enableWarmStarting},
    {"enableTimeOfImpact", &Settings::enableTimeOfImpact},
    {"enableSubStepping", &Settings::enableSubStepping},
    {"enableSleep", &Settings::enableSleep},
    {"pause", &Settings::pause},
    {"singleStep", &Settings::singleStep},
};
// With 16 switches they take rows 3 to 18, which leaves row 19 for the selection.
constexpr int kSwitchCount = sizeof(kSwitches) / sizeof(kSwitches[0]);
// Rows before the switches: velocityIterations, positionIterations, hertz; after: selection.
constexpr int kFirstSwitch = 3;
// The highest selection a reader accepts; a recording with a larger one is refused.
constexpr int kMaxSelection = 63;

struct KindName
{
    RecordedKind kind;
    const char* name;
};

// The writer looks up the name and the parser the kind, both here. A kind without a row would be
// written as "?", which the parser refuses as an unknown event.
const KindName kKinds[] = {
    {RecordedKind::KeyDown, "key-down"},
    {RecordedKind::KeyUp, "key-up"},
    {RecordedKind::MouseDown, "mouse-down"},
    {RecordedKind::MouseUp, "mouse-up"},
    {RecordedKind::MouseMove, "mouse-move"},
    {RecordedKind::Bomb, "bomb"},
    {RecordedKind::Restart, "restart"},
    {RecordedKind::Set, "set"},
    {RecordedKind::Edit, "edit"},
    {RecordedKind::Load, "load"},
    {RecordedKind::Read, "read"},
    {RecordedKind::Hash, "hash"},
};

// Bodies and fixtures a world of the scene format can hold at most.
constexpr long kMaxEditIndex = 10000000;

// An edit line's name for the member, from the body's and the fixture's member tables.
const char* EditName(int code)
{
    // A code is an index into this table. The file gets the member's name instead, so reordering
    // the table does not change what a written line means.
    const std::vector<EditableMember>& members = EditableMembers();
    return code >= 0 && code < static_cast<int>(members.size()) ? members[static_cast<size_t>(code)].Name()
                                                                : "?";
}

const char* KindText(RecordedKind kind)
{
    for (const KindName& k : kKinds) {
        if (k.kind == kind)
            return k.name;
    }
    return "?";
}

// The index returned is the row number that Get and SetRecordedSetting take; -1 means there is no
// such setting.
int FindSetting(const std::string& name)
{
    const std::vector<SettingRow>& rows = RecordedSettings();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (name == rows[i].name)
            return static_cast<int>(i);
    }
    return -1;
}

// Splits on single spaces or tabs; empty words are dropped.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (c == ' ' || c == '\t') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no blank after it to push it, so it is added here.
    if (!word.empty())
        words.push_back(word);
    return words;
}

// Accepts text that is a decimal number from end to end and lies within both bounds, which are
// included. On failure `value` is left as it was.
bool ParseLong(const std::string& text, long lower, long upper, long* value)
{
    // strtol reads empty text as 0 without an error, so that case has to be refused first.
    if (text.empty() || text.size() > 12)
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would look like a failure.
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // `end` stops at the first character that is not part of the number: "12x" leaves it at the x
    // and is refused.
    if (errno != 0 || *end != '\0' || v < lower || v > upper)
        return false;
    *value = v;
    return true;
}

// Floats are written with 9 significant digits, which read back to the same bits.
bool ParseFloat(const std::string& text, float* value)
{
    if (text.empty() || text.size() > 40)
        return false;
    char* end = nullptr;
    // Range errors are let through: overflow reads as infinite and is refused below, and a
    // denormal, which a world can hold, reads exactly.
    const float v = std::strtof(text.c_str(), &end);
    // strtof also takes words such as "inf" and "nan"; the finite check turns those away along
    // with overflow, such as "1e99".
    if (*end != '\0' || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

// Takes exactly the form the writer gives a hash: 16 digits, zero-padded, with lower-case letters.
bool ParseHash(const std::string& text, uint64_t* value)
{
    if (text.size() != 16)
        return false;
    uint64_t v = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return false;
        // Each digit moves the value up by four bits, so "1f" gives 1 * 16 + 15 = 31. Sixteen
        // digits fill the 64 bits exactly, and nothing is shifted out.
        v = v * 16 + static_cast<uint64_t>(digit);
    }
    *value = v;
    return true;
}

// `prefix` is what stands before the name: "start " on a header line, a single space after an
// event's kind.
void WriteSetting(std::FILE* out, const char* prefix, int row, float value)
{
    const SettingRow& setting = RecordedSettings()[row];
    if (setting.integral)
        std::fprintf(out, "%s%s %d\n", prefix, setting.name, static_cast<int>(value));
    else
        std::fprintf(out, "%s%s %.9g\n", prefix, setting.name, value);
}

// Checks a setting's words (name, value) and its bounds.
bool ParseSetting(const std::vector<std::string>& words, size_t first, int* row, float* value,
                  std::string* what)
{
    // `first` is the index of the setting's name: 1 on a "start" line, 2 on a "set" event, whose
    // frame and kind come before it.
    if (words.size() != first + 2) {
        *what = "a setting takes a name and a value";
        return false;
    }
    *row = FindSetting(words[first]);
    if (*row < 0) {
        *what = "unknown setting '" + words[first] + "'";
        return false;
    }
    const SettingRow& setting = RecordedSettings()[*row];
    // The value is parsed before it is compared, as a failed parse leaves it unset. A hertz of
    // 62.5 passes, but 8.5 velocity iterations are refused because that row is integral. The
    // bounds also keep the later conversion to int in range.
    if (!ParseFloat(words[first + 1], value) || *value < setting.lower || *value > setting.upper ||
        (setting.integral && *value != std::floor(*value))) {
        *what = "bad value '" + words[first + 1] + "' for " + setting.name;
        return false;
    }
    // A whole number is written without its sign bit: "-0" would come back as 0.
    if (setting.integral && *value == 0.0f)
        *value = 0.0f;
    return true;
}

// The text after the first `skip` words of the line, trailing blanks dropped: a name that may
// hold spaces.
std::string RestOfLine(const std::string& line, size_t skip)
{
    size_t at = 0;
    auto blank = [&](size_t i) { return line[i] == ' ' || line[i] == '\t'; };
    // The last pass skips blanks and then stops, so `at` lands on the wanted text. With `skip` 1,
    // "scene  Big Ramp " gives "Big Ramp".
    for (size_t word = 0; word <= skip; ++word) {
        while (at < line.size() && blank(at))
            ++at;
        if (word == skip)
            break;
        while (at < line.size() && !blank(at))
            ++at;
    }
    // Stopping at `at` keeps a line with nothing after the skipped words from running backwards
    // into them; the result is then empty.
    size_t end = line.size();
    while (end > at && blank(end - 1))
        --end;
    return line.substr(at, end - at);
}

// Upper-case letters are not digits here, since the writer's %02x gives lower case. -1 marks
// anything else.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Names (the scene's, a document's) are the rest of their line. A backslash goes out doubled, a
// control byte and a blank at either end as \xHH, so that every name reads back byte for byte.
// A backslash before anything else reads as itself, as in files written before names were
// escaped.
std::string EncodedName(const std::string& name)
{
    std::string text;
    for (size_t i = 0; i < name.size(); ++i) {
        // Where char is signed, a byte above 0x7f would be negative and pass the control-byte test
        // below. As unsigned it goes out unchanged, so UTF-8 names stay readable.
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // RestOfLine trims blanks at either end of a name, so these would be lost unless escaped;
        // blanks in the middle survive as they are.
        const bool blankAtEnd = (c == ' ' || c == '\t') && (i == 0 || i + 1 == name.size());
        if (c == '\\') {
            text += "\\\\";
        } else if (c < 0x20 || c == 0x7f || blankAtEnd) {
            char hex[8];
            std::snprintf(hex, sizeof(hex), "\\x%02x", c);
            text += hex;
        } else {
            text += name[i];
        }
    }
    return text;
}

std::string DecodedName(const std::string& text)
{
    std::string name;
    for (size_t i = 0; i < text.size(); ++i) {
        // The doubled backslash has to be tested first. The text \\x41 then gives a backslash
        // followed by x41, not the byte 0x41.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            name += '\\';
            ++i;
        } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
                   HexDigit(text[i + 2]) >= 0 && HexDigit(text[i + 3]) >= 0) {
            name += static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
            // Skips three characters of the four-character escape; the loop's own step takes the
            // fourth.
            i += 3;
        } else {
            name += text[i];
        }
    }
    return name;
}

// A document's bytes go out as lines "|TEXT": printable ASCII and tabs as they are, a backslash
// doubled, any other byte as \xHH. A line ends where the document's line ends; a long one goes
// on in the next with a lone backslash at the end, as does a last line without its newline.
constexpr size_t kDocumentLineLength = 1000;

void WriteDocumentText(std::FILE* out, const std::string& text)
{
    std::string line = "|";
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // The document's own newline ends the line with no backslash, which tells the reader to
        // put a newline back.
        if (c == '\n') {
            line += '\n';
            std::fputs(line.c_str(), out);
            line = "|";
            continue;
        }
        // Checked before a character is added, never in the middle of one, so an escape is not
        // split over two lines. A line can thus reach 1003 characters before its closing
        // backslash.
        if (line.size() >= kDocumentLineLength) {
            line += "\\\n";
            std::fputs(line.c_str(), out);
            line = "|";
        }
        if (c == '\\') {
            line += "\\\\";
        } else if ((c >= 0x20 && c < 0x7f) || c == '\t') {
            line += ch;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof(hex), "\\x%02x", c);
            line += hex;
        }
    }
    if (line.size() > 1) {
        line += "\\\n";
        std::fputs(line.c_str(), out);
    }
}

// Appends one "|TEXT" line's bytes; `goesOn` when it ends with the lone backslash.
bool DecodeDocumentLine(const std::string& line, std::string* text, bool* goesOn)
{
    *goesOn = false;
    // Starts at 1 to step over the "|", which the caller has already checked.
    for (size_t i = 1; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c != '\\') {
            // Control bytes and 0x7f are refused raw, since the writer escapes them. Bytes from
            // 0x80 up are taken as they are, although the writer escapes those too.
            if ((c < 0x20 && c != '\t') || c == 0x7f)
                return false;
            *text += line[i];
            continue;
        }
        if (i + 1 == line.size()) {
            *goesOn = true;
            return true;
        }
        if (line[i + 1] == '\\') {
            *text += '\\';
            ++i;
            continue;
        }
        // Both hex digits must lie within the line; the length test comes before they are read.
        if (line[i + 1] != 'x' || i + 3 >= line.size() || HexDigit(line[i + 2]) < 0 ||
            HexDigit(line[i + 3]) < 0)
            return false;
        *text += static_cast<char>(HexDigit(line[i + 2]) * 16 + HexDigit(line[i + 3]));
        i += 3;
    }
    return true;
}

} // namespace

const std::vector<SettingRow>& RecordedSettings()
{
    // Built on the first call and shared from then on. A row's index is its number, so the order
    // has to match the row tests in GetRecordedSetting and SetRecordedSetting.
    static const std::vector<SettingRow> rows = [] {
        std::vector<SettingRow> r = {{"velocityIterations", 1, 500, true},
                                     {"positionIterations", 0, 100, true},
                                     {"hertz", 5, 200, false}};
        for (const SwitchRow& s : kSwitches)
            r.push_back({s.name, 0, 1, true});
        // Selection has to stay the last row: the recorder finds it as the size minus one, and
        // writes its changes at a different point of the frame from the other rows.
        r.push_back({"selection", 0, kMaxSelection, true});
        return r;
    }();
    return rows;
}

// Whole numbers come back as floats so that rows can be compared and stored alike. In the ranges
// the table allows, the conversion is exact.
float GetRecordedSetting(const RecordedState& state, int row)
{
    if (row == 0)
        return static_cast<float>(state.settings.velocityIterations);
    if (row == 1)
        return static_cast<float>(state.settings.positionIterations);
    if (row == 2)
        return state.hertz;
    // Row 17, for example, reads kSwitches[14], which is pause. Any row past the switches falls
    // through to the selection.
    if (row < kFirstSwitch + kSwitchCount)
        return static_cast<float>(state.settings.*kSwitches[row - kFirstSwitch].field);
    return static_cast<float>(state.selection);
}

void SetRecordedSetting(RecordedState* state, int row, float value)
{
    // `value` must fit an int, even for hertz, which keeps its fraction and does not use `whole`.
    // A value from a file has passed ParseSetting's bounds by then.
    const int whole = static_cast<int>(value);
    if (row == 0)
        state->settings.velocityIterations = whole;
    else if (row == 1)
        state->settings.positionIterations = whole;
    else if (row == 2)
        state->hertz = value;
    else if (row < kFirstSwitch + kSwitchCount)
        state->settings.*kSwitches[row - kFirstSwitch].field = whole;
    else
        state->selection = whole;
}

std::string ThisBuild()
{
    // snprintf cuts a text that is too long for the buffer instead of running past it.
    char text[96];
    std::snprintf(text, sizeof(text), "dovran-demos-%s box2d-%d.%d.%d", DEMO_VERSION, b2_version.major,
                  b2_version.minor, b2_version.revision);
    return text;
}

void ReplaceDataFile(DataFiles* files, const SceneDocumentPtr& document)
{
    // Overwriting the entry in place keeps one document per name and leaves the order of the
    // others alone; a new name goes at the end.
    for (SceneDocumentPtr& file : *files) {
        if (file->name == document->name) {
            file = document;
            return;
        }
    }
    files->push_back(document);
}

// Null means no file of that name is held, which is how RecordDataFile sees that one is read for
// the first time.
SceneDocumentPtr FindDataDocument(const DataFiles& files, const std::string& name)
{
    for (const SceneDocumentPtr& file : files) {
        if (file->name == name)
            return file;
    }
    return nullptr;
}

// Data files can enter a recording in two ways, read by the start scene or by a later build, so
// both the header's list and the events are searched.
bool RecordsDataFiles(const Recording& recording)
{
    if (!recording.startDataFiles.empty())
        return true;
    for (const RecordedEvent& e : recording.events) {
        if (e.kind == RecordedKind::Read)
            return true;
    }
    return false;
}

// The order matters to the parser: the scene has to come before "events", and a document before
// the "file" or "read" line naming it.
void RecordingWriter::Header(const Recording& recording)
{
    std::FILE* out = m_out;
    std::fprintf(out, "dovran-demos recording %d\n", kRecordingVersion);
    std::fprintf(out, "build %s\n", recording.build.c_str());
    std::fprintf(out, "seed %" PRIu32 "\n", recording.seed);
    std::fprintf(out, "scene %s\n", EncodedName(recording.scene).c_str());
    std::fprintf(out, "hash-interval %d\n", recording.hashInterval);
    if (recording.shownFrom > 0)
        std::fprintf(out, "shown-from %ld\n", recording.shownFrom);
    // Every row is written, even one at its usual value, so that a replay does not depend on the
    // defaults of the program that reads it.
    for (size_t row = 0; row < RecordedSettings().size(); ++row)
        WriteSetting(out, "start ", static_cast<int>(row),
                     GetRecordedSetting(recording.start, static_cast<int>(row)));
    // Documents are numbered from 1, so 0 stands for a start without a scene file.
    if (recording.startDocument > 0) {
        DocumentsUpTo(recording, recording.startDocument);
        std::fprintf(out, "file %d\n", recording.startDocument);
    }
    for (int number : recording.startDataFiles) {
        DocumentsUpTo(recording, number);
        std::fprintf(out, "read %d\n", number);
    }
    std::fprintf(out, "events\n");
}

// The count of documents written is kept between calls, so each goes out once. The parser wants
// the numbers in order without gaps, so earlier ones are written as well: with 1 written, a call
// for 3 writes 2 and 3.
void RecordingWriter::DocumentsUpTo(const Recording& recording, int number)
{
    const int last = std::min(number, static_cast<int>(recording.documents.size()));
    for (; m_documentsWritten < last; ++m_documentsWritten) {
        const SceneDocument& document = *recording.documents[static_cast<size_t>(m_documentsWritten)];
        // The size counts the document's own bytes, not the escaped ones. An unreadable document
        // has no size, and the parser expects no "|" lines after it, so its text has to be empty.
        if (document.readable)
            std::fprintf(m_out, "document %d %zu %s\n", m_documentsWritten + 1, document.text.size(),
                         EncodedName(document.name).c_str());
        else
            std::fprintf(m_out, "document %d unreadable %s\n", m_documentsWritten + 1,
                         EncodedName(document.name).c_str());
        WriteDocumentText(m_out, document.text);
    }
}

void RecordingWriter::Event(const Recording& recording, const RecordedEvent& e)
{
    std::FILE* out = m_out;
    // The parser refuses a number it has not seen defined, so the document has to go out before
    // the line that names it.
    if (e.kind == RecordedKind::Load || e.kind == RecordedKind::Read)
        DocumentsUpTo(recording, e.code);
    std::fprintf(out, "%ld %s", e.frame, KindText(e.kind));
    switch (e.kind) {
    case RecordedKind::KeyDown:
    case RecordedKind::KeyUp:
    case RecordedKind::Load:
    case RecordedKind::Read:
        std::fprintf(out, " %d\n", e.code);
        break;
    case RecordedKind::MouseDown:
        std::fprintf(out, " %.9g %.9g %d\n", e.x, e.y, e.code);
        break;
    case RecordedKind::MouseUp:
    case RecordedKind::MouseMove:
        std::fprintf(out, " %.9g %.9g\n", e.x, e.y);
        break;
    case RecordedKind::Set:
        // Row and value make a line such as "12 set hertz 60".
        WriteSetting(out, " ", e.code, e.x);
        break;
    case RecordedKind::Edit:
        // `fixture` is -1 when the edited member belongs to the body itself.
        std::fprintf(out, " %d %d %s %.9g\n", e.body, e.fixture, EditName(e.code), e.x);
        break;
    case RecordedKind::Hash:
        std::fprintf(out, " %016" PRIx64 "\n", e.hash);
        break;
    // Bombs and restarts carry no values, so the kind ends their line.
    default:
        std::fputc('\n', out);
    }
}

void RecordingWriter::End(const Recording& recording, long frame)
{
    // Documents no line named yet are kept too: a reader finds every one it was given.
    DocumentsUpTo(recording, static_cast<int>(recording.documents.size()));
    std::fprintf(m_out, "end %ld\n", frame);
}

namespace {

// Reads a recording's text one line at a time, each by what it holds: the first line, a
// document's "|" lines, header lines, events and the end line.
class RecordingParser
{
public:
    // Keeps a reference, so the recording has to outlive the parser. It is filled in line by line
    // and is left half done when a line is refused.
    explicit RecordingParser(Recording* recording) : m_r(*recording) {}
    // False with what is wrong in `what`.
    bool Line(const std::string& line, long number, std::string* what);
    // To be called once after the last line, for the faults that show when the text has ended.
    bool Finish(long lines, std::string* what);

private:
    bool DocumentText(const std::string& line, std::string* what);
    bool DocumentHeader(const std::vector<std::string>& w, const std::string& line, std::string* what);
    bool HeaderLine(const std::vector<std::string>& w, const std::string& line, std::string* what);
    bool EndLine(const std::vector<std::string>& w, std::string* what);
    bool EventLine(const std::vector<std::string>& w, std::string* what);
    bool EventWords(const std::vector<std::string>& w, RecordedEvent* e, std::string* what) const;

    Recording& m_r;
    bool m_haveScene = false, m_inEvents = false;
    // A document whose "|" lines are being read, and its size.
    std::shared_ptr<SceneDocument> m_collecting;
    // Counted in decoded bytes, so escapes and the "|" marks do not add to it.
    size_t m_wanted = 0;
};

bool FirstLine(const std::vector<std::string>& w, std::string* what)
{
    long version = 0;
    // The count is checked first, so the words read after it exist.
    if (w.size() != 3 || w[0] != "dovran-demos" || w[1] != "recording") {
        *what = "not a recording (the first line must be 'dovran-demos recording 1')";
        return false;
    }
    if (!ParseLong(w[2], 0, 1000000, &version) || version != kRecordingVersion) {
        *what = "recording version " + w[2] + " is not one this program reads (it reads " +
                std::to_string(kRecordingVersion) + ")";
        return false;
    }
    return true;
}

// A name as the rest of the line holds it, after `skip` words; false if it is too long.
bool NameOnLine(const std::string& line, size_t skip, std::string* name, std::string* what)
{
    *name = DecodedName(RestOfLine(line, skip));
    // The limit applies to the decoded name; its escaped form on the line may be up to four times
    // as long.
    if (name->size() > static_cast<size_t>(kMaxRecordingName)) {
        *what = "a name longer than " + std::to_string(kMaxRecordingName) + " bytes";
        return false;
    }
    return true;
}

bool RecordingParser::Line(const std::string& line, long number, std::string* what)
{
    // Has to come before the other tests: while a document is open, even a blank line or one
    // starting with "#" is not skipped but refused as a document that ends too early.
    if (m_collecting)
        return DocumentText(line, what);
    if (!line.empty() && line[0] == '|') {
        *what = "a '|' line outside a document";
        return false;
    }
    const std::vector<std::string> w = Words(line);
    // Tested before blank lines and comments are skipped, so neither may stand above the first
    // line.
    if (number == 1)
        return FirstLine(w, what);
    if (w.empty() || w[0][0] == '#')
        return true;
    // Blank lines and comments have been passed over already, so they may still follow the end
    // line.
    if (m_r.complete) {
        *what = "text after the 'end' line";
        return false;
    }
    // Allowed in the header and among the events alike, since a run can load new documents while
    // it goes on.
    if (w[0] == "document")
        return DocumentHeader(w, line, what);
    if (!m_inEvents)
        return HeaderLine(w, line, what);
    // Has to come before EventLine, which would try to read "end" as a frame number.
    if (w[0] == "end")
        return EndLine(w, what);
    return EventLine(w, what);
}

bool RecordingParser::DocumentText(const std::string& line, std::string* what)
{
    // The open document is not in the list yet, so its number is one more than the list's size.
    const std::string which = "document " + std::to_string(m_r.documents.size() + 1);
    bool goesOn = false;
    if (line.empty() || line[0] != '|') {
        *what = which + " ends after " + std::to_string(m_collecting->text.size()) + " of its " +
                std::to_string(m_wanted) + " bytes";
        return false;
    }
    if (!DecodeDocumentLine(line, &m_collecting->text, &goesOn)) {
        *what = "a bad character or escape in " + which;
        return false;
    }
    // The newline has to be added before the sizes are compared, as the header's size includes it.
    // For "ab" and a newline, size 3, the line |ab gives two bytes and the newline completes it.
    if (!goesOn)
        m_collecting->text += '\n';
    if (m_collecting->text.size() > m_wanted) {
        *what = which + " holds more than its " + std::to_string(m_wanted) + " bytes";
        return false;
    }
    // Closing the document as soon as its bytes are complete makes the next line an ordinary one
    // again; no closing mark is written.
    if (m_collecting->text.size() == m_wanted) {
        m_r.documents.push_back(std::move(m_collecting));
        m_collecting.reset();
    }
    return true;
}

bool RecordingParser::DocumentHeader(const std::vector<std::string>& w, const std::string& line,
                                     std::string* what)
{
    const long expected = static_cast<long>(m_r.documents.size()) + 1;
    long number = 0, bytes = 0;
    // Numbers have to follow on from the documents read so far: after two, only "document 3" is
    // taken.
    if (w.size() < 4 || !ParseLong(w[1], 1, kMaxRecordingDocuments, &number) || number != expected) {
        *what = "expected 'document " + std::to_string(expected) +
                " BYTES NAME' (documents are numbered in order, up to " +
                std::to_string(kMaxRecordingDocuments) + ")";
        return false;
    }
    auto document = std::make_shared<SceneDocument>();
    document->readable = w[2] != "unreadable";
    if (document->readable && !ParseLong(w[2], 0, static_cast<long>(kDefaultMaxFileBytes), &bytes)) {
        *what = "a document's size is its number of bytes (up to " + std::to_string(kDefaultMaxFileBytes) +
                ") or 'unreadable'";
        return false;
    }
    // Three words are skipped: "document", the number and the size. The name is the rest and may
    // hold spaces.
    if (!NameOnLine(line, 3, &document->name, what))
        return false;
    // True for an empty document and for an unreadable one. No "|" line follows either, so waiting
    // for text would refuse the next line.
    if (bytes == 0) {
        m_r.documents.push_back(std::move(document));
    } else {
        m_collecting = std::move(document);
        m_wanted = static_cast<size_t>(bytes);
    }
    return true;
}

bool RecordingParser::HeaderLine(const std::vector<std::string>& w, const std::string& line,
                                 std::string* what)
{
    Recording& r = m_r;
    // Returns false itself, so a refused line can set its message and leave in one statement.
    auto fail = [&](const std::string& why) {
        *what = why;
        return false;
    };
    if (w[0] == "build") {
        r.build.clear();
        // Joining with single spaces gives back the text of ThisBuild, which has one space between
        // its two parts.
        for (size_t i = 1; i < w.size(); ++i)
            r.build += (i > 1 ? " " : "") + w[i];
    } else if (w[0] == "seed") {
        long seed = 0;
        // The upper limit is the largest uint32_t, so the conversion below loses nothing.
        if (w.size() != 2 || !ParseLong(w[1], 0, 4294967295L, &seed))
            return fail("the seed must be a whole number from 0 to 4294967295");
        r.seed = static_cast<uint32_t>(seed);
    } else if (w[0] == "scene") {
        if (w.size() < 2)
            return fail("the scene line needs the scene's name");
        if (!NameOnLine(line, 1, &r.scene, what))
            return false;
        m_haveScene = true;
    } else if (w[0] == "hash-interval") {
        long interval = 0;
        if (w.size() != 2 || !ParseLong(w[1], 1, 1000000, &interval))
            return fail("the hash interval must be a whole number from 1 to 1000000");
        r.hashInterval = static_cast<int>(interval);
    } else if (w[0] == "shown-from") {
        if (w.size() != 2 || !ParseLong(w[1], 0, kMaxRecordingFrame, &r.shownFrom))
            return fail("shown-from needs a frame number (0 to " + std::to_string(kMaxRecordingFrame) + ")");
    } else if (w[0] == "start") {
        int row = 0;
        float value = 0.0f;
        // A row without a "start" line keeps the value the recording was created with; a repeated
        // one takes the last value.
        if (!ParseSetting(w, 1, &row, &value, what))
            return false;
        SetRecordedSetting(&r.start, row, value);
    } else if (w[0] == "file") {
        long number = 0;
        // The upper bound is the number of documents read so far. With none it is 0, below the
        // lower bound of 1, so any number is refused.
        if (w.size() != 2 || !ParseLong(w[1], 1, static_cast<long>(r.documents.size()), &number))
            return fail("the file line names a document defined before it");
        r.startDocument = static_cast<int>(number);
    } else if (w[0] == "read") {
        long number = 0;
        if (w.size() != 2 || !ParseLong(w[1], 1, static_cast<long>(r.documents.size()), &number))
            return fail("the read line names a document defined before it");
        r.startDataFiles.push_back(static_cast<int>(number));
    } else if (w[0] == "events") {
        // The scene is the one header line that must be present; the others may be left out.
        if (!m_haveScene)
            return fail("the events begin before a 'scene' line");
        m_inEvents = true;
    } else {
        return fail("unknown header line '" + w[0] + "'");
    }
    return true;
}

bool RecordingParser::EndLine(const std::vector<std::string>& w, std::string* what)
{
    long frame = 0;
    if (w.size() != 2 || !ParseLong(w[1], 0, kMaxRecordingFrame, &frame)) {
        *what = "the end line needs the number of frames";
        return false;
    }
    // Until the end line, endFrame holds the last event's frame. After an event of frame 120, "end
    // 100" is refused and "end 120" accepted; a later frame is fine, as the last frames may have
    // had no events.
    if (frame < m_r.endFrame) {
        *what = "the end frame comes before the last event";
        return false;
    }
    m_r.endFrame = frame;
    m_r.complete = true;
    return true;
}

bool RecordingParser::EventLine(const std::vector<std::string>& w, std::string* what)
{
    RecordedEvent e;
    if (!ParseLong(w[0], 0, kMaxRecordingFrame, &e.frame)) {
        *what =
            "an event line begins with its frame number (0 to " + std::to_string(kMaxRecordingFrame) + ")";
        return false;
    }
    // Frames may repeat but not go back, so the events are in frame order without sorting.
    if (e.frame < m_r.endFrame) {
        *what = "frame " + w[0] + " comes after frame " + std::to_string(m_r.endFrame);
        return false;
    }
    if (w.size() < 2) {
        *what = "an event line needs a kind after the frame number";
        return false;
    }
    if (!EventWords(w, &e, what))
        return false;
    if (static_cast<long>(m_r.events.size()) >= kMaxRecordingEvents) {
        *what = "more than " + std::to_string(kMaxRecordingEvents) + " events";
        return false;
    }
    // Moving endFrame along with the events gives a recording without an end line a last frame
    // too: that of its last event.
    m_r.endFrame = e.frame;
    m_r.events.push_back(e);
    return true;
}

// The event's kind and what follows it on the line.
bool RecordingParser::EventWords(const std::vector<std::string>& w, RecordedEvent* event,
                                 std::string* what) const
{
    const Recording& r = m_r;
    RecordedEvent& e = *event;
    const KindName* kind = nullptr;
    for (const KindName& k : kKinds) {
        if (w[1] == k.name)
            kind = &k;
    }
    if (kind == nullptr) {
        *what = "unknown event '" + w[1] + "'";
        return false;
    }
    e.kind = kind->kind;
    // Two words, the frame and the kind, are right for a bomb or a restart; kinds with values
    // raise it.
    size_t want = 2;
    bool ok = true;
    long code = 0;
    switch (e.kind) {
    case RecordedKind::KeyDown:
    case RecordedKind::KeyUp:
        want = 3;
        // The word count is tested first, so a short line is refused without reading a word it
        // does not have.
        ok = w.size() == want && ParseLong(w[2], 0, 255, &code);
        e.code = static_cast<int>(code);
        break;
    case RecordedKind::MouseDown:
        want = 5;
        ok = w.size() == want && ParseFloat(w[2], &e.x) && ParseFloat(w[3], &e.y) &&
             ParseLong(w[4], 0, 7, &code);
        e.code = static_cast<int>(code);
        break;
    case RecordedKind::MouseUp:
    case RecordedKind::MouseMove:
        want = 4;
        ok = w.size() == want && ParseFloat(w[2], &e.x) && ParseFloat(w[3], &e.y);
        break;
    case RecordedKind::Set:
        if (!ParseSetting(w, 2, &e.code, &e.x, what))
            return false;
        // ParseSetting has checked the count already and given its own message, so this lets the
        // common check below pass.
        want = w.size();
        break;
    case RecordedKind::Edit: {
        want = 6;
        long body = 0, fixture = 0;
        // The member's name is looked up after the word count is known to be right; otherwise -1
        // makes the line fail below.
        const int field = w.size() == want ? EditableMemberNamed(w[4]) : -1;
        // `field` has to be tested before it indexes the table. A member of the body goes with
        // fixture -1 and a member of a fixture with an index from 0 up; either mixed with the
        // other is refused.
        ok = w.size() == want && ParseLong(w[2], 0, kMaxEditIndex, &body) &&
             ParseLong(w[3], -1, kMaxEditIndex, &fixture) && field >= 0 &&
             (fixture < 0) == !EditableMembers()[static_cast<size_t>(field)].fixture &&
             ParseFloat(w[5], &e.x);
        e.body = static_cast<int>(body);
        e.fixture = static_cast<int>(fixture);
        e.code = field;
        break;
    }
    case RecordedKind::Load:
    case RecordedKind::Read:
        want = 3;
        ok = w.size() == want && ParseLong(w[2], 1, static_cast<long>(r.documents.size()), &code);
        e.code = static_cast<int>(code);
        break;
    case RecordedKind::Hash:
        want = 3;
        ok = w.size() == want && ParseHash(w[2], &e.hash);
        break;
    default:
        break;
    }
    // One message covers a wrong count and a bad value. What was stored in the event by then does
    // not matter, since the caller drops it.
    if (!ok || w.size() != want) {
        *what = "bad '" + w[1] + "' line";
        return false;
    }
    return true;
}

bool RecordingParser::Finish(long lines, std::string* what)
{
    // A file cut short inside a document ends before any line could name it.
    m_collecting.reset();
    if (lines == 0) {
        *what = "the file is empty";
        return false;
    }
    // A missing end line is no error: the recording is returned without being marked complete, so
    // a run that was cut short can still be read.
    if (!m_inEvents) {
        *what = "the file ends before its 'events' line";
        return false;
    }
    return true;
}

} // namespace

bool ParseRecording(const std::string& text, const std::string& name, Recording* recording,
                    std::string* error)
{
    // Parsing into a local leaves the caller's recording untouched if any line is refused.
    Recording r;
    // Without a "build" line the build then reads as empty, not as whatever a new recording holds.
    r.build.clear();
    RecordingParser parser(&r);
    long lineNumber = 0;
    std::string what;
    // Captures by reference, so the message names the line being read when it is called.
    auto fail = [&] {
        *error = name + ":" + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    // A newline at the very end starts no further line: `at` then equals the size and the loop
    // stops.
    for (size_t at = 0; at < text.size();) {
        ++lineNumber;
        size_t stop = text.find('\n', at);
        if (stop == std::string::npos)
            stop = text.size();
        // Tested before the line is copied out, so an overlong one costs no copy.
        if (stop - at > static_cast<size_t>(kMaxRecordingLine)) {
            what = "line longer than " + std::to_string(kMaxRecordingLine) + " characters";
            return fail();
        }
        std::string line = text.substr(at, stop - at);
        at = stop + 1;
        // Lets files with CRLF line ends be read. No document byte is lost, since a carriage
        // return in a document is written as an escape.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // strtol and strtof stop at a NUL, so a number with text hidden behind one would pass for
        // a whole word.
        if (line.find('\0') != std::string::npos) {
            what = "a NUL byte in the line";
            return fail();
        }
        if (!parser.Line(line, lineNumber, &what))
            return fail();
    }
    if (!parser.Finish(lineNumber, &what))
        return fail();
    *recording = r;
    return true;
}

bool ReadRecordingFile(const std::string& path, Recording* recording, std::string* error)
{
    // Read as scene files are: a FIFO or a device is refused at once, a file past the limit is
    // not read at all.
    std::string text;
    const FileReadResult read = ReadRegularFile(path.c_str(), kMaxRecordingBytes, text);
    // No line has been read at this point, so the message has the path and the reason without a
    // line number.
    if (read.failure != ReadFailure::kNone) {
        *error = path + ": " + read.reason;
        return false;
    }
    return ParseRecording(text, path, recording, error);
}

std::string RecordingText(const Recording& recording)
{
    char* text = nullptr;
    size_t size = 0;
    // Writing to a stream in memory lets the same writer serve saved text and the --record file,
    // so both have one format.
    std::FILE* out = open_memstream(&text, &size);
    if (out == nullptr)
        return "";
    RecordingWriter writer(out);
    writer.Header(recording);
    for (const RecordedEvent& e : recording.events)
        writer.Event(recording, e);
    writer.End(recording, recording.endFrame);
    // The stream sets `text` and `size` for good when it is closed, so this has to come before
    // they are read. The buffer then belongs to this function, which frees it after copying.
    std::fclose(out);
    std::string result(text, size);
    std::free(text);
    return result;
}
