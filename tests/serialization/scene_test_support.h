// Shared by the scene-format tests: owned worlds, captured standard output, data files.
#pragma once

#include "serialization/world_serializer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using WorldPtr = std::unique_ptr<b2World>;

// SCENE_TEST_DATA_DIR has to be defined by the build as a string; it is joined without a trailing
// slash, so "golden/a.json" becomes <dir>/golden/a.json.
inline std::string DataPath(const std::string& name)
{
    return std::string(SCENE_TEST_DATA_DIR) + "/" + name;
}

// The documents of a data folder, by name without ".json", in sorted order.
inline std::vector<std::string> DocumentNames(const std::string& folder)
{
    std::vector<std::string> names;
    // With an error_code the iterator does not throw: a folder that is missing yields an empty
    // list, and a suite instantiated from it gets no cases.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(DataPath(folder), error)) {
        if (entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    }
    // The file system gives entries in no set order; sorting keeps the order of the test cases the
    // same everywhere.
    std::sort(names.begin(), names.end());
    return names;
}

// Binary mode keeps the bytes as they are for exact comparisons. A file that cannot be opened
// reads as "".
inline std::string ReadTextFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void WriteTextFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
}

// A read's world and everything it printed.
struct LoadResult
{
    WorldPtr world;
    std::string output;
};

// Takes ownership of the raw world the serializer returns; a refused document leaves `world` null
// and its messages in `output`. Google Test allows one stdout capture at a time, so a caller must
// not have one open.
inline LoadResult LoadText(WorldSerializer& serializer, const std::string& text)
{
    testing::internal::CaptureStdout();
    b2World* world = serializer.LoadFromText(text);
    std::string output = testing::internal::GetCapturedStdout();
    return {WorldPtr(world), output};
}

inline LoadResult LoadFile(WorldSerializer& serializer, const std::string& path)
{
    testing::internal::CaptureStdout();
    b2World* world = serializer.LoadFromFile(path.c_str());
    std::string output = testing::internal::GetCapturedStdout();
    return {WorldPtr(world), output};
}

// Loads text that must be a good document, with the notes silenced by a leading switch set.
inline WorldPtr LoadQuiet(WorldSerializer& serializer, const std::string& text)
{
    LoadResult result = LoadText(serializer, text);
    EXPECT_TRUE(result.world) << result.output;
    // The member has to be moved explicitly, as a unique_ptr cannot be copied. A refused document
    // records a failure but still returns null.
    return std::move(result.world);
}

inline Json::Value ParseJson(const std::string& text)
{
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream stream(text);
    EXPECT_TRUE(Json::parseFromStream(builder, stream, &root, &errors)) << errors;
    return root;
}

// Box2D puts new bodies at the head of its list, so index 0 is the newest body. An index past the
// end gives null.
inline b2Body* BodyAt(b2World* world, int index)
{
    b2Body* body = world->GetBodyList();
    for (int i = 0; i < index && body; ++i)
        body = body->GetNext();
    return body;
}

inline int CountBodies(b2World* world)
{
    return world->GetBodyCount();
}
