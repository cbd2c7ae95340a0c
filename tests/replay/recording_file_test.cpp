// The recording file: what is written reads back to the same bits, and a damaged file is
// refused with its line, never with a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/history/recording_file.h"
#include "serialization/scene_tables.h"

namespace {

// Checks the text form of a recording in both directions: RecordingText writes a Recording out and
// ParseRecording reads it back or refuses it with a name and a line. Event and Sample build one
// recording that the round-trip, layout, cut and changed-byte tests share, so a new event or
// document in Sample moves the numbers those tests expect. The damage cases and the edit-line test
// use small hand-written texts instead, which pin the format apart from the writer. Only the last
// two tests go through ReadRecordingFile and the file system.
RecordedEvent Event(long frame, RecordedKind kind, int code = 0, float x = 0.0f, float y = 0.0f,
                    uint64_t hash = 0)
{
    RecordedEvent e;
    e.frame = frame;
    e.kind = kind;
    e.code = code;
    e.x = x;
    e.y = y;
    e.hash = hash;
    return e;
}

// Builds a fresh recording on each call, so a test may change its copy freely. Its values sit at
// the ends of their ranges: the seed is the largest 32-bit number, and among the floats are a
// negative zero, the smallest denormal and the largest finite values of both signs.
Recording Sample()
{
    Recording r;
    r.build = "dovran-demos-9.9 box2d-2.4.0";
    r.seed = 4294967295u;
    r.scene = "Top-down car";
    r.hashInterval = 7;
    r.start.settings.velocityIterations = 500;
    r.start.settings.drawAABBs = 1;
    r.start.hertz = 33.3333321f;
    r.start.selection = 2;
    // Floats at the edges of what 9 digits must carry.
    r.events = {Event(1, RecordedKind::KeyDown, 'w'),
                Event(1, RecordedKind::MouseDown, 1, 0.1f, -1.17549435e-38f),
                Event(2, RecordedKind::MouseMove, 0, std::nextafter(1.0f, 2.0f), 3.40282347e+38f),
                Event(2, RecordedKind::MouseUp, 0, -0.0f, 1e-45f),
                Event(3, RecordedKind::KeyUp, 255),
                Event(3, RecordedKind::Bomb),
                Event(3, RecordedKind::Restart),
                Event(4, RecordedKind::Set, 2, 17.25f),
                Event(4, RecordedKind::Set, 0, 1.0f),
                Event(5, RecordedKind::Edit, EditableMemberNamed("velocity-y"), -3.40282347e+38f),
                Event(5, RecordedKind::Edit, EditableMemberNamed("mask"), 65535.0f),
                Event(7, RecordedKind::Hash, 0, 0, 0, 0xfedcba9876543210ull)};
    // These indexes count the list as first written, where 9 and 10 are the two edits. They must
    // be set before the insertion below, which moves the edits to 14 and 15. The velocity-y edit
    // keeps its default fixture, since it changes a body; the mask edit names fixture 2 of body 3.
    r.events[9].body = 12;
    r.events[10].body = 3;
    r.events[10].fixture = 2;
    // Scene file documents: every byte value, a line longer than a recording's lines, no newline
    // at the end; a file that could not be read; an empty one; one that is a newline alone.
    auto bytes = std::make_shared<SceneDocument>();
    bytes->name = "level one.json";
    // The counter is an int because a char could not count to 256. The run of bytes includes NUL,
    // newline, carriage return and the backslash, which a line-based format cannot all carry as
    // they are.
    for (int c = 0; c < 256; ++c)
        bytes->text += static_cast<char>(c);
    // Backslashes stand next to the long run, before a newline and at the very end, so an escape
    // is tested at each of those places. The 1500 x's exceed the 1024 bytes allowed to a written
    // line, so the writer has to split them.
    bytes->text += "\\" + std::string(1500, 'x') + "\\\nlast line\\";
    auto gone = std::make_shared<SceneDocument>();
    gone->name = "gone.json";
    gone->readable = false;
    auto empty = std::make_shared<SceneDocument>();
    empty->name = "empty.json";
    auto newline = std::make_shared<SceneDocument>();
    newline->name = "newline.json";
    newline->text = "\n";
    // A data file a scene's build read: missing at the start, then read.
    auto track = std::make_shared<SceneDocument>();
    track->name = "racetrack.json";
    track->text = "{\"body\": []}\n";
    // Documents are numbered from 1 in this order, so documents[0] is document 1 and track is
    // document 5. Zero is no document's number. Reordering this list changes what the load and
    // read events below refer to.
    r.documents = {bytes, gone, empty, newline, track};
    r.startDocument = 1;
    r.startDataFiles = {2};
    // Position 7 is just after the restart, the last event of frame 3, so frames still never go
    // backwards. The loads name documents out of order (3, 2, 4, 1), which shows that a
    // definition's place in the file does not depend on the order of use.
    r.events.insert(r.events.begin() + 7, {Event(3, RecordedKind::Load, 3), Event(3, RecordedKind::Load, 2),
                                           Event(3, RecordedKind::Load, 4), Event(3, RecordedKind::Load, 1),
                                           Event(3, RecordedKind::Read, 5)});
    r.shownFrom = 4;
    // Two frames past the last event, at frame 7, so that an end read from the file can be told
    // from one taken from the last event.
    r.endFrame = 9;
    r.complete = true;
    return r;
}

// Comparing bits catches what == on floats would miss: -0.0f equals 0.0f, yet their sign bits
// differ. memcpy reads the bits without breaking the aliasing rules.
uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof(u));
    return u;
}

