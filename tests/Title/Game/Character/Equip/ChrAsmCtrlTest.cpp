// The appearance controller's one-frame pulses and the two ways a character's equipment leaves
// and enters the process: the 304-byte summary (checked as the outside input it is) and the
// stream.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Fixtures/ChrStandInControl.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"

namespace ChrAsmCtrlTest {

using Summary = zk_uint8[ChrAsmCtrl::kEquipSummarySize];

class ChrAsmCtrlFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetChrStandInControl();
        GameCallLog::SetEnabled(false);
        ASSERT_TRUE(source.Initialize(ChrAsmCtrl::InitRecord()));
        ASSERT_TRUE(target.Initialize(ChrAsmCtrl::InitRecord()));
        source.Update(0.0f);
        target.Update(0.0f);
    }
    void TearDown() override { ResetChrStandInControl(); }
    static std::vector<zk_uint8> Of(const Summary& summary) {
        return std::vector<zk_uint8>(summary, summary + ChrAsmCtrl::kEquipSummarySize);
    }

    ChrAsmCtrl source;
    ChrAsmCtrl target;
};

TEST_F(ChrAsmCtrlFixture, APulseRaisedInAnUpdateReadsTrueUntilTheNextUpdateStarts) {
    ChrAsmCtrl fresh;
    ASSERT_TRUE(fresh.Initialize(ChrAsmCtrl::InitRecord()));
    // Initialising marks the set dirty: the first update assembles everything.
    EXPECT_FALSE(fresh.IsEquipSetPulse());
    fresh.Update(0.016f);
    EXPECT_TRUE(fresh.IsEquipSetPulse());
    EXPECT_FALSE(fresh.IsModelAssembledPulse());  // no part file: nothing built
    fresh.Update(0.016f);
    EXPECT_FALSE(fresh.IsEquipSetPulse());
    // A part built since the last update (here one without a file) raises the assembled pulse.
    ASSERT_TRUE(fresh.GetAsmModel()->BuildPart(2, 2));
    fresh.Update(0.016f);
    EXPECT_TRUE(fresh.IsModelAssembledPulse());
    fresh.Update(0.016f);
    EXPECT_FALSE(fresh.IsModelAssembledPulse());
    fresh.GetEquipSet().MarkDirty();
    fresh.Update(0.016f);
    EXPECT_TRUE(fresh.IsEquipSetPulse());
    EXPECT_FALSE(fresh.GetEquipSet().IsDirty());
}

TEST_F(ChrAsmCtrlFixture, TheSummaryIsTheSetTheStateAndFourteenDurabilitiesAndRoundTrips) {
    source.GetEquipSet().SetSlotItemById(0, 100, 1);
    source.GetEquipSet().SetSlotItemById(6, 200, 1);
    source.Update(0.0f);
    Summary made;
    std::memset(made, 0xAB, sizeof(made));
    source.MakeEquipSummary(made);
    EquipSetSummary set;
    source.GetEquipSet().MakeSummary(set);
    EXPECT_EQ(std::memcmp(made, set.bytes, EquipSetSummary::kSize), 0);
    EquipStateRecord state;
    source.GetEquipData().MakeState(state);
    zk_uint8 encoded[EquipStateRecord::kSize];
    state.Encode(encoded);
    EXPECT_EQ(std::memcmp(made + ChrAsmCtrl::kEquipSummaryStateAt, encoded, sizeof(encoded)), 0);
    const zk_int32 slots[14] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17, 18, 19};
    for (zk_int32 i = 0; i < 14; ++i) {
        zk_float32 value = 0.0f;
        std::memcpy(&value, made + ChrAsmCtrl::kEquipSummaryDurabilityAt + 4 * i, sizeof(value));
        EXPECT_EQ(value, source.GetEquipData().GetSlotDurability(slots[i])) << i;
    }

    Summary fresh;
    target.MakeEquipSummary(fresh);
    ASSERT_NE(Of(fresh), Of(made));
    ASSERT_TRUE(target.ApplyEquipSummary(made, sizeof(made)));
    Summary back;
    target.MakeEquipSummary(back);
    EXPECT_EQ(Of(back), Of(made));
}

