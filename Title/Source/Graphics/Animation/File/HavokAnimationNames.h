// Animation ids from the file names of packfile entries.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// Whether a stem counts as an animation of a skeletal container: "a" and a digit (with "_" as
// fourth character, a digit as third), or "cam" and a digit.
bool IsHavokAnimationName(const char* stem);
// The id of an animation stem: aDD_DD_DDDD → 8 digits, aDD_DDDD → 6 digits, aN → N,
// camDD_DD_DDDD_D → 9 digits. −1 when the stem fails IsHavokAnimationName, is too short for its
// form, holds a non-digit where the id is read or the number passes 32 bits.
zk_int32 ParseHavokAnimationId(const char* stem);

// "cut????_a????" → AAAA × 10000 + BBBB; "cut????_d????" the same plus 100000000; −1 for a name
// that matches neither.
zk_int32 ParseCutsceneAnimationId(const zk_wchar* name);