TEST(RecordingFile, WhatIsWrittenReadsBackBitForBit)
{
    const Recording r = Sample();
    Recording back;
    std::string error;
    ASSERT_TRUE(ParseRecording(RecordingText(r), "sample", &back, &error)) << error;
    EXPECT_EQ(back.build, r.build);
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.scene, r.scene);
    EXPECT_EQ(back.hashInterval, r.hashInterval);
    // Goes through the table of recorded settings instead of naming fields, so a setting added to
    // that table is compared here too.
    for (int row = 0; row < static_cast<int>(RecordedSettings().size()); ++row)
        EXPECT_EQ(Bits(GetRecordedSetting(back.start, row)), Bits(GetRecordedSetting(r.start, row)))
            << RecordedSettings()[row].name;
    // An assertion, not an expectation, because the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(back.events.size(), r.events.size());
    for (size_t i = 0; i < r.events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.events[i].frame, r.events[i].frame);
        EXPECT_EQ(back.events[i].kind, r.events[i].kind);
        EXPECT_EQ(back.events[i].code, r.events[i].code);
        EXPECT_EQ(Bits(back.events[i].x), Bits(r.events[i].x));
        EXPECT_EQ(Bits(back.events[i].y), Bits(r.events[i].y));
        EXPECT_EQ(back.events[i].hash, r.events[i].hash);
        EXPECT_EQ(back.events[i].body, r.events[i].body);
        EXPECT_EQ(back.events[i].fixture, r.events[i].fixture);
    }
    EXPECT_EQ(back.shownFrom, 4);
    EXPECT_EQ(back.endFrame, 9);
    EXPECT_TRUE(back.complete);
    EXPECT_EQ(back.startDocument, 1);
    EXPECT_EQ(back.startDataFiles, r.startDataFiles);
    ASSERT_EQ(back.documents.size(), r.documents.size());
    for (size_t i = 0; i < r.documents.size(); ++i) {
        SCOPED_TRACE(r.documents[i]->name);
        EXPECT_EQ(back.documents[i]->name, r.documents[i]->name);
        EXPECT_EQ(back.documents[i]->text, r.documents[i]->text);
        EXPECT_EQ(back.documents[i]->readable, r.documents[i]->readable);
    }
}

