// The synchronised status block of a generator slot record, and the six-byte packing of a
// character's eight logic flags that the slot records, the AI and the online records share.
//
// Packing: eight values of 6 bits (higher bits are dropped) as one 48-bit little-endian number,
// value k in bits 6k to 6k + 5. Unpacking yields values 0 to 63 whatever the six bytes hold.
// No locks: each operation works only on the block or bytes it is given.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

constexpr zk_size_t kSixBitValueCount = 8;
constexpr zk_size_t kSixBitPackedSize = 6;

void PackSixBitValues(zk_uint8 (&out)[kSixBitPackedSize], const zk_uint8 (&in)[kSixBitValueCount]);
void UnpackSixBitValues(zk_uint8 (&out)[kSixBitValueCount], const zk_uint8 (&in)[kSixBitPackedSize]);

struct EnemyGeneratorSlotSyncStatus {
    // Flag bit 0: set by Clear, kept by Reset (and set by it without an online enemy manager).
    static constexpr zk_uint16 kFlagSynced = 1u << 0;
    static constexpr zk_uint16 kFlagBit2 = 1u << 2;
    static constexpr zk_uint16 kFlagBit3 = 1u << 3;
    static constexpr zk_uint16 kFlagBit4 = 1u << 4;
    static constexpr zk_uint16 kFlagBit5 = 1u << 5;
    // The word Reset gives a slot whose character resolves.
    static constexpr zk_int32 kLiveWord = 0x7FFFFFFF;

    zk_float32 vector[4] = {};
    zk_int32 liveWord = 0;
    zk_int32 word = 0;
    zk_uint8 value = 0;
    zk_uint8 packedLogicFlags[kSixBitPackedSize] = {};
    zk_uint8 further[6] = {};
    zk_uint16 flags = 0;
    zk_uint64 wide = 0;
    // The character's eight logic flags of its state script (0 to 63 each).
    zk_uint8 logicFlags[kSixBitValueCount] = {};

    // Every field 0, then flag bit 0 set.
    void Clear();
    // Every field 0 but the live word (0x7FFFFFFF when live, else 0); flag bit 0 as it was, or set
    // when the online layer has no enemy manager; flag bits 3 and 5 set, 2 and 4 clear.
    void Reset(bool live);
    // The unpacked value of the index; 0 outside 0 to 7.
    zk_uint8 GetLogicFlag(zk_int32 index) const;
};
