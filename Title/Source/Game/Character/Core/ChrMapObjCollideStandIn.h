// Stand-in for: character controls — the collide facts a map object reads of a character
// What a map object reads of a character that touches or stands on it: the size, the speed and
// velocity it moves with, its kind, and the action state that gives its collide class. The
// character controllers keep none of these yet; the default source answers a still character of
// size 1 in no action, and tests install a source of their own. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;

struct ChrMapObjCollideState {
    // The size value; 1 to 7 is a size class.
    zk_int32 sizeValue = 1;
    zk_float32 speed = 0.0f;
    Vector4 velocity{0.0f, 0.0f, 0.0f, 0.0f};
    // The character kind (4: a kind counted apart on objects it stands on).
    zk_int32 kind = 0;
    // The eight per-frame action flags F1 to F8, the action word, the state byte and state flag
    // 0x1000.
    bool actionFlags[8] = {false, false, false, false, false, false, false, false};
    zk_int32 actionWord = 0;
    zk_uint8 stateByte = 0;
    bool stateBit = false;
};

class ChrMapObjCollideSource {
public:
    virtual ~ChrMapObjCollideSource();
    virtual ChrMapObjCollideState Read(const CharacterCtrl* character) const;
};

// Null restores the default source.
void SetChrMapObjCollideSource(const ChrMapObjCollideSource* source);
const ChrMapObjCollideSource& GetChrMapObjCollideSource();
