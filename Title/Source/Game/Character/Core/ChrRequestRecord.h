// One of a character's two per-frame request records: what events, effects and actions ask of the
// character for one frame (a damage value, a phantom appearance, an object generation, the light
// and the torch). The character makes both at set-up and clears them after every after-motion
// update. Plain data; main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct ChrRequestRecord {
    static constexpr zk_uint32 kFlagDamageValue = 2;
    // Events ask for a phantom appearance id while this bit is set.
    static constexpr zk_uint32 kFlagAppearance = 0x8000000;
    // While set, the character's object generation takes the map object id and the dummy
    // polygon (0: the object's own placement) to generate.
    static constexpr zk_uint32 kFlagObjGenerate = 0x4000;
    // While set, the player's light takes the PlayerLight row of source 0, 1 or 2.
    static constexpr zk_uint32 kFlagLightSource[3] = {0x10, 0x20, 0x40};
    // While set, the torch goes out for the off reason.
    static constexpr zk_uint32 kFlagTorchOff = 0x100;

    zk_uint32 flags = 0;
    zk_int32 value = 0;
    zk_int32 targetValue = 0;
    zk_int32 floorAttackId = 0;
    zk_float32 lockOnFactor = 0.0f;
    zk_int32 appearanceId = 0;
    zk_int32 generateObjectId = 0;
    zk_int32 generateDummyPoly = 0;
    zk_int32 lightRowIds[3] = {0, 0, 0};
    zk_int32 torchOffReason = 0;
    void Clear() { *this = ChrRequestRecord(); }
};

