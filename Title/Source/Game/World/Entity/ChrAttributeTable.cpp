/*
 * Answers how one attribute regards another from constant tables, with no state of its own. A
 * caller first turns a character's parameter byte and mode bytes into an effective attribute, then
 * uses the results for both characters as row and column of the relation table. The remaps work by
 * choosing another row or column, so a mode changes relations without a second relation table.
 */
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"

// The order of the arguments matters: (0, 26) reads 2, neutral, while (26, 0) reads 1, hostile.
// Equal attributes are not friendly by rule either: (7, 7) reads 1.
zk_uint8 ChrAttributeTable::GetKind(zk_int32 attribute, zk_int32 otherAttribute) {
    // Row = the asking attribute, column = the other one.
    static constexpr zk_uint8 kKinds[kAttributeCount][kAttributeCount] = {
        {0, 0, 0, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 2},  // 0
        {0, 0, 0, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 2},  // 1
        {0, 0, 0, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 0, 1, 1, 1, 1, 1, 1, 2},  // 2
        {2, 2, 2, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1, 2, 2, 2, 1, 2},  // 3
        {2, 2, 2, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 2},  // 4
        {1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 2, 2, 2, 1, 2},  // 5
        {1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 2},  // 6
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 2, 2, 2, 1, 2},  // 7
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 2},  // 8
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 2, 2, 2, 1, 2},  // 9
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 2},  // 10
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 2},  // 11
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 2, 2, 1, 1, 1, 2, 2, 2, 1, 2},  // 12
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 2},  // 13
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 2, 2, 1, 1, 1, 0, 0, 0, 1, 2},  // 14
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 2},  // 15
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 2},  // 16
        {1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 2, 2},  // 17
        {1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 3, 3, 3, 2, 2},  // 18
        {0, 0, 0, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 0, 1, 1, 1, 1, 1, 1, 2},  // 19
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 0, 0, 2, 2, 2, 1, 2},  // 20
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 0, 0, 1, 1, 1, 1, 2},  // 21
        {1, 1, 1, 2, 1, 2, 1, 2, 1, 2, 1, 1, 2, 1, 0, 1, 1, 3, 3, 1, 2, 1, 0, 0, 1, 1, 2},  // 22
        {1, 0, 1, 2, 1, 2, 1, 2, 1, 2, 1, 1, 2, 1, 0, 1, 1, 3, 3, 1, 2, 1, 0, 0, 1, 1, 2},  // 23
        {1, 1, 1, 2, 1, 2, 1, 2, 1, 2, 1, 1, 2, 1, 0, 1, 1, 3, 3, 1, 2, 1, 1, 1, 0, 1, 2},  // 24
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 2},  // 25
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 2},  // 26
    };
    // A parameter byte out of range must not read outside the table; it relates to nobody.
    if (attribute < 0 || attribute >= kAttributeCount || otherAttribute < 0 ||
        otherAttribute >= kAttributeCount)
        return kKindNeutral;
    return kKinds[attribute][otherAttribute];
}

// Moving to the partner changes how 22 to 24 are regarded: (7, 22) is neutral, but 7 becomes 8
// here and (8, 22) is hostile. A partner maps to itself, so remapping twice gives the same result
// as once.
zk_int32 ChrAttributeTable::GetSlotA(zk_int32 attribute) {
    static constexpr zk_int32 kSlotA[kAttributeCount] = {0,  1,  2,  4,  4,  6,  6,  8,  8,  10, 10, 11, 13, 13,
                                                         14, 15, 16, 17, 18, 19, 21, 21, 22, 23, 24, 25, 26};
    if (attribute < 0 || attribute >= kAttributeCount) return attribute;
    return kSlotA[attribute];
}

// Rows 0 and 1 differ only in column 23: (0, 23) is hostile and (1, 23) friendly. Row 23 agrees in
// its columns 0 and 1, so the remap changes that relation from both sides.
zk_int32 ChrAttributeTable::GetSlotB(zk_int32 attribute) {
    static constexpr zk_int32 kSlotB[kAttributeCount] = {1,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                                         14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
    if (attribute < 0 || attribute >= kAttributeCount) return attribute;
    return kSlotB[attribute];
}

// The modes do not add up: attribute 0 with both set goes through GetSlotA alone and stays 0,
// where the second mode by itself would give 1. A byte such as 200 passes through unchanged and
// then reads as neutral in GetKind.
zk_int32 ChrAttributeTable::GetEffectiveAttribute(zk_uint8 attribute, zk_uint8 firstMode, zk_uint8 secondMode) {
    if (firstMode != 0) return GetSlotA(attribute);
    if (secondMode != 0) return GetSlotB(attribute);
    return attribute;
}
