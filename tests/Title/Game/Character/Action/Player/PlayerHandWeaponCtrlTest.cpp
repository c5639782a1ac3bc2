// The player's hand-weapon controller, its weapon effect slots and the weapon hand context: the
// request codes a hand's command writes, the two-weapon kinds that register the other hand too,
// the attack events that settle ammunition, spell charges and currency, the request words; the
// slots' starts and stops; the hand roles and rows of each holding style. Rows come from the
// game's parameter tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Character/PlayerActionTestCharacter.h"
#include "Title/Game/Character/PlayerGameDataTestAccess.h"
#include "Title/Game/Character/SpEffect/SpEffectTestSupport.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/Character/Action/Player/PlayerHandWeaponCtrl.h"
#include "Title/Source/Game/Character/Action/Player/WeaponEffectSlots.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/WeaponEffectHost.h"
#include "Title/Source/Game/Character/Input/PadAttackCommandResolver.h"
#include "Title/Source/Game/Character/Input/WeaponHandContext.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Fixtures/SfxSlotTestSystem.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmEffectSlots.h"
#include "Title/Source/Game/Character/Model/Effect/ChrEquipSfxSlotCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Game/Item2/HeldItemsTestSupport.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Fixtures/ChrAsmTestCtrl.h"

namespace PlayerHandWeaponCtrlTest {

// Weapons: hand 0 (left) holds 100, hand 1 (right) 200; the ladder weapon 3403000. Each names its
// action-category row (id + 1) and weapon-type row (id + 2).
constexpr zk_int32 kLeftWeapon = 100;
constexpr zk_int32 kRightWeapon = 200;
constexpr zk_int32 kFixedWeapon = 3403000;
// A motion row whose first damage id is set.
constexpr zk_int32 kMotion = 5000;

// A row of 200 bytes in which only the words at 12 and 16 are written here: WeaponRow(200) names
// category row 201 and type row 202. The row is returned by value, so a test can add further
// fields before writing the table, as the cast cost test does with its catalyst.
ZKTest::ChrParamRow WeaponRow(zk_int32 id) {
    ZKTest::ChrParamRow row(static_cast<zk_uint32>(id), 200);
    row.I32(12, id + 1).I32(16, id + 2);
    return row;
}

// Records what the slots ask of the effect holder and the weapon models.
class RecordingHost final : public WeaponEffectHost {
public:
    // The log text is effect id, "@", dummy polygon, so effect 31 at dummy 5 reads "chr 31@5". The
    // handle is counted up before it is returned, so the first one is 1 and 0 is never handed out.
    zk_int32 CreateCharacterEffect(CharacterCtrl*, zk_int32 effectId, zk_int32 dummyPoly) override {
        log.push_back("chr " + std::to_string(effectId) + "@" + std::to_string(dummyPoly));
        return ++handles;
    }
    void EndCharacterEffect(CharacterCtrl*, zk_int32 handle, EndMode mode, zk_float32) override {
        // Indexed by the numeric value of the end mode, so these names must stand in the enum's
        // own order. A mode added to the enum needs a name here, or the lookup reads past the
        // array.
        static const char* const kModes[] = {"release", "fade", "cut"};
        log.push_back(std::string("end ") + kModes[static_cast<zk_int32>(mode)] + " " + std::to_string(handle));
    }
    zk_int32 CreateWeaponEffect(CharacterCtrl*, zk_int32 hand, zk_int32 effectId, zk_int32 dummyPoly) override {
        // Takes its handle from the same counter as character effects. A handle in the log
        // therefore tells the order of creation across both kinds: after "chr 31@5" the next
        // weapon effect is handle 2.
        log.push_back("weapon" + std::to_string(hand) + " " + std::to_string(effectId) + "@" +
                      std::to_string(dummyPoly));
        return ++handles;
    }
    // Logs whether the end was faded or immediate but not the fade time, so tests that compare the
    // log say nothing about durations.
    void EndWeaponEffect(CharacterCtrl*, zk_int32 hand, zk_int32 handle, bool fade, zk_float32) override {
        log.push_back("end weapon" + std::to_string(hand) + (fade ? " fade " : " now ") + std::to_string(handle));
    }
    void ShowWeaponEffect(CharacterCtrl*, zk_int32, zk_int32 handle, bool shown) override {
        log.push_back((shown ? "show " : "hide ") + std::to_string(handle));
    }
    std::vector<std::string> log;
    zk_int32 handles = 0;
};

// The local player with an assembly whose equipment is ready and equipment data holding both
// weapons.
class Body : public PlayerActionTestCharacter::PlayerCharacter {
public:
    // The base class works through pointers, so the constructor points them at this object's own
    // assembly and equipment data. Both weapons go into index 0 of their hand, and readiness is
    // set by hand because the controller does not act on unready equipment.
    Body() {
        assembly.equipmentReady = true;
        m_appearance = &assembly;
        equip.SetWeapon(0, 0, kLeftWeapon);
        equip.SetWeapon(1, 0, kRightWeapon);
        SetEquipData(&equip);
    }
    // The assembly and the equipment data are members of this class and are destroyed before the
    // base destructor runs. Taking the pointers out first keeps the base from reaching objects
    // that no longer exist.
    ~Body() override {
        SetLockTarget(nullptr);
        UnlinkAction();
        SetEquipData(nullptr);
        m_appearance = nullptr;
    }
    // Swaps the pointer alone and leaves the assembly member untouched, so a test can take the
    // assembly away with null and later give the same one back.
    void SetAssembly(ChrAsmCtrl* assemblyCtrl) { m_appearance = assemblyCtrl; }
    // The player action control the controller reports item use and attack events to.
    void LinkAction() { m_playerActionCtrl = &action; }
    void UnlinkAction() { m_playerActionCtrl = nullptr; }
    // The lock control is borrowed: the body neither creates nor deletes it, and its destructor
    // only sets the pointer back to null.
    void SetLockTarget(CharacterLockTargetCtrl* lock) { m_lockTargetCtrl = lock; }
    ChrAsmTestCtrl assembly;
    EquipData equip;
};

// Each test starts with a weapon, category, type and motion table in place, so a controller can
// resolve both hands without more setup. A test that needs other fields installs the same slot
// again and must then list the rows it still relies on.
class HandWeaponTest : public SpEffectTestSupport::SpEffectTest {
protected:
    void SetUp() override {
        SpEffectTest::SetUp();
        // The installer is built on the character manager that the base fixture provides, which is
        // why the base set-up runs first.
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        std::vector<ZKTest::ChrParamRow> weapons = {WeaponRow(kLeftWeapon), WeaponRow(kRightWeapon),
                                                    WeaponRow(kFixedWeapon)};
        ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponParam, ZKTest::WriteChrParamTable(weapons)));
        std::vector<ZKTest::ChrParamRow> categories;
        std::vector<ZKTest::ChrParamRow> types;
        // Gives every weapon the two rows its own row names: category rows 101, 201 and 3403001,
        // type rows 102, 202 and 3403002. Without them a hand context cannot be built for the
        // weapon.
        for (zk_int32 id : {kLeftWeapon, kRightWeapon, kFixedWeapon}) {
            categories.emplace_back(static_cast<zk_uint32>(id + 1), 256);
            types.emplace_back(static_cast<zk_uint32>(id + 2), 320);
        }
        ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponActionCategoryParam, ZKTest::WriteChrParamTable(categories)));
        ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponTypeParam, ZKTest::WriteChrParamTable(types)));
        ZKTest::ChrParamRow motion(kMotion, 80);
        // Byte 44 is the motion row's first damage id. The guard rate test writes the same value
        // again when it replaces this row.
        motion.I32(44, 777);
        ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponAttackMotionParam, ZKTest::WriteChrParamTable({motion})));
    }
    void TearDown() override {
        // Released before the base fixture ends, in the reverse order of the set-up, because the
        // installer works on the base's character manager.
        tables.reset();
        SpEffectTest::TearDown();
    }
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
};

// Makes the body the local player, its equipment data owned through its assembly's set, so the
// equipment's game-data wrappers reach the inventory (whose counters start at 0); undone at the end
// of the scope.
struct LocalPlayer {
    // Declare this after the Body it takes, so that its destructor removes the player from the
    // game while the body still exists. The equip set gets its owner and the equipment data its
    // set before the body becomes the player.
    LocalPlayer(GameManager* manager, Body& body) : game(manager) {
        body.assembly.GetEquipSet().SetOwner(&body);
        body.equip.SetSet(&body.assembly.GetEquipSet());
        game->TakePlayer(&body);
        HeldItemsTestSupport::HeldItems::Created(game->GetGameDataManager());
        // The inventory record is reached through a global accessor and outlives the test. It is
        // reset here and again in the destructor, so counts such as flagQueries begin at 0 and do
        // not leak into the next test.
        GetEquipInventoryStandIn() = EquipInventoryStandIn();
    }
    ~LocalPlayer() {
        game->TakePlayer(nullptr);
        GetEquipInventoryStandIn() = EquipInventoryStandIn();
    }
    EquipInventoryStandIn& inventory() const { return GetEquipInventoryStandIn(); }
    GameManager* game;
};

