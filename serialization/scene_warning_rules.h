// The member tables' rules that only warn: they see what was read and report through the checker.
#pragma once

struct RowCheck;

// Rules of the member tables that only warn; each answers true.
// A static body keeps the velocity it is given: it stays put but drags what touches it.
bool WarnStaticVelocity(RowCheck& context);
// A body that moves but starts asleep stays still until something wakes it.
bool WarnAsleepWithVelocity(RowCheck& context);
// A dynamic body's mass data wins over its fixtures' densities.
bool WarnMassMismatch(RowCheck& context);
// The engine makes a distance joint's length, or a rope's, at least 5 mm.
bool WarnLengthRaised(RowCheck& context);
