// The relation between two character attributes. Every character carries an attribute from 0 to
// 26; whether one character treats another as friend, foe or neither is read from one fixed
// 27 x 27 table, row = the asking character's attribute, column = the other's. The table is not
// symmetric: (A, B) is what A thinks of B.
//
// Entry kinds: 0 friendly, 1 hostile, 2 neutral, 3 a hostile-like kind that only IsKindAorC
// accepts (between attributes 17, 18 and 22..24).
//
// Attributes outside 0..26 (a bad parameter byte) read as neutral and remap to themselves, so
// no look-up ever leaves the tables. All operations are O(1), pure and thread-safe.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class ChrAttributeTable {
public:
    static constexpr zk_int32 kAttributeCount = 27;

    static constexpr zk_uint8 kKindFriendly = 0;
    static constexpr zk_uint8 kKindHostile = 1;
    static constexpr zk_uint8 kKindNeutral = 2;
    static constexpr zk_uint8 kKindHostileAlt = 3;

    // The entry at row attribute (the asking one), column otherAttribute; neutral when either is
    // outside 0..26.
    static zk_uint8 GetKind(zk_int32 attribute, zk_int32 otherAttribute);

    // Entry 0.
    static bool IsKindNone(zk_int32 attribute, zk_int32 otherAttribute) {
        return GetKind(attribute, otherAttribute) == kKindFriendly;
    }
    // Entry 1.
    static bool IsKindA(zk_int32 attribute, zk_int32 otherAttribute) {
        return GetKind(attribute, otherAttribute) == kKindHostile;
    }
    // Entry 1 or 3.
    static bool IsKindAorC(zk_int32 attribute, zk_int32 otherAttribute) {
        const zk_uint8 kind = GetKind(attribute, otherAttribute);
        return kind == kKindHostile || kind == kKindHostileAlt;
    }

    // The attribute used while in the first special mode: each paired attribute becomes its
    // partner (3 -> 4, 5 -> 6, 7 -> 8, 9 -> 10, 12 -> 13, 20 -> 21).
    static zk_int32 GetSlotA(zk_int32 attribute);
    // The attribute used while in the second special mode: 0 becomes 1, the rest are unchanged.
    static zk_int32 GetSlotB(zk_int32 attribute);

    // A character's effective attribute from its parameter byte and its two mode bytes: the
    // first mode wins over the second.
    static zk_int32 GetEffectiveAttribute(zk_uint8 attribute, zk_uint8 firstMode, zk_uint8 secondMode);
};
