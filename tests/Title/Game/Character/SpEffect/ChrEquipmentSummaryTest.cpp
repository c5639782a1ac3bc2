// The menus' status summary over recording computations and a recording menu preview: the order
// the record is filled in, the preview set up and released once per hand, the hand kinds, and the
// zero hand and equipment values without equipment data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/SpEffect/ChrGameRules.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectMenuPreviewStandIn.h"

// Drives BuildEquipmentSummary with fakes and checks both the values left in the summary and the
// calls made on the way. Scope installs a Preview and a Rules for the length of one test. Both
// append to the one list behind Log, so calls on two separate objects compare as a single
// sequence. Rules hands out small fixed numbers that feed later steps, so a step given the wrong
// input shows in the final values.
struct ChrSummaryEquipment {
    zk_int32 markedHands = 0;  // bit per hand
};

namespace ChrEquipmentSummaryTest {

// The list is static and outlives each test, so a test starts from an empty one only because Scope
// clears it.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

struct Preview : SpEffectMenuPreview {
    void Setup() override { Log().push_back("setup"); }
    void SelectHand(zk_int32 hand) override { Log().push_back("hand " + std::to_string(hand)); }
    // Only the address matters: ComputeHandValue logs whether it was given a non-null record and
    // never reads the number.
    const void* GetStatusRecord() const override { return &status; }
    void Release() override { Log().push_back("release"); }
    void Detach() override { Log().push_back("detach"); }
    int status = 0;
};

struct Rules : ChrEquipmentSummaryRules {
    void AdjustStatBlock(zk_uint8* block, zk_int32, const PlayerGameData*, const ChrSummaryEquipment*) override {
        Log().push_back("stats " + std::to_string(block[0]));
        // Logged before the increment, so the log shows the incoming byte (9) and the summary
        // shows the adjusted one (10).
        block[0] = static_cast<zk_uint8>(block[0] + 1);
    }
    void ComputeDerivedBlock(zk_uint8 (&derived)[kDerivedSize], const PlayerGameData*) override {
        Log().push_back("derived");
        derived[0] = 40;
    }
    // Sets no kind and logs nothing; the caller's choice of kind from marked shows later in the
    // ComputeHandValue entry.
    void DescribeHand(zk_int32 hand, const ChrSummaryEquipment& e, ChrSummaryHandRecord& record, bool& marked) override {
        record.itemId = 100 + hand;
        marked = (e.markedHands >> hand) & 1;
    }
    zk_int16 ComputeHandValue(const zk_uint8 (&derived)[kDerivedSize], const void* status,
                              const ChrSummaryHandRecord& hand) override {
        Log().push_back("value kind " + std::to_string(hand.kind) + (status != nullptr ? " with status" : ""));
        return static_cast<zk_int16>(derived[0] + hand.itemId);
    }
    void ComputeEquipmentValues(const ChrSummaryEquipment&, const zk_uint8 (&)[kDerivedSize], zk_int16 (&v)[3]) override {
        Log().push_back("equipment");
        v[0] = 7;
        v[1] = 8;
        v[2] = 9;
    }
    zk_float32 GetEquipmentFloat(const ChrSummaryEquipment&) override { return 1.5f; }
    zk_float32 GetDerivedFloat(const zk_uint8 (&)[kDerivedSize]) override { return 2.25f; }
};

struct Scope {
    Scope() {
        Log().clear();
        SetSpEffectMenuPreview(&preview);
        SetChrEquipmentSummaryRules(&rules);
    }
    // The body runs before the members are destroyed, so the registered pointers are cleared while
    // both fakes still exist.
    ~Scope() {
        SetSpEffectMenuPreview(nullptr);
        SetChrEquipmentSummaryRules(nullptr);
    }
    Preview preview;
    Rules rules;
};

TEST(ChrEquipmentSummary, TheRecordIsFilledInOrderWithOnePreviewPerHand) {
    Scope scope;
    PlayerGameData data;
    data.summary[0] = 9;
    // Bits 1 and 5 are set, so those two hands are expected with kind 6 and the other four with
    // kind 5.
    ChrSummaryEquipment equipment{0b100010};
    ChrEquipmentSummary summary;
    BuildEquipmentSummary(summary, &data, &equipment);
    std::vector<std::string> expected = {"stats 9", "derived"};
    for (zk_int32 hand = 0; hand < 6; ++hand) {
        const bool marked = hand == 1 || hand == 5;
        for (const std::string& step : {std::string("setup"), "hand " + std::to_string(hand),
                                        std::string(marked ? "value kind 6 with status" : "value kind 5 with status"),
                                        std::string("release"), std::string("detach")})
            expected.push_back(step);
    }
    expected.push_back("equipment");
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(summary.statBlock[0], 10);
    // The derived byte 40 plus item id 100 + hand: hand 2 gives 142.
    for (zk_int32 hand = 0; hand < 6; ++hand) EXPECT_EQ(summary.handValues[hand], 140 + hand);
    EXPECT_EQ(summary.equipmentValues[2], 9);
    // Equipment float 1.5 plus derived float 2.25.
    EXPECT_FLOAT_EQ(summary.total, 3.75f);
}

TEST(ChrEquipmentSummary, WithoutEquipmentTheNineValuesAreZeroAndNoPreviewIsSetUp) {
    Scope scope;
    PlayerGameData data;
    ChrEquipmentSummary summary;
    // A nonzero start value proves that the build writes the zeros itself.
    summary.handValues[0] = 5;
    BuildEquipmentSummary(summary, &data, nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"stats 0", "derived"}));
    for (zk_int16 value : summary.handValues) EXPECT_EQ(value, 0);
    for (zk_int16 value : summary.equipmentValues) EXPECT_EQ(value, 0);
    // Only the derived float is left in the total, as there is no equipment to add 1.5.
    EXPECT_FLOAT_EQ(summary.total, 2.25f);
}

}  // namespace ChrEquipmentSummaryTest
