// The six-byte packing of eight 6-bit values and the slot records' synchronised status block.
#include <gtest/gtest.h>

#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorSlotSyncStatus.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetEnemyManagerFake.h"

namespace EnemyGeneratorSlotSyncStatusTest {

// Each row is checked in both directions: values must pack to packed, and packed must unpack to
// values.
struct PackCase {
    zk_uint8 values[kSixBitValueCount];
    zk_uint8 packed[kSixBitPackedSize];
};

TEST(SixBitPacking, ValuesPackLittleEndianSixBitsEachAndUnpackBack) {
    // Value k takes bits 6k to 6k+5 of the 48, lowest byte first. In the first row value 7 starts
    // at bit 42, which is bit 2 of byte 5, so 1 becomes 0x04. In the last row byte 0 is 1 | (2 <<
    // 6) = 0x81.
    const PackCase cases[] = {
        {{63, 0, 0, 0, 0, 0, 0, 1}, {0x3F, 0x00, 0x00, 0x00, 0x00, 0x04}},
        {{0, 63, 0, 0, 0, 0, 0, 0}, {0xC0, 0x0F, 0x00, 0x00, 0x00, 0x00}},
        {{0, 0, 63, 0, 0, 0, 0, 0}, {0x00, 0xF0, 0x03, 0x00, 0x00, 0x00}},
        {{0, 0, 0, 0, 0, 0, 0, 63}, {0x00, 0x00, 0x00, 0x00, 0x00, 0xFC}},
        {{1, 2, 3, 4, 5, 6, 7, 8}, {0x81, 0x30, 0x10, 0x85, 0x71, 0x20}},
    };
    for (const PackCase& c : cases) {
        // The 0xAA fill shows that packing overwrites all six bytes; merging bits into the old
        // contents would fail the comparison.
        zk_uint8 packed[kSixBitPackedSize] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
        PackSixBitValues(packed, c.values);
        for (zk_size_t b = 0; b < kSixBitPackedSize; ++b) EXPECT_EQ(packed[b], c.packed[b]) << b;
        zk_uint8 values[kSixBitValueCount] = {};
        UnpackSixBitValues(values, packed);
        for (zk_size_t k = 0; k < kSixBitValueCount; ++k) EXPECT_EQ(values[k], c.values[k]) << k;
    }
}

TEST(SixBitPacking, BitsAboveTheSixthAreDroppedAndAnyBytesUnpackInRange) {
    // Only the low six bits count: 0x41 gives 1, 0xFF gives 63, 0x80 gives 0 and 0xC2 gives 2, so
    // both arrays must pack alike.
    const zk_uint8 high[kSixBitValueCount] = {0x41, 0xFF, 0x80, 0, 0, 0, 0, 0xC2};
    const zk_uint8 low[kSixBitValueCount] = {1, 63, 0, 0, 0, 0, 0, 2};
    zk_uint8 a[kSixBitPackedSize] = {};
    zk_uint8 b[kSixBitPackedSize] = {};
    PackSixBitValues(a, high);
    PackSixBitValues(b, low);
    for (zk_size_t i = 0; i < kSixBitPackedSize; ++i) EXPECT_EQ(a[i], b[i]) << i;

    // Eight values of six bits fill the 48 bits exactly, with none spare, so all ones must give 63
    // everywhere.
    const zk_uint8 ones[kSixBitPackedSize] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    zk_uint8 values[kSixBitValueCount] = {};
    UnpackSixBitValues(values, ones);
    for (zk_uint8 v : values) EXPECT_EQ(v, 63);
}

TEST(EnemyGeneratorSlotSyncStatus, ClearAndResetSetTheFlagsAndZeroTheRest) {
    EnemyGeneratorSlotSyncStatus status;
    status.Clear();
    EXPECT_EQ(status.flags, EnemyGeneratorSlotSyncStatus::kFlagSynced);

    // Online, with an enemy manager: Reset keeps bit 0 as it was.
    NetSessionTestSupport::NetEnemyManagerFake enemies;
    // The registry is a local handed over by address, so the later call with nullptr must stay
    // ahead of the end of this test.
    NetRegistryStandIn registry;
    registry.enemies = &enemies;
    SetNetManagerRegistry(&registry);
    struct Case {
        zk_uint16 flags;
        bool live;
        zk_uint16 expected;
        zk_int32 liveWord;
    };
    // Expected flags are 0x28 plus the old bit 0: 0x0015 gives 0x29, 0x0014 gives 0x28. The live
    // argument shows in liveWord.
    const Case cases[] = {
        {0x0015, false, 0x0029, 0},
        {0x0014, true, 0x0028, EnemyGeneratorSlotSyncStatus::kLiveWord},
        {0xFFFF, false, 0x0029, 0},
    };
    for (const Case& c : cases) {
        // Fields are made non-zero before each Reset, so the zeros below can't be left over from
        // an earlier pass.
        status.flags = c.flags;
        status.word = 7;
        status.value = 9;
        status.packedLogicFlags[2] = 0x33;
        status.logicFlags[7] = 12;
        status.vector[1] = 2.0f;
        status.wide = 5;
        status.Reset(c.live);
        EXPECT_EQ(status.flags, c.expected);
        EXPECT_EQ(status.liveWord, c.liveWord);
        EXPECT_EQ(status.word, 0);
        EXPECT_EQ(status.value, 0);
        EXPECT_EQ(status.packedLogicFlags[2], 0);
        EXPECT_EQ(status.GetLogicFlag(7), 0);
        EXPECT_EQ(status.vector[1], 0.0f);
        EXPECT_EQ(status.wide, 0u);
    }
    // Without an enemy manager bit 0 is set.
    SetNetManagerRegistry(nullptr);
    // Bit 0 starts clear here, so the 1 in 0x0029 must come from Reset itself.
    status.flags = 0;
    status.Reset(false);
    EXPECT_EQ(status.flags, 0x0029);

    // The getter reads the unpacked array without a packing step; indices outside 0 to 7 give 0.
    status.logicFlags[3] = 40;
    EXPECT_EQ(status.GetLogicFlag(3), 40);
    EXPECT_EQ(status.GetLogicFlag(8), 0);
    EXPECT_EQ(status.GetLogicFlag(-1), 0);
}

}  // namespace EnemyGeneratorSlotSyncStatusTest
