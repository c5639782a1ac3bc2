// The guard on a character whose rows and records the test sets: guard range, guard kind from the
// character row or the guarding weapon, reaction levels from GuardLevelMotionParam rows, cut
// rates, the guard reaction and its push-back, the repel and the turn while pushed.
#include "Title/Source/Game/Character/Damage/ChrGuardActionCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Action/ChrEquipBrokenActionCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrHitReactionRecord.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"

namespace ChrGuardActionCtrlTestDetail {

using ZKTest::ChrParamRow;

// Facing +Z at the origin; guard cuts 10, 20, ... 70 % for kinds 0-6; range 1 rad horizontal and
// 0.5 rad elevation; turn percentage 50; turn angle 90 degrees.
class GuardCharacter : public CharacterCtrl {
public:
    // The default type 14 takes its guard kind from the character row, while the tests pass type 1
    // for a defender that guards with a weapon and uses the player-side level rows.
    explicit GuardCharacter(zk_int8 type = 14) : CharacterCtrl(ZKKR::GetDefaultHeap(), 3, 1) {
        m_statusRecord = &status;
        m_motionStateRecord = &motionState;
        common.F32(152, 0.5f).F32(156, 1.0f).F32(232, 50.0f);
        // Kind t is stored at 204 + 4t, so kind 6 ends at offset 228 and leaves the turn
        // percentage at 232 untouched.
        for (zk_int32 t = 0; t < 7; ++t) common.F32(204 + 4 * t, 10.0f * static_cast<zk_float32>(t + 1));
        move.F32(176, 90.0f);
        // The base receives raw pointers into the three row members, so they must live as long as
        // the character and keep their buffers in place.
        SetParamRows(main.data.data(), common.data.data(), move.data.data());
        SetChrType(type);
        SetEquipData(&equip);
    }
    // Members are destroyed before the base destructor runs, so the base pointers to them are
    // cleared first. The action control is cleared too, as it belongs to the test or to a derived
    // class.
    ~GuardCharacter() override {
        m_actionCtrl = nullptr;
        m_statusRecord = nullptr;
        m_motionStateRecord = nullptr;
        SetEquipData(nullptr);
    }
    // Only lends the control: the caller keeps ownership, and the destructor just drops the
    // pointer.
    void SetActionCtrl(CharacterActionCtrl* action) { m_actionCtrl = action; }
    ChrStatusRecord status;
    ChrMotionStateRecord motionState;
    EquipData equip;
    ChrParamRow main{0, 320};
    ChrParamRow common{0, 800};
    ChrParamRow move{0, 600};
};

// An attacker whose action control owns the hit-back record a repel sets.
class AttackingCharacter : public GuardCharacter {
public:
    // The action control is a member of this class, so it is built after the GuardCharacter part
    // and can be installed only in the constructor body.
    AttackingCharacter() : action(this) { m_actionCtrl = &action; }
    // Clears the pointer before the action member is destroyed, which happens ahead of the
    // GuardCharacter destructor.
    ~AttackingCharacter() override { m_actionCtrl = nullptr; }
    CharacterActionCtrl action;
};

// An action control that answers an equipment-broken controller.
class BrokenAnsweringAction : public CharacterActionCtrl {
public:
    BrokenAnsweringAction(CharacterCtrl* character, ChrEquipBrokenActionCtrl* broken)
        : CharacterActionCtrl(character), broken(broken) {}
    // The guard looks for a pending equipment-broken request through its character's action
    // control, so overriding this getter is enough to place a controller of the test's choosing
    // there.
    ChrEquipBrokenActionCtrl* GetEquipBrokenActionCtrl() const override { return broken; }
    ChrEquipBrokenActionCtrl* broken;
};

// Holds a guard on a type 14 character together with one hit record. The tests change rows, status
// bytes or the record, call the guard, and read the results from the status or the guard's
// getters.
class GuardTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        chr = std::make_unique<GuardCharacter>();
        ASSERT_TRUE(guard.Initialize(chr.get()));
        // 500 is the base id of the level row looked up for this hit; stance and side offsets are
        // added to it.
        hit.guardMotionId = 500;
        hit.pushScale = 0.5f;
        hit.reactionWord = 7;
        hit.turnRate = 90.0f;
        guard.SetHitRecord(&hit);
    }
    // Undoes SetUp in reverse: the guard lets go of the character before it is destroyed, and the
    // tables go before the world they were installed in.
    void TearDown() override {
        guard.Finalize();
        chr.reset();
        tables.reset();
        HandleWorldTest::TearDown();
    }
    // The character manager's GuardLevelMotionParam table holds every row put so far.
    void PutRow(zk_int32 id, std::initializer_list<zk_uint8> levels) {
        ChrParamRow row(static_cast<zk_uint32>(id),
                        GetChrParamRequiredRowSize(ChrParamSlot::GuardLevelMotionParam));
        // Levels are written from byte 0 upward, one byte per guard kind, so the position in the
        // list is the kind.
        zk_uint32 i = 0;
        for (const zk_uint8 level : levels) row.U8(i++, level);
        // An id put twice replaces its earlier row, so the table never holds duplicates.
        rows.insert_or_assign(id, row);
        // The map iterates by ascending id, so the whole table is rebuilt in sorted order however
        // the rows were put.
        std::vector<ChrParamRow> sorted;
        for (const auto& entry : rows) sorted.push_back(entry.second);
        ASSERT_TRUE(tables->Install(ChrParamSlot::GuardLevelMotionParam, ZKTest::WriteChrParamTable(sorted)));
    }
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    std::map<zk_int32, ChrParamRow> rows;
    std::unique_ptr<GuardCharacter> chr;
    ChrGuardActionCtrl guard;
    ChrGuardHitRecord hit;
};

}  // namespace ChrGuardActionCtrlTestDetail

