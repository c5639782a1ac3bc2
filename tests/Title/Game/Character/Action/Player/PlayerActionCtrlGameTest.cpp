// The player's action control with a running game: the death step, hollowing on the
// first synchronisation and each frame, the part switches, the poise restore and the movement
// lock. The criminal and deceased row comes from the game's parameter tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Fixtures/ChrParamWriter.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Character/PlayerActionTestCharacter.h"
#include "Title/Game/Character/SpEffect/SpEffectTestSupport.h"
#include "Title/Source/Game/Character/Action/Player/PlayerActionCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Physics/PlayerMovementCtrl.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/Character/Network/ChrEquipPacketReceiver.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Fixtures/ChrAsmTestCtrl.h"
#include "Title/Game/Item2/HeldItemsTestSupport.h"

namespace PlayerActionCtrlGameTest {

using Action = PlayerActionCtrl;

// The criminal and deceased row: hollowing adds 1 (3 for death kind 3); the second stage from 20.
constexpr zk_uint8 kCriminalRow[10] = {200, 20, 30, 50, 150, 1, 3, 20, 10, 5};

// A player with an assembly whose equipment is ready.
class Body : public PlayerActionTestCharacter::PlayerCharacter {
public:
    // The defaults, type 1 and mode 0, are the local player in the plain mode, as in the first
    // death cases. The equipment starts ready, so the first Frame() already synchronises; a test
    // that needs the time before that must clear equipmentReady before its first frame.
    explicit Body(zk_int8 type = 1, zk_uint8 mode = 0) : PlayerCharacter(type, mode) {
        assembly.equipmentReady = true;
        m_appearance = &assembly;
    }
    // The assembly is a member, so it is destroyed before the base class destructor runs. Clearing
    // the pointer here keeps the base from reaching a destroyed object.
    ~Body() override { m_appearance = nullptr; }
    // Runs one update of the action control and nothing else. The equipment's own Update() is not
    // part of it, so a change report made by a test stays up over several frames until the test
    // updates the equipment again.
    void Frame() {
        GameFrameRecord frame;
        frame.frameTime = 1.0f / 30.0f;
        action.Update(frame);
    }
    ChrAsmTestCtrl assembly;
};

class PlayerActionGameTest : public SpEffectTestSupport::SpEffectTest {
protected:
    // The base SetUp comes first because the installer is built on its characters object. The call
    // log is emptied before it is enabled, so a test starts without lines from an earlier one.
    void SetUp() override {
        SpEffectTest::SetUp();
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        ZKTest::ChrParamRow criminal(0, 10);
        criminal.Put(0, kCriminalRow, 10);
        ASSERT_TRUE(
            tables->Install(ChrParamSlot::CriminalAndDeceasedParam, ZKTest::WriteChrParamTable({criminal})));
        GameCallLog::Clear();
        GameCallLog::SetEnabled(true);
    }
    // Undoes SetUp in reverse: the installed tables go while the characters object they were
    // installed through still exists, and the base is torn down last.
    void TearDown() override {
        GameCallLog::SetEnabled(false);
        GameCallLog::Clear();
        tables.reset();
        SpEffectTest::TearDown();
    }
    // Matches a whole logged line, not a part of one.
    static bool Logged(const char* line) {
        const auto& lines = GameCallLog::Lines();
        return std::find(lines.begin(), lines.end(), std::string(line)) != lines.end();
    }

    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
};

// ---- Death step

// The local player's death takes the special armour set out of the game's item inventory and
// closes the open NPC menu; another player's death leaves both and goes to the online preview
// service.
TEST_F(PlayerActionGameTest, TheDeathStepHollowsCountsAndTellsTheLocalPlayersServices) {
    constexpr zk_int32 kSpecialArmour = 21330100;
    HeldItemsTestSupport::HeldItems held(game->GetGameDataManager(), {kSpecialArmour});
    ASSERT_TRUE(held.IsReady());
    FeManager* frontEnd = game->GetFeManager();
    ASSERT_NE(frontEnd, nullptr);
    struct Case {
        const char* name;
        zk_int8 type;
        zk_uint8 mode;
        zk_uint8 deathKind;
        zk_uint32 controlFlags;
        bool holdDeath;
        zk_int8 hollowBefore;
        zk_int8 hollowAfter;
        bool local;
    };
    const Case cases[] = {
        {"a plain death adds byte 5", 1, 0, 0, 0, false, 0, 1, true},
        {"death kind 3 adds byte 6", 1, 0, 3, 0, false, 4, 7, true},
        {"the count stops at 32", 1, 0, 3, 0, false, 31, 32, true},
        {"fallen by controlFlags bit 2", 1, 0, 0, 1u << 2, false, 0, 0, true},
        {"fallen by controlFlags bit 3", 1, 0, 0, 1u << 3, false, 0, 0, true},
        {"fallen by status flag 116", 1, 0, 0, 0, true, 0, 0, true},
        {"an active mode does not hollow", 1, 5, 0, 0, false, 0, 0, true},
        {"a special mode does not hollow", 1, 18, 0, 0, false, 0, 0, true},
        {"another player's type tells the preview service", 2, 0, 0, 0, false, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log, the inventory and the menu belong to the fixture and the game, not to the
        // character, so they are set up anew for each case. A line left from an earlier case would
        // otherwise satisfy Logged().
        GameCallLog::Clear();
        held.GetInventory()->Reset();
        ASSERT_TRUE(held.Hold(kSpecialArmour, 2));
        for (int i = 0; i < 3; ++i) frontEnd->UpdateWindowFlags();
        frontEnd->OpenNpcMenu(1);
        Body chr(c.type, c.mode);
        chr.data.SetHollowCount(c.hollowBefore);
        // The kind byte selects the counter that the death raises: 4 here, read back below with
        // GetCounter(4).
        chr.attribute.kindByte = 4;
        chr.status.deathRequest.kind = c.deathKind;
        chr.status.controlFlags = c.controlFlags;
        chr.status.SetStatusFlag(ChrStatusFlag::DeathHold, c.holdDeath);
        // This frame has everything a death needs except the JustDead flag, so it must leave the
        // count, the armour and the menu alone. It also gets the first synchronisation out of the
        // way before the death frame.
        chr.Frame();
        EXPECT_EQ(chr.data.GetHollowCount(), c.hollowBefore) << "nothing without status flag 86";
        EXPECT_EQ(held.GetInventory()->CountHeld(kSpecialArmour, 3), 2);
        EXPECT_TRUE(frontEnd->IsNpcMenuOpen());
        chr.status.SetStatusFlag(ChrStatusFlag::JustDead, true);
        chr.Frame();
        // With death kind 3 the row's byte 6 is added: 4 + 3 = 7, while 31 + 3 = 34 is held at 32.
        // The fallen and special mode cases keep their 0.
        EXPECT_EQ(chr.data.GetHollowCount(), c.hollowAfter);
        // The counter, the armour and the menu follow the local type alone: a fallen character
        // that does not hollow is still counted and still loses the armour.
        EXPECT_EQ(chr.data.GetCounter(4), c.local ? 1 : 0);
        // A sum of 1 beside a counter 4 of 1 shows that no other counter moved.
        EXPECT_EQ(chr.data.GetCounterSum(), c.local ? 1 : 0);
        EXPECT_EQ(held.GetInventory()->CountHeld(kSpecialArmour, 3), c.local ? 0 : 2);
        EXPECT_EQ(frontEnd->IsNpcMenuOpen(), !c.local);
        EXPECT_EQ(Logged("NetDeaths.PreviewDeath"), !c.local);
        // Another player's death leaves the menu open, and the front end outlives the case, so it
        // is closed here for whatever runs next.
        if (frontEnd->IsNpcMenuOpen()) frontEnd->CloseNpcMenu();
    }
}

// ---- Hollowing, part switches, poise

TEST_F(PlayerActionGameTest, TheFirstSynchronisationAppliesTheHollowStageAndRestoresThePoiseOnce) {
    struct Case {
        const char* name;
        zk_int8 hollow;
        bool locked;
        zk_uint8 look;
        zk_uint8 stateByte;
    };
    // The stages come from the row: a count of 0 gives 0, a count from 1 up to 19 gives 1, and 20,
    // the row's byte 7, gives 2. A lock holds back the assembly's look but not the byte in the
    // attribute record, so the last case expects 0 and 2.
    const Case cases[] = {
        {"not hollow", 0, false, 0, 0},
        {"hollow", 5, false, 1, 1},
        {"from byte 7 on", 20, false, 2, 2},
        {"a locked stage keeps the look; the state record takes the stage", 20, true, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Body chr;
        ChrGaugeMeter& poise = chr.GetGaugeRecord()->poise;
        poise = {0.0f, 0.0f, 30.0f};
        chr.data.SetHollowCount(c.hollow);
        chr.assembly.hollowLookLocked = c.locked;
        // Body starts with ready equipment, so it is switched off to get a frame that cannot
        // synchronise. Even with a count of 20 that frame must leave hollowLookByte at 0.
        chr.assembly.equipmentReady = false;
        chr.Frame();
        EXPECT_FALSE(chr.action.IsSynchronised());
        EXPECT_EQ(chr.attribute.hollowLookByte, 0);
        chr.assembly.equipmentReady = true;
        chr.Frame();
        // A second frame after the synchronising one: the expectations below must hold after an
        // ordinary frame too.
        chr.Frame();
        EXPECT_EQ(chr.assembly.GetHollowLook(), c.look);
        EXPECT_EQ(chr.attribute.hollowLookByte, c.stateByte);
        EXPECT_EQ(poise.value, 30.0f) << "the first synchronisation fills the poise";
        // A value other than 30 shows whether a later frame fills the meter again. Were the poise
        // restored on every frame, this 5 would be lost.
        poise.value = 5.0f;
        chr.Frame();
        EXPECT_EQ(poise.value, 5.0f) << "only on the first synchronisation's frame";
    }
}

TEST_F(PlayerActionGameTest, EachFrameTheAppearanceStageFollowsTheHollowCountUnlessLockedOrTurnedOff) {
    Body chr;
    // Takes the first synchronisation out of the way, so that what follows is the work of the
    // ordinary frame. The change word is cleared afterwards because that first frame may have set
    // it.
    chr.Frame();
    chr.assembly.changeWord = 0;
    chr.data.SetHollowCount(20);
    chr.Frame();
    EXPECT_EQ(chr.assembly.GetHollowLook(), 2);
    EXPECT_EQ(chr.assembly.changeWord, 1u) << "a change sets bit 0 of the change word";
    // Cleared by the test, so a set bit after the next frame could come from that frame alone. The
    // count is still 20 and the look already 2, hence no change.
    chr.assembly.changeWord = 0;
    chr.Frame();
    EXPECT_EQ(chr.assembly.changeWord, 0u) << "no change, no bit";
    // The hollow count stays at 20 from here to the end of the test. Without the flag the look
    // would be 2, so the 0 comes from the flag and not from the count.
    chr.status.controlFlags = 1u << 6;
    chr.Frame();
    EXPECT_EQ(chr.assembly.GetHollowLook(), 0) << "controlFlags bit 6 turns the stage off";
    chr.status.controlFlags = 0;
    // With the flag gone the count of 20 asks for stage 2 again; zero hit points are what keeps
    // the look at 0 in this frame.
    chr.GetGaugeRecord()->hitPoints = 0;
    chr.Frame();
    EXPECT_EQ(chr.assembly.GetHollowLook(), 0) << "a dead character's stage stays";
    // The character is alive again, so that the lock is the one thing left that can hold the look
    // at 0.
    chr.GetGaugeRecord()->hitPoints = 50;
    chr.assembly.hollowLookLocked = true;
    chr.Frame();
    EXPECT_EQ(chr.assembly.GetHollowLook(), 0) << "a locked stage stays";
}

TEST_F(PlayerActionGameTest, ThePartSwitchesAreOnWhileTheirControlFlagsAreClear) {
    struct Case {
        zk_uint32 flags;
        bool switch0;
        bool switch1;
    };
    // The bits work separately and are inverted: bit 17 set turns off switch 0, bit 18 set turns
    // off switch 1. With no flags both switches are on.
    const Case cases[] = {{0, true, true}, {1u << 17, false, true}, {1u << 18, true, false},
                          {(1u << 17) | (1u << 18), false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        Body chr;
        chr.status.controlFlags = c.flags;
        chr.Frame();
        EXPECT_EQ(chr.assembly.partSwitches[0], c.switch0);
        EXPECT_EQ(chr.assembly.partSwitches[1], c.switch1);
    }
}

// ---- Equipment

// Weapons 10 (left: hands-up row 5, reach 150 and 40) and 11 (right: hands-up row 6, reach 80 and
// -20); armour 20 (value 7, raise level 3, index 2), 21 (value 9, level 1, index 10) and 22 (an
// index past the hands-up row); hands-up rows 5 and 6.
class PlayerEquipmentTest : public PlayerActionGameTest {
protected:
    // The base SetUp creates the table installer used here. Both weapons carry both hands-up rows:
    // the left hand's is read at offset 16 and the right hand's at offset 12. Since the two values
    // differ, a read from the wrong offset shows: style 2 would give 90 from row 6 instead of 10
    // from row 5.
    void SetUp() override {
        PlayerActionGameTest::SetUp();
        using ZKTest::ChrParamRow;
        ASSERT_TRUE(tables->Install(
            ChrParamSlot::WeaponParam,
            ZKTest::WriteChrParamTable({ChrParamRow(10, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam)).I32(16, 5).I32(12, 6).I32(60, 150).I32(64, 40),
                                        ChrParamRow(11, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam)).I32(12, 6).I32(16, 5).I32(60, 80).I32(64, -20)})));
        // In an armour row, offset 72 holds the value, byte 68 the raise level and byte 69 the
        // index into the hands-up row. Index 10 is the last that a ten-byte row can answer; 11 is
        // one past it.
        ASSERT_TRUE(tables->Install(ChrParamSlot::ArmorParam,
                                    ZKTest::WriteChrParamTable({ChrParamRow(20, 76).I32(72, 7).U8(68, 3).U8(69, 2),
                                                                ChrParamRow(21, 76).I32(72, 9).U8(68, 1).U8(69, 10),
                                                                ChrParamRow(22, 76).I32(72, 2).U8(69, 11)})));
        // The armour's index counts from 1. Index 2 reads five[1] = 2 and six[1] = 50, index 10
        // reads five[9] = 10 and six[9] = 90. The style test expects 10 and 90, the larger of each
        // pair.
        const zk_uint8 five[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        const zk_uint8 six[10] = {60, 50, 40, 30, 20, 10, 0, 0, 0, 90};
        ASSERT_TRUE(tables->Install(
            ChrParamSlot::ArmorHandsUpFParam,
            ZKTest::WriteChrParamTable({ChrParamRow(5, 10).Put(0, five, 10), ChrParamRow(6, 10).Put(0, six, 10)})));
    }
    // Lends the fixture's equipment to the character; the tests take it back with
    // SetEquipData(nullptr) before the character goes. The first weapon argument is the hand, 0
    // left and 1 right. Armour slot 1 is left empty on purpose, for the empty slot's value of 1.
    void Equip(Body& chr) {
        chr.SetEquipData(&equipment);
        equipment.SetWeapon(0, 0, 10);
        equipment.SetWeapon(1, 0, 11);
        equipment.SetArmour(0, 20);
        equipment.SetArmour(2, 21);
        equipment.SetArmour(3, 22);
    }
    // The set's ids are the weapon ids the hands' slots hold.
    void Hold(zk_int32 slot, zk_int32 id) { set.SetSlotItemById(slot, id, id > 0 ? 1 : 0); }
    // The equipped state reports a change (its busy flag) for one update after a change, and
    // none after an update without one.
    void ReportChange() {
        // Writing the present style back counts as a change although the value is the same, so a
        // test gets its report without altering what it checks. A failed ASSERT in this helper
        // ends the helper but not the test that called it.
        equipment.SetHoldStyle(equipment.GetHoldStyle());
        equipment.Update();
        ASSERT_TRUE(equipment.IsBusy());
    }
    void ReportNoChange() {
        // Two updates are needed: the first may still take up a pending change and report it, the
        // second finds nothing new and drops the report.
        equipment.Update();
        equipment.Update();
        ASSERT_FALSE(equipment.IsBusy());
    }
    // Declared before the equipment, which is given its address: the set is then constructed first
    // and destroyed last. Keep this order.
    EquipSet set;
    EquipData equipment{&set};
};

TEST_F(PlayerEquipmentTest, TheFirstSynchronisationTakesTheArmourHandsUpPoseAndReach) {
    struct Case {
        zk_int32 style;
        zk_uint8 handsUpValue;
    };
    // Style 2: row 5 by the left weapon (indexes 2 and 10: bytes 2 and 10); style 3: row 6 by the
    // right (bytes 50 and 90); other styles: none.
    const Case cases[] = {{1, 0}, {2, 10}, {3, 90}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        Body chr;
        Equip(chr);
        // The equipment is shared by the cases, so the style is set each time; the character is
        // new, which makes the frame below its first synchronisation again.
        equipment.SetHoldStyle(c.style);
        chr.Frame();
        EXPECT_EQ(chr.attribute.armourValues[0], 7);
        EXPECT_EQ(chr.attribute.armourValues[1], 1) << "an empty slot";
        EXPECT_EQ(chr.attribute.armourValues[2], 9);
        EXPECT_EQ(chr.attribute.armourValues[3], 2);
        // Armour 20 has raise level 3 and armour 21 has level 1, so the 3 of the first slot wins
        // over the later 1.
        EXPECT_EQ(chr.attribute.handsUpBytes[0], 3) << "the largest raise level";
        EXPECT_EQ(chr.attribute.handsUpBytes[1], c.handsUpValue) << "an index past the row picks nothing";
        // The factors are the weapon rows' numbers divided by 100: 150 gives 1.5 for the left hand
        // and 80 gives 0.8 for the right. The common factor is weapon 10's 40, so 0.4; weapon 11's
        // -20 does not lower it.
        EXPECT_FLOAT_EQ(chr.attribute.handReachFactors[0], 1.5f);
        EXPECT_FLOAT_EQ(chr.attribute.handReachFactors[1], 0.8f);
        EXPECT_FLOAT_EQ(chr.attribute.commonReachFactor, 0.4f);
        chr.SetEquipData(nullptr);
    }
}

TEST_F(PlayerEquipmentTest, LaterFramesTakeTheEquipmentOnlyOnAChangeTheAssemblyChangeOnlyForArmourAndARefreshForcesTheShortfalls) {
    Body chr;
    Equip(chr);
    // Weapon 10's requirements are 0, counted as 1: attributes of 0 fall short, attributes of 1
    // meet them.
    const auto attributes = [&chr](zk_int16 value) {
        // CopyAttributes takes the array without a length, so it must have kAttributeCount
        // entries, and each is filled.
        zk_int16 values[PlayerGameData::kAttributeCount];
        for (zk_int16& v : values) v = value;
        chr.data.CopyAttributes(values);
    };
    // Set before the first frame, because the first synchronisation already works out the
    // shortfalls from these attributes.
    attributes(0);
    chr.Frame();
    EXPECT_EQ(equipment.GetWeaponShortfall(EquipData::kSelectorRight), 1.0f) << "the first synchronisation";
    // Armour 21's requirements are 0 as well.
    EXPECT_EQ(equipment.GetArmourShortfall(2), 1.0f) << "the first synchronisation";
    EXPECT_EQ(equipment.GetArmourShortfallTotal(), 1.0f);
    EXPECT_EQ(equipment.GetArmourShortfallTotal45(), 1.0f);
    // From here on the equipment differs from what the character took over. equipment.Update() has
    // not run, so nothing is reported yet and the next frame must keep the old 7 instead of armour
    // 21's 9.
    equipment.SetArmour(0, 21);
    equipment.SetWeapon(1, 0, 10);  // a new weapon starts without shortfalls
    chr.Frame();
    EXPECT_EQ(chr.attribute.armourValues[0], 7) << "no change reported";
    // Stands in for a change of the assembly. It brings in the armour values alone; the right
    // hand's reach stays at weapon 11's 0.8 although weapon 10 is already in that hand.
    chr.assembly.changeWord = 1;
    chr.Frame();
    EXPECT_EQ(chr.attribute.armourValues[0], 9) << "the assembly's change word";
    EXPECT_FLOAT_EQ(chr.attribute.handReachFactors[1], 0.8f) << "the reach waits for the equipment's report";
    EXPECT_EQ(equipment.GetWeaponShortfall(EquipData::kSelectorRight), 0.0f) << "so do the shortfalls";
    EXPECT_EQ(equipment.GetArmourShortfall(0), 0.0f) << "a changed piece waits as well";
    EXPECT_EQ(equipment.GetArmourShortfallTotal(), 0.0f);
    // Cleared so that the updates expected next can be put down to the equipment's report.
    chr.assembly.changeWord = 0;
    ReportChange();
    chr.Frame();
    // Weapon 10 is now taken over for the right hand: 150 / 100 = 1.5.
    EXPECT_FLOAT_EQ(chr.attribute.handReachFactors[1], 1.5f);
    EXPECT_EQ(equipment.GetWeaponShortfall(EquipData::kSelectorRight), 1.0f);
    EXPECT_EQ(equipment.GetArmourShortfall(0), 1.0f) << "the changed piece's shortfall";
    EXPECT_EQ(equipment.GetArmourShortfallTotal(), 1.0f);
    EXPECT_EQ(equipment.GetArmourShortfallTotal45(), 1.0f);
    // With the report gone, an ordinary frame would keep the old shortfalls. The attributes of 1
    // now meet the requirement counted as 1, and it takes the forced refresh to bring the
    // shortfalls from 1 to 0.
    ReportNoChange();
    attributes(1);
    chr.action.RefreshEquipmentValues();
    EXPECT_EQ(equipment.GetWeaponShortfall(EquipData::kSelectorRight), 0.0f) << "a refresh forces the shortfalls";
    EXPECT_EQ(equipment.GetArmourShortfall(0), 0.0f);
    EXPECT_EQ(equipment.GetArmourShortfallTotal(), 0.0f);
    chr.SetEquipData(nullptr);
}

TEST_F(PlayerEquipmentTest, TheWeaponStepTakesTheAttributesByStyleAndMarksAHandWhoseSlotOrIdInUseChanged) {
    Body chr;
    Equip(chr);
    // The set interleaves the hands: index = 2 * slot + hand. The left hand holds 100, 200 and
    // 300, the right 101, an empty slot and 301. The flags are index + 1, so the right hand's
    // third slot, index 5, carries 6.
    const zk_int32 ids[6] = {100, 101, 200, -1, 300, 301};
    for (zk_int32 slot = 0; slot < 6; ++slot) {
        Hold(slot, ids[slot]);
        equipment.weaponSlotFlags[slot] = static_cast<zk_uint8>(slot + 1);
    }
    // The left hand uses its second slot, so its id in use is 200 and not 100. The right hand
    // stays on its first slot with id 101.
    equipment.SetCurrentWeapon(0, 1, true);
    ReportChange();
    struct Case {
        zk_int32 style;
        zk_uint8 left;
        zk_uint8 right;
    };
    // The weapons' attribute bytes: 10 has 4, 11 has 9.
    ZKTest::Bytes weapons = ZKTest::WriteChrParamTable(
        {ZKTest::ChrParamRow(10, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam)).U8(55, 4), ZKTest::ChrParamRow(11, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam)).U8(55, 9)});
    // Replaces the fixture's weapon rows: from here on the rows are filled at byte 55 alone.
    ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponParam, weapons));
    // The left hand holds weapon 10 in the slot it uses (its second).
    equipment.SetWeapon(0, 1, 10);
    equipment.SetWeapon(1, 0, 11);
    // In style 2 both hands take the left weapon's 4, in style 3 both take the right weapon's 9.
    // Styles 1 and 6 leave each hand its own weapon's byte.
    const Case cases[] = {{1, 4, 9}, {2, 4, 4}, {3, 9, 9}, {6, 4, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        equipment.SetHoldStyle(c.style);
        chr.Frame();
        EXPECT_EQ(chr.attribute.weaponAttributeBytes[0], c.left);
        EXPECT_EQ(chr.attribute.weaponAttributeBytes[1], c.right);
    }
    // A reference, so the checks below read the record as the latest frame left it.
    const ChrAttributeRecord& state = chr.attribute;
    EXPECT_EQ(state.weaponSlotIds[0][0], 100);
    EXPECT_EQ(state.weaponSlotIds[0][1], 200);
    EXPECT_EQ(state.weaponSlotIds[0][2], 300);
    EXPECT_EQ(state.weaponSlotIds[1][1], -1) << "an empty slot";
    EXPECT_EQ(state.weaponSlotFlags[1][2], 6);
    EXPECT_EQ(state.weaponSlotsInUse[0], 1);
    // The style went from 3 to 6 in the last frame, so a change of style by itself does not mark a
    // hand.
    EXPECT_EQ(state.weaponChanged[0], 0) << "unchanged since the last frame";
    struct Change {
        const char* name;
        zk_int32 leftInUse;
        zk_int32 leftIdInUse;
        zk_int32 rightIdInUse;
        zk_uint8 leftChanged;
        zk_uint8 rightChanged;
    };
    // The cases run on one character and each is compared with the frame before it, so their order
    // matters. First the left slot goes from 1 to 2 and its id from 200 to 300; the same values
    // again clear the mark. Then the right id goes from 101 to 111, and last the left id from 300
    // to 333 in the same slot.
    const Change changes[] = {
        {"the left slot in use", 2, 300, 101, 1, 0},
        {"nothing", 2, 300, 101, 0, 0},
        {"the right id in use", 2, 300, 111, 0, 1},
        {"the left id in use", 2, 333, 111, 1, 0},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        equipment.SetCurrentWeapon(0, c.leftInUse, true);
        // The left slot in use has the index 2 * leftInUse, so 4 in these cases. Index 1 below is
        // the right hand's first slot, the one in use.
        Hold(2 * c.leftInUse, c.leftIdInUse);
        Hold(1, c.rightIdInUse);
        chr.Frame();
        EXPECT_EQ(state.weaponChanged[0], c.leftChanged);
        EXPECT_EQ(state.weaponChanged[1], c.rightChanged);
    }
    chr.SetEquipData(nullptr);
}

