// Stand-in for: camera — the lock-on camera offset id of a character's parameter row
// The id of the "LockOnCameraOffsetParam" row the follow camera lays over its row while it frames
// the character; the parameter row's field is not read yet, so every character answers 0. Delete
// when the character parameter rows name the field.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

inline zk_int32 GetLockOnCameraOffsetId(const CharacterCtrl* character) {
    (void)character;
    return 0;
}
