// The recording file: what is written reads back to the same bits, and a damaged file is
// refused with its line, never with a crash.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/recording_file.h"

namespace {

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
                Event(5, RecordedKind::Edit, static_cast<int>(EditField::VelocityY), -3.40282347e+38f),
                Event(5, RecordedKind::Edit, static_cast<int>(EditField::Mask), 65535.0f),
                Event(7, RecordedKind::Hash, 0, 0, 0, 0xfedcba9876543210ull)};
    r.events[9].body = 12;
    r.events[10].body = 3;
    r.events[10].fixture = 2;
    r.shownFrom = 4;
    r.endFrame = 9;
    r.complete = true;
    return r;
}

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
    for (int row = 0; row < static_cast<int>(RecordedSettings().size()); ++row)
        EXPECT_EQ(Bits(GetRecordedSetting(back.start, row)), Bits(GetRecordedSetting(r.start, row)))
            << RecordedSettings()[row].name;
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
}

TEST(RecordingFile, ACutShortRecordingReadsUpToItsLastEvent)
{
    std::string text = RecordingText(Sample());
    text.resize(text.rfind("end "));
    Recording back;
    std::string error;
    ASSERT_TRUE(ParseRecording(text, "cut", &back, &error)) << error;
    EXPECT_FALSE(back.complete);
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
        {head + std::string(2000, 'x') + "\n", "bad:4: line longer than 1024"},
        {head + "1 bomb" + std::string(1, '\0') + "\n", "bad:4: a NUL byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        Recording r;
        std::string error;
        EXPECT_FALSE(ParseRecording(c.text, "bad", &r, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Every prefix and every one-byte change of a good file is read or refused, never more.
TEST(RecordingFile, EveryCutAndFlippedByteIsReadOrRefused)
{
    const std::string text = RecordingText(Sample());
    for (size_t n = 0; n <= text.size(); ++n) {
        Recording r;
        std::string error;
        if (!ParseRecording(text.substr(0, n), "cut", &r, &error)) {
            EXPECT_EQ(error.rfind("cut:", 0), 0u) << error;
        }
    }
    for (size_t i = 0; i < text.size(); ++i) {
        for (char c : {'\0', '\n', ' ', '-', '9', 'e', '\xff'}) {
            std::string changed = text;
            changed[i] = c;
            Recording r;
            std::string error;
            if (ParseRecording(changed, "flip", &r, &error)) {
                EXPECT_LE(r.events.size(), 20u);
            } else {
                EXPECT_EQ(error.rfind("flip:", 0), 0u) << error;
            }
        }
    }
}

TEST(RecordingFile, AMissingFileIsNamed)
{
    Recording r;
    std::string error;
    EXPECT_FALSE(ReadRecordingFile("/nonexistent/run.rec", &r, &error));
    EXPECT_EQ(error.rfind("/nonexistent/run.rec: ", 0), 0u) << error;
}

} // namespace
