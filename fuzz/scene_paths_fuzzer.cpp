// Feeds the same bytes to both reading paths (jsoncpp's tree and rapidjson's) and stops on any
// difference: in acceptance, in what they print (the message, with its line and column, and the
// world's notes), in the warnings, or in the world, compared value by value to the bit, and in
// the names of its bodies, fixtures and joints.
#include "serialization/world_serializer.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "tests/tools/world_bits.h"

namespace {

using WorldPtr = std::unique_ptr<b2World>;

std::ostringstream g_printed;

// The names the reader gave, body by body in the order it made them, with the joints it could
// not make.
std::string Names(const WorldSerializer& serializer)
{
    std::string names;
    for (b2Body* body : serializer.m_loadedBodies) {
        names += "body \"" + serializer.BodyName(body) + "\"\n";
        for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
            names += "  fixture \"" + serializer.FixtureName(fixture) + "\"\n";
    }
    for (b2Joint* joint : serializer.m_loadedJoints)
        names += joint ? "joint \"" + serializer.JointName(joint) + "\"\n" : std::string("joint not made\n");
    return names;
}

struct Reading
{
    WorldSerializer serializer;
    WorldPtr world;
    std::string printed;
    std::string warnings;
};

void Read(const std::string& text, WorldSerializer::TextParser parser, Reading& reading)
{
    g_printed.str(std::string());
    reading.serializer.m_textParser = parser;
    reading.world.reset(reading.serializer.LoadFromText(text));
    reading.printed = g_printed.str();
    for (const std::string& warning : reading.serializer.Warnings())
        reading.warnings += warning + "\n";
}

void Compare(const char* what, const std::string& jsoncpp, const std::string& rapidjson)
{
    if (jsoncpp == rapidjson)
        return;
    std::fprintf(stderr, "the reading paths differ in %s\n--- jsoncpp ---\n%s\n--- rapidjson ---\n%s\n", what,
                 jsoncpp.c_str(), rapidjson.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::cout.rdbuf(g_printed.rdbuf());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Reading jsoncpp, rapidjson;
    Read(text, WorldSerializer::TextParser::kJsoncpp, jsoncpp);
    Read(text, WorldSerializer::TextParser::kRapidjson, rapidjson);
    Compare("acceptance", jsoncpp.world ? "accepted" : "refused", rapidjson.world ? "accepted" : "refused");
    Compare("what they print", jsoncpp.printed, rapidjson.printed);
    Compare("the message", jsoncpp.serializer.LastMessage(), rapidjson.serializer.LastMessage());
    Compare("the warnings", jsoncpp.warnings, rapidjson.warnings);
    if (!jsoncpp.world)
        return 0;
    Compare("the world", "", WorldBitDifference(jsoncpp.world.get(), rapidjson.world.get()));
    Compare("the names", Names(jsoncpp.serializer), Names(rapidjson.serializer));
    return 0;
}