TEST(RecordingFile, ADocumentIsWrittenOnceBeforeTheFirstLineThatNamesIt)
{
    const std::string text = RecordingText(Sample());
    // The space after the number matters: without it the search would also match document 10 and
    // above. Starting the second search at first + 1 skips the definition just found, so anything
    // it finds would be a second one.
    const size_t first = text.find("document 1 ");
    EXPECT_LT(first, text.find("\nfile 1\n"));
    EXPECT_EQ(text.find("document 1 ", first + 1), std::string::npos);
    // A definition line gives the number, the size in bytes and the name. The empty document has
    // size 0, the one that could not be read has the word unreadable in place of a size, and the
    // track's text is 13 bytes with its newline.
    EXPECT_LT(text.find("document 3 0 empty.json\n"), text.find("\n3 load 3\n"));
    EXPECT_LT(text.find("document 2 unreadable gone.json\n"), text.find("\n3 load 2\n"));
    EXPECT_LT(text.find("document 2 unreadable gone.json\n"), text.find("\nread 2\n"));
    EXPECT_LT(text.find("\nread 2\n"), text.find("\nevents\n"));
    EXPECT_LT(text.find("document 5 13 racetrack.json\n"), text.find("\n3 read 5\n"));
    // Lines stay readable: none longer than the reader takes.
    size_t longest = 0;
    // Measures each line without its newline. The text must end in a newline, which brings the
    // position to text.size() and stops the loop.
    for (size_t at = 0, next; at < text.size(); at = next + 1) {
        next = text.find('\n', at);
        longest = std::max(longest, next - at);
    }
    EXPECT_LE(longest, 1024u);
}

TEST(RecordingFile, ACutShortRecordingReadsUpToItsLastEvent)
{
    std::string text = RecordingText(Sample());
    // Drops the closing end line and leaves every event whole. Searching from the back finds that
    // line even if the same letters occur earlier in the text.
    text.resize(text.rfind("end "));
    Recording back;
    std::string error;
    ASSERT_TRUE(ParseRecording(text, "cut", &back, &error)) << error;
    EXPECT_FALSE(back.complete);
    // With no end line the run ends at its last event, the hash on frame 7, and not at the 9 that
    // Sample set.
    EXPECT_EQ(back.endFrame, 7);
}

