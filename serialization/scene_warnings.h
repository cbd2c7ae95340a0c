// What the reader skips or changes in a document without refusing it, one code each. The codes
// are stable: reports that machines read name a warning by its code, never by its message.
// docs/scene-warnings.md lists them with an example each.
#pragma once

enum class SceneWarning
{
    kUnknownMember,      // a member no table knows, ignored
    kNullSkipped,        // a null element ends its array
    kNoShape,            // a fixture without a shape member, skipped
    kSecondShape,        // a fixture's further shape members, ignored
    kJointBodyOutside,   // a joint's body index outside the body array, the joint skipped
    kJointTypeUnknown,   // a joint type the reader does not make, the joint skipped
    kJointWithoutType,   // a joint without a type, skipped
    kAxisNormalised,     // a wheel's or prismatic joint's axis not of unit length
    kHexTrailingText,    // text after a hex float's eight digits, ignored
    kLoneMinus,          // a number written as "-" alone, read as 0
    kVectorFromInteger,  // a vector written as an integer other than 0, read as (0, 0)
    kFractionTruncated,  // an integer member with a fraction, truncated
    kIntegerFromBoolean, // an integer member given as a boolean, read as 0 or 1
    kFilterBitsWrapped,  // filter data beyond 16 bits, wrapped
    kFloatUnderflow,     // a number too small for a float, read as 0
    kLengthRaised,       // a distance joint's length below 5 mm, made 5 mm
    kStaticVelocity,     // a static body given a velocity, which it keeps
    kSwitchesAbsent,     // world switches absent, read as off
    kMassDataMismatch,   // a dynamic body's mass not its fixtures' mass
    kAsleepWithVelocity  // a moving body that starts asleep
};

// The code's identifier, such as "unknown-member".
const char* SceneWarningCode(SceneWarning warning);