TEST_F(ChrAsmCtrlFixture, AShortOrMalformedSummaryChangesNothing) {
    source.GetEquipSet().SetSlotItemById(0, 100, 1);
    source.Update(0.0f);
    Summary good;
    source.MakeEquipSummary(good);
    Summary before;
    target.MakeEquipSummary(before);

    EXPECT_FALSE(target.ApplyEquipSummary(good, ChrAsmCtrl::kEquipSummarySize - 1));
    EXPECT_FALSE(target.ApplyEquipSummary(nullptr, ChrAsmCtrl::kEquipSummarySize));
    Summary badState;
    std::memcpy(badState, good, sizeof(good));
    const zk_int32 holdStyle = 9;
    std::memcpy(badState + ChrAsmCtrl::kEquipSummaryStateAt, &holdStyle, sizeof(holdStyle));
    zk_uint8 stateBytes[EquipStateRecord::kSize];
    std::memcpy(stateBytes, badState + ChrAsmCtrl::kEquipSummaryStateAt, sizeof(stateBytes));
    ASSERT_FALSE(EquipStateRecord::Decode(stateBytes).IsValid());
    EXPECT_FALSE(target.ApplyEquipSummary(badState, sizeof(badState)));
    Summary badDurability;
    std::memcpy(badDurability, good, sizeof(good));
    const zk_float32 nan = std::numeric_limits<zk_float32>::quiet_NaN();
    std::memcpy(badDurability + ChrAsmCtrl::kEquipSummaryDurabilityAt + 4 * 13, &nan, sizeof(nan));
    EXPECT_FALSE(target.ApplyEquipSummary(badDurability, sizeof(badDurability)));

    Summary after;
    target.MakeEquipSummary(after);
    EXPECT_EQ(Of(after), Of(before));
}

}  // namespace ChrAsmCtrlTest

namespace ChrAsmCtrlTest {

TEST(ChrAsmAppearance, TheStartingLookAndTheSkinVariantBits) {
    ChrAsmAppearanceBlock look;
    look.SetDefaults(1, 2);
    const zk_uint8 first[16] = {0x4C, 0x65, 0x80, 0x80, 0x6A, 0x55, 0x80, 0x6A,
                                0x55, 0x80, 0x6A, 0x55, 0x80, 0x4B, 0x64, 0x80};
    EXPECT_EQ(std::memcmp(look.block, first, sizeof(first)), 0);
    EXPECT_EQ(look.block[146], 1);
    EXPECT_EQ(look.block[147], 2);
    EXPECT_EQ(look.block[148], 0x7F);
    EXPECT_EQ(look.block[149], 0x1F);
    EXPECT_EQ(look.block[150], 0x01);
    EXPECT_EQ(look.block[152], 0xFF);
    EXPECT_EQ(look.value, 30);
    zk_uint8 record[ChrAsmAppearanceBlock::kSize];
    look.CopyTo(record);
    EXPECT_EQ(record[160], 30);
    EXPECT_EQ(record[161], 0);
    // Bits 4-6 of byte 149, read signed.
    EXPECT_EQ(ChrAsmAppearanceBlock::SkinVariantOf(0x1F), 1);
    EXPECT_EQ(ChrAsmAppearanceBlock::SkinVariantOf(0x30), 3);
    EXPECT_EQ(ChrAsmAppearanceBlock::SkinVariantOf(0x40), -4);
    EXPECT_EQ(ChrAsmAppearanceBlock::SkinVariantOf(0xF0), -1);
    look.SetSkinVariant(-2);
    EXPECT_EQ(look.block[149], 0x6F);
    EXPECT_EQ(look.GetSkinVariant(), -2);
    EXPECT_FALSE(look.ClearsFacePreset());
}

TEST_F(ChrAsmCtrlFixture, TakingABlockWithAnotherSkinVariantMarksTheSetAndGivingItWritesTheStateBack) {
    zk_uint8 record[ChrAsmAppearanceBlock::kSize];
    target.GetAppearance(record);
    EXPECT_EQ(record[149], 0x0F);  // the controller's variant 0 written over the starting 0x1F
    EXPECT_FALSE(target.GetEquipSet().IsDirty());
    record[149] = 0x2F;
    record[153] = 7;
    target.SetAppearance(&record);
    EXPECT_EQ(target.GetSkinVariant(), 2);
    EXPECT_TRUE(target.GetEquipSet().IsDirty());
    target.Update(0.0f);
    // The same variant again changes nothing; no block changes nothing.
    target.SetAppearance(&record);
    EXPECT_FALSE(target.GetEquipSet().IsDirty());
    target.SetAppearance(nullptr);
    zk_uint8 back[ChrAsmAppearanceBlock::kSize];
    target.GetAppearance(back);
    EXPECT_EQ(back[149], 0x2F);
    // Without a character manager the body scale keeps its type.
    EXPECT_EQ(back[153], 0);
}

}  // namespace ChrAsmCtrlTest
