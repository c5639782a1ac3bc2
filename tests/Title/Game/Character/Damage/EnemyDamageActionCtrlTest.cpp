// The enemy's damage turn: which hits arm it, how far each update turns (the move row's rate,
// slowed within 30 degrees, never past the direction), what holds it and what ends it.
#include "Title/Source/Game/Character/Damage/EnemyDamageActionCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Character/Damage/ChrDamageServicesRecorder.h"
#include "Title/Game/Character/EnemyReactionTestCharacter.h"
#include "Title/Game/World/Hit/HitTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Damage/ChrDamageAmounts.h"
#include "Title/Source/Game/Character/Damage/ChrHitEffectPlayer.h"
#include "Title/Source/Game/Character/Status/ChrGaugeRecord.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Source/Game/World/Hit/DamageRowFields.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusFlags.h"

namespace EnemyDamageActionCtrlTest {

using EnemyReactionTestCharacter::Yawed;
constexpr zk_float32 kDeg = 0.017453292f;

// An enemy facing +Z whose damage motion plays in its damage node; its move row turns at 2 rad/s.
struct DamageTurnFixture : ::testing::Test {
    // Sets up every condition a step needs, so an armed turn moves at once; the tests then take
    // the conditions away one by one.
    DamageTurnFixture() {
        c.move.F32(360, 2.0f);
        ctrl.Initialise(&c);
        c.status.SetStatusFlag(ChrStatusFlag::DamageMotion, true);
        SetNode(kNodeStateActive);
    }
    ~DamageTurnFixture() override { ctrl.Finalise(); }
    // kDamageNodeByte counts from 36 bytes before nodeStates, so the 36 comes off to index the
    // array.
    void SetNode(zk_uint8 state) { c.motionState.nodeStates[EnemyDamageActionCtrl::kDamageNodeByte - 36] = state; }
    // Returns the facing itself, not the change, so tests starting from another angle subtract
    // that angle. NaN means the step set no facing, which is how the tests tell a held or ended
    // turn from a step of 0.
    zk_float32 Step(zk_float32 dt = 0.1f) {
        c.OpenFacing();
        ctrl.StepTurn(dt);
        return c.TakeFacing();
    }

