// Moves whole physics worlds in and out of JSON scene documents, with names on bodies,
// fixtures and joints. A world it reads belongs to the caller; the serializer owns only its tables.
#pragma once

#include "io/file_reader.h"

#include <box2d/box2d.h>
#include <json/json.h>

#include <map>
#include <string>
#include <vector>

struct SceneDescription;
struct BodyDescription;
struct FixtureDescription;
struct JointDescription;

class WorldSerializer
{
public:
    explicit WorldSerializer(bool decimalFloats = false);

    // Reading. A document that cannot be built gives null and one message on standard output.
    b2World* LoadFromFile(const char* path);
    b2World* LoadFromText(const std::string& text);
    b2World* DecodeWorld(const Json::Value& root);
    b2Body* DecodeBody(b2World* world, const Json::Value& bodyValue);
    b2Fixture* DecodeFixture(b2Body* body, const Json::Value& fixtureValue);
    b2Joint* DecodeJoint(b2World* world, const Json::Value& jointValue);
    // The message the last failed read or write printed, for callers that show it elsewhere.
    const std::string& LastMessage() const { return m_lastMessage; }

    static float DecodeFloat(const char* key, const Json::Value& object, float defaultValue = 0.0f);
    static b2Vec2 DecodeVector(const char* key, const Json::Value& object, int index = -1,
                               b2Vec2 defaultValue = b2Vec2(0.0f, 0.0f));
    static float HexToFloatBits(const std::string& digits);

    // Names, shared by reading and writing.
    void NameBody(b2Body* body, const char* name);
    void NameFixture(b2Fixture* fixture, const char* name);
    void NameJoint(b2Joint* joint, const char* name);
    std::string BodyName(b2Body* body) const;
    std::string FixtureName(b2Fixture* fixture) const;
    std::string JointName(b2Joint* joint) const;
    b2Body* FindBody(const std::string& name) const;
    b2Fixture* FindFixture(const std::string& name) const;
    b2Joint* FindJoint(const std::string& name) const;
    int FindAllBodies(const std::string& name, std::vector<b2Body*>& out) const;
    int FindAllFixtures(const std::string& name, std::vector<b2Fixture*>& out) const;
    int FindAllJoints(const std::string& name, std::vector<b2Joint*>& out) const;

    // Writing. A world is written only when the reader would take the document back: otherwise
    // SaveToText gives empty text, SaveToFile false, with a message naming object and member,
    // and any file on disk stays as it was. SaveToFile also says why a file cannot be replaced.
    std::string SaveToText(b2World* world);
    bool SaveToFile(b2World* world, const char* path);
    Json::Value EncodeWorld(b2World* world);
    Json::Value EncodeBody(b2Body* body);
    Json::Value EncodeFixture(b2Fixture* fixture);
    Json::Value EncodeJoint(b2Joint* joint);
    void EncodeFloat(const char* key, float value, Json::Value& object) const;
    void EncodeVector(const char* key, b2Vec2 vector, Json::Value& object, int index = -1) const;
    static std::string FloatBitsToHex(float value);
    int BodyIndex(b2Body* body) const;
    int JointIndex(b2Joint* joint) const;

    bool m_decimalFloats;
    std::map<b2Body*, int> m_bodyIndices;
    std::map<b2Joint*, int> m_jointIndices;
    std::vector<b2Body*> m_loadedBodies;
    std::vector<b2Joint*> m_loadedJoints;
    std::map<b2Body*, std::string> m_bodyNames;
    std::map<b2Fixture*, std::string> m_fixtureNames;
    std::map<b2Joint*, std::string> m_jointNames;
    std::string m_lastMessage;
    // Files larger than this are refused while they are read (the tools let users change it).
    size_t m_maxFileBytes = kDefaultMaxFileBytes;

private:
    // Prints a failure's message on standard output and keeps it for LastMessage.
    void Report(const std::string& message);
    b2World* ParseAndDecode(const std::string& text, const std::string& source);
    b2World* DecodeWorldFrom(const Json::Value& root, const std::string& source);
    b2World* BuildWorld(const SceneDescription& scene);
    b2Body* BuildBody(b2World* world, const BodyDescription& body);
    b2Fixture* BuildFixture(b2Body* body, const FixtureDescription& fixture);
    b2Joint* BuildJoint(b2World* world, const JointDescription& joint);
    void EncodeShape(const b2Shape* shape, Json::Value& object);
    std::string WritableProblem(const Json::Value& root) const;
    bool EncodeChecked(b2World* world, std::string& text, std::string& problem);
    void EncodeJointMembers(b2Joint* joint, Json::Value& object);
};
