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
    EXPECT_TRUE(fresh.IsModelAssembledPulse());
    fresh.Update(0.016f);
    EXPECT_FALSE(fresh.IsEquipSetPulse());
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