using namespace ChrGuardActionCtrlTestDetail;

TEST_F(GuardTest, RangeCoversTheHorizontalAngleAndTheElevation) {
    struct Case {
        Vector4 direction;
        bool expected;
    };
    // The vectors are unit length and built from their angle. 0.9 rad to either side is within the
    // 1.0 rad limit and 1.1 is not; upward 0.4 rad is within the 0.5 rad elevation limit and
    // downward 0.6 is not. Both signs are covered because the limits apply to the size of the
    // angle.
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f, 0.0f}, true},
        {{std::sin(0.9f), 0.0f, std::cos(0.9f), 0.0f}, true},
        {{-std::sin(0.9f), 0.0f, std::cos(0.9f), 0.0f}, true},
        {{std::sin(1.1f), 0.0f, std::cos(1.1f), 0.0f}, false},
        {{0.0f, 0.0f, -1.0f, 0.0f}, false},
        {{0.0f, std::sin(0.4f), std::cos(0.4f), 0.0f}, true},
        {{0.0f, -std::sin(0.6f), std::cos(0.6f), 0.0f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(guard.IsInGuardRange(c.direction), c.expected) << c.direction.x << " " << c.direction.y;
    }
}

TEST_F(GuardTest, CutRateIsOneLessThePercentageAndOneOutsideTheKinds) {
    // Kind 0 stores 10 %, giving 1 - 0.10 = 0.9, and kind 6 stores 70 %, giving 0.3.
    EXPECT_FLOAT_EQ(guard.GetGuardCutRate(0), 0.9f);
    EXPECT_FLOAT_EQ(guard.GetGuardCutRate(6), 0.3f);
    // A kind outside 0-6 has no percentage to read and answers 1, which leaves a push at full
    // strength; later tests pass kind 7 for that reason.
    EXPECT_EQ(guard.GetGuardCutRate(7), 1.0f);
    EXPECT_EQ(guard.GetGuardCutRate(-1), 1.0f);
}

TEST_F(GuardTest, LevelRowIdGainsTheStanceAndThePlayerSideOffsets) {
    PutRow(500, {1, 2, 3, 4, 0, 1, 2});
    PutRow(10500, {3, 3, 3, 3, 3, 3, 3});
    PutRow(600, {4, 4, 4, 4, 4, 4, 4});
    // Row 500, byte 2 is 3. The attacker is on the player side here, but a type 14 defender gets
    // no side offset, so row 600 is not used.
    EXPECT_EQ(guard.GetGuardLevel(&hit, 2, true), 3);
    // Kinds 7 and -1 lie outside the seven level bytes and give level 0 without reading the row.
    EXPECT_EQ(guard.GetGuardLevel(&hit, 7, false), 0);
    EXPECT_EQ(guard.GetGuardLevel(&hit, -1, false), 0);
    // The stance byte adds 10000 to the id: 500 becomes 10500, where kind 0 is 3 instead of row
    // 500's 1.
    chr->status.guardStanceByte = 1;
    EXPECT_EQ(guard.GetGuardLevel(&hit, 0, false), 3);
    chr->status.guardStanceByte = 0;

    // A defender of ChrType column 3 against a player-side attacker.
    GuardCharacter player(1);
    ChrGuardActionCtrl playerGuard;
    ASSERT_TRUE(playerGuard.Initialize(&player));
    // The side offset is 100, so 500 becomes 600 and the level is 4; with the last argument false
    // the lookup stays on row 500 and gives 1.
    EXPECT_EQ(playerGuard.GetGuardLevel(&hit, 0, true), 4);
    EXPECT_EQ(playerGuard.GetGuardLevel(&hit, 0, false), 1);
    // No row has id 501, and a missing row means level 0.
    hit.guardMotionId = 501;
    EXPECT_EQ(playerGuard.GetGuardLevel(&hit, 0, false), 0);
}