TEST_F(PlayerEquipmentTest, TheHoldingStyleIsChosenAgainOnTheFirstSynchronisationOnAReadyChangeAndWhenForced) {
    // No weapon type rows: no pair is permitted.
    NetSessionTestSupport::NetSessionManagerFake session;
    // The fake is a local object installed for the whole process. It must be in place before the
    // frame that sends the style, and it is removed again below, before it goes out of scope.
    NetSessionTestSupport::InstallSessionManager(&session);
    Body chr;
    Equip(chr);
    equipment.SetHoldStyle(5);
    chr.Frame();
    // Style 5 falls back to 2 here, while style 4 falls back to 1 further down: the two styles are
    // resolved separately.
    EXPECT_EQ(equipment.GetHoldStyle(), 2) << "the first synchronisation: an unpermitted pair in both hands";
    NetSessionTestSupport::InstallSessionManager(nullptr);
    ASSERT_FALSE(session.sent.empty());
    EXPECT_EQ(session.sent.back().type, ChrEquipPacketReceiver::kTypeHoldStyle);
    EXPECT_EQ(session.sent.back().body.at(4), 2u) << "the style goes out to the other players";
    // The change is reported but readyByte is not set, and both are needed for a new choice in an
    // ordinary frame, so the 4 stays.
    equipment.SetHoldStyle(4);
    ReportChange();
    chr.Frame();
    EXPECT_EQ(equipment.GetHoldStyle(), 4) << "a change without the ready byte";
    // The report from before is still up, as no equipment update has run since; with the ready
    // byte the same frame now turns 4 into 1.
    equipment.readyByte = true;
    chr.Frame();
    EXPECT_EQ(equipment.GetHoldStyle(), 1);
    // The opposite half of the condition: without a report, style 4 stays in an ordinary frame.
    // The refresh then chooses again without needing a report.
    ReportNoChange();
    equipment.SetHoldStyle(4);
    chr.Frame();
    EXPECT_EQ(equipment.GetHoldStyle(), 4);
    chr.action.RefreshEquipmentValues();
    EXPECT_EQ(equipment.GetHoldStyle(), 1);
    // Styles outside both groups stay.
    equipment.SetHoldStyle(3);
    // Even the forced choice leaves style 3 alone, as 4 and 5 are the styles it replaces in this
    // test.
    chr.action.RefreshEquipmentValues();
    EXPECT_EQ(equipment.GetHoldStyle(), 3);
    chr.SetEquipData(nullptr);
}

