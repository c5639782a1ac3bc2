/*
 * Packs and unpacks the logic flags through a 64-bit accumulator, and puts a slot's status block
 * into its cleared or reset state. Reset depends on the online layer as well as on the block's
 * earlier flags.
 */
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorSlotSyncStatus.h"

#include "Title/Source/Game/Online/OnlineServicesStandIn.h"

void PackSixBitValues(zk_uint8 (&out)[kSixBitPackedSize], const zk_uint8 (&in)[kSixBitValueCount]) {
    zk_uint64 bits = 0;
    // Widened before shifting, because the last value moves up 42 bits. Values 63 and 1 give 63 +
    // 64 = 0x7F in the first byte.
    for (zk_size_t k = 0; k < kSixBitValueCount; ++k) bits |= static_cast<zk_uint64>(in[k] & 0x3Fu) << (6 * k);
    for (zk_size_t b = 0; b < kSixBitPackedSize; ++b) out[b] = static_cast<zk_uint8>(bits >> (8 * b));
}

void UnpackSixBitValues(zk_uint8 (&out)[kSixBitValueCount], const zk_uint8 (&in)[kSixBitPackedSize]) {
    zk_uint64 bits = 0;
    for (zk_size_t b = 0; b < kSixBitPackedSize; ++b) bits |= static_cast<zk_uint64>(in[b]) << (8 * b);
    for (zk_size_t k = 0; k < kSixBitValueCount; ++k) out[k] = static_cast<zk_uint8>((bits >> (6 * k)) & 0x3Fu);
}

void EnemyGeneratorSlotSyncStatus::Clear() {
    *this = EnemyGeneratorSlotSyncStatus();
    flags = kFlagSynced;
}

void EnemyGeneratorSlotSyncStatus::Reset(bool live) {
    // Saved first, because the assignment below wipes the flags.
    const zk_uint16 synced = flags & kFlagSynced;
    *this = EnemyGeneratorSlotSyncStatus();
    liveWord = live ? kLiveWord : 0;
    flags = synced;
    if (NetGetEnemyManager() == nullptr) flags |= kFlagSynced;
    // With bit 0 kept, the result is 0x01 + 0x08 + 0x20 = 0x29.
    flags = static_cast<zk_uint16>((flags | kFlagBit3 | kFlagBit5) & ~(kFlagBit2 | kFlagBit4));
}

zk_uint8 EnemyGeneratorSlotSyncStatus::GetLogicFlag(zk_int32 index) const {
    return index >= 0 && index < static_cast<zk_int32>(kSixBitValueCount) ? logicFlags[index] : 0;
}
