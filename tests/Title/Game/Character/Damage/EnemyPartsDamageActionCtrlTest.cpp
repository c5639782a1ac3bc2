// The parts damage reaction: how a hit wears a part's durability entry (bounds, the part hold, rows
// without an entry), which hits leave a part waiting for its reaction and how the reactions are
// raised one an update, lowest part first; the part's hit value in the hit effects' materials.
#include "Title/Source/Game/Character/Damage/EnemyPartsDamageActionCtrl.h"

#include <gtest/gtest.h>

#include <memory>

#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/ChrDamageActionTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Status/ChrGaugeRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

namespace EnemyPartsDamageActionCtrlTest {

using Ctrl = EnemyPartsDamageActionCtrl;

// The steps the hit processing calls, opened for the tests.
class OpenPartsDamage : public EnemyPartsDamageActionCtrl {
public:
    using EnemyPartsDamageActionCtrl::ApplyDamageValues;
    using EnemyPartsDamageActionCtrl::ComputeDamage;
};

// A part row: durability entry number + 1, reaction number, hit value.
ZKTest::ChrParamRow PartRow(zk_uint32 part, zk_uint8 entryPlusOne, zk_int8 reaction, zk_int32 hitValue = 0) {
    // The entry is stored plus one so that a byte of 0 can mean no entry. A reaction of -1 is
    // stored as the byte 0xFF and has to be read back as signed.
    ZKTest::ChrParamRow row(part, 8);
    row.U8(0, entryPlusOne).U8(1, static_cast<zk_uint8>(reaction)).I32(4, hitValue);
    return row;
}

// Parts 1 and 2 wear entries 0 and 1 (reactions 11 and 12), part 3 has reaction 13 but no entry,
// part 4 reaction none, part 5 names a fifth entry, part 25 wears entry 2; model number 0.
class PartsDamageTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        // A failed ASSERT in the base only leaves the base's SetUp, so this stops before a world
        // that was not made is used.
        if (HasFatalFailure()) return;
        chrParams = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        ASSERT_TRUE(chrParams->Install(ChrParamSlot::BossPartsParam,
                                       ZKTest::WriteChrParamTable({PartRow(1, 1, 11, 7), PartRow(2, 2, 12),
                                                                   PartRow(3, 0, 13), PartRow(4, 3, -1),
                                                                   PartRow(5, 5, 15), PartRow(25, 3, 20)})));
        ASSERT_TRUE(ctrl.Initialise(&chr));
        // Each entry has different values and bounds, so a hit that wore the wrong one would show.
        SetEntry(0, 100, -1, 500);
        SetEntry(1, 30, 10, 30);
        SetEntry(2, 20, 0, 20);
    }
    void TearDown() override {
        // The controller lets go of the character first, and the installer goes before the world
        // whose character manager it was given.
        ctrl.Finalise();
        chrParams.reset();
        HandleWorldTest::TearDown();
    }
    // Points into the character's own table, so a value written here is the one the controller
    // wears down.
    zk_int32* Entry(zk_uint32 i) { return chr.GetGaugeSlots()->GetSlot(i); }
    void SetEntry(zk_uint32 i, zk_int32 remaining, zk_int32 lower, zk_int32 upper) {
        Entry(i)[0] = remaining;
        Entry(i)[1] = lower;
        Entry(i)[2] = upper;
    }
    // Counter 91 is what holds the parts; above 0 the hold is on.
    void SetPartHold(bool on) { chr.status.requestCounters[91] = on ? 1 : 0; }
    // One reaction step; the damaged part number it raised (-1: none), flag 42 cleared again.
    zk_int32 Raise() {
        // Both are reset so that what is read afterwards comes from this step alone and not from
        // an earlier one.
        chr.status.SetStatusFlag(ChrStatusFlag::PartReaction, false);
        chr.status.damagedPartNumber = -1;
        ctrl.RaisePartReaction();
        // The flag and the number go together: a step that raises nothing must leave both as they
        // were reset.
        EXPECT_EQ(chr.status.GetStatusFlag(ChrStatusFlag::PartReaction), chr.status.damagedPartNumber >= 0);
        return chr.status.damagedPartNumber;
    }

    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> chrParams;
    ChrDamageActionTestSupport::TestCharacter chr;
    OpenPartsDamage ctrl;
};

