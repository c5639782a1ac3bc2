// The small records and tables every part of the special-effect engine shares: the request by
// which the game adds an effect to a character, the state-type table, the priority key that packs
// a remaining time with a state type and an overlap mode, the 256-bit set of live application
// sequences, the (effect id, serial, key) record of the network control and the list of 32
// (effect id, key) pairs that a player's state record keeps.
//
// Plain data and O(1) functions; nothing here allocates.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// What a caller fills to add a special effect to a character (SpEffectCtrl::Add).
struct SpEffectRequest {
    // Flag bit 0: the effect is permanent (set for effects applied from the network).
    static constexpr zk_uint8 kFlagPermanent = 0x01;

    zk_int32 effectId = 0;
    // How many times the effect is applied.
    zk_int32 count = 1;
    // Above 0: the remaining time given to the new slots and actions. From the network: a
    // priority key (SpEffect::MakeKey).
    zk_float32 key = -1.0f;
    // Into the state-type table (SpEffect::GetStateType); 22 is type 0.
    zk_uint8 stateTypeIndex = 22;
    // 0 none, 1 to 4, 5 automatic.
    zk_uint8 overlapMode = 1;
    // Carried into the instruction context (0 from every local caller).
    zk_uint8 carriedByte = 0;
    zk_uint8 flags = 0;

    // A request of one application with the effect's own duration: the state type (mapped to its
    // table index), the overlap mode as the source kind, carried byte 0, not permanent.
    static SpEffectRequest Make(zk_int32 id, zk_int8 stateType, zk_uint8 sourceKind);
};

// One (effect id, priority key) pair of a player's state record.
struct SpEffectIdKeyPair {
    zk_int32 effectId = 0;
    zk_float32 key = 0.0f;
};

// The 32 pairs a player's state record keeps (SpEffectCtrl::CollectList fills them): state types
// 18 to 31 sit at their own index, the rest are appended from index 0, at most 18 of them.
struct SpEffectIdKeyList {
    static constexpr zk_int32 kCapacity = 32;
    static constexpr zk_int32 kAppendLimit = 18;

    SpEffectIdKeyPair pairs[kCapacity];
    zk_int32 count = 0;

    // The entry rule shared by the action list and the slot groups: the pair goes in only when
    // the key is above 0 and the state type, read as an unsigned byte, is below 32; types 18 to
    // 31 replace the pair at their index, types 0 to 17 are appended unless one of the first
    // count pairs already has the effect id, and only while count is below 18.
    void Enter(zk_int32 effectId, zk_float32 key, zk_int8 stateType);
};

// A record of the network control: the removals of a frame (key -1.0) and the snapshot a joining
// player receives (key: the best priority key of the serial).
struct SpEffectNetRecord {
    zk_int32 effectId = 0;
    zk_uint32 serial = 0;
    zk_float32 key = -1.0f;
};

// The sequences that still have actions or slots: bit s-1 for sequence s (1 to 256).
class SpEffectLiveSequences {
public:
    static constexpr zk_int32 kCount = 256;

    void Clear() {
        for (zk_uint32& word : m_words) word = 0;
    }
    // Sequence 0 (none) and numbers above 256 mark nothing.
    void Mark(zk_uint32 sequence) {
        if (sequence >= 1 && sequence <= static_cast<zk_uint32>(kCount))
            m_words[(sequence - 1) >> 5] |= 1u << ((sequence - 1) & 31);
    }
    bool IsMarked(zk_uint32 sequence) const {
        return sequence >= 1 && sequence <= static_cast<zk_uint32>(kCount) &&
               (m_words[(sequence - 1) >> 5] & (1u << ((sequence - 1) & 31))) != 0;
    }

private:
    zk_uint32 m_words[kCount / 32] = {};
};

namespace SpEffect {

// Entries of the state-type table.
constexpr zk_int32 kStateTypeCount = 31;
// The index of type 0, which a request for type -1 is given.
constexpr zk_uint8 kTypeZeroIndex = 22;
// The type of the wet abnormal states' companions (table index 29).
constexpr zk_int8 kWetCompanionType = 17;

// The index of the first occurrence of the type; 0 when it is not in the table.
zk_uint8 GetStateTypeIndex(zk_int8 type);
// The type at the index; an index past the table reads as -2, which every application refuses.
zk_int8 GetStateType(zk_uint8 index);
// The table's flag byte at the index (0 past the table).
zk_uint8 GetStateTypeFlag(zk_uint8 index);
// 18 or above, or -3 or below: keyed by type (one effect per type), the others by effect id.
inline bool IsSpecialStateType(zk_int8 type) {
    return type >= 18 || type <= -3;
}
// The equipment types -12 to -3.
inline bool IsEquipmentStateType(zk_int8 type) {
    return type >= -12 && type <= -3;
}

// A valid effect id is above 0 and outside the condition events 600 to 799.
inline bool IsValidEffectId(zk_int32 id) {
    return id > 0 && (id < 600 || id > 799);
}
inline bool IsConditionId(zk_int32 id) {
    return id >= 600 && id <= 799;
}

// The priority key: the bits of t with the low 9 bits cleared, plus 8 x s + mode, where s is the
// type as an unsigned byte, the equipment types -12 to -3 becoming (s & 0x1F) | 0x20 (52 to 61)
// and s clamped to 63. The largest key wins: it orders by remaining time first.
zk_float32 MakeKey(zk_float32 t, zk_int8 stateType, zk_uint8 overlapMode);
// The state type a key carries: its bits 3 to 7, made negative (the top three bits set) when bit
// 8 is set, so 52 to 61 give -12 to -3 and the clamped 63 gives -1.
zk_int8 KeyStateType(zk_float32 key);
// The overlap mode a key carries: its lowest 3 bits.
zk_uint8 KeyOverlapMode(zk_float32 key);
zk_uint32 KeyBits(zk_float32 key);
zk_float32 KeyFromBits(zk_uint32 bits);

// An integer of a float from a file or a float result without an undefined conversion: truncated,
// 0 for a value that is not a number, the nearest end of the 32-bit range outside it.
zk_int32 ToInt32(zk_float64 value);

}  // namespace SpEffect