TEST_F(GuardTest, GuardKindFromTheCharacterRowOrTheGuardingWeapon) {
    // For type 14 the kind is byte 106 of the main row, whatever the character holds.
    chr->main.U8(106, 4);
    EXPECT_EQ(guard.GetGuardKind(), 4);

    GuardCharacter player(1);
    ChrGuardActionCtrl playerGuard;
    ASSERT_TRUE(playerGuard.Initialize(&player));
    // A type 1 character looks at its weapon instead; with none equipped the kind is 0.
    EXPECT_EQ(playerGuard.GetGuardKind(), 0);
    // Weapon 1 has guard category 3 (WeaponParam byte 80), weapon 2 category 5.
    ASSERT_TRUE(tables->Install(
        ChrParamSlot::WeaponParam,
        ZKTest::WriteChrParamTable({ChrParamRow(1, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam)).U8(80, 3),
                                    ChrParamRow(2, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam)).U8(80, 5)})));
    player.equip.SetWeapon(0, 0, 1);
    player.equip.SetWeapon(1, 0, 2);
    struct Case {
        zk_uint8 hand;
        zk_int32 stance;
        zk_uint8 expected;
    };
    // Hand 2 asks for equipment slot 6, which holds no weapon.
    const Case cases[] = {{0, 1, 3}, {1, 1, 5}, {2, 1, 0}, {0, 2, 4}, {1, 3, 5}, {2, 3, 1}};
    // At hold style 1 the result is the weapon's own category. Styles 2 and 3 can add one: hand 0
    // goes from 3 to 4 at style 2, and the empty hand 2 goes from 0 to 1 at style 3, while hand 1
    // stays at 5 there.
    for (const Case& c : cases) {
        player.status.guardHandByte = c.hand;
        player.equip.SetHoldStyle(c.stance);
        EXPECT_EQ(playerGuard.GetGuardKind(), c.expected) << int(c.hand) << " " << c.stance;
    }
}

TEST_F(GuardTest, ReactionSetsStrengthByLevelAndScalesThePushBack) {
    PutRow(500, {1, 2, 3, 4, 0, 0, 0});
    struct Case {
        zk_int32 kind;
        zk_int32 strength;
        bool flag61;
    };
    // With row 500 above, kinds 0-3 have levels 1-4, which map to strengths 20, 30, 40 and 10.
    // Level 0 (kind 4, or kind 9 outside the row) also gives 10, so level 4 is told apart by the
    // orientation flag it leaves unset.
    const Case cases[] = {{0, 20, true},  {1, 30, true}, {2, 40, true},
                          {3, 10, false}, {4, 10, true}, {9, 10, true}};
    for (const Case& c : cases) {
        // The flag is cleared before each case so that one set by the previous case cannot be
        // mistaken for this one's result.
        chr->status.SetStatusFlag(ChrStatusFlag::KeepControllerOrientation, false);
        // With no velocity left over, the hit counts as the first one and starts from the plain
        // push; a remaining velocity would take the adding path tested after the loop.
        guard.SetPushBackVelocity({});
        guard.SetPushBack({2.0f, 0.0f, 0.0f, 0.0f}, 0.1f, 1.0f);
        guard.ApplyGuardReaction(c.kind, false);
        EXPECT_EQ(chr->status.guardReactionStrength[0], c.strength) << c.kind;
        EXPECT_EQ(chr->status.guardReactionStrength[1], c.strength) << c.kind;
        EXPECT_EQ(chr->status.guardReactionMotion, 7);
        EXPECT_TRUE(chr->status.GetStatusFlag(ChrStatusFlag::WeaponStyleRequest));
        EXPECT_EQ(chr->status.GetStatusFlag(ChrStatusFlag::KeepControllerOrientation), c.flag61) << c.kind;
        EXPECT_EQ(guard.GetLastGuardKind(), c.kind);
        // Kind 0 gives 2.0 x 0.9 = 1.8; kind 9 has a cut rate of 1 and keeps the whole 2.0.
        EXPECT_FLOAT_EQ(guard.GetPushBackVelocity().x, 2.0f * guard.GetGuardCutRate(c.kind)) << c.kind;
    }
    // A second hit while pushed adds its push times the hit record's push scale.
    guard.SetPushBackVelocity({1.0f, 0.0f, 0.0f, 0.0f});
    // The push of 2.0 set in the last loop pass is still stored. The expected value is 0.9 x (1.0
    // + 0.5 x 2.0) = 1.8, with the cut rate applied to the sum and not only to the new push.
    guard.ApplyGuardReaction(0, false);
    EXPECT_FLOAT_EQ(guard.GetPushBackVelocity().x, 0.9f * (1.0f + 0.5f * 2.0f));
    EXPECT_EQ(guard.GetPushBackTime(), 0.0f);
}

