// What a map object reads of a character that touches or stands on it: the size, the speed and
// velocity it moves with, its kind, and the action state that gives its collide class. Plain
// data; CharacterCtrl::GetMapObjCollideState fills it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

// The character's action state as map objects see it: the eight per-frame action flags F1 to F8,
// the action word, the state byte and state flag 0x1000. Which of the action controls' states
// raise them is not settled yet, so every character keeps them clear (collide class 0).
struct ChrCollideActionState {
    bool actionFlags[8] = {false, false, false, false, false, false, false, false};
    zk_int32 actionWord = 0;
    zk_uint8 stateByte = 0;
    bool stateBit = false;
};

struct ChrMapObjCollideState : ChrCollideActionState {
    // The size value; 1 to 7 is a size class (map objects take any other as 1).
    zk_int32 sizeValue = 0;
    zk_float32 speed = 0.0f;
    Vector4 velocity{0.0f, 0.0f, 0.0f, 0.0f};
    // The character kind (4: a kind counted apart on objects it stands on).
    zk_int32 kind = 0;
};
