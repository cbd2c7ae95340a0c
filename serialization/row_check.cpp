/*
 * Looks up where a member's value starts through offsetOf, then hands the rule's finding to the
 * shared SceneChecker.
 */
#include "serialization/row_check.h"

#include "serialization/scene_checker.h"

bool RowCheck::Report(const char* key, const std::string& message) const
{
    return checker.Report(path, key, offsetOf(members, key), message);
}

bool RowCheck::ReportObject(const std::string& message) const
{
    // The empty key adds nothing to the path.
    return checker.Report(path, "", objectOffset, message);
}

void RowCheck::Warn(const char* key, SceneWarning code, const std::string& message) const
{
    const std::ptrdiff_t offset = offsetOf(members, key);
    checker.Warn(path, key, offset >= 0 ? offset : objectOffset, code, message);
}