TEST_F(GuardTest, RepelAtLevelThreeSetsTheAttackersRepelAndHitBack) {
    // Kind 0 has level 3, the level that repels, and kind 1 has level 2, which does not.
    PutRow(500, {3, 2, 0, 0, 0, 0, 0});
    AttackingCharacter attacker;
    ASSERT_TRUE(attacker.action.Initialize());
    const ChrHitReactionRecord* record = attacker.action.GetHitReactionRecord();
    ASSERT_NE(record, nullptr);
    // These three calls must each do nothing: the level is too low, the attacker is null, or the
    // hit record is null. Their effect is checked together with the blocked call further down.
    guard.RepelAttacker(&attacker, &hit, 1);
    guard.RepelAttacker(nullptr, &hit, 0);
    guard.RepelAttacker(&attacker, nullptr, 0);
    // The guard's own equipment-broken controller holds a request: no repel.
    ChrEquipBrokenActionCtrl broken;
    ASSERT_TRUE(broken.Initialise(chr.get()));
    BrokenAnsweringAction ownerAction(chr.get(), &broken);
    // Lending this control to the defender makes its broken controller visible to the guard; up to
    // here the defender had no action control.
    chr->SetActionCtrl(&ownerAction);
    broken.SetRequest(1);
    guard.RepelAttacker(&attacker, &hit, 0);
    // -1 is the value the record holds before any hit back, so it shows that none of the four
    // calls reached it.
    EXPECT_EQ(record->lastKind, -1);
    EXPECT_EQ(attacker.status.repelFactor, 0.0f);
    broken.ClearRequest();
    guard.RepelAttacker(&attacker, &hit, 0);
    // The hit record's reaction word is the hit back's kind.
    EXPECT_EQ(record->lastKind, 7);
    EXPECT_EQ(attacker.status.repelFactor, 1.0f);
    // An attacker without an action control is only repelled.
    GuardCharacter plain;
    guard.RepelAttacker(&plain, &hit, 0);
    EXPECT_EQ(plain.status.repelFactor, 1.0f);
    // The action control is finalised while the attacker it refers to is still alive.
    attacker.action.Finalize();
}

TEST_F(GuardTest, TurnFactorRisesToOneAtTheMoveRowAngle) {
    // The factor is the angle from the facing divided by the row's 90 degrees, capped at 1: 0
    // straight ahead, 45 / 90 = 0.5, then 1 at 90 degrees and beyond. A direction to the left also
    // gives a positive factor.
    EXPECT_EQ(guard.GetTurnFactor({0.0f, 0.0f, 1.0f, 0.0f}), 0.0f);
    EXPECT_NEAR(guard.GetTurnFactor({std::sin(0.7853982f), 0.0f, std::cos(0.7853982f), 0.0f}), 0.5f, 1e-5f);
    EXPECT_EQ(guard.GetTurnFactor({-1.0f, 0.0f, 0.0f, 0.0f}), 1.0f);
    EXPECT_EQ(guard.GetTurnFactor({0.1f, 0.0f, -1.0f, 0.0f}), 1.0f);
}

