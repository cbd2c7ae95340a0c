/*
 * Maps each warning kind to a fixed text identifier through a single switch, with a fallback for
 * values that match no enumerator.
 */
#include "serialization/scene_warnings.h"

// Returns a string literal, which lives as long as the program: callers may keep the pointer and
// must not free it.
const char* SceneWarningCode(SceneWarning warning)
{
    // Without a default label, compilers that check switches over enums can point out an
    // enumerator added without its code.
    switch (warning) {
    case SceneWarning::kUnknownMember:
        return "unknown-member";
    // The code names the effect on the array and so differs from the enumerator; renaming either
    // to match would change what reports contain.
    case SceneWarning::kNullSkipped:
        return "null-ends-array";
    case SceneWarning::kNoShape:
        return "fixture-without-shape";
    case SceneWarning::kSecondShape:
        return "second-shape";
    case SceneWarning::kJointBodyOutside:
        return "joint-body-outside";
    case SceneWarning::kJointTypeUnknown:
        return "joint-type-unknown";
    case SceneWarning::kJointWithoutType:
        return "joint-without-type";
    case SceneWarning::kAxisNormalised:
        return "axis-normalised";
    case SceneWarning::kHexTrailingText:
        return "hex-trailing-text";
    case SceneWarning::kLoneMinus:
        return "lone-minus";
    case SceneWarning::kVectorFromInteger:
        return "vector-from-integer";
    case SceneWarning::kFractionTruncated:
        return "fraction-truncated";
    case SceneWarning::kIntegerFromBoolean:
        return "integer-from-boolean";
    case SceneWarning::kFilterBitsWrapped:
        return "filter-bits-wrapped";
    case SceneWarning::kFloatUnderflow:
        return "float-underflow";
    case SceneWarning::kLengthRaised:
        return "length-raised";
    case SceneWarning::kStaticVelocity:
        return "static-velocity";
    case SceneWarning::kSwitchesAbsent:
        return "switches-absent";
    case SceneWarning::kMassDataMismatch:
        return "mass-data-mismatch";
    case SceneWarning::kAsleepWithVelocity:
        return "asleep-with-velocity";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "unknown";
}