// A controller bound to the body with both hands' commands and the cast under the test's control.
struct Hub {
    // The controller keeps the addresses of the commands and the cast, so a test changes them in
    // place and the next step reads the new values without another SetCommands. Request bits 8 and
    // 9 are raised for the two hands, since a hand's command is ignored without its bit.
    explicit Hub(Body& body) : chr(body) {
        EXPECT_TRUE(ctrl.Init(&body, &host));
        ctrl.SetCommands(&commands[0], &commands[1], &cast);
        body.manipulator.SetBit0(8, true);
        body.manipulator.SetBit0(9, true);
    }
    // One hand's command, run through the hand step alone.
    void Run(zk_int32 hand, zk_uint8 button, zk_uint8 subType, zk_uint8 kind = 1) {
        AttackCommand& command = commands[hand];
        // The whole command is rebuilt on every run, so ammunition or a fixed-weapon mark from an
        // earlier run cannot carry over. Tests that need such fields fill the command themselves
        // and call HandCommand directly.
        command = AttackCommand{};
        command.hand = static_cast<zk_uint8>(hand);
        command.button = button;
        command.subType = subType;
        command.kind = kind;
        command.style = 1;
        command.attackMotionId = kMotion;
        // Cleared so that 0 after the step means that this run wrote no request. The rest of the
        // status is left as it was, which the continuation tests need: the last hand and sub-type
        // must survive from one run to the next.
        chr.status.attackRequestKind = 0;
        ctrl.HandCommand(hand);
    }
    Body& chr;
    RecordingHost host;
    PlayerHandWeaponCtrl ctrl;
    AttackCommand commands[2];
    CastCommand cast;
};

// ---- The controller

TEST_F(HandWeaponTest, InitNeedsACharacterWithItsAssemblyAndHappensOnce) {
    Body body;
    RecordingHost host;
    PlayerHandWeaponCtrl ctrl;
    EXPECT_FALSE(ctrl.Init(nullptr, &host));
    // A refused Init leaves the controller unbound and without effect slots, so the same object
    // can still be initialised below once the assembly is back.
    body.SetAssembly(nullptr);
    EXPECT_FALSE(ctrl.Init(&body, &host)) << "Bind refuses a character without its assembly";
    EXPECT_EQ(ctrl.GetEffectSlots(), nullptr);
    body.SetAssembly(&body.assembly);
    ASSERT_TRUE(ctrl.Init(&body, &host));
    EXPECT_FALSE(ctrl.Init(&body, &host)) << "already initialised";
    ASSERT_NE(ctrl.GetEffectSlots(), nullptr);
    // Finalise undoes the binding: both the character and the effect slots are gone afterwards.
    ctrl.Finalise();
    EXPECT_EQ(ctrl.GetCharacter(), nullptr);
    EXPECT_EQ(ctrl.GetEffectSlots(), nullptr);
}