TEST_F(GuardTest, PushBackWithNoDelaySlowsFromTheFirstFrameAndStopsExactlyAtZero) {
    // The arguments are the push velocity, the delay before slowing, and the speed lost per
    // second: 10 x 0.1 = 1 for each update here.
    guard.SetPushBack({3.0f, 0.0f, 4.0f, 0.0f}, 0.0f, 10.0f);
    guard.ApplyGuardReaction(7, false);
    ASSERT_FLOAT_EQ(guard.GetPushBackVelocity().z, 4.0f);
    guard.Update(0.1f);
    // Speed 5 loses 1 along its own direction.
    EXPECT_FLOAT_EQ(guard.GetPushBackVelocity().x, 2.4f);
    EXPECT_FLOAT_EQ(guard.GetPushBackVelocity().z, 3.2f);
    EXPECT_TRUE(chr->status.GetStatusFlag(ChrStatusFlag::ForcedPosition));
    // The velocity is reduced before the move is made, so the step from the origin is 2.4 x 0.1 =
    // 0.24 and not 0.3.
    EXPECT_FLOAT_EQ(chr->status.forcedPosition.x, 0.24f);
    // Never reversed on the way down.
    for (zk_int32 i = 0; i < 5; ++i) {
        guard.Update(0.1f);
        EXPECT_GE(guard.GetPushBackVelocity().x, 0.0f);
        EXPECT_GE(guard.GetPushBackVelocity().z, 0.0f);
    }
    // Speed 4 needs four more updates to run out, and the fifth shows that it is held at exactly
    // zero.
    EXPECT_EQ(guard.GetPushBackVelocity().x, 0.0f);
    EXPECT_EQ(guard.GetPushBackVelocity().z, 0.0f);
    EXPECT_EQ(guard.GetPushBackVelocity().y, 0.0f);
}

TEST_F(GuardTest, ARaisedGuardRestartsThePushBackTimeAndTheDelayHoldsTheSpeed) {
    guard.SetPushBack({0.0f, 0.0f, -2.0f, 0.0f}, 0.25f, 1.0f);
    guard.ApplyGuardReaction(7, false);
    guard.Update(0.1f);
    guard.Update(0.1f);
    // 0.2 s is within the 0.25 s delay, so the speed is still the full 2.0.
    EXPECT_FLOAT_EQ(guard.GetPushBackTime(), 0.2f);
    EXPECT_FLOAT_EQ(guard.GetPushBackVelocity().z, -2.0f);
    // Raising the guard counter from 0 restarts the push-back time, which reads 0.1 after this
    // update. Without the restart it would be 0.3, past the delay, and the push would already be
    // slowing.
    chr->status.requestCounters[ChrGuardActionCtrl::kCounterGuard] = 1;
    guard.Update(0.1f);
    EXPECT_TRUE(guard.IsGuardActive());
    EXPECT_FLOAT_EQ(guard.GetPushBackTime(), 0.1f);
    EXPECT_FLOAT_EQ(guard.GetPushBackVelocity().z, -2.0f);
    // The counter stays at 1 and does not restart the time again, so the time goes to 0.2 and then
    // 0.3. Only the last update is past the delay, and it takes 1.0 x 0.1 off the speed.
    guard.Update(0.1f);
    guard.Update(0.1f);
    EXPECT_FLOAT_EQ(guard.GetPushBackVelocity().z, -1.9f);
}

TEST_F(GuardTest, PushBackTurnsTowardTheAttackerAndADodgeEndsIt) {
    // With no speed loss per second the push cannot fade, so a zero velocity at the end of the
    // test can come only from the dodge.
    guard.SetPushBack({0.0f, 0.0f, -1.0f, 0.0f}, 1.0f, 0.0f);
    // +X is 90 degrees from the +Z facing, which makes the turn factor exactly 1.
    guard.SetFaceDirection({1.0f, 0.0f, 0.0f, 0.0f});
    guard.ApplyGuardReaction(7, false);
    guard.Update(0.5f);
    ASSERT_TRUE(chr->status.GetStatusFlag(ChrStatusFlag::ForcedOrientation));
    // 90 deg/s x 0.5 s x factor 1 x 50 % = 22.5 degrees toward +X.
    const zk_float32 step = 22.5f * 0.017453292f;
    // The request is a turn whose forward is the turned facing, level.
    Matrix44 rows;
    // The orientation is read as matrix rows: row 2 is the forward axis and row 1 the up axis,
    // which must stay vertical because the turn is level.
    Quaternion::SetRotationRows(chr->status.forcedOrientation, &rows);
    EXPECT_NEAR(rows.row[2].x, std::sin(step), 1e-5f);
    EXPECT_NEAR(rows.row[2].y, 0.0f, 1e-5f);
    EXPECT_NEAR(rows.row[2].z, std::cos(step), 1e-5f);
    EXPECT_NEAR(rows.row[1].y, 1.0f, 1e-5f);

    // The active bit alone does not end the push; it ends only when the step node carries the
    // second flag as well.
    chr->motionState.nodeStates[kNodeSlotStep] = kNodeStateActive;
    guard.Update(0.1f);
    EXPECT_NE(guard.GetPushBackVelocity().z, 0.0f);
    chr->motionState.nodeStates[kNodeSlotStep] = kNodeStateActive | kNodeStateFlag;
    guard.Update(0.1f);
    EXPECT_EQ(guard.GetPushBackVelocity().z, 0.0f);
}