    EnemyReactionTestCharacter::Character c;
    EnemyDamageActionCtrl ctrl;
};

TEST_F(DamageTurnFixture, OnlyHeavyHitsOfTheTurningTypesArmTheTurn) {
    // Of the types tried only 1 and 4 arm the turn, and from level 2 up. Level 23 is an exception
    // in the middle: 22 and 24 arm, 23 does not.
    struct Case {
        zk_int32 damageType;
        zk_uint8 level;
        bool arms;
    } cases[] = {
        {1, 2, true},   {4, 5, true},   {4, 22, true},  {1, 0, false}, {1, 1, false},
        {4, 23, false}, {2, 5, false},  {0, 5, false},  {13, 5, false}, {1, 24, true},
    };
    for (const Case& k : cases) {
        // Without this a turn armed by the case before would still be active and a refused hit
        // would look as if it had armed one.
        ctrl.EndTurn();
        ctrl.ArmTurn(k.damageType, k.level, Yawed(0.5f));
        EXPECT_EQ(ctrl.IsTurnActive(), k.arms) << k.damageType << " " << int(k.level);
    }
    // The last case of the table left a turn armed, so this call meets an active one.
    ctrl.ArmTurn(4, 5, Yawed(-1.0f));
    EXPECT_NEAR(ctrl.GetTurnDirection().x, std::sin(-1.0f), 1e-6f) << "a later hit replaces the direction";
}

TEST_F(DamageTurnFixture, TurnsAtTheMoveRowsRateSlowsNearTheDirectionAndNeverPassesIt) {
    ctrl.ArmTurn(1, 5, Yawed(60.0f * kDeg));
    // 2 rad/s for 0.1 s is 0.2 rad, about 11.5 degrees of the 60.
    EXPECT_NEAR(Step(), 0.2f, 1e-5f) << "full speed beyond 30 degrees";
    // 30 degrees left: still full speed; then within 30 degrees the step shrinks with the angle.
    c.Face(30.0f * kDeg);
    EXPECT_NEAR(Step() - 30.0f * kDeg, 0.2f, 1e-5f);
    c.Face(45.0f * kDeg);
    // 15 of the 30 degrees are left, so the rate is halved: 2 * 15/30 * 0.1 = 0.1 rad.
    EXPECT_NEAR(Step() - 45.0f * kDeg, 0.1f, 1e-4f);
    // A long frame would pass the direction: it stops on it.
    c.Face(55.0f * kDeg);
    // With 5 degrees left the slowed rate is 1/3 rad/s, which over 3 s would still turn 1 rad,
    // about 57 degrees.
    EXPECT_NEAR(Step(3.0f), 60.0f * kDeg, 1e-5f);
    // With no frame time the step is 0 and nothing limits it.
    c.Face(0.0f);
    // The result is the unchanged facing and not NaN: a step of no length still counts as a turn.
    EXPECT_NEAR(Step(0.0f), 0.0f, 1e-6f);
    ctrl.ArmTurn(4, 5, Yawed(-60.0f * kDeg));
    EXPECT_NEAR(Step(), -0.2f, 1e-5f) << "the short way round";
}

TEST_F(DamageTurnFixture, ABlendingNodeOrAHeldReactionHoldsTheTurnWithoutEndingIt) {
    ctrl.ArmTurn(1, 5, Yawed(1.0f));
    // The active bit alone is not enough: with the transition bit beside it the turn waits, just
    // as it does when the node is not active at all.
    SetNode(kNodeStateActive | kNodeStateInTransition);
    EXPECT_TRUE(std::isnan(Step()));
    SetNode(0);
    EXPECT_TRUE(std::isnan(Step()));
    SetNode(kNodeStateActive);
    c.status.reactionKindWord = EnemyDamageActionCtrl::kHeldReactionKind;
    EXPECT_TRUE(std::isnan(Step()));
    c.status.reactionKindWord = 0;
    // The three holds above left the turn armed, so the next step goes on at full rate without
    // another hit.
    EXPECT_TRUE(ctrl.IsTurnActive());
    EXPECT_NEAR(Step(), 0.2f, 1e-5f);
    // This stays last because the row is not put back.
    c.SetParamRows(c.main.data.data(), c.common.data.data(), nullptr);
    EXPECT_TRUE(std::isnan(Step())) << "no move row, no rate";
}

TEST_F(DamageTurnFixture, TheTurnEndsWithTheDamageMotionAGrabOrAHold) {
    // The damage motion has to have played before its end ends the turn.
    c.status.SetStatusFlag(ChrStatusFlag::DamageMotion, false);
    ctrl.ArmTurn(1, 5, Yawed(1.0f));
    // A hit arms the turn before its motion starts, so a missing motion must not end the turn
    // here; the step only waits.
    EXPECT_TRUE(std::isnan(Step()));
    EXPECT_TRUE(ctrl.IsTurnActive());
    c.status.SetStatusFlag(ChrStatusFlag::DamageMotion, true);
    // This step is the one that notes the motion as playing. Without it, clearing the flag below
    // would look like a motion that has not started yet, and the turn would stay armed.
    Step();
    EXPECT_TRUE(ctrl.IsInReaction());
    c.status.SetStatusFlag(ChrStatusFlag::DamageMotion, false);
    EXPECT_TRUE(std::isnan(Step()));
    EXPECT_FALSE(ctrl.IsTurnActive());
    EXPECT_FALSE(ctrl.IsInReaction());

    c.status.SetStatusFlag(ChrStatusFlag::DamageMotion, true);
    ctrl.ArmTurn(1, 5, Yawed(1.0f));
    // The throwHeld field and the HeldByThrow flag each end the turn alone. The field is cleared
    // before the second arming so that only the flag can be the cause there. Unlike a blending
    // node, neither leaves the turn armed for later.
    c.status.throwHeld = 1;
    EXPECT_TRUE(std::isnan(Step()));
    EXPECT_FALSE(ctrl.IsTurnActive());
    c.status.throwHeld = 0;
    ctrl.ArmTurn(1, 5, Yawed(1.0f));
    c.status.SetStatusFlag(ChrStatusFlag::HeldByThrow, true);
    EXPECT_TRUE(std::isnan(Step()));
    EXPECT_FALSE(ctrl.IsTurnActive());
}

TEST_F(DamageTurnFixture, TheUpdateTurnsBeforeThePartsStep) {
    ctrl.ArmTurn(1, 5, Yawed(1.0f));
    c.OpenFacing();
    // Update is called in place of StepTurn, so the facing is opened and taken by hand. 1 rad is
    // more than 30 degrees away, hence the full 0.2.
    ctrl.Update(0.1f);
    EXPECT_NEAR(c.TakeFacing(), 0.2f, 1e-5f);
    EXPECT_TRUE(EnemyDamageActionCtrl().Initialise(nullptr)) << "the bind reports success in every case";
}

// ---- Through the whole processing of a hit.

class EnemyDamageReceiveTest : public HitTestSupport::HitWorldTest {
public:
    static constexpr zk_int32 kDamageId = 1000;
    static constexpr zk_int32 kControlId = 77;
    void SetUp() override {
        // The world comes first: the parts table and both characters are set up through its
        // character manager.
        HitWorldTest::SetUp();
        SetChrDamageServices(&services);
        chrParams = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        // Part 1 wears durability entry 0, reacts with 4 and is of material 7.
        ASSERT_TRUE(chrParams->Install(ChrParamSlot::BossPartsParam,
                                       ZKTest::WriteChrParamTable({ZKTest::ChrParamRow(1, 8).U8(0, 1).U8(1, 4).I32(4, 7)})));
        defender = Add();
        attacker = Add();
        ASSERT_TRUE(ctrl.Initialise(defender));
        // The logging resolver replaces the controller's own, so the tests can see which material
        // each hit asked for.
        ctrl.SetEffectResolver(&resolver);
        defender->calculator.weightClass = 2;
        // The entry's words are the remaining value, the lower bound and the upper bound: 100 left
        // of 100, stopping at -1.
        zk_int32* entry = defender->GetGaugeSlots()->GetSlot(0);
        entry[0] = entry[2] = 100;
        entry[1] = -1;
    }
    void TearDown() override {
        // The order matters: the controller lets go of the defender and the services pointer is
        // cleared while both targets still exist, the characters are unregistered before clear()
        // destroys them, and the world goes last because the steps before it use its manager.
        ctrl.Finalise();
        SetChrDamageServices(nullptr);
        for (auto& c : owned) characters->UnregisterCharacter(c.get());
        owned.clear();
        chrParams.reset();
        HitWorldTest::TearDown();
    }
    ZKTest::DamageTestCharacter* Add() {
        // The fixture owns the character and the manager only has it registered. Slots count up
        // from 40, so the defender gets 40 and the attacker 41.
        owned.push_back(std::make_unique<ZKTest::DamageTestCharacter>(static_cast<zk_uint32>(owned.size() + 40),
                                                                      characters->GetNextSerial()));
        ZKTest::DamageTestCharacter* c = owned.back().get();
        c->SetChrType(14);
        c->AddReference();
        EXPECT_TRUE(characters->RegisterCharacter(c));
        return c;
    }
    // A hostile hit on the part whose control row has the level; the weight row of the level makes
    // its reaction the damage type.
    DamageResult Receive(zk_uint8 level, zk_uint8 damageType, zk_uint8 part = 0) {
        // The rows are delivered afresh on each call, so one test can send hits of different
        // levels under the same ids.
        ZKTest::ChrParamRow damage = DamageRow(kDamageId).I32(0, kControlId).U8(0x40, 0x08);
        ZKTest::ChrParamRow control = ControlRow(kControlId);
        control.Set(DamageCtrlParamRow::kLevel, level);
        Tables({damage}, {control});
        // Level 5 gives row 6030 and level 1 row 2030. The table holds that single row, whose byte
        // 2 is the type the result reports.
        const zk_uint32 weightRow = 1000u * (level + 1u) + 30u;
        EXPECT_TRUE(tables.Deliver(DamageParamContainer::kDamageMotionWeightParam,
                                   {ZKTest::ChrParamRow(weightRow, 8).U8(2, damageType)}));
        ChrDamageHitRecord hit;
        hit.damageRowId = kDamageId;
        hit.attacker = GameEntityHandle::FromEntity(attacker);
        hit.bodyPartIndex = part;
        hit.directValue = direct;
        // The loops do not stop at the first match, so the last matching pair of teams is used.
        // The attacker's team travels in the hit, the defender's in its own attributes.
        for (zk_int32 a = 0; a < ChrAttributeTable::kAttributeCount; ++a)
            for (zk_int32 d = 0; d < ChrAttributeTable::kAttributeCount; ++d)
                if (ChrAttributeTable::GetKind(a, d) == ChrAttributeTable::kKindFriendly) {
                    hit.teamByte = static_cast<zk_uint8>(a);
                    defender->attributes.teamByte = static_cast<zk_uint8>(d);
                }
        hit.weight = 2;
        DamageResult result;
        ctrl.ReceiveHit(&result, hit);
        return result;
    }

