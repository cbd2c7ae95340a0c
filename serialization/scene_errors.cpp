/*
 * Turns each refusal kind into the fixed text that reports carry, through one switch over string
 * literals, so the result stays valid for the whole run and is never freed by the caller.
 */
#include "serialization/scene_errors.h"

const char* SceneErrorCode(SceneError error)
{
    switch (error) {
    case SceneError::kUnreadable:
        return "unreadable";
    case SceneError::kSyntax:
        return "syntax";
    case SceneError::kWrongKind:
        return "wrong-kind";
    case SceneError::kBadHexFloat:
        return "bad-hex-float";
    case SceneError::kNotFinite:
        return "not-finite";
    case SceneError::kOutOfBounds:
        return "out-of-bounds";
    case SceneError::kNegative:
        return "negative";
    case SceneError::kMassTooSmall:
        return "mass-too-small";
    case SceneError::kTooMany:
        return "too-many";
    case SceneError::kVertexCounts:
        return "vertex-counts";
    case SceneError::kSameBody:
        return "same-body";
    case SceneError::kBrokenRule:
        return "broken-rule";
    case SceneError::kInvalidValue:
        return "invalid-value";
    case SceneError::kRefused:
        return "refused";
    case SceneError::kInternal:
        return "internal";
    }
    // Reached for a value that matches no enumerator, such as a cast integer, so the caller never
    // gets a null pointer.
    return "internal";
}