// Hand 0 asks with code 41 and hand 1 with code 42. A two-weapon kind asks with 41 even when hand
// 1 gave the command, records hand 0 as the last hand and has hand code 3; otherwise the hand code
// is 1 for hand 0 and 0 for hand 1.
TEST_F(HandWeaponTest, RequestCodesFollowTheSubTypeHandAndButton) {
    struct Case {
        const char* name;
        zk_int32 hand;
        zk_uint8 button;
        zk_uint8 subType;
        zk_uint8 kind;
        zk_int32 code;
        zk_uint8 lastHand;
        zk_int32 handCode;
    };
    // A row with code 0 expects that nothing is written; its last two columns are then not
    // compared.
    const Case cases[] = {
        {"a weapon attack of hand 0", 0, 1, 1, 1, 41, 0, 1},
        {"a weapon attack of hand 1", 1, 2, 3, 2, 42, 1, 0},
        {"a two-weapon kind on hand 1 takes the odd code", 1, 1, 2, 14, 41, 0, 3},
        {"a ranged attack of hand 1", 1, 1, 8, 1, 42, 1, 0},
        {"button 3 of a weapon attack does nothing", 0, 3, 1, 1, 0, 0, 0},
        {"button 4 of a weapon attack does nothing", 1, 4, 7, 1, 0, 0, 0},
        {"sub-type 0 does nothing", 0, 1, 0, 1, 0, 0, 0},
        {"sub-type 15 does nothing", 1, 1, 15, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new body and controller for each case, because an earlier attack's hand, sub-type and
        // flags would otherwise remain in the status and could satisfy or spoil the next case.
        Body body;
        Hub hub(body);
        hub.Run(c.hand, c.button, c.subType, c.kind);
        EXPECT_EQ(body.status.attackRequestKind, c.code);
        if (c.code == 0) {
            EXPECT_EQ(body.status.lastAttackSubType, 0) << "nothing was written";
            continue;
        }
        EXPECT_EQ(body.status.lastAttackHand, c.lastHand);
        EXPECT_EQ(body.status.lastAttackSubType, c.subType);
        EXPECT_EQ(body.status.attackHandCode, c.handCode);
        // The variant flag tells the two main buttons apart: button 2 sets it, button 1 leaves it
        // clear. The request code itself is the same for both.
        EXPECT_EQ(body.status.GetStatusFlag(ChrStatusFlag::AttackVariant), c.button == 2);
        EXPECT_TRUE(body.status.GetStatusFlag(ChrStatusFlag::GuardCancel)) << "a new attack";
        EXPECT_EQ(body.motion.attackIds[0], kMotion);
    }
}

TEST_F(HandWeaponTest, ARangedAttackContinuesOnTheOtherButtonsOfTheSameHand) {
    Body body;
    Hub hub(body);
    // The opening shot: button 2 on hand 1 gives 42. The later codes depend on this recorded
    // attack, so the order of the runs matters.
    hub.Run(1, 2, 9);
    ASSERT_EQ(body.status.attackRequestKind, 42);
    // The flag was raised by the opening shot. It is lowered here so that the check after the next
    // run can show whether the continuation raises it again.
    body.status.SetStatusFlag(ChrStatusFlag::GuardCancel, false);
    hub.Run(1, 4, 9);
    EXPECT_EQ(body.status.attackRequestKind, 44) << "button 4 continues what button 2 started";
    EXPECT_FALSE(body.status.GetStatusFlag(ChrStatusFlag::GuardCancel)) << "a continuation is no new attack";
    hub.Run(1, 3, 9);
    EXPECT_EQ(body.status.attackRequestKind, 0) << "button 3 does not continue a button-2 attack";
    // Button 4 again, but on hand 0. The recorded attack belongs to hand 1, so there is nothing on
    // this hand to continue.
    hub.Run(0, 4, 9);
    EXPECT_EQ(body.status.attackRequestKind, 0) << "nor does the other hand";
}

TEST_F(HandWeaponTest, ARangedAttackRegistersItsAmmunitionsStepAndEffect) {
    // The ammunition's ArrowParam row: effect 31; for style 4 attack 600 (word 9) and damage 601
    // (word 11).
    ZKTest::ChrParamRow arrowRow(2000, GetChrParamRequiredRowSize(ChrParamSlot::ArrowParam));
    // The words are addressed in bytes: word 9 is byte 36 and word 11 is byte 44. The row is made
    // as large as the game's ArrowParam requires.
    arrowRow.I32(0, 31).I32(36, 600).I32(44, 601);
    ASSERT_TRUE(tables->Install(ChrParamSlot::ArrowParam, ZKTest::WriteChrParamTable({arrowRow})));
    // The command carries a plain pointer into the installed table, so the table must be installed
    // before the lookup and stay in place while the command is used.
    const zk_uint8* arrow =
        static_cast<const zk_uint8*>(characters->GetParamTable(ChrParamSlot::ArrowParam).FindRow(2000));
    ASSERT_NE(arrow, nullptr);
    struct Case {
        const char* name;
        zk_int32 hand;
        zk_uint8 kind;
        bool otherHand;
    };
    const Case cases[] = {
        {"one hand's shot", 1, 1, false},
        {"a two-weapon kind shoots from both hands", 0, 14, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Body body;
        Hub hub(body);
        AttackCommand& command = hub.commands[c.hand];
        // Filled here field by field instead of through Run, which would set style 1 and drop the
        // ammunition. Style 4 is what selects attack 600 from the row.
        command = AttackCommand{};
        command.hand = static_cast<zk_uint8>(c.hand);
        command.button = 1;
        command.subType = 8;
        command.kind = c.kind;
        command.style = 4;
        command.attackMotionId = kMotion;
        command.ammunition = arrow;
        hub.ctrl.HandCommand(c.hand);
        EXPECT_EQ(body.status.attackRequestKind, c.hand == 0 ? 41 : 42);
        // The pending id is the attack id read from the row, 600, not the id of the row itself,
        // 2000. The effect slot below has the same number as its owner, which ties the effect to
        // the shot's event.
        EXPECT_EQ(hub.ctrl.GetPendingAmmunitionId(), 600);
        EXPECT_TRUE(hub.ctrl.IsAttackRegistered(c.hand));
        EXPECT_EQ(hub.ctrl.IsAttackRegistered(1 - c.hand), c.otherHand);
        const WeaponEffectSlots::Slot& slot = hub.ctrl.GetEffectSlots()->GetSlot(c.hand);
        EXPECT_EQ(slot.effectId, 31);
        EXPECT_EQ(slot.owner, 600);
        EXPECT_EQ(slot.dummyPoly, 201);
        // For a two-weapon kind the other hand's slot receives the same effect; for a single
        // hand's shot it stays empty with id 0.
        EXPECT_EQ(hub.ctrl.GetEffectSlots()->GetSlot(1 - c.hand).effectId, c.otherHand ? 31 : 0);
    }
}

// Walks through the three forms of a cast command: failed, waiting and active. The cast lives in
// the hub and is not reset by Run, so each block changes only the fields that differ from the
// block before.
TEST_F(HandWeaponTest, CastsWriteFailurePendingAndCastCodes) {
    Body body;
    Hub hub(body);
    // The current spell is the third: a cast records its id, a failed one none.
    body.equip.SetSpell(2, 900);
    EquipStateRecord state;
    // The index counts from 0, so 2 is the slot that SetSpell filled with 900.
    state.currentSpell = 2;
    ASSERT_TRUE(body.equip.ApplyState(state));
    hub.cast.castKind = 1;
    hub.cast.spellId = 38115030;
    // An arbitrary value that the cast must replace. It separates "written as 0" from "left
    // alone", which a starting value of 0 could not do.
    body.status.spellItemId = -7;
    hub.Run(0, 1, 12);
    EXPECT_EQ(body.status.attackRequestKind, 45) << "a failed cast on hand 0";
    EXPECT_EQ(body.status.spellItemId, 0);
    EXPECT_EQ(body.motion.attackIds[1], 38115030);
    hub.Run(1, 2, 12);
    EXPECT_EQ(body.status.attackRequestKind, 46) << "a failed cast on hand 1";

    hub.cast.castKind = 0;
    hub.Run(1, 1, 12);
    EXPECT_EQ(body.status.attackRequestKind, 0) << "a cast that waits, with nothing pending";
    // A waiting cast takes its id from the pending cast id. With 61 pending, hand 1 asks with 48
    // and the id goes to attack id 2, while a failed cast puts its spell id into attack id 1.
    hub.ctrl.SetPendingCastId(61);
    hub.Run(1, 1, 12);
    EXPECT_EQ(body.status.attackRequestKind, 48);
    EXPECT_EQ(body.motion.attackIds[2], 61);
    hub.Run(0, 3, 12);
    EXPECT_EQ(body.status.attackRequestKind, 0) << "only the main buttons cast";

    // The cast kind is still 0, the waiting one, and the active mark decides. The value 9.0
    // becomes the new pending cast id 9, in place of 61, and the current spell's id 900 is
    // recorded.
    hub.cast.active = 1;
    hub.cast.value = 9.0f;
    hub.Run(0, 2, 12);
    EXPECT_EQ(body.status.attackRequestKind, 45) << "an active cast";
    EXPECT_EQ(hub.ctrl.GetPendingCastId(), 9);
    EXPECT_EQ(body.status.spellItemId, 900);
}

TEST_F(HandWeaponTest, TwoWeaponKindsRegisterTheOtherHandsRequestToo) {
    struct Case {
        zk_uint8 kind;
        bool other;
    };
    // Kinds 12 and 13 sit on either side of the lower edge: 12 still registers one hand, 13 is the
    // first listed kind that registers both.
    for (const Case c : {Case{1, false}, Case{12, false}, Case{13, true}, Case{14, true}, Case{15, true}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Body body;
        Hub hub(body);
        hub.Run(0, 1, 1, c.kind);
        EXPECT_TRUE(hub.ctrl.IsAttackRegistered(0));
        EXPECT_EQ(hub.ctrl.IsAttackRegistered(1), c.other);
    }
}

TEST_F(HandWeaponTest, ACommandNeedsItsHandBitAndTheMatchingLadderState) {
    Body body;
    Hub hub(body);
    body.manipulator.SetBit0(8, false);
    hub.Run(0, 1, 1);
    EXPECT_EQ(body.status.attackRequestKind, 0) << "without request bit 8";
    body.manipulator.SetBit0(8, true);
    // Marks the command left by the last Run and calls the hand step directly, since another Run
    // would clear the mark. The request is still 0 from the check above, so it needs no reset.
    hub.commands[0].fixedWeapon = 1;
    hub.ctrl.HandCommand(0);
    EXPECT_EQ(body.status.attackRequestKind, 0) << "a fixed-weapon command off the ladder";
    // The same command now passes. A fixed-weapon command and an active ladder state have to go
    // together.
    body.motion.nodeStates[kNodeSlotLadder] = kNodeStateActive;
    hub.ctrl.HandCommand(0);
    EXPECT_EQ(body.status.attackRequestKind, 41);
}

// Answers hand 0's attack command and an active cast like the pad manipulator does.
class QueryManipulator : public ChrManipulator {
public:
    QueryManipulator() : ChrManipulator(ZKKR::GetDefaultHeap()) {}
    void GetAttackCommand(zk_int32 hand, AttackCommand* out) const override {
        *out = AttackCommand{};
        // The output was blanked first, so the other hand answers with an empty command of
        // sub-type 0, which asks for nothing.
        if (hand != 0) return;
        out->button = 1;
        // Sub-type 12 is a cast, so the controller needs the cast query as well; one attack
        // command thereby exercises both overrides.
        out->subType = 12;
        out->kind = 1;
        out->style = 3;
        out->attackMotionId = kMotion;
    }
    void GetCastCommand(CastCommandHead* out) const override {
        *out = CastCommandHead{};
        out->active = 1;
        out->spellId = 77;
        out->value = 5.0f;
    }
};

// Uses no Hub, because a Hub hands over commands of its own and the manipulator would not be
// asked. The request bits go onto this manipulator, as it is the one the operator now points to.
TEST_F(HandWeaponTest, WithoutGivenCommandsTheManipulatorsQueriesAreUsed) {
    Body body;
    RecordingHost host;
    PlayerHandWeaponCtrl ctrl;
    ASSERT_TRUE(ctrl.Init(&body, &host));
    QueryManipulator pad;
    body.op.SetManipulator(&pad);
    ASSERT_TRUE(pad.Attach(&body));
    pad.SetBit0(8, true);
    pad.SetBit0(9, true);
    ctrl.HandCommand(1);
    EXPECT_EQ(body.status.attackRequestKind, 0) << "hand 1's command is empty";
    ctrl.HandCommand(0);
    EXPECT_EQ(body.status.attackRequestKind, 45) << "hand 0's active cast";
    EXPECT_EQ(body.motion.attackIds[1], 77);
    EXPECT_EQ(ctrl.GetPendingCastId(), 5);
    // The pad is declared after the body and so is destroyed before it. The operator is pointed
    // back at the body's own manipulator first, and then the pad is detached.
    body.op.SetManipulator(&body.manipulator);
    pad.Detach();
}

TEST_F(HandWeaponTest, ThePlayerActionControlRunsTheControllerOnceTheWeaponsAreReady) {
    Body body;
    RecordingHost host;
    PlayerHandWeaponCtrl& ctrl = body.action.GetHandWeaponCtrl();
    // Init refuses a controller that is already bound, so the one inside the action control is
    // released before it is bound to this test's host.
    ctrl.Finalise();
    ASSERT_TRUE(ctrl.Init(&body, &host));
    AttackCommand command;
    command.button = 1;
    command.subType = 1;
    command.kind = 1;
    command.attackMotionId = kMotion;
    // Hand 1 gets a blank command, so whatever is written during the updates can come only from
    // hand 0.
    const AttackCommand none;
    const CastCommand cast;
    ctrl.SetCommands(&command, &none, &cast);
    body.manipulator.SetBit0(8, true);
    GameFrameRecord frame;
    frame.frameTime = 1.0f / 60.0f;

    body.assembly.equipmentReady = false;
    body.action.Update(frame);
    EXPECT_EQ(body.status.lastAttackSubType, 0) << "the equipment is not ready";
    body.assembly.equipmentReady = true;
    // Weapon 12345 is in no table. Hand 0 carries the command and has a valid weapon, yet nothing
    // runs: both hands must resolve before the controller steps at all.
    body.equip.SetWeapon(1, 0, 12345);
    body.action.Update(frame);
    EXPECT_EQ(body.status.lastAttackSubType, 0) << "hand 1 has no WeaponParam row";
    body.equip.SetWeapon(1, 0, kRightWeapon);
    body.action.Update(frame);
    EXPECT_EQ(body.status.lastAttackSubType, 1);
    EXPECT_EQ(body.status.lastAttackHand, 0);
    // The host and the commands are local and end before the body does. The controller holds their
    // addresses, so it is released while they still exist.
    ctrl.Finalise();
}

TEST_F(HandWeaponTest, AnActiveCastWithAnEntryWaitsForItsEventOnTheCastingHand) {
    // Spell 900: bullet 1234 and damage 5678; the style-4 first-button entry at 100 (strength 2.0,
    // stamina factor 0.5); a weapon effect 31 from its first effect entry.
    ZKTest::ChrParamRow spell(900, 272);
    // The first effect entry begins at byte 188, with its effect id at +4 and the byte at +8 that
    // chooses character or weapon model. Strength and stamina factor of the style-4 entry stand at
    // 100 and 116.
    spell.I32(12, 1234).I32(16, 5678).F32(100, 2.0f).F32(116, 0.5f).I32(188 + 4, 31).U8(188 + 8, 1);
    ASSERT_TRUE(tables->Install(ChrParamSlot::SpellParam, ZKTest::WriteChrParamTable({spell})));
    Body body;
    // Without the body as local player the cast and its charge would not reach the inventory
    // record, and the counters checked below would not move.
    LocalPlayer local(game, body);
    Hub hub(body);
    hub.cast.active = 1;
    // A pointer into the installed table, as with ammunition; the SpellParam table has to be in
    // place before this lookup.
    hub.cast.spellRow = characters->GetParamTable(ChrParamSlot::SpellParam).FindRow(900);
    ASSERT_NE(hub.cast.spellRow, nullptr);
    AttackCommand& command = hub.commands[0];
    command = AttackCommand{};
    command.button = 1;
    command.subType = 12;
    command.kind = 1;
    command.style = 4;
    command.attackMotionId = kMotion;
    hub.ctrl.HandCommand(0);
    EXPECT_EQ(body.status.attackRequestKind, 45);
    // The event id waited for is the row's bullet, 1234, not the spell's own id 900. Registration
    // and the effect's owner use the same number, so one event can settle the charge and find the
    // effect.
    EXPECT_EQ(hub.ctrl.GetPendingSpellId(), 1234);
    EXPECT_TRUE(hub.ctrl.IsAttackRegistered(0)) << "the spell's step";
    EXPECT_EQ(hub.ctrl.GetEffectSlots()->GetSlot(0).effectId, 31);
    EXPECT_EQ(hub.ctrl.GetEffectSlots()->GetSlot(0).owner, 1234);
    EXPECT_EQ(local.inventory().valuesSet, 1) << "the cast is recorded";

    // An event is an id with a hand code. Here -1 stands for hand 1 and 2 for hand 0, so the
    // matching id alone is not enough: the event must also fire on the hand that registered the
    // cast.
    hub.ctrl.OnAttackEvent({1234, -1});
    EXPECT_EQ(local.inventory().flagQueries, 0) << "hand 1's event";
    hub.ctrl.OnAttackEvent({1234, 2});
    EXPECT_EQ(local.inventory().flagQueries, 1) << "hand code 2 is hand 0 (the charge is used)";
    EXPECT_FALSE(hub.ctrl.IsAttackRegistered(0));

    hub.cast.spellRow = nullptr;
    // Empties the pending spell first. The 0 checked below then shows that the cast without a row
    // set no new one, rather than leaving the old 1234 in place.
    hub.ctrl.SetPendingSpell(0, 0.0f, 0);
    hub.ctrl.HandCommand(0);
    EXPECT_EQ(body.status.attackRequestKind, 45) << "a cast without spell row still writes its attack";
    EXPECT_EQ(hub.ctrl.GetPendingSpellId(), 0) << "but stops there";
}

TEST_F(HandWeaponTest, ACastChargesItsEntrysShareOfTheCostAndPaysFromThePlayersCurrency) {
    // Hand 0's weapon names stamina-cost row 50 (style 4, kind 1: 5.0) and its magic factor 4.0:
    // a cost of 20, of which the cast entry (factor 0.5) charges 10.
    ZKTest::ChrParamRow catalyst = WeaponRow(kLeftWeapon);
    catalyst.F32(56, 4.0f).I32(60, 50);
    // Replaces the fixture's weapon table as a whole, so the other two weapons are written again;
    // hand 1 would otherwise have no row.
    ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponParam,
                                ZKTest::WriteChrParamTable({catalyst, WeaponRow(kRightWeapon), WeaponRow(kFixedWeapon)})));
    ZKTest::ChrParamRow cost(50, 256);
    cost.F32(80, 5.0f);
    ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponStaminaCostParam, ZKTest::WriteChrParamTable({cost})));
    // Spell 900 names currency-cost row 77 (mode 1, reference 1000): with 640 of the player's
    // currency the third entry (4321) is chosen and the cost is the currency held.
    ZKTest::ChrParamRow spell(900, 272);
    spell.I32(12, 1234).I32(16, 5678).F32(100, 2.0f).F32(116, 0.5f).I32(252, 77);
    ASSERT_TRUE(tables->Install(ChrParamSlot::SpellParam, ZKTest::WriteChrParamTable({spell})));
    ZKTest::ChrParamRow currency(77, 32);
    // Byte 0 is the mode, word 4 the reference, and five ids follow from byte 8 to 24. They all
    // differ, so the expected 4321 can come only from the third entry and not from the spell row's
    // own 1234.
    currency.U8(0, 1).I32(4, 1000).I32(8, 1111).I32(12, 2222).I32(16, 4321).I32(20, 3333).I32(24, 9999);
    ASSERT_TRUE(tables->Install(ChrParamSlot::SpellVyreConsumeParam, ZKTest::WriteChrParamTable({currency})));
    Body body;
    // The player holds 640 against the reference of 1000. The expected pending cost is 640, so the
    // whole sum is put up for this cast.
    body.data.AddCurrency(640);
    Hub hub(body);
    hub.cast.active = 1;
    hub.cast.spellRow = characters->GetParamTable(ChrParamSlot::SpellParam).FindRow(900);
    ASSERT_NE(hub.cast.spellRow, nullptr);
    AttackCommand& command = hub.commands[0];
    command = AttackCommand{};
    command.button = 1;
    command.subType = 12;
    command.kind = 1;
    command.style = 4;
    command.attackMotionId = kMotion;
    hub.ctrl.HandCommand(0);
    ASSERT_EQ(body.status.attackRequestKind, 45);
    // Worked through: 5.0 from the cost row times the weapon's 4.0 is 20, and the entry's factor
    // 0.5 leaves 10. The same amount is stored as the ranged stamina cost.
    EXPECT_FLOAT_EQ(body.status.pendingStaminaCost, 10.0f) << "the stamina the cast charges";
    EXPECT_FLOAT_EQ(body.status.rangedStaminaCost, 10.0f);
    EXPECT_EQ(hub.ctrl.GetPendingSpellId(), 4321);
    EXPECT_EQ(hub.ctrl.GetPendingCurrencyCost(), 640u);
}

