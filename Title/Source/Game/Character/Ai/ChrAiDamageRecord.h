// What the AI counts of the hits its character takes (ChrAi::OnDamaged) and its scripts read and
// clear: totals by the attacker's relation (hostile, neutral, class 2), from map entities without
// an attacker, of the attacker's own attack with a special property, by category (0-3), hits by
// bullet kind (0-4) and the last hit's four bits. Plain data owned by the AI.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct ChrAiDamageRecord {
    // Bit 0 the second machine was interrupted, bit 1 the last hit was of damage type 4, bit 2 of
    // type 2 or 3, bit 3 the last attacker is of the player class.
    static constexpr zk_uint32 kBitRestartedByHit = 0x1;
    static constexpr zk_uint32 kBitLastHitKind4 = 0x2;
    static constexpr zk_uint32 kBitLastHitHeavy = 0x4;
    static constexpr zk_uint32 kBitLastAttackerKind2 = 0x8;

    zk_int32 relationTotals[3] = {0, 0, 0};
    zk_int32 withoutAttacker = 0;
    zk_int32 special = 0;
    zk_int32 typeTotals[4] = {0, 0, 0, 0};
    zk_int32 hitCounters[5] = {0, 0, 0, 0, 0};
    zk_uint32 hitFlags = 0;
};
