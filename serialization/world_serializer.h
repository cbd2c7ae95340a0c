// Moves whole physics worlds in and out of JSON scene documents, with names on bodies,
// fixtures and joints. A world it reads belongs to the caller; the serializer owns only its tables.
// Single-threaded: use one serializer from one thread, never while the world is stepping.
// Failures are reported, never thrown: the operation returns null (or nothing), prints one
// message on standard output and keeps it for LastMessage().
#pragma once

#include "io/file_reader.h"
#include "name_table.h"
#include "scene_export.h"

#include <box2d/box2d.h>
#include <json/json.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

struct SceneDescription;
struct BodyDescription;
struct FixtureDescription;
struct JointDescription;
struct SceneText;
struct SceneTextError;
struct SceneProblem;
struct KeptDocument;
class SceneNames;
struct WrittenDocument;

class DOVRAN_SCENE_API WorldSerializer
{
public:
    // decimalFloats: write floats as JSON numbers instead of eight-digit hex strings.
    explicit WorldSerializer(bool decimalFloats = false);

    // Reading. Each returns a new world made with `new` that the caller owns and deletes, or
    // null when the document cannot be read or fails a check (nothing half-built is left
    // behind). The whole document is checked before the engine sees any of it; world switches
    // that differ from the defaults print notes but still give a world.
    // Reads the file at path: a regular file of at most m_maxFileBytes. Null path: null, no message.
    b2World* LoadFromFile(const char* path);
    // The same, handing out the bytes read, so that the same world can be built again without
    // the file; `read` is false (and `bytes` empty) when the file could not be read at all.
    b2World* LoadFromFile(const char* path, std::string& bytes, bool& read);
    // Reads a document held in memory.
    b2World* LoadFromText(const std::string& text);
    // The same, naming the document `source` in its messages, as LoadFromFile names the path.
    b2World* LoadFromText(const std::string& text, const std::string& source);
    // Builds a world from an already parsed document.
    b2World* DecodeWorld(const Json::Value& root);
    // Add one body, fixture or joint to a world the caller owns; null and a message when the
    // object fails its checks. Joints index the bodies and joints of the last world read.
    b2Body* DecodeBody(b2World* world, const Json::Value& bodyValue);
    b2Fixture* DecodeFixture(b2Body* body, const Json::Value& fixtureValue);
    b2Joint* DecodeJoint(b2World* world, const Json::Value& jointValue);
    // For tools that report every problem of a text: reads it as LoadFromText does (text must
    // end in a readable NUL, as a std::string's bytes do), collecting every problem and warning,
    // and builds the world (null when there is a problem). False, with the parse's error, when
    // the text is not a JSON document the reader takes.
    DOVRAN_SCENE_LOCAL bool ReadCollecting(const std::string& text, SceneTextError& error,
                                           std::vector<SceneProblem>& problems,
                                           std::vector<SceneProblem>& warnings, b2World*& world);
    // The message the last failed read or write printed, for callers that show it elsewhere.
    const std::string& LastMessage() const { return m_lastMessage; }
    // What the last read skipped or changed without refusing the document (unknown members,
    // joints it cannot make, axes it normalised), one line each in the form
    // "SOURCE:LINE:COLUMN: warning: PATH: MESSAGE" (no place for documents built in code).
    const std::vector<std::string>& Warnings() const { return m_warnings; }

    // One float member of object (hex string, integer or number); the default when it is
    // absent, null or not a valid float. No message.
    static float DecodeFloat(const char* key, const Json::Value& object, float defaultValue = 0.0f);
    // index -1: the vector member key; index 0 or more: vertex index of the vertex array key.
    // The default when absent or not valid. No message.
    static b2Vec2 DecodeVector(const char* key, const Json::Value& object, int index = -1,
                               b2Vec2 defaultValue = b2Vec2(0.0f, 0.0f));
    // The float whose bit pattern the first eight hex digits give.
    static float HexToFloatBits(const std::string& digits);

    // Names, shared by reading and writing. The tables hold plain pointers and keep them after
    // the objects are destroyed: drop the serializer with the world, or rename before reuse.
    // Enter or replace the name of an object.
    void NameBody(b2Body* body, const char* name);
    void NameFixture(b2Fixture* fixture, const char* name);
    void NameJoint(b2Joint* joint, const char* name);
    // The object's name, or empty text when it has none.
    std::string BodyName(b2Body* body) const;
    std::string FixtureName(b2Fixture* fixture) const;
    std::string JointName(b2Joint* joint) const;
    // The first object given the name (exact match), or null: a read names its objects in
    // document order, NameBody and its twins after them in the order they are called.
    b2Body* FindBody(const std::string& name) const;
    b2Fixture* FindFixture(const std::string& name) const;
    b2Joint* FindJoint(const std::string& name) const;
    // Append every object bearing the name to out (not cleared first), in the order they were
    // named; return out's new size.
    int FindAllBodies(const std::string& name, std::vector<b2Body*>& out) const;
    int FindAllFixtures(const std::string& name, std::vector<b2Fixture*>& out) const;
    int FindAllJoints(const std::string& name, std::vector<b2Joint*>& out) const;