// ---- Event move

TEST_F(PlayerActionGameTest, OnlyTheLocalPlayersItemUseWorksWithTheGamesItemInventory) {
    // The inventory is created before the characters, so it exists when their item controls are
    // asked for it.
    ItemInventory2* inventory = HeldItemsTestSupport::HeldItems::Created(game->GetGameDataManager());
    ASSERT_NE(inventory, nullptr);
    Body local(1);
    Body phantom(2);
    EXPECT_EQ(local.action.GetItemCtrl().GetInventory(), inventory);
    EXPECT_EQ(phantom.action.GetItemCtrl().GetInventory(), nullptr);
    // The world's release takes the inventory away: the use holds no pointer to it.
    game->GetGameDataManager()->ReleaseInventory();
    EXPECT_EQ(local.action.GetItemCtrl().GetInventory(), nullptr);
}

TEST_F(PlayerActionGameTest, WhileTheEventMoveByteIsSetEachFrameAsksTheLockTargetControlToRelease) {
    class LockedBody : public Body {
    public:
        // The lock control is a member of this class and is therefore constructed after Body; the
        // pointer is set once it exists and cleared again before it is destroyed.
        LockedBody() : lock(ZKKR::GetDefaultHeap()) { m_lockTargetCtrl = &lock; }
        ~LockedBody() override { m_lockTargetCtrl = nullptr; }
        CharacterLockTargetCtrl lock;
    };
    LockedBody chr;
    chr.Frame();
    // The plain frame gives the starting point: without the event move byte no release is
    // requested, so the 1 below comes from the byte.
    EXPECT_EQ(chr.lock.GetReleaseRequest(), 0);
    chr.action.SetEventMove(true);
    chr.Frame();
    EXPECT_EQ(chr.lock.GetReleaseRequest(), 1);
    // There is no expectation here: the case passes if the frame gets through with the event move
    // byte set and no control to ask.
    Body without;
    without.action.SetEventMove(true);
    without.Frame();  // no lock-target control: nothing to ask
}