// ---- Attack events

TEST_F(HandWeaponTest, ASpellEventChargesOnlyTheHandThatRegisteredIt) {
    Body body;
    LocalPlayer local(game, body);
    Hub hub(body);
    body.data.AddCurrency(1000);
    // Event id 500 with a currency cost of 300, waiting on hand 0 once it is registered below.
    // Setting both directly tests the event step without going through a cast.
    hub.ctrl.SetPendingSpell(500, 0.0f, 300);
    hub.ctrl.SetAttackRegistered(0, true);

    // The id matches but the hand does not, so the cost, the charge and the registration must all
    // stay as they were. The real event can then still settle them.
    hub.ctrl.OnAttackEvent({500, -1});
    EXPECT_EQ(body.data.GetCurrency(), 1000u) << "the event fired on the other hand";
    EXPECT_EQ(local.inventory().flagQueries, 0);
    EXPECT_EQ(hub.ctrl.GetPendingCurrencyCost(), 300u);
    EXPECT_TRUE(hub.ctrl.IsAttackRegistered(0));

    // Hand code -2 is hand 0, just as 2 is. The 300 comes off the 1000, the charge is used, and
    // the pending cost returns to 0.
    hub.ctrl.OnAttackEvent({500, -2});
    EXPECT_EQ(body.data.GetCurrency(), 700u);
    EXPECT_EQ(local.inventory().flagQueries, 1);
    EXPECT_EQ(hub.ctrl.GetPendingCurrencyCost(), 0u);
    EXPECT_FALSE(hub.ctrl.IsAttackRegistered(0)) << "the event was handed on";
    // The same id fires again, but the pending cost and the registration are already cleared, so a
    // repeated event takes nothing more.
    hub.ctrl.OnAttackEvent({500, 0});
    EXPECT_EQ(body.data.GetCurrency(), 700u) << "charged once";
}

TEST_F(HandWeaponTest, UnknownEventIdsChangeNothingAndTheMeleeIdHandsTheEventOn) {
    Body body;
    LocalPlayer local(game, body);
    Hub hub(body);
    hub.ctrl.SetAttackRegistered(1, true);
    // The hand matches the registration and only the id is foreign, which shows that the id is
    // checked before the event is handed on.
    hub.ctrl.OnAttackEvent({4242, 1});
    EXPECT_EQ(local.inventory().slotQueries + local.inventory().ammunitionUses, 0);
    EXPECT_TRUE(hub.ctrl.IsAttackRegistered(1)) << "an unknown id hands nothing on";
    hub.ctrl.OnAttackEvent({0, 1});
    EXPECT_FALSE(hub.ctrl.IsAttackRegistered(1)) << "the melee id (pending id A) hands the event on";
}

// ---- Request words

