// The hand routines over a character wearing an assembly: the display types (with the hold style
// that keeps a hand), the restore after an action, the switch requests, and nothing without an
// assembly.
#include "Title/Source/Game/Character/Core/Routine/ChrHandRoutines.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Game/Character/Equip/EquipDataTestAccess.h"
#include "Fixtures/ChrAsmTestCtrl.h"

namespace ChrHandRoutinesTest {

class HandCharacter : public CharacterCtrl {
public:
    HandCharacter() : CharacterCtrl(ZKKR::GetDefaultHeap(), 3, 1) {
        m_statusRecord = &status;
        m_motionStateRecord = &motion;
        m_appearance = &assembly;
        m_equipData = &equipment;
    }
    ~HandCharacter() override {
        m_statusRecord = nullptr;
        m_motionStateRecord = nullptr;
        m_appearance = nullptr;
        m_equipData = nullptr;
    }
    void DropAssembly() { m_appearance = nullptr; }
    void SetByte(zk_int32 n, zk_uint8 value) { motion.nodeStates[n - 36] = value; }
    ChrStatusRecord status;
    ChrMotionStateRecord motion;
    ChrAsmTestCtrl assembly;
    EquipData equipment{&assembly.GetEquipSet()};
};

TEST(ChrHandRoutines, DisplayTypesAndTheHoldStyleThatKeepsAHand) {
    const struct {
        zk_int32 type;
        zk_int32 style;
        zk_uint8 left, right;
    } cases[] = {
        {1, 1, 0, 1}, {2, 1, 1, 0}, {3, 1, 0, 0},
        {3, 2, 0, 1},  // style 2 holds the right-hand weapon with both hands: it stays
        {3, 3, 1, 0},  // style 3 keeps the left
        {9, 1, 1, 1},
    };
    for (const auto& c : cases) {
        HandCharacter chr;
        chr.assembly.GetModel()->SetHandShown(0, true);
        chr.assembly.GetModel()->SetHandShown(1, true);
        chr.equipment.SetHoldStyle(c.style);
        SetHandWeaponDisplay(&chr, c.type);
        EXPECT_EQ(chr.assembly.GetModel()->IsHandShown(0), c.left != 0) << c.type << " " << c.style;
        EXPECT_EQ(chr.assembly.GetModel()->IsHandShown(1), c.right != 0) << c.type << " " << c.style;
    }
    // Type 4: the hold style chosen again (no pair: each hand its own), the gimmick item into
    // slot 0, a refresh, both hands shown.
    HandCharacter chr;
    chr.equipment.SetHoldStyle(3);
    chr.assembly.GetModel()->SetHandShown(0, false);
    chr.assembly.GetEquipSet().ClearDirty();
    SetHandWeaponDisplay(&chr, 4);
    EXPECT_EQ(GetSetItemId(&chr.equipment, 0), kEquipLanternWeaponId);
    EXPECT_TRUE(chr.assembly.GetEquipSet().IsDirty());
    EXPECT_EQ(chr.equipment.GetHoldStyle(), 1);
    EXPECT_TRUE(chr.assembly.GetModel()->IsHandShown(0));
    // Without an assembly nothing changes.
    chr.DropAssembly();
    SetHandWeaponDisplay(&chr, 3);
    EXPECT_TRUE(chr.assembly.GetModel()->IsHandShown(0));
}

TEST(ChrHandRoutines, TheRestoreShowsTheHandsOrAsksForEachHandsWeapon) {
    HandCharacter chr;
    chr.equipment.handUsable[0] = false;  // the right hand is not enabled
    EquipDataTestAccess::HoldWeaponRow(chr.equipment, EquipData::kSelectorRight, EquipDataTestAccess::AnyRow());
    chr.equipment.weaponMotionValues[0].restoreByte = 1;
    chr.assembly.GetModel()->SetHandShown(0, false);
    chr.assembly.GetModel()->SetHandShown(1, false);
    // Byte 36 raised, 44 and 45 not: each hand's restore (only the right qualifies).
    chr.SetByte(36, 0x02);
    RestoreHandWeaponDisplay(&chr);
    EXPECT_EQ(chr.status.handSwitchWords[1], 9);
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::StanceChangeRight));
    EXPECT_EQ(chr.status.handSwitchWords[0], 0);
    EXPECT_FALSE(chr.assembly.GetModel()->IsHandShown(1));  // nothing shown yet
    // Byte 45 raised: both hands show.
    chr.SetByte(45, 0x02);
    RestoreHandWeaponDisplay(&chr);
    EXPECT_TRUE(chr.assembly.GetModel()->IsHandShown(0));
    EXPECT_TRUE(chr.assembly.GetModel()->IsHandShown(1));
    // Byte 70 raised: the display byte clears too.
    chr.status.handDisplayByte = 3;
    chr.SetByte(70, 0x02);
    RestoreHandWeaponDisplay(&chr);
    EXPECT_EQ(chr.status.handDisplayByte, 0);
}

TEST(ChrHandRoutines, SwitchRequestsFollowTheHoldStyleAndType4) {
    HandCharacter chr;
    chr.equipment.SetHoldStyle(3);  // both hands on the right weapon: the left may not switch
    SwitchHandWeapons(&chr, 3);
    EXPECT_EQ(chr.status.handSwitchWords[0], 0);
    EXPECT_EQ(chr.status.handSwitchWords[1], 6);
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::StanceChangeRight));
    chr.equipment.SetHoldStyle(1);
    // A hand whose switch count is above 0 or whose block byte is set may not switch.
    chr.equipment.handSwitchCounts[0] = 1;
    SwitchHandWeapons(&chr, 1);
    EXPECT_EQ(chr.status.handSwitchWords[0], 0);
    chr.equipment.handSwitchCounts[0] = 0;
    chr.equipment.handSwitchBlocks[0] = 1;
    SwitchHandWeapons(&chr, 1);
    EXPECT_EQ(chr.status.handSwitchWords[0], 0);
    chr.equipment.handSwitchBlocks[0] = 0;
    SwitchHandWeapons(&chr, 1);
    EXPECT_EQ(chr.status.handSwitchWords[0], 6);
    // Type 4: without flag 82 word 2 with flag 5; with it the switch of hand 0 clears.
    chr.status.SetStatusFlag(ChrStatusFlag::StanceChangeLeft, false);
    SwitchHandWeapons(&chr, 4);
    EXPECT_EQ(chr.status.handSwitchWords[0], 2);
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::StanceChangeLeft));
    chr.status.SetStatusFlag(ChrStatusFlag::TorchEffectAlive, true);
    SwitchHandWeapons(&chr, 4);
    EXPECT_EQ(chr.status.handSwitchWords[0], 0);
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::StanceChangeLeft));
    SwitchHandWeapons(nullptr, 3);
}

}  // namespace ChrHandRoutinesTest
