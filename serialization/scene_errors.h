// Why the reader refuses a document, one code per kind of refusal. Like the warnings' codes
// these are stable: reports that machines read name a problem by its code, never its message.
#pragma once

enum class SceneError
{
    kUnreadable,   // the file cannot be opened or read, or is too large
    kSyntax,       // the text is not strict JSON (comments allowed)
    kWrongKind,    // a member of the wrong JSON kind
    kBadHexFloat,  // a float written as text that is not eight hex digits
    kNotFinite,    // a float that is infinite or not a number
    kOutOfBounds,  // a number beyond its member's bound
    kNegative,     // a number below 0 where none is taken
    kMassTooSmall, // a mass too small for a float, which would read as 0 (1 kg)
    kTooMany,      // more bodies, joints, fixtures or vertices than the limits
    kVertexCounts, // a vertex array whose x and y differ in length
    kSameBody,     // a joint whose two bodies are one
    kBrokenRule,   // a rule over several members or a shape's geometry
    kInvalidValue, // any other value the reader refuses
    kRefused,      // the reader's build refused what the checks passed
    kInternal      // the checks stopped on an internal failure
};

// The code's identifier, such as "wrong-kind".
const char* SceneErrorCode(SceneError error);