TEST_F(HandWeaponTest, RequestWordsFollowTheHandButtonsAndHoldingStyle) {
    Body body;
    LocalPlayer local(game, body);
    Hub hub(body);
    body.equip.SetHoldStyle(2);
    hub.ctrl.UpdateRequestWords();
    EXPECT_EQ(body.status.handSwitchWords[0], 0);
    // A request for hand 0: its switch word goes from 0 to 1 and the left stance flag rises with
    // it.
    body.manipulator.SetBit2(7, true);
    hub.ctrl.UpdateRequestWords();
    EXPECT_EQ(body.status.handSwitchWords[0], 1);
    EXPECT_TRUE(body.status.GetStatusFlag(ChrStatusFlag::StanceChangeLeft));
    EXPECT_EQ(body.status.handSwitchWords[1], 0) << "hand 1's weapon type has no request of its own";
    body.manipulator.SetBit2(7, false);
    // Stands in for the lowered bit before the same update. The word falls from 1 to 0, and the
    // flag has to follow it, or a stale stance change would remain in the status.
    body.manipulator.SetBit3(9, true);
    hub.ctrl.UpdateRequestWords();
    EXPECT_EQ(body.status.handSwitchWords[0], 0);
    EXPECT_FALSE(body.status.GetStatusFlag(ChrStatusFlag::StanceChangeLeft)) << "clearing a word clears its flag";
    body.manipulator.SetBit3(9, false);
    // Leads to two effects at once, a single reset in the inventory and the attack-cancel flag.
    body.manipulator.SetBit0(5, true);
    hub.ctrl.UpdateRequestWords();
    EXPECT_EQ(local.inventory().stateResets, 1) << "the inventory's current action is reset";
    EXPECT_TRUE(body.status.GetStatusFlag(ChrStatusFlag::AttackCancel));
}

TEST_F(HandWeaponTest, HoldStyleRequestsChooseTheStyleFromTheHeldWeapons) {
    // The equipped state holds no weapon type rows: no pair is permitted.
    struct Case {
        zk_int32 bit;
        zk_int32 from;
        bool maySwitch;
        zk_int32 to;
    };
    // Read across: with the given bit raised and the starting style held, the last column is the
    // style after one update. Bit 2 leads to style 3, bit 1 to style 1 and bit 3 to style 2,
    // unless the switch is blocked.
    const Case cases[] = {
        {2, 1, true, 3},   // the right weapon in both hands
        {2, 1, false, 1},  // not while a hand may not switch
        {1, 4, true, 1},   // back to one hand each
        {3, 5, true, 2},   // an unpermitted pair: the left weapon in both hands
        {3, 3, true, 2},
    };
    for (const Case& c : cases) {
        // The trace number joins bit and starting style, so 41 would be bit 4 from style 1. The
        // first two cases both show 21 and differ only in whether the hand may switch.
        SCOPED_TRACE(c.bit * 10 + c.from);
        Body body;
        Hub hub(body);
        body.equip.SetHoldStyle(c.from);
        // A block of 0 lets the hand switch and 1 forbids it. Blocking hand 1 alone is enough to
        // keep style 1 in the second case.
        body.equip.handSwitchBlocks[1] = c.maySwitch ? 0 : 1;
        body.manipulator.SetBit2(c.bit, true);
        hub.ctrl.UpdateRequestWords();
        EXPECT_EQ(body.equip.GetHoldStyle(), c.to);
    }
}

// ---- Weapon effect slots

TEST_F(HandWeaponTest, EffectSlotsStartOnlyWithAnIdAndStopByTheEventsHand) {
    Body body;
    RecordingHost host;
    WeaponEffectSlots slots;
    slots.Init();
    ASSERT_TRUE(slots.Bind(&body, &host));
    // The arguments are effect id, owner, dummy polygon and hand. Both motion words are raised
    // below, so the missing id is the one reason left for the slot not to start.
    slots.SetWeaponEffect(0, 7, 3, 0);
    body.motion.weaponEffectStartWord = 1;
    body.motion.specialActionWord = 1;
    slots.Update();
    EXPECT_TRUE(host.log.empty()) << "a slot with effect id 0 never starts";

    slots.SetWeaponEffect(900, 7, 3, 0);
    slots.Update();
    ASSERT_TRUE(slots.GetSlot(0).IsRunning());
    EXPECT_EQ(slots.GetSlot(0).startKind, WeaponEffectSlots::kStartWeaponHand0);
    // Owner 7 matches, but the slot was started for hand 0 and the code names hand 1. StopMatching
    // needs both to agree, as OnAttackEvent does.
    slots.StopMatching({7, -1});
    EXPECT_TRUE(slots.GetSlot(0).IsRunning()) << "hand code -1 leaves a start-kind-2 slot running";
    slots.StopMatching({8, -2});
    EXPECT_TRUE(slots.GetSlot(0).IsRunning()) << "another owner";
    slots.StopMatching({7, -2});
    EXPECT_FALSE(slots.GetSlot(0).IsRunning());
    EXPECT_EQ(slots.GetSlot(0).effectId, 0) << "a stopped slot is cleared";
    // The whole life of the one effect: created as handle 1, shown, and ended at once without a
    // fade. The two calls that did not match leave no trace in between.
    const std::vector<std::string> expected = {"weapon0 900@3", "show 1", "end weapon0 now 1"};
    EXPECT_EQ(host.log, expected);
}

TEST_F(HandWeaponTest, EffectSlotsFromAnEffectRowFollowTheWeaponEffectWord) {
    Body body;
    RecordingHost host;
    WeaponEffectSlots slots;
    slots.Init();
    ASSERT_TRUE(slots.Bind(&body, &host));
    // Room for two effect entries of 12 bytes each, at 188 and at 200, which end exactly at byte
    // 212. Within an entry, +4 is the effect id, +8 the place, +9 the dummy polygon and +11 the
    // way it ends.
    zk_uint8 row[212] = {};
    // Slot 0: effect 31 on the character at dummy 5 (hand 1's byte), faded; slot 1: effect 32 on
    // the weapon model, cut.
    row[188 + 4] = 31;
    row[188 + 8] = 1;
    row[188 + 9] = 5;
    row[200 + 4] = 32;
    row[200 + 8] = 0;
    row[200 + 9] = 6;
    row[200 + 11] = 1;
    // The size is passed along with the row. The last argument is the hand, which shows up in the
    // log as "weapon1".
    slots.SetFromParam(row, sizeof(row), 44, 1);
    slots.Update();
    EXPECT_TRUE(host.log.empty()) << "nothing while the weapon-effect word is clear";
    body.motion.weaponEffectWord = 1;
    slots.Update();
    // One word is lowered and the other raised before the same update, so the running effects
    // never see both clear. They end only at the later update, when the special-action word is
    // gone as well.
    body.motion.weaponEffectWord = 0;
    body.motion.specialActionWord = 1;
    slots.Update();
    EXPECT_TRUE(slots.GetSlot(0).IsRunning()) << "the special-action word keeps them";
    body.motion.specialActionWord = 0;
    slots.Update();
    // Handle 1 fades because its entry's last byte is 0, and handle 2 ends at once because its
    // byte is 1. Unlike a slot set through SetWeaponEffect, these starts log no "show".
    const std::vector<std::string> expected = {"chr 31@5", "weapon1 32@6", "end fade 1", "end weapon1 now 2"};
    EXPECT_EQ(host.log, expected);
    EXPECT_FALSE(slots.GetSlot(1).IsRunning());

    WeaponEffectSlots unbound;
    unbound.Init();
    body.SetAssembly(nullptr);
    EXPECT_FALSE(unbound.Bind(&body, &host)) << "no assembly";
    body.SetAssembly(&body.assembly);
}