TEST(RecordingFile, DamageIsReportedWithItsLine)
{
    const std::string head = "dovran-demos recording 1\nscene Trajectories\nevents\n";
    struct Case
    {
        std::string text;
        std::string message; // "name:line: ..." must contain this
    };
    const Case cases[] = {
        {"", "bad:0: the file is empty"},
        {"hello\n", "bad:1: not a recording"},
        {"dovran-demos recording 2\n", "bad:1: recording version 2 is not one"},
        {"dovran-demos recording 1\nevents\n", "bad:2: the events begin before a 'scene' line"},
        {"dovran-demos recording 1\nscene A\n", "the file ends before its 'events' line"},
        {"dovran-demos recording 1\nseed -1\n", "bad:2: the seed must be"},
        {"dovran-demos recording 1\nstart hertz 1000\n", "bad:2: bad value '1000' for hertz"},
        {"dovran-demos recording 1\nstart pause 0.5\n", "bad value '0.5' for pause"},
        {"dovran-demos recording 1\nstart nothing 1\n", "unknown setting 'nothing'"},
        {"dovran-demos recording 1\nhash-interval 0\n", "bad:2: the hash interval"},
        {"dovran-demos recording 1\nwhat\n", "bad:2: unknown header line 'what'"},
        {head + "x key-down 1\n", "bad:4: an event line begins with its frame number"},
        {head + "1\n", "bad:4: an event line needs a kind"},
        {head + "1 jump\n", "bad:4: unknown event 'jump'"},
        {head + "1 key-down 256\n", "bad:4: bad 'key-down' line"},
        {head + "1 key-down\n", "bad:4: bad 'key-down' line"},
        {head + "1 mouse-down 1 nan 0\n", "bad 'mouse-down' line"},
        {head + "1 mouse-down 1 inf 0\n", "bad 'mouse-down' line"},
        {head + "1 mouse-move 1e39 0\n", "bad 'mouse-move' line"},
        {head + "1 mouse-up 1 2 3\n", "bad 'mouse-up' line"},
        {head + "1 hash 12345\n", "bad 'hash' line"},
        {head + "1 edit 0 -1 spin nan\n", "bad 'edit' line"},
        {head + "1 edit 0 -1 density 1\n", "bad 'edit' line"},
        {head + "1 edit 0 0 spin 1\n", "bad 'edit' line"},
        {head + "1 edit -1 -1 spin 1\n", "bad 'edit' line"},
        {head + "1 edit 0 -1 colour 1\n", "bad 'edit' line"},
        {"dovran-demos recording 1\nshown-from -2\n", "bad:2: shown-from needs a frame number"},
        {head + "1 hash 0123456789ABCDEF\n", "bad 'hash' line"},
        {head + "1 set velocityIterations 0\n", "bad value '0' for velocityIterations"},
        {head + "5 bomb\n4 bomb\n", "bad:5: frame 4 comes after frame 5"},
        {head + "100000001 bomb\n", "frame number"},
        {head + "5 bomb\nend 4\n", "bad:5: the end frame comes before"},
        {head + "end 4\n5 bomb\n", "bad:5: text after the 'end' line"},
        {head + std::string(5000, 'x') + "\n", "bad:4: line longer than 4096"},
        {"dovran-demos recording 1\nscene " + std::string(1001, 'x') + "\n",
         "bad:2: a name longer than 1000 bytes"},
        {head + "document 1 0 " + std::string(1001, 'x') + "\n", "bad:4: a name longer than 1000 bytes"},
        {head + "1 bomb" + std::string(1, '\0') + "\n", "bad:4: a NUL byte"},
        {head + "document 2 3 a.json\n", "bad:4: expected 'document 1 BYTES NAME'"},
        {head + "document 1 3\n", "expected 'document 1 BYTES NAME'"},
        {head + "document 1 -3 a.json\n", "a document's size is its number of bytes"},
        {head + "document 1 134217729 a.json\n", "a document's size"},
        {head + "document 1 5 a.json\n|abc\n1 load 1\n", "bad:6: document 1 ends after 4 of its 5 bytes"},
        {head + "document 1 2 a.json\n|abc\n", "bad:5: document 1 holds more than its 2 bytes"},
        {head + "document 1 4 a.json\n|a\\qc\n", "a bad character or escape in document 1"},
        {head + "document 1 4 a.json\n|a\\x4g\n", "a bad character or escape in document 1"},
        {head + "document 1 4 a.json\n|a\rbc\n", "a bad character or escape in document 1"},
        {head + "|abc\n", "bad:4: a '|' line outside a document"},
        {head + "1 load 1\n", "bad 'load' line"},
        {head + "document 1 0 a.json\n1 load 2\n", "bad 'load' line"},
        {"dovran-demos recording 1\nfile 1\n", "bad:2: the file line names a document defined before it"},
        {"dovran-demos recording 1\nread 1\n", "bad:2: the read line names a document defined before it"},
        {"dovran-demos recording 1\ndocument 1 0 a.json\nread 0\n", "bad:3: the read line names a document"},
        {head + "1 read 1\n", "bad 'read' line"},
        {head + "document 1 0 a.json\n1 read 1 2\n", "bad 'read' line"},
    };
    for (const Case& c : cases) {
        // Shortened because some cases hold thousands of characters.
        SCOPED_TRACE(c.text.substr(0, 80));
        Recording r;
        std::string error;
        EXPECT_FALSE(ParseRecording(c.text, "bad", &r, &error));
        // The expected text is only a part of the message, so the wording around it may change
        // without failing the case.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// The names edit lines carry are the format's (docs/recordings.md), whatever order the member
// tables keep: recordings written before stay readable, and read as the same edits.
TEST(RecordingFile, EditLinesNameTheMembersAsTheFormatDoes)
{
    const char* const body[] = {"position-x",      "position-y",    "angle",  "velocity-x",
                                "velocity-y",      "spin",          "mass",   "linear-damping",
                                "angular-damping", "gravity-scale", "bullet", "awake"};
    const char* const fixture[] = {"density",  "friction", "restitution", "sensor",
                                   "category", "mask",     "group"};
    std::vector<std::pair<std::string, bool>> expected;
    for (const char* name : body)
        expected.push_back({name, false});
    for (const char* name : fixture)
        expected.push_back({name, true});
    std::vector<std::pair<std::string, bool>> members;
    for (const EditableMember& member : EditableMembers())
        members.push_back({member.Name(), member.fixture});
    // The comparison covers order as well as names. Body members come first, so their codes are 0
    // to 11 and the fixture members follow: mask, sixth of the fixture names, is 12 + 5 = 17.
    EXPECT_EQ(members, expected);
    for (size_t i = 0; i < expected.size(); ++i) {
        // A body member is written with -1 for its fixture and a fixture member with a real index.
        // The damage cases above expect the opposite pairings to be refused.
        const std::string line = "dovran-demos recording 1\nscene A\nevents\n1 edit 3 " +
                                 std::string(expected[i].second ? "2 " : "-1 ") + expected[i].first +
                                 " 0.5\n";
        Recording r;
        std::string error;
        ASSERT_TRUE(ParseRecording(line, "edit", &r, &error)) << error;
        ASSERT_EQ(r.events.size(), 1u);
        EXPECT_EQ(r.events[0].code, static_cast<int>(i)) << expected[i].first;
        EXPECT_EQ(r.events[0].x, 0.5f);
    }
}

// Every prefix and every one-byte change of a good file is read or refused, never more.
TEST(RecordingFile, EveryCutAndFlippedByteIsReadOrRefused)
{
    const std::string text = RecordingText(Sample());
    // The bound is inclusive, so the last round parses the whole text and the first parses none of
    // it.
    for (size_t n = 0; n <= text.size(); ++n) {
        Recording r;
        std::string error;
        if (!ParseRecording(text.substr(0, n), "cut", &r, &error)) {
            // Searching backwards from position 0 can match only at the start, so this tests that
            // the message begins with the name passed in.
            EXPECT_EQ(error.rfind("cut:", 0), 0u) << error;
        }
    }
    for (size_t i = 0; i < text.size(); ++i) {
        // Each byte upsets the format in its own way: a newline splits a line, a space shifts the
        // fields, a minus sign, a 9 or an e alters a number, and NUL and 0xff are not plain text.
        for (char c : {'\0', '\n', ' ', '-', '9', 'e', '\xff'}) {
            std::string changed = text;
            changed[i] = c;
            Recording r;
            std::string error;
            if (ParseRecording(changed, "flip", &r, &error)) {
                // Sample holds 12 + 5 = 17 events. One changed byte can add little to that, so the
                // bound leaves a small margin and still catches a reader that runs away.
                EXPECT_LE(r.events.size(), 20u);
            } else {
                EXPECT_EQ(error.rfind("flip:", 0), 0u) << error;
            }
        }
    }
}

TEST(RecordingFile, EveryDocumentAndEveryNameComesBackByteForByte)
{
    Recording r = Sample();
    // Names that lines would change: blanks at either end, a carriage return at the end, other
    // control bytes, backslashes, bytes that are not UTF-8.
    r.scene = "File: level\r";
    // The third name contains the characters \x41, which look like an escape. They must come back
    // as those four characters and not as the letter A.
    const char* const names[] = {" level.json ", "\tlevel\r", "a\\b\\x41\\", "line\nbreak\x01\x7f",
                                 "\xff\xfe.json"};
    for (size_t i = 0; i < 4; ++i) {
        // Changes a copy and puts it in the list, leaving the number and the text as they were, so
        // the load and read events still refer to the right entries.
        auto document = std::make_shared<SceneDocument>(*r.documents[i]);
        document->name = names[i];
        r.documents[i] = document;
    }
    // Two documents that no line names.
    auto unnamed = std::make_shared<SceneDocument>();
    unnamed->name = names[4];
    unnamed->text = "{}";
    r.documents.push_back(unnamed);
    // A separate object with the same name and text. Both must come back as documents 6 and 7: the
    // writer may neither drop entries that nothing refers to nor merge equal ones, or the later
    // count fails.
    r.documents.push_back(std::make_shared<SceneDocument>(*unnamed));
    const std::string text = RecordingText(r);
    Recording back;
    std::string error;
    ASSERT_TRUE(ParseRecording(text, "names", &back, &error)) << error;
    EXPECT_EQ(back.scene, r.scene);
    ASSERT_EQ(back.documents.size(), r.documents.size());
    for (size_t i = 0; i < r.documents.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(back.documents[i]->SameContent(*r.documents[i])) << back.documents[i]->name;
    }
    // And the text reads back to itself.
    EXPECT_EQ(RecordingText(back), text);
}

TEST(RecordingFile, NamesWrittenBeforeEscapesReadAsTheyStand)
{
    Recording r;
    std::string error;
    ASSERT_TRUE(
        ParseRecording("dovran-demos recording 1\nscene File: a\\b c.json\nevents\n", "old", &r, &error))
        << error;
    // In a name, a backslash that begins no known escape stands for itself. Document text is
    // stricter: the damage cases expect a\qc to be refused there.
    EXPECT_EQ(r.scene, "File: a\\b c.json");
}

// Recordings are read as scene files are: only regular files, up to a limit, never waiting.
TEST(RecordingFile, OnlyARegularFileWithinTheLimitIsRead)
{
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/recording-files-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string fifo = std::string(folder) + "/run.rec";
    // Nothing ever opens the FIFO for writing, so a reader that opened it in the ordinary blocking
    // way would hang the test here instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Sparse: larger than the limit without taking the room.
    const std::string large = std::string(folder) + "/large.rec";
    const int fd = ::open(large.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // One byte over the limit, the smallest size that must be refused. The message expected below
    // spells the limit out as 268435456, so changing the constant means changing that text too.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxRecordingBytes) + 1), 0);
    ::close(fd);
    struct Case
    {
        std::string path, message;
    };
    const Case cases[] = {
        {fifo, fifo + ": a FIFO, not a regular file"},
        {"/dev/zero", "/dev/zero: a device, not a regular file"},
        {folder, std::string(folder) + ": a directory, not a regular file"},
        {large, large + ": larger than the limit of 268435456 bytes"},
    };
    for (const Case& c : cases) {
        Recording r;
        std::string error;
        EXPECT_FALSE(ReadRecordingFile(c.path, &r, &error));
        // The whole message is compared, unlike in the damage cases, so each kind of file must be
        // named exactly and no line number appears.
        EXPECT_EQ(error, c.message);
    }
    ::unlink(fifo.c_str());
    ::unlink(large.c_str());
    ::rmdir(folder);
}

TEST(RecordingFile, AMissingFileIsNamed)
{
    Recording r;
    std::string error;
    EXPECT_FALSE(ReadRecordingFile("/nonexistent/run.rec", &r, &error));
    // Only the path and the separator after it are fixed; the reason that follows is left open.
    EXPECT_EQ(error.rfind("/nonexistent/run.rec: ", 0), 0u) << error;
}

} // namespace