// ---- Movement lock

TEST_F(PlayerActionGameTest, TheMovementLockHoldsOneCountAndGivesOnlyThatBack) {
    Body chr;
    // The cast is not checked at run time, so the test relies on the player's movement control
    // being a PlayerMovementCtrl; the assertion catches a null pointer only.
    auto* movement = static_cast<PlayerMovementCtrl*>(chr.action.GetMovementCtrl());
    ASSERT_NE(movement, nullptr);
    // The count is shared by whoever locks the movement. Starting from 2 shows whether this
    // control gives back a lock it does not hold.
    movement->lockCount = 2;  // held by others too
    chr.action.UnlockMovement();
    EXPECT_EQ(movement->lockCount, 2) << "not locked by this control: nothing to give back";
    // A second lock while already locked adds nothing: 2 goes to 3, not to 4.
    chr.action.LockMovement();
    chr.action.LockMovement();
    EXPECT_EQ(movement->lockCount, 3);
    EXPECT_TRUE(chr.action.IsMovementLocked());
    // The first unlock returns the single count, 3 to 2. The second finds nothing held and must
    // not take a count that belongs to others.
    chr.action.UnlockMovement();
    chr.action.UnlockMovement();
    EXPECT_EQ(movement->lockCount, 2);
    EXPECT_FALSE(chr.action.IsMovementLocked());
}

}  // namespace PlayerActionCtrlGameTest