    // Keeps the material of each effect request.
    struct MaterialLog : ChrDamageEffectResolver {
        HitReactionSet Resolve(const ChrHitEffectRequest& request) const override {
            // Logs first and then resolves as the base does, so the hit still gets its usual
            // effects.
            materials.push_back(request.material);
            return ChrDamageEffectResolver::Resolve(request);
        }
        // Mutable because Resolve is const.
        mutable std::vector<zk_int32> materials;
    };

    // The hit's direct damage.
    zk_float32 direct = 0.0f;
    RecordingChrDamageServices services;
    MaterialLog resolver;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> chrParams;
    std::vector<std::unique_ptr<ZKTest::DamageTestCharacter>> owned;
    ZKTest::DamageTestCharacter* defender = nullptr;
    ZKTest::DamageTestCharacter* attacker = nullptr;
    EnemyDamageActionCtrl ctrl;
};

TEST_F(EnemyDamageReceiveTest, AHeavyHitOfATurningTypeArmsTheTurnTowardsTheAttackDirection) {
    ASSERT_EQ(Receive(5, 4).damageType, 4);
    EXPECT_TRUE(ctrl.IsTurnActive());
    // Compared with the direction the controller worked out for this hit, so the test does not
    // depend on where the two characters stand.
    EXPECT_FLOAT_EQ(ctrl.GetTurnDirection().x, ctrl.damageDirection.x);
    EXPECT_FLOAT_EQ(ctrl.GetTurnDirection().z, ctrl.damageDirection.z);
}

TEST_F(EnemyDamageReceiveTest, ALightHitOrAnotherTypeArmsNothing) {
    // Each hit fails one condition only: level 1 with a turning type, then a heavy level with type
    // 2. The returned type shows that the hit was processed and not refused.
    EXPECT_EQ(Receive(1, 4).damageType, 4);
    EXPECT_FALSE(ctrl.IsTurnActive());
    EXPECT_EQ(Receive(5, 2).damageType, 2);
    EXPECT_FALSE(ctrl.IsTurnActive());
}

TEST_F(EnemyDamageReceiveTest, AHitOnAPartByAnotherCharacterWearsItsEntryAndLeavesItsReactionWaiting) {
    direct = 30.0f;
    Receive(5, 4, 1);
    // 100 - 30 = 70. The attacker is not the defender, so the part also waits for its reaction, as
    // bit 1 (0x2).
    EXPECT_EQ(defender->GetGaugeSlots()->GetSlot(0)[0], 70) << "the entry's remaining value dropped by the damage";
    EXPECT_EQ(ctrl.GetLastPartEntry(), 0);
    EXPECT_EQ(ctrl.GetPendingParts(), 0x2u);
    ctrl.Update(1.0f / 60.0f);
    EXPECT_TRUE(defender->status.GetStatusFlag(ChrStatusFlag::PartReaction));
    // This 4 is the reaction number in the part's row, not the damage type of the hit, which is
    // also 4.
    EXPECT_EQ(defender->status.damagedPartNumber, 4);
}

TEST_F(EnemyDamageReceiveTest, AHitOnAPartLooksAndSoundsLikeThePartsMaterial) {
    Receive(5, 4, 0);
    ASSERT_FALSE(resolver.materials.empty());
    const zk_int32 body = resolver.materials.front();
    // The body's own material must differ from 7, or the check on the part below would prove
    // nothing.
    ASSERT_NE(body, 7);
    resolver.materials.clear();
    Receive(5, 4, 1);
    ASSERT_FALSE(resolver.materials.empty());
    EXPECT_EQ(resolver.materials.front(), 7);
}

}  // namespace EnemyDamageActionCtrlTest
