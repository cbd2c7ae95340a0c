// What a member table's rule sees of the object being read, and how it reports: below the rules
// and the tables that point at them, so that both use it.
#pragma once

#include "serialization/scene_warnings.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class SceneChecker;
struct BodySummary;
struct JointSummary;
struct MemberRow;
struct ScenePath;

// What a custom check sees: the object being read, its members' places and what was read.
struct RowCheck
{
    SceneChecker& checker;
    const ScenePath& path;
    const MemberRow& row;
    void* description; // the table's description record
    std::ptrdiff_t objectOffset;
    const void* members; // the object's member list, for offsetOf
    std::ptrdiff_t (*offsetOf)(const void* members, std::string_view key);
    const std::vector<BodySummary>* bodies;
    const std::vector<JointSummary>* joints;
    int integer; // what an integer member read

    template <typename D> D& Description() const { return *static_cast<D*>(description); }
    // A problem at a member of the object (its place when present), or at the object itself.
    bool Report(const char* key, const std::string& message) const;
    bool ReportObject(const std::string& message) const;
    // A warning at a member of the object, placed at the object when the member is absent.
    void Warn(const char* key, SceneWarning code, const std::string& message) const;
};