// The game's host: character effects go to the character's effect slots (at its root for no
// dummy polygon), weapon effects to the hand's slots of the assembly, and each ends the way the
// slot asks.
TEST_F(HandWeaponTest, TheGameHostPutsCharacterEffectsOnTheCharacterAndWeaponEffectsOnTheHand) {
    ZKTest::SfxSlotTestSystem effects;
    ASSERT_TRUE(effects.IsRunning());
    struct Carrier : Body {
        Carrier() {
            slots.Initialize(this);
            m_sfxSlotCtrl = &slots;
        }
        // The slot control is a member of this struct and goes before the Body part does, so the
        // base's pointer to it is cleared here.
        ~Carrier() override { m_sfxSlotCtrl = nullptr; }
        ZKTest::TestCharacterSfxSlotCtrl slots;
    } body;
    // A count of 0 means that the model has no dummy polygon 9, which the refused effect 33 below
    // relies on.
    body.slots.dummies.counts[9] = 0;
    WeaponEffectHost* host = GetGameWeaponEffectHost();
    ChrAsmEffectSlots* handSlots = body.assembly.GetEffectSlots();
    ASSERT_NE(handSlots, nullptr);
    // The assembly's entry 6 belongs to hand 1 and entry 5 to hand 0, as the checks further down
    // show.
    ChrEquipSfxSlotCtrl* right = handSlots->GetEntry(6);
    ASSERT_NE(right, nullptr);

    const zk_int32 atRoot = host->CreateCharacterEffect(&body, 31, -1);
    const zk_int32 atDummy = host->CreateCharacterEffect(&body, 32, 5);
    ASSERT_NE(atRoot, -1);
    ASSERT_NE(atDummy, -1);
    EXPECT_NE(atRoot, atDummy) << "a second effect does not replace the first";
    EXPECT_EQ(host->CreateCharacterEffect(&body, 33, 9), -1) << "no such dummy polygon";
    // Effect id 0 is refused with -1, like a missing dummy polygon. The count of two live slots
    // afterwards shows that neither refusal left anything behind.
    EXPECT_EQ(host->CreateCharacterEffect(&body, 0, -1), -1);
    EXPECT_EQ(ZKTest::LiveSlots(body.slots).size(), 2u);
    host->EndCharacterEffect(&body, atRoot, WeaponEffectHost::EndMode::Cut, 0.0f);
    // A faded effect no longer counts as live straight after the call, even with half a second of
    // fade, so both ends leave the list empty.
    host->EndCharacterEffect(&body, atDummy, WeaponEffectHost::EndMode::Fade, 0.5f);
    EXPECT_TRUE(ZKTest::LiveSlots(body.slots).empty());

    const zk_int32 weapon = host->CreateWeaponEffect(&body, 1, 40, -1);
    ASSERT_NE(weapon, -1);
    ASSERT_EQ(ZKTest::LiveSlots(*right).size(), 1u);
    EXPECT_EQ(ZKTest::LiveSlots(*right)[0].effectId, 40);
    EXPECT_TRUE(ZKTest::LiveSlots(*handSlots->GetEntry(5)).empty()) << "the other hand holds none";
    host->ShowWeaponEffect(&body, 1, weapon, false);
    host->ShowWeaponEffect(&body, 1, weapon, true);
    EXPECT_EQ(ZKTest::LiveSlots(*right).size(), 1u) << "hiding keeps the effect";
    host->EndWeaponEffect(&body, 1, weapon, false, 0.0f);
    EXPECT_TRUE(ZKTest::LiveSlots(*right).empty());
    // Hands other than 0 and 1 are refused with -1, so a caller must treat -1 as "no effect" and
    // not as a handle.
    for (zk_int32 hand : {-1, 2}) EXPECT_EQ(host->CreateWeaponEffect(&body, hand, 40, -1), -1) << hand;

    // The hand's weapon changed in the set and the model has not caught up: nothing starts.
    body.assembly.GetEquipSet().SetSlotItemById(1, 3400000, 1);
    EXPECT_EQ(host->CreateWeaponEffect(&body, 1, 41, -1), -1);
    body.SetAssembly(nullptr);
    EXPECT_EQ(host->CreateWeaponEffect(&body, 1, 41, -1), -1) << "no assembly";
    body.SetAssembly(&body.assembly);
}

// ---- Weapon hand context

