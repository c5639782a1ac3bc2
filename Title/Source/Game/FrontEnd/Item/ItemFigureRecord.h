// The figure record of an item as the menus read it: the value block (26 floats of equipment, with
// the four 16-bit requirement values in the place of floats 16 and 17, or the bytes and words of
// goods at the same place), the word and byte blocks and the item's identity, level and kind
// bytes. Plain data, copied whole into FeItemData; the accessors read the value block by position
// and never outside it.
#pragma once

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct ItemFigureRecord {
    static constexpr zk_int32 kValueCount = 26;
    static constexpr zk_int32 kValueBlockSize = kValueCount * 4;
    // Flags byte.
    static constexpr zk_uint8 kStateMark = 1u << 1;
    static constexpr zk_uint8 kDiscardable = 1u << 3;
    static constexpr zk_uint8 kDroppable = 1u << 4;

    zk_uint8 valueBlock[kValueBlockSize];
    zk_uint16 words[8];
    zk_uint8 bytes[4];
    zk_int32 itemId;
    zk_int32 iconId;
    zk_int32 parameterId;
    zk_float32 extraValue;
    zk_float32 extraFloats[2];
    zk_float32 lowerIsBetter;
    zk_uint8 state;
    zk_uint8 condition;
    // Row of the inventory's item type table (GetItemTypeKind, GetItemTypeFlags).
    zk_uint8 figureKindRow;
    // Level in the low nibble, infusion kind in the high one.
    zk_uint8 levelInfusion;
    zk_uint8 itemType;
    zk_uint8 ownerKind;
    zk_uint8 flags;
    // Goods: bits 0-1 arrow, bit 2 bolt.
    zk_uint8 ammunition;
    zk_int32 armourParam;

    // Value float n (1 to 26); 0 outside.
    zk_float32 Value(zk_int32 n) const {
        if (n < 1 || n > kValueCount) return 0.0f;
        zk_float32 value;
        std::memcpy(&value, valueBlock + (n - 1) * 4, sizeof(value));
        return value;
    }
    void SetValue(zk_int32 n, zk_float32 value) {
        if (n >= 1 && n <= kValueCount) std::memcpy(valueBlock + (n - 1) * 4, &value, sizeof(value));
    }
    // Requirement k (0 to 3), in the place of value floats 16 and 17.
    zk_uint16 Requirement(zk_int32 k) const { return GoodsHalf(60 + 2 * (k & 3)); }
    void SetRequirement(zk_int32 k, zk_uint16 value) {
        std::memcpy(valueBlock + 60 + 2 * (k & 3), &value, 2);
    }
    // The goods layout: bytes, 16-bit and 32-bit values at byte offsets of the value block.
    zk_uint8 GoodsByte(zk_int32 offset) const {
        return offset >= 0 && offset < kValueBlockSize ? valueBlock[offset] : 0;
    }
    zk_uint16 GoodsHalf(zk_int32 offset) const {
        zk_uint16 value = 0;
        if (offset >= 0 && offset + 2 <= kValueBlockSize) std::memcpy(&value, valueBlock + offset, 2);
        return value;
    }
    zk_int32 GoodsWord(zk_int32 offset) const {
        zk_int32 value = 0;
        if (offset >= 0 && offset + 4 <= kValueBlockSize) std::memcpy(&value, valueBlock + offset, 4);
        return value;
    }
    zk_uint8 Level() const { return levelInfusion & 0x0F; }
    zk_uint8 Infusion() const { return static_cast<zk_uint8>(levelInfusion >> 4); }
    void SetLevelInfusion(zk_uint8 level, zk_uint8 infusion) {
        levelInfusion = static_cast<zk_uint8>((level & 0x0F) | ((infusion & 0x0F) << 4));
    }
};