TEST_F(PartsDamageTest, AHitWearsThePartsEntryWithinItsBoundsAndThePartHoldKeepsItWhole) {
    // The hold lifts the result to 1, but the bounds still have the last word. 30 - 80 stops at
    // the lower bound -1 and becomes 1 under the hold; a lower bound of 5 makes that 5, and an
    // upper bound of 0 makes it 0. At 0 remaining the hit is skipped altogether, otherwise 0 - 10
    // would have ended at -1.
    struct Case {
        const char* name;
        zk_int32 remaining, lower, upper;
        zk_int32 damage;
        bool hold;
        zk_int32 after;
    } cases[] = {
        {"plain", 100, -1, 500, 30, false, 70},
        {"to zero", 30, -1, 500, 30, false, 0},
        {"past the lower bound stops on it", 30, -1, 500, 80, false, -1},
        {"the hold leaves 1 of a part that would reach 0", 30, -1, 500, 30, true, 1},
        {"the hold leaves 1 of a part that would pass 0", 30, -1, 500, 80, true, 1},
        {"the hold and a lower bound above 1", 30, 5, 500, 80, true, 5},
        {"the hold and an upper bound of 0 or less", 30, -10, 0, 80, true, 0},
        {"the hold leaves a part above 0 as the hit left it", 30, -1, 500, 10, true, 20},
        {"a part already destroyed takes nothing", 0, -1, 500, 10, false, 0},
        {"a remaining value above the upper bound is brought back", 600, -1, 500, 10, false, 500},
        {"a huge hit does not wrap round", 30, -1, 500, 2147483647, false, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetEntry(0, k.remaining, k.lower, k.upper);
        SetPartHold(k.hold);
        // The return value is the number of the entry worn, not the damage done.
        EXPECT_EQ(ctrl.ApplyPartDurability(1, k.damage, false), 0);
        EXPECT_EQ(Entry(0)[0], k.after);
        EXPECT_EQ(ctrl.GetLastPartEntry(), 0);
    }
}

TEST_F(PartsDamageTest, OnlyAPartWithARowNamingOneOfTheFourEntriesIsWorn) {
    // Part 2 names entry 1, so 30 - 5 leaves 25 there.
    EXPECT_EQ(ctrl.ApplyPartDurability(2, 5, false), 1);
    EXPECT_EQ(Entry(1)[0], 25);
    EXPECT_EQ(ctrl.ApplyPartDurability(0, 5, false), -1) << "no part";
    // The 0x4 is bit 2, left by the hit on part 2; part 0 added no bit 0.
    EXPECT_EQ(ctrl.GetPendingParts(), 0x4u) << "part 0 is no part";
    EXPECT_EQ(ctrl.ApplyPartDurability(3, 5, false), -1) << "a row without an entry";
    EXPECT_EQ(ctrl.ApplyPartDurability(9, 5, false), -1) << "no row";
    // A copy taken before the hit. Part 5 names entry 4, one past the last of the four, and
    // neither the remaining values nor the header may change.
    const FourSlotTable before = *chr.GetGaugeSlots();
    EXPECT_EQ(ctrl.ApplyPartDurability(5, 5, false), -1) << "a row naming a fifth entry";
    for (zk_uint32 i = 0; i < 4; ++i) EXPECT_EQ(Entry(i)[0], before.slots[i][0]);
    for (zk_int32 w : chr.GetGaugeSlots()->header) EXPECT_EQ(w, 0) << "the table's header is no entry";
    // The last entry follows the latest hit, so one that wears nothing sets it back to -1 although
    // part 2 wore entry 1 earlier.
    EXPECT_EQ(ctrl.GetLastPartEntry(), -1);
}

TEST_F(PartsDamageTest, TheCharactersOwnHitWearsThePartButRaisesNoReaction) {
    // The third argument marks the hit as the character's own: 100 - 10 = 90, but no part is left
    // waiting.
    ctrl.ApplyPartDurability(1, 10, true);
    EXPECT_EQ(Entry(0)[0], 90);
    EXPECT_EQ(ctrl.GetPendingParts(), 0u);
    EXPECT_EQ(Raise(), -1);
    // Through the hit processing: the root owner decides.
    ChrDamageValues values;
    values.totalDamage = 10;
    HitContext context;
    context.bodyPartIndex = 1;
    // The root owner is the character being hit, which makes this its own hit: 90 goes to 80 and
    // nothing waits.
    context.rootOwner = &chr;
    DamageResult result;
    ctrl.ApplyDamageValues(&result, values, context, ChrAttackPower());
    EXPECT_EQ(Entry(0)[0], 80);
    EXPECT_EQ(ctrl.GetPendingParts(), 0u);
    // A hit without a root owner counts as someone else's: 80 goes to 70 and part 1 waits as bit
    // 1.
    context.rootOwner = nullptr;
    ctrl.ApplyDamageValues(&result, values, context, ChrAttackPower());
    EXPECT_EQ(Entry(0)[0], 70);
    EXPECT_EQ(ctrl.GetPendingParts(), 0x2u);
}

TEST_F(PartsDamageTest, PartsHitInOneFrameRaiseTheirReactionsOnConsecutiveUpdatesLowestFirst) {
    // Hit out of order on purpose: parts 1 to 4 set bits 1 to 4, which is 0x1E, and the reactions
    // come out by part number and not in the order of the hits.
    for (zk_uint8 part : {4, 2, 1, 3}) ctrl.ApplyPartDurability(part, 1, false);
    EXPECT_EQ(ctrl.GetPendingParts(), 0x1Eu);
    EXPECT_EQ(Raise(), 11);
    EXPECT_EQ(Raise(), 12);
    EXPECT_EQ(Raise(), 13) << "a part without an entry still has its reaction";
    EXPECT_EQ(Raise(), -1) << "part 4 has none, and takes its update";
    EXPECT_EQ(ctrl.GetPendingParts(), 0u);
    // A part number beyond the waiting bits wears its entry but waits for nothing.
    EXPECT_EQ(ctrl.ApplyPartDurability(25, 1, false), 2);
    EXPECT_EQ(ctrl.GetPendingParts(), 0u);
}

TEST_F(PartsDamageTest, WhileDyingOrDeadEachUpdateDropsOneWaitingPart) {
    for (ChrStatusFlag flag : {ChrStatusFlag::DeathRequested, ChrStatusFlag::Dead}) {
        SCOPED_TRACE(static_cast<zk_int32>(flag));
        ctrl.ApplyPartDurability(1, 1, false);
        ctrl.ApplyPartDurability(2, 1, false);
        chr.status.SetStatusFlag(flag, true);
        // Parts 1 and 2 wait as 0x6. The step takes the lowest bit as usual but raises nothing, so
        // part 1 loses its reaction and 0x4 is left.
        EXPECT_EQ(Raise(), -1);
        EXPECT_EQ(ctrl.GetPendingParts(), 0x4u);
        chr.status.SetStatusFlag(flag, false);
        // With the flag cleared, part 2 still gets its reaction. That empties the waiting bits, so
        // the round for the second flag starts like the first.
        ctrl.Update(0.016f);
        EXPECT_EQ(chr.status.damagedPartNumber, 12) << "the update raises the next one";
        EXPECT_EQ(ctrl.GetPendingParts(), 0u);
    }
}

TEST_F(PartsDamageTest, TheDamageValuesCarryTheHitsPartAndABindForgetsWaitingParts) {
    ctrl.ApplyPartDurability(1, 1, false);
    // Part 1 is still waiting here; without the reset at the bind its reaction would be raised on
    // the newly bound character.
    ctrl.Finalise();
    ASSERT_TRUE(ctrl.Initialise(&chr));
    EXPECT_EQ(ctrl.GetPendingParts(), 0u);
    ChrDamageValues values;
    HitContext context;
    context.bodyPartIndex = 2;
    // The other inputs are defaults, so the part number can only have come from the hit context.
    ctrl.ComputeDamage(&values, DamageSource(), context, ReactionRequest(), ChrAttackPower());
    EXPECT_EQ(values.bodyPart, 2);
}

}  // namespace EnemyPartsDamageActionCtrlTest