TEST_F(HandWeaponTest, TheHoldingStyleDecidesTheHandRolesAndWhoseRowsAreUsed) {
    struct Case {
        const char* name;
        zk_int32 style;
        zk_int32 hand;
        zk_uint8 rowHand;
        zk_uint8 twoHanding;
        zk_uint8 dual;
    };
    // With one hand each, a hand uses its own rows. In styles 2 and 3 both hands use the holding
    // hand's rows, and only the free hand is marked as two-handing. In style 5 each hand takes the
    // other's rows, and hand 0 carries the paired mark.
    const Case cases[] = {
        {"one-handed keeps the hand", 1, 0, 0, 0, 0},
        {"style 2: hand 1 is the free hand", 2, 1, 0, 1, 0},
        {"style 2: hand 0 holds", 2, 0, 0, 0, 0},
        {"style 3: hand 0 is the free hand", 3, 0, 1, 1, 0},
        {"style 5 with hand 0: paired, hand 1's rows", 5, 0, 1, 0, 1},
        {"style 5 with hand 1: hand 0's rows", 5, 1, 0, 0, 0},
        {"style 6 with hand 0", 6, 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Body body;
        body.equip.SetHoldStyle(c.style);
        WeaponHandContext context;
        // The fixed weapon is passed on every build but counts only on the ladder. Off the ladder
        // the rows come from the held weapons, as the comparisons below show.
        ASSERT_TRUE(context.BuildWith(&body, c.hand, 4, kFixedWeapon));
        EXPECT_EQ(context.holdingStyle, c.style);
        EXPECT_EQ(context.attackStyle, 4);
        EXPECT_EQ(context.hand, c.hand);
        EXPECT_EQ(context.rowHand, c.rowHand);
        EXPECT_EQ(context.twoHanding, c.twoHanding);
        EXPECT_EQ(context.dual, c.dual);
        // For example, style 3 with hand 0 has row hand 1, so weapon 200 is used with type row 202
        // and category row 201. The rows are compared by address, so they must be the very rows in
        // the installed tables.
        const zk_int32 weapon = c.rowHand == 1 ? kRightWeapon : kLeftWeapon;
        EXPECT_EQ(context.weaponTypeRow, characters->GetParamTable(ChrParamSlot::WeaponTypeParam)
                                             .FindRow(static_cast<zk_uint32>(weapon + 2)));
        EXPECT_EQ(context.actionCategoryRow, characters->GetParamTable(ChrParamSlot::WeaponActionCategoryParam)
                                                 .FindRow(static_cast<zk_uint32>(weapon + 1)));
    }
}

TEST_F(HandWeaponTest, TheContextTakesTheFixedWeaponOnTheLadderAndFailsWithoutRows) {
    Body body;
    WeaponHandContext context;
    // The active bit is set, but the transition bit beside it means that the character is not yet
    // settled on the ladder, so the held weapon is still used.
    body.motion.nodeStates[kNodeSlotLadder] = kNodeStateActive | kNodeStateInTransition;
    ASSERT_TRUE(context.BuildWith(&body, 0, 1, kFixedWeapon));
    EXPECT_FALSE(context.IsFixedStyle()) << "a ladder state in transition is not fixed style";
    body.motion.nodeStates[kNodeSlotLadder] = kNodeStateActive;
    ASSERT_TRUE(context.BuildWith(&body, 0, 1, kFixedWeapon));
    EXPECT_EQ(context.weaponTypeRow, characters->GetParamTable(ChrParamSlot::WeaponTypeParam)
                                         .FindRow(static_cast<zk_uint32>(kFixedWeapon + 2)));
    // On the ladder only the fixed weapon matters: 999 has no row and the build fails, although
    // hand 0 holds a valid weapon.
    EXPECT_FALSE(context.BuildWith(&body, 0, 1, 999)) << "a fixed weapon without row";
    body.motion.nodeStates[kNodeSlotLadder] = 0;
    // The reverse case. Off the ladder the held weapon decides, so the build fails here even
    // though the fixed weapon passed in has its rows.
    body.equip.SetWeapon(0, 0, 12345);
    EXPECT_FALSE(context.BuildWith(&body, 0, 1, kFixedWeapon)) << "a held weapon without row";
}

TEST_F(HandWeaponTest, TheContextsSituationTests) {
    Body body;
    WeaponHandContext context;
    body.equip.SetHoldStyle(1);
    ASSERT_TRUE(context.BuildWith(&body, 1, 1, kFixedWeapon));
    EXPECT_FALSE(context.IsAlternating());
    // State 2 is the guard of hand 0, and the context was built for hand 1. The tests read the
    // live status, so the context need not be built again after this change.
    body.status.guardHandState = 2;
    EXPECT_TRUE(context.IsAlternating()) << "guard hand state 2 with hand 1";
    body.status.lastAttackHand = 1;
    // The last attack already has the context's hand and kind 6, yet the test answers no until the
    // combo counter is above 0. A recorded attack alone does not mean that a combo is running.
    body.status.lastAttackKind = 6;
    EXPECT_FALSE(context.LastAttackKindIs(6)) << "without a running combo";
    body.status.requestCounters[WeaponHandContext::kComboCounter] = 1;
    EXPECT_TRUE(context.LastAttackKindIs(6));
    EXPECT_FALSE(context.LastAttackKindIs(5));
    body.motion.nodeStates[kNodeSlotRollLanding] = kNodeStateActive;
    EXPECT_TRUE(context.IsRollWindow());
    EXPECT_FALSE(context.IsStepWindow());
    EXPECT_FALSE(context.IsRanged());
    // Button 3 belongs to the first row without being a main button, so the two tests are not
    // interchangeable.
    EXPECT_TRUE(WeaponHandContext::IsFirstRowButton(3));
    EXPECT_FALSE(WeaponHandContext::IsMainButton(3));
}

// ---- Items and status bytes

TEST_F(HandWeaponTest, AnItemCommandUsesTheItemOnceTheActionIsFree) {
    Body body;
    body.LinkAction();
    Hub hub(body);
    hub.Run(0, 1, 16);
    EXPECT_TRUE(hub.ctrl.IsItemUsed());
    EXPECT_TRUE(body.action.IsItemBusy()) << "the use is marked";
    EXPECT_EQ(body.status.attackRequestKind, 0) << "an item writes no attack";

    // A second body, since the first one is now marked as busy with an item and would mix that
    // state into the cases below.
    Body blocked;
    blocked.LinkAction();
    Hub other(blocked);
    blocked.status.SetStatusFlag(ChrStatusFlag::Rope, true);
    other.Run(0, 1, 16);
    EXPECT_FALSE(other.ctrl.IsItemUsed()) << "status flag 84 blocks items";
    blocked.status.SetStatusFlag(ChrStatusFlag::Rope, false);
    blocked.motion.nodeStates[kNodeSlotItemUse] = kNodeStateActive;
    other.Run(0, 1, 17);
    EXPECT_FALSE(other.ctrl.IsItemUsed()) << "an item use already runs";
    // The running item use is cleared and basic movement opened. With both in place the item
    // command does write an attack, 42 for hand 1, and records sub-type 17.
    blocked.motion.nodeStates[kNodeSlotItemUse] = 0;
    blocked.motion.nodeStates[kNodeSlotBasicMovement] = kNodeStateActive;
    other.Run(1, 2, 17);
    EXPECT_EQ(blocked.status.attackRequestKind, 42) << "an item attack from basic movement";
    EXPECT_EQ(blocked.status.lastAttackSubType, 17);
}

TEST_F(HandWeaponTest, TheItemDoneByteIsSetWhenNoItemWasUsedWhileBusy) {
    Body body;
    body.LinkAction();
    Hub hub(body);
    // The action still counts as busy with an item, but no item command runs in this frame. The
    // main step takes that as the end of the use and sets the done byte.
    body.action.SetItemBusy(true);
    hub.ctrl.MainStep(1.0f / 60.0f);
    EXPECT_TRUE(body.action.IsItemDone());
    EXPECT_FALSE(hub.ctrl.IsItemUsed()) << "the flag clears every frame";
}

TEST_F(HandWeaponTest, TheGuardStyleByteFollowsTheAnimationStatesAndLastAttackHand) {
    struct Case {
        const char* name;
        zk_uint8 moveAttack;
        zk_int32 firstGuard;
        zk_int32 secondGuard;
        zk_uint8 lastHand;
        zk_int32 style;
        zk_uint8 expected;
    };
    // One busy guard word decides by itself: the first gives 2, the second 1, and both together 0.
    // With neither busy, the last attack's hand decides during a move attack: hand 0 gives 2, hand
    // 1 gives 1, no hand gives 3. A two-handed style gives 0.
    const Case cases[] = {
        {"the first guard word", 2, 1, 0, 0, 1, 2},
        {"the second guard word", 2, 0, 1, 0, 1, 1},
        {"both guard words are busy", 2, 1, 1, 0, 1, 0},
        {"outside a move attack", 0, 0, 0, 0, 1, 3},
        {"an attack of hand 0", 2, 0, 0, 0, 1, 2},
        {"an attack of hand 1", 2, 0, 0, 1, 1, 1},
        {"an attack without hand", 2, 0, 0, 2, 1, 3},
        {"a two-handed style", 2, 0, 0, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Body body;
        Hub hub(body);
        // The action window (byte 36, basic movement) is open; the move state is not settled.
        body.motion.nodeStates[kNodeSlotBasicMovement] = kNodeStateActive;
        body.motion.nodeStates[kNodeSlotAttack] = c.moveAttack;
        body.motion.guardWords[0] = c.firstGuard;
        body.motion.guardWords[1] = c.secondGuard;
        body.status.lastAttackHand = c.lastHand;
        body.equip.SetHoldStyle(c.style);
        hub.ctrl.UpdateStatusFlags();
        EXPECT_EQ(body.status.guardStyleByte, c.expected);
        EXPECT_EQ(body.status.lockFreeByte, 1) << "no lock-on target";
    }
}

// A lock-on control locked on one character.
class CharacterTarget final : public ZKTest::FakeCharacterTarget {
public:
    // Keeps a plain pointer to the character, which must outlive the target.
    explicit CharacterTarget(CharacterCtrl* character) : m_character(character) {}
    TargetKind GetKind() const override { return kTargetKindCharacter; }
    GameEntity* GetEntity() const override { return m_character; }

private:
    CharacterCtrl* m_character;
};

// Answers with a fixed target instead of searching for one, so a test decides what is locked on.
// The target is borrowed and must outlive this object.
class LockedOn final : public CharacterLockTargetCtrl {
public:
    explicit LockedOn(TargetCtrl* target) : CharacterLockTargetCtrl(ZKKR::GetDefaultHeap()), m_target(target) {}
    TargetCtrl* GetLockedTarget() const override { return m_target; }

private:
    TargetCtrl* m_target;
};

TEST_F(HandWeaponTest, TheLockCounterRisesWhenTheLockedTargetDodgesAndFallsWhenTheLockDrops) {
    Body body;
    Body enemy;
    CharacterTarget target(&enemy);
    LockedOn lock(&target);
    body.SetLockTarget(&lock);
    Hub hub(body);
    body.status.lockFlag = 1;
    enemy.motion.nodeStates[kNodeSlotDodge] = kNodeStateActive;
    // A frame time of 0 keeps anything that grows with time still, so what changes between these
    // calls comes from the words and flags alone.
    hub.ctrl.MainStep(0.0f);
    EXPECT_EQ(body.status.lockCounter, 0) << "without the special-mode test";
    // Opens the special-mode test and closes the lock block word in the same step, so the next
    // check can fail only for the block word.
    body.secondFlagWord = 1;
    body.status.lockBlockWord = 1;
    hub.ctrl.MainStep(0.0f);
    EXPECT_EQ(body.status.lockCounter, 0) << "the lock block word";
    body.status.lockBlockWord = 0;
    hub.ctrl.MainStep(0.0f);
    EXPECT_EQ(body.status.lockCounter, 1) << "the target dodges";
    // The target still dodges, but with the lock flag down the counter goes from 1 to 0. The
    // second step after it tests the lower limit.
    body.status.lockFlag = 0;
    hub.ctrl.MainStep(0.0f);
    EXPECT_EQ(body.status.lockCounter, 0) << "the lock dropped";
    hub.ctrl.MainStep(0.0f);
    EXPECT_EQ(body.status.lockCounter, 0) << "never below 0";
    // The dodge is switched off before the roll is switched on, so the next rise can come only
    // from the rolling flag.
    enemy.motion.nodeStates[kNodeSlotDodge] = 0;
    enemy.status.rollingFlag = 1;
    body.status.lockFlag = 1;
    hub.ctrl.MainStep(0.0f);
    EXPECT_EQ(body.status.lockCounter, 1) << "the target rolls";
}

TEST_F(HandWeaponTest, TheAttackRateOfRangedAttacksAndMovingCastsStartsAtTheRestValue) {
    ZKTest::ChrParamRow move = ZKTest::ChrMoveRow(3);
    // The values stand in pairs, 0.4 and 0.9 for ranged attacks, 0.3 and 0.8 for casts. The first
    // of each pair is the rest value. All four differ, so a mixed-up offset shows in the result.
    move.F32(32, 5.0f).F32(220, 0.4f).F32(224, 0.9f).F32(228, 0.3f).F32(232, 0.8f);
    ASSERT_TRUE(tables->Install(ChrParamSlot::ChrMoveParam, ZKTest::WriteChrParamTable({move})));
    Body body;
    body.SetParamRows(nullptr, nullptr, characters->GetParamTable(ChrParamSlot::ChrMoveParam).FindRow(3));
    Hub hub(body);
    body.status.lastAttackSubType = 1;
    EXPECT_FLOAT_EQ(hub.ctrl.ComputeAttackRate(), 1.0f) << "a melee attack";
    body.status.lastAttackSubType = 9;
    EXPECT_FLOAT_EQ(hub.ctrl.ComputeAttackRate(), 0.4f) << "a ranged attack at rest";
    body.status.lastAttackSubType = 12;
    EXPECT_FLOAT_EQ(hub.ctrl.ComputeAttackRate(), 1.0f) << "a cast without the cast-move word";
    body.motion.castMoveWord = 1;
    EXPECT_FLOAT_EQ(hub.ctrl.ComputeAttackRate(), 0.3f);
    // Guarding overrides the cast: the same moving cast that just gave 0.3 now gives the neutral
    // 1.0.
    body.status.guardHandState = 1;
    EXPECT_FLOAT_EQ(hub.ctrl.ComputeAttackRate(), 1.0f) << "while guarding";
}

// ---- Guarding and the lean

// A held guard asks for the guard motion every frame it may guard, and holds the "is guarding"
// request counter (one count of its own) while the guard it took is up.
TEST_F(HandWeaponTest, AHeldGuardAsksForTheGuardAndHoldsTheGuardingCounterWhileItIsUp) {
    Body body;
    Hub hub(body);
    // A reference into the status, so every later check reads the live counter and the test can
    // add another holder's count to it.
    zk_int32& guarding = body.status.requestCounters[ChrStatusRecord::kCounterGuarding];
    // One frame in working order: the old request is cleared, the command may ask anew, GuardStep
    // takes the guard and UpdateGuardHold adjusts the counter. With held false no command runs at
    // all, so the leftover command in the hub has no effect.
    const auto frame = [&](bool held) {
        body.status.ClearGuardRequest();
        if (held) hub.Run(0, 3, PlayerHandWeaponCtrl::kSubTypeGuard);
        hub.ctrl.GuardStep();
        hub.ctrl.UpdateGuardHold();
    };
    frame(true);
    EXPECT_FALSE(body.status.GetStatusFlag(ChrStatusFlag::GuardRequest)) << "no guard outside the basic movement";
    body.motion.nodeStates[kNodeSlotBasicMovement] = kNodeStateActive;
    frame(true);
    EXPECT_TRUE(body.status.GetStatusFlag(ChrStatusFlag::GuardRequest));
    EXPECT_EQ(guarding, 0) << "not up before the guard-start word";
    body.motion.guardStartWord = 1;
    frame(true);
    // The second frame is there to show that the count is taken once, when the guard comes up, and
    // not again in each frame.
    frame(true);
    EXPECT_EQ(body.status.guardHandState, 2);
    EXPECT_EQ(guarding, 1) << "one count however long the guard is held";
    EXPECT_TRUE(hub.ctrl.HoldsGuardCounter());
    // Another holder's count stays when the guard drops (no guard asked for in the window).
    ++guarding;
    frame(false);
    EXPECT_FALSE(body.status.GetStatusFlag(ChrStatusFlag::GuardRequest));
    EXPECT_EQ(body.status.guardHandState, 0);
    EXPECT_EQ(guarding, 1);
    EXPECT_FALSE(hub.ctrl.HoldsGuardCounter());
    // An attack of the hand drops a raised guard too, and shutting down lowers a held count.
    frame(true);
    EXPECT_EQ(guarding, 2);
    // Only the attack and the hold update run here, without GuardStep. The hold update alone must
    // notice the attack and give the count back, from 2 to 1.
    hub.Run(0, 1, 1);
    hub.ctrl.UpdateGuardHold();
    EXPECT_EQ(guarding, 1) << "an attack that does not keep the guard";
    frame(true);
    EXPECT_EQ(guarding, 2);
    // Finalise returns a count that is still held. Without that the counter would stay raised
    // after the controller is gone.
    hub.ctrl.Finalise();
    EXPECT_EQ(guarding, 1);
}

TEST_F(HandWeaponTest, AGuardCommandWaitsForTheGuardStartWord) {
    Body body;
    Hub hub(body);
    hub.Run(1, 1, 13);
    EXPECT_EQ(hub.ctrl.GetPendingGuardKind(), 0) << "the guard window is closed";
    body.motion.nodeStates[kNodeSlotBasicMovement] = kNodeStateActive;
    // Locks hand 1 only. The same command on hand 0 goes through next, which shows that the locks
    // are kept for each hand separately.
    body.motion.guardLockWords[1] = 1;
    hub.Run(1, 1, 13);
    EXPECT_EQ(hub.ctrl.GetPendingGuardKind(), 0) << "hand 1's guard is locked";
    hub.Run(0, 1, 13);
    EXPECT_EQ(hub.ctrl.GetPendingGuardKind(), 2) << "hand 0 guards";
    EXPECT_EQ(hub.ctrl.GetPendingGuardCommandId(), kMotion);
    EXPECT_EQ(body.status.attackRequestKind, 0) << "a guard writes no attack";

    // The guard's motion id is written at once, but the guard is not taken and stays pending. It
    // can wait over several frames this way until the start word comes.
    hub.ctrl.GuardStep();
    EXPECT_EQ(body.motion.guardId, kMotion);
    EXPECT_EQ(body.status.guardHandState, 0) << "nothing before the guard-start word";
    EXPECT_EQ(hub.ctrl.GetPendingGuardKind(), 2);
    // With the start word set the pending kind 2 becomes the guard hand state, and the pending
    // kind is cleared so that the same command does not start a second guard.
    body.motion.guardStartWord = 1;
    hub.ctrl.GuardStep();
    EXPECT_EQ(body.status.guardHandState, 2);
    EXPECT_EQ(body.status.guardHandByte, 0) << "kind 2 is hand 0";
    EXPECT_EQ(hub.ctrl.GetPendingGuardKind(), 0);
}

TEST_F(HandWeaponTest, TheAttackEnvironmentTakesThePlayersGameDataAndStatus) {
    Body body;
    PlayerGameData::DerivedValues& derived = PlayerGameDataTestAccess::Derived(body.data);
    // Every entry gets a value of its own, 10 to 18 and 20 to 23, so an entry copied to the wrong
    // index fails the comparison.
    for (zk_int32 i = 0; i < 9; ++i) derived.p[i] = 10 + i;
    for (zk_int32 i = 0; i < 4; ++i) derived.q[i] = 20 + i;
    // Entry 14 becomes the guard factor and g5 the cast factor. The guard rate test relies on the
    // same entry 14.
    derived.r[14] = 0.25f;
    derived.g5 = 1.5f;
    body.data.AddCurrency(70);
    body.status.castMultiplier = 3.0f;
    PlayerAttackEnv env;
    PlayerAttackStats stats;
    PlayerAttackStatusInputs status;
    // The environment stores the addresses of the two structures next to it, so they must live at
    // least as long as the environment is used.
    PlayerAttack::BindCharacter(env, stats, status, &body);
    ASSERT_EQ(env.stats, &stats);
    ASSERT_EQ(env.status, &status);
    EXPECT_EQ(env.equipment, &body.equip);
    for (zk_int32 i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(stats.p[i], 10.0f + i) << "p" << i;
    for (zk_int32 i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(stats.q[i], 20.0f + i) << "q" << i;
    EXPECT_FLOAT_EQ(stats.guardFactor, 0.25f);
    EXPECT_FLOAT_EQ(stats.castFactor, 1.5f);
    EXPECT_FLOAT_EQ(stats.hitPointsAt99, static_cast<zk_float32>(PlayerGameData::GetHitPointValueAll99()));
    EXPECT_EQ(stats.currency, 70u);
    EXPECT_FLOAT_EQ(status.castMultiplier, 3.0f);
    EXPECT_FALSE(env.hasSpEffectOwner);

    // Binds the same structures again with null. The old values must be overwritten: currency goes
    // from 70 to 0, and the guard factor returns to 1.0, which changes nothing when it is
    // multiplied in.
    PlayerAttack::BindCharacter(env, stats, status, nullptr);
    EXPECT_EQ(env.equipment, nullptr) << "a null character leaves nothing behind";
    EXPECT_EQ(stats.currency, 0u);
    EXPECT_FLOAT_EQ(stats.guardFactor, 1.0f);
}

TEST_F(HandWeaponTest, TheGuardRateTakesThePlayersGuardFactor) {
    ZKTest::ChrParamRow motion(kMotion, 80);
    // Replaces the fixture's motion row under the same id, so the first damage id is written again
    // and a rate of 2.0 is added at byte 8.
    motion.I32(44, 777).F32(8, 2.0f);
    ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponAttackMotionParam, ZKTest::WriteChrParamTable({motion})));
    Body body;
    PlayerGameDataTestAccess::Derived(body.data).r[14] = 0.25f;
    Hub hub(body);
    body.motion.nodeStates[kNodeSlotBasicMovement] = kNodeStateActive;
    hub.Run(0, 1, 13);
    ASSERT_EQ(hub.ctrl.GetPendingGuardKind(), 2);
    // 0.25 times 2.0 gives 0.5. With either factor left out the result would be 2.0 or 0.25, so
    // the check covers both.
    EXPECT_FLOAT_EQ(hub.ctrl.GetGuardValues().rate, 0.5f) << "the guard factor times the motion row's 2.0";
}

TEST_F(HandWeaponTest, TheLeanFollowsTheSlopeAtItsRate) {
    Body body;
    Hub hub(body);
    body.motion.specialActionWord = 1;
    body.status.slopeFlag = 1;
    body.status.slopeAngle = -0.4363323f;
    // At 2.0 a second, 0.1 seconds moves the weight from 0 to 0.2, still short of its goal of 0.5.
    hub.ctrl.MainStep(0.1f);
    EXPECT_NEAR(body.status.leanWeight, 0.2f, 1e-6f) << "2.0 a second";
    // Half a second would allow a step of 1.0, from 0.2 to 1.2, but the weight stops at the goal
    // of 0.5. The lean vector is scaled by the weight, giving 0.15 and 0.25.
    hub.ctrl.MainStep(0.5f);
    EXPECT_NEAR(body.status.leanWeight, 0.5f, 1e-6f) << "half the lean angle";
    EXPECT_NEAR(body.status.leanVector.y, 0.15f, 1e-6f);
    EXPECT_NEAR(body.status.leanVector.z, 0.25f, 1e-6f);
    // With a positive angle the goal becomes 0, and the weight returns at the same rate: 0.5 less
    // 0.2 leaves 0.3, with no jump.
    body.status.slopeAngle = 0.5f;
    hub.ctrl.MainStep(0.1f);
    EXPECT_NEAR(body.status.leanWeight, 0.3f, 1e-6f) << "an upward slope leans back towards 0";
}

}  // namespace PlayerHandWeaponCtrlTest