    // Writing. The world is only read and stays the caller's; names come from the tables. A
    // world is written only when the reader would take the document back: otherwise SaveToText
    // gives empty text, SaveToFile false, with a message naming object and member, and any
    // file on disk stays as it was.
    // The styled JSON text of the world; empty text for a null world.
    std::string SaveToText(b2World* world);
    // Replaces the file at path atomically with the text SaveToText gives; false, with a
    // message saying why, when it cannot. A null world or path: false, no message.
    bool SaveToFile(b2World* world, const char* path);
    // The document of the world as a JSON value; fills the index tables that joints refer to.
    Json::Value EncodeWorld(b2World* world);
    // One object each; on their own (outside EncodeWorld) every body and joint index reads 0.
    Json::Value EncodeBody(b2Body* body);
    Json::Value EncodeFixture(b2Fixture* fixture);
    Json::Value EncodeJoint(b2Joint* joint);
    // Sets object[key] to the float in the chosen form (0 and 1 always as integers).
    void EncodeFloat(const char* key, float value, Json::Value& object) const;
    // index -1: object[key] as a vector (0 for the zero vector); index 0 or more: that vertex
    // of the vertex array object[key]. Write vertices in order from 0.
    void EncodeVector(const char* key, b2Vec2 vector, Json::Value& object, int index = -1) const;
    // The float's 32 bits as eight upper-case hex digits.
    static std::string FloatBitsToHex(float value);
    // Position of the object in the last document written, or 0 when it was not in it.
    int BodyIndex(b2Body* body) const;
    int JointIndex(b2Joint* joint) const;

    bool m_decimalFloats;
    std::map<b2Body*, int> m_bodyIndices;
    std::map<b2Joint*, int> m_jointIndices;
    std::vector<b2Body*> m_loadedBodies;
    std::vector<b2Joint*> m_loadedJoints;
    NameTable<b2Body> m_bodyNames;
    NameTable<b2Fixture> m_fixtureNames;
    NameTable<b2Joint> m_jointNames;
    std::string m_lastMessage;
    std::vector<std::string> m_warnings;
    // Files larger than this are refused while they are read (the tools let users change it).
    size_t m_maxFileBytes = kDefaultMaxFileBytes;
    // The parser that reads text. Both take the same documents and give the same messages,
    // warnings, names and worlds; rapidjson's is the faster.
    enum class TextParser
    {
        kJsoncpp,
        kRapidjson
    };
    TextParser m_textParser = TextParser::kRapidjson;
    // Keeping the level: when set, a read keeps its text, and writing gives the objects of the
    // last read still in the world (nothing added since, such as a ground body for picking), in
    // the document's order rather than the engine's, each value the world still holds in the
    // form the document gave it (a hex float stays hex). Off, the writer follows the engine.
    bool m_keepFileOrder = false;
    // The text of the last read, kept when m_keepFileOrder was set: a write compares the world
    // with the one that text gives, to tell the values it changed from those it still holds.
    std::shared_ptr<const std::string> m_keptText;
    // Failures and notes about world switches go to standard output as well; off for a caller
    // that builds a world it has shown before again, out of sight.
    bool m_printMessages = true;

private:
    // The bodies and joints a write gives, in order, with their places in the document read
    // when the level is kept.
    struct WrittenOrder
    {
        std::vector<b2Body*> bodies;
        std::vector<b2Joint*> joints;
        std::vector<int> bodyPlaces;
        std::vector<int> jointPlaces;
    };
    // The helpers stay inside the shared library: callers use the operations above.
    // Prints a failure's message on standard output and keeps it for LastMessage.
    DOVRAN_SCENE_LOCAL void Report(const std::string& message);
    DOVRAN_SCENE_LOCAL b2World* ParseAndDecode(const std::string& text, const std::string& source);
    DOVRAN_SCENE_LOCAL b2World* ParseAndBuild(const std::string& text, const std::string& source);
    DOVRAN_SCENE_LOCAL b2World* DecodeWorldFrom(const Json::Value& root, const std::string& source,
                                                const SceneText* text = nullptr);
    DOVRAN_SCENE_LOCAL b2World* BuildChecked(const SceneDescription& scene,
                                             const std::vector<SceneProblem>& problems,
                                             const std::vector<SceneProblem>& warnings,
                                             const std::string& source, const SceneText* text);
    DOVRAN_SCENE_LOCAL b2World* BuildWorld(const SceneDescription& scene);
    DOVRAN_SCENE_LOCAL b2Body* BuildBody(b2World* world, const BodyDescription& body);
    DOVRAN_SCENE_LOCAL b2Fixture* BuildFixture(b2Body* body, const FixtureDescription& fixture);
    DOVRAN_SCENE_LOCAL b2Joint* BuildJoint(b2World* world, const JointDescription& joint);
    DOVRAN_SCENE_LOCAL void EncodeShape(const b2Shape* shape, Json::Value& object);
    // The document SaveToText writes, as a light tree; fills the index tables as EncodeWorld does.
    DOVRAN_SCENE_LOCAL void DescribeWorld(b2World* world, const SceneNames& names, WrittenDocument& document);
    DOVRAN_SCENE_LOCAL std::string WritableProblem(const Json::Value& root) const;
    DOVRAN_SCENE_LOCAL bool EncodeChecked(b2World* world, std::string& text, std::string& problem);
    DOVRAN_SCENE_LOCAL void EncodeJointMembers(b2Joint* joint, Json::Value& object);
    DOVRAN_SCENE_LOCAL void ChooseWrittenOrder(b2World* world, const KeptDocument* kept,
                                               WrittenOrder& order) const;
    DOVRAN_SCENE_LOCAL Json::Value EncodeInOrder(b2World* world, const WrittenOrder& order);
    DOVRAN_SCENE_LOCAL bool ExpandKeptText(KeptDocument& kept) const;
};
