// Stand-ins for the attack-hit records the hit receivers read and for the damage parameter
// look-ups, until the attack-hit manager and its damage parameter container land (delete with
// them): the damage modifiers, the hit record a receiver gets, the result it fills, the damage
// block a hit carries to a character, and the row look-ups over the attack-hit manager's damage
// tables (AttackHitManager::SetDamageTable). Every look-up answers null without a game manager,
// an attack-hit manager, a table or a row.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/World/GameEntityHandle.h"

// The modifiers a hit carries unchanged to its receivers.
struct HitDamageModifiers {
    static constexpr zk_int32 kDamageKindCount = 13;
    zk_float32 additive[kDamageKindCount];
    zk_float32 rates[kDamageKindCount];
    zk_float32 rate = 1.0f;
    zk_float32 furtherRates[6];
    zk_uint16 value16 = 0;
    zk_uint8 byteA = 0;
    zk_int32 id = -1;
    zk_uint8 byteB = 0;
    zk_float32 lastRates[2] = {1.0f, 1.0f};
    HitDamageModifiers();
};

// What a hit's receivers get: the hit's attack (damage parameter id, owner, flags, attribute
// bytes, modifiers), the contact and the target.
struct HitDamageInfo {
    zk_int32 hitId = 0;
    // The damage parameter id of the attack.
    zk_int32 attackId = 0;
    GameEntityHandle owner;
    // Bits 1, 2 and 0x20 tell which of the optional vector pairs the hit carries.
    zk_uint32 flags = 0;
    Vector4 vectorPairs[3][2] = {};
    zk_uint8 attackAttributes[2] = {0, 0};
    HitDamageModifiers modifiers;
    Vector4 contactPosition;
    Vector4 contactNormal = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_uint32 contactFlags = 0;
    GameEntityHandle target;
    zk_uint8 primary = 1;
    HitDamageInfo();
};

// What a hit's receivers fill. Kind 0: the damage took no effect. The receiver-defined values are
// what the character's receivers pass among themselves: a flag with a value the hit word takes,
// the action type with its value, and a throw byte.
struct HitDamageResult {
    zk_int32 kind = 0;
    zk_uint8 hasFlag = 0;
    zk_int32 flagValue = 0;
    // 1 throw, 3 hit reaction, 4 grab, 5 self hit.
    zk_int32 actionType = 0;
    zk_int32 actionValue = 0;
    zk_uint8 throwByte = 0;
    zk_uint8 noDeflection = 0;
    zk_uint8 secondImpact = 0;
    zk_uint8 receiverByte = 0;
    zk_uint8 markFlag = 0;
    zk_uint8 receiverBytes[3] = {0, 255, 0};
    zk_float32 receiverFloat = 1.0f;
};

// The damage block a hit hands a character: its kind, the attack it was built from, a value (a
// pushing character's body size) and the four scales.
struct HitDamageBlock {
    zk_int32 kind = 0;
    zk_int32 attackId = 0;
    zk_int32 subAttackId = 0;
    zk_float32 value = 0.0f;
    zk_float32 scales[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// The damage row of the id ("PlayerDamageParam" below 100,000,000, "EnemyDamageParam" below
// 200,000,000, "SystemDamageParam" below 1,000,000,000); null for ids 0 or below.
const void* FindDamageParamRow(zk_int32 id);
// The "DamageCtrlParam" row of the id; null for ids 0 or below.
const void* FindDamageSubParamRow(zk_int32 id);
// Fills the block for the attack (attack and sub-attack ids, kind, scales); false, block
// untouched, when the attack has no damage row.
bool BuildDamageBlock(HitDamageBlock* out, zk_int32 attackId, zk_int32 subAttackId, zk_int32 kind,
                      zk_float32 scale = 1.0f);
