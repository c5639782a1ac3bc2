// The two requests through which everything that makes a character attack reaches its attack
// control: an attack request (hit volumes on the character's dummy polygons) and a bullet request
// (an emitter in the game's bullet emitter manager). Plain data, copied by value.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"

struct AttackRequest {
    // Non-zero for a valid request: the first damage row of the chain.
    zk_int32 damageParamId = 0;
    // The equipment slot that swings (0, 2, 4 and -2 are right-hand slots).
    zk_int32 sourceIndex = 0;
    zk_float32 firstRadiusScale = 1.0f;
    zk_float32 firstLengthScale = 1.0f;
    zk_float32 secondRadiusScale = 1.0f;
    zk_float32 secondLengthScale = 1.0f;
    // Set: the owner's action controller fills the first volumes' additive modifier values.
    zk_uint8 computeModifiers = 0;
    HitDamageModifiers modifiers;
};

struct ChrBulletRequest {
    // Both must be non-zero for a valid request.
    zk_int32 bulletParamId = 0;
    zk_int32 damageParamId = 0;
    // The attach part id of the emitted bullets.
    zk_int32 attachPartId = 0;
    // Homing-range factor, the emission request's float, and the life, speed and gravity-start
    // scales.
    zk_float32 floats[5] = {1.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    HitDamageModifiers modifiers;
};
