// The value actions as the action list's value operations ask them (attack and defence changes,
// added rates, attack rates by a local-player value), and the two bullets that answer blows to the
// equipment of the effect's slot.
#include "Title/Source/Game/Character/SpEffect/SpEffectValueActions.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Fixtures/BulletParamWriter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "SpEffectActionClassSupport.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectBulletActions.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"

namespace SpEffectValueActionTest {

using namespace SpEffectActionClassSupport;
using ZKTest::SpEffectArgs;

// Checks how actions in the list answer questions about values, and how two of them fire bullets
// when the worn equipment takes a blow. The value tests fill List() through Make and query it with
// a gate mask, which picks the actions that count by their state type; no step is needed for that.
// The bullet tests work over time instead: a blow lowers the slot's durability and sets the impact
// in the status record, and the next Step lets the action react. Two plain tests check the scale
// and chance formulas behind those bullets.
constexpr zk_uint32 kOwnGate = 4;  // the gate bit of every state type but the hand types

typedef ActionClassTest ValueActionTest;

// The instruction index picks the operation: 2 adds to attack, 3 subtracts from attack, 4 adds to
// defence and 5 subtracts from defence. Each writes the element named by its value index, which
// the loop sets equal to the instruction index, so every result lands in an element of its own.
TEST_F(ValueActionTest, AttackAndDefenceChangesAddOrSubtractThroughTheGateOnly) {
    for (zk_int32 index = 2; index <= 5; ++index) {
        Instruction instruction =
            Op(100090, index, SpEffectArgs().F32(5.0f).U8(static_cast<zk_uint8>(index)).PadTo(6).U16(10));
        instruction.sequence = static_cast<zk_uint16>(index);
        ASSERT_NE(Make(instruction), nullptr);
    }
    Instruction hand = Op(100090, 2, SpEffectArgs().F32(5.0f).U8(0).PadTo(6).U16(7));
    // State type 26 is a hand type, so this value of 7 answers to gate bit 0 and not to kOwnGate.
    hand.stateType = 26;
    Make(hand);
    // A value index past the caller's array is left alone.
    Make(Op(100090, 2, SpEffectArgs().F32(5.0f).U8(6).PadTo(6).U16(99)));

    zk_float32 attack[6] = {};
    // The arguments are the array, its length, the category (1 attack, 2 defence) and the gate.
    // The length matters: value index 6 does not fit an array of 6 and must not be written.
    List()->ApplyValues(attack, 6, 1, kOwnGate);
    EXPECT_FLOAT_EQ(attack[2], 10.0f);
    EXPECT_FLOAT_EQ(attack[3], -10.0f);
    EXPECT_FLOAT_EQ(attack[4], 0.0f);
    EXPECT_FLOAT_EQ(attack[0], 0.0f);  // the hand type needs gate bit 0
    zk_float32 defence[6] = {};
    List()->ApplyValues(defence, 6, 2, kOwnGate);
    EXPECT_FLOAT_EQ(defence[4], 10.0f);
    EXPECT_FLOAT_EQ(defence[5], -10.0f);
    EXPECT_FLOAT_EQ(defence[2], 0.0f);
    zk_float32 handAttack[6] = {};
    List()->ApplyValues(handAttack, 6, 1, 1);
    EXPECT_FLOAT_EQ(handAttack[0], 7.0f);
    EXPECT_FLOAT_EQ(handAttack[2], 0.0f);
}

// Three rate indexes take three routes: 14 is added to element 2 of category 3, 57 goes to the sum
// of added rates, and 22 shows up in none of the elements checked.
TEST_F(ValueActionTest, RatesOfTheValueIndexesAddToCategoryThreeAndIndex57IsAnAddedRate) {
    Make(Op(1000, 1, SpEffectArgs().U8(14).PadTo(4).F32(5.0f).F32(1.5f)));
    Make(Op(1000, 1, SpEffectArgs().U8(57).PadTo(4).F32(5.0f).F32(0.25f)));
    Make(Op(1000, 1, SpEffectArgs().U8(22).PadTo(4).F32(5.0f).F32(3.0f)));
    zk_float32 values[10] = {};
    List()->ApplyValues(values, 10, 3, kOwnGate);
    EXPECT_FLOAT_EQ(values[2], 1.5f);
    for (zk_int32 i : {0, 1, 3, 9}) EXPECT_FLOAT_EQ(values[i], 0.0f) << i;
    EXPECT_FLOAT_EQ(List()->SumAddedRates(kOwnGate), 0.25f);
    EXPECT_FLOAT_EQ(List()->SumAddedRates(1), 0.0f);
}

// Between the bounds the rate is interpolated: 200 lies halfway from 100 to 300, so the rate is
// 1.0 + 0.5 x 0.5 = 1.25. Outside the bounds it stays at the nearer end.
TEST_F(ValueActionTest, TheAttackRateBySoulFollowsTheLineBetweenItsBounds) {
    PlayerGameData data;
    player->SetGameData(&data);
    Make(Op(1000, 14, SpEffectArgs().U8(0).PadTo(4).S32(100).S32(300).F32(1.0f).F32(1.5f).F32(10.0f)));
    struct Case {
        zk_int32 souls;
        zk_float32 rate;
    };
    for (const Case& each :
         {Case{50, 1.0f}, Case{100, 1.0f}, Case{200, 1.25f}, Case{300, 1.5f}, Case{400, 1.5f}}) {
        // The value changes after the action was made and no step follows, so the rate must be
        // worked out from the player's data at each query.
        data.valueA = each.souls;
        EXPECT_FLOAT_EQ(List()->GetRateProduct(kOwnGate), each.rate) << each.souls;
    }
    // With no action passing the gate the product is the neutral 1, not 0.
    EXPECT_FLOAT_EQ(List()->GetRateProduct(1), 1.0f);  // not through the gate
}

TEST_F(ValueActionTest, TheAttackRateByHollowCountReadsByteBoundsAndEqualBoundsGiveTheLowRate) {
    PlayerGameData data;
    data.valueC = 15;
    player->SetGameData(&data);
    // The bounds are the single bytes 10 and 20, and 15 lies halfway, giving 1.5.
    Make(Op(1000, 15, SpEffectArgs().U8(2).U8(10).U8(20).PadTo(4).F32(1.0f).F32(2.0f).F32(10.0f)));
    EXPECT_FLOAT_EQ(List()->GetRateProduct(kOwnGate), 1.5f);
    // Rates of several actions multiply, so the first one has to go before the second is measured
    // alone.
    List()->Clear();
    Make(Op(1000, 15, SpEffectArgs().U8(2).U8(20).U8(20).PadTo(4).F32(1.2f).F32(2.0f).F32(10.0f)));
    data.valueC = 200;
    // With both bounds at 20 there is no span to divide by; the low rate 1.2 is used even though
    // 200 is far above the bound.
    EXPECT_FLOAT_EQ(List()->GetRateProduct(kOwnGate), 1.2f);
}

TEST(DamageReflectionScale, RunsFromPointFifteenToOneAndIsOneWithoutASpan) {
    typedef SpEffectActionImpl_ChrStatus_DamageReflection Reflection;
    // The arguments are impact, low and high: 0.15 + 0.85 x (20 - 10) / (50 - 10) = 0.3625. An
    // impact above high is held at 1.
    EXPECT_FLOAT_EQ(Reflection::ScaleFor(20.0f, 10.0f, 50.0f), 0.3625f);
    EXPECT_FLOAT_EQ(Reflection::ScaleFor(60.0f, 10.0f, 50.0f), 1.0f);
    EXPECT_FLOAT_EQ(Reflection::ScaleFor(10.0f, 10.0f, 50.0f), 0.15f);
    EXPECT_FLOAT_EQ(Reflection::ScaleFor(30.0f, 50.0f, 50.0f), 1.0f);
    // A high bound below the low one counts as no span, just like equal bounds.
    EXPECT_FLOAT_EQ(Reflection::ScaleFor(30.0f, 50.0f, 10.0f), 1.0f);
}

TEST(DurabilityBulletChance, RunsFromTheChanceAtNoneToTheChanceAtFull) {
    typedef SpEffectActionImpl_ChrStatus_DurabilityBullet Durability;
    Durability::Params params;
    params.chanceAtFull = 80.0f;
    params.chanceAtNone = 20.0f;
    EXPECT_FLOAT_EQ(Durability::ChanceFor(params, 100, 100), 80.0f);
    // The chance is 20 + (80 - 20) x 1 / 100 = 20.6, a straight line over the share of durability
    // left.
    EXPECT_FLOAT_EQ(Durability::ChanceFor(params, 1, 100), 20.6f);
    EXPECT_FLOAT_EQ(Durability::ChanceFor(params, 50, 100), 50.0f);
}

// The equipment bullets: the right hand's weapon (the slot of state type -3) worn at durability
// 100 of its row's 100; weapon 5002's row has no durability.
class EquipmentBulletTest : public ActionClassTest {
protected:
    void SetUp() override {
        ActionClassTest::SetUp();
        appearance = &player->parts.appearance;
        // The wear reaches only the local player's equipment.
        appearance->GetEquipSet().SetOwner(player);
        game->TakePlayer(player);
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        std::vector<ZKTest::ChrParamRow> weapons;
        // The table holds the bare-hand row and three weapons. 5000 and 5001 have equal
        // durability, so swapping them changes the item and nothing else; 5002 has none.
        for (zk_int32 id : {kEquipBareHandWeaponId, 5000, 5001, 5002}) {
            weapons.emplace_back(id, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam));
            weapons.back().F32(40, id == 5002 ? 0.0f : 100.0f);
        }
        ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponParam, ZKTest::WriteChrParamTable(weapons)));
        // Worn after the weapon table is in place, since the row supplies the durability of 100.
        Wear(5000);
        bulletTables.Attach(game->GetBulletManager());
        ASSERT_TRUE(bulletTables.Deliver(BulletManager::kSystemBulletParam,
                                         {ZKTest::ChrParamRow(290000000, ZKTest::kBulletParamRowSize)}));
        emitters = game->GetBulletEmitterManager();
    }
    // Undoes SetUp in reverse: the player and both sets of tables are released before the base
    // class tears down what they were attached to.
    void TearDown() override {
        game->TakePlayer(nullptr);
        bulletTables.Shutdown();
        tables.reset();
        ActionClassTest::TearDown();
    }
    void Wear(zk_int32 weaponId) {
        EquipSetEntry entry;
        entry.ref = EquipSlotRef::Init(kEquipItemTypeWeapon, weaponId);
        entry.quantity = 1;
        appearance->GetEquipData().ApplySetEntry(kShieldSlot, entry);
    }
    zk_int32 Durability() const {
        return static_cast<zk_int32>(appearance->GetEquipData().GetSlotDurability(kShieldSlot));
    }
    void SetDurability(zk_int32 value) {
        appearance->GetEquipData().SetSlotDurability(kShieldSlot, static_cast<zk_float32>(value));
    }
    // A blow: the shield loses points and the status record holds the impact.
    void Blow(zk_int32 points, zk_int32 impact) {
        // Both halves are needed for a bullet: the drop in durability marks the blow, and the
        // impact gives its strength.
        SetDurability(Durability() - points);
        status->impactValue = impact;
    }
    Instruction Reflection(zk_float32 chance, zk_float32 coolDown, zk_float32 low, zk_float32 high) {
        Instruction instruction =
            Op(1000, 13, SpEffectArgs().F32(chance).F32(coolDown).F32(low).F32(high).S32(290000000).S32(7));
        instruction.stateType = kShieldType;
        return instruction;
    }

    // State type -3 leads to equipment slot 1, so this constant and kShieldSlot belong together:
    // the action must watch the slot that Wear and SetDurability change.
    static constexpr zk_int8 kShieldType = -3;
    static constexpr zk_int32 kShieldSlot = 1;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    ZKTest::BulletTableLoader bulletTables;
    ChrAsmTestCtrl* appearance = nullptr;
    BulletEmitterManager* emitters = nullptr;
};

TEST_F(EquipmentBulletTest, TheReflectionFiresOnlyForImpactsAboveLowScaledByTheImpact) {
    ASSERT_NE(Make(Reflection(100.0f, 0.0f, 10.0f, 50.0f)), nullptr);
    // Runs the action once at full durability before the first blow; the other firing tests do the
    // same.
    Step();
    Blow(5, 10);  // at low: nothing
    Step();
    EXPECT_EQ(emitters->GetEmitterCount(), 0);
    // The next id is read before the step, because it is the one the emitter fired in that step
    // will carry.
    zk_uint32 id = emitters->GetNextId();
    Blow(5, 20);
    Step();
    ASSERT_NE(emitters->FindRequest(id), nullptr);
    EXPECT_FLOAT_EQ(emitters->FindRequest(id)->scales[0], 0.3625f);
    EXPECT_EQ(emitters->FindRequest(id)->damageParamId, 7);
    Step();  // no new blow: nothing
    EXPECT_EQ(emitters->GetEmitterCount(), 1);
    id = emitters->GetNextId();
    Blow(5, 60);
    Step();
    ASSERT_NE(emitters->FindRequest(id), nullptr);
    EXPECT_FLOAT_EQ(emitters->FindRequest(id)->scales[0], 1.0f);
}

TEST_F(EquipmentBulletTest, TheReflectionCoolsDownAndEndsWhenTheItemLeavesTheSlot) {
    // With low and high both 0 there is no span, so the scale is 1 and an impact of 30 is enough
    // to fire; the cool-down of one second is what the test measures.
    Make(Reflection(100.0f, 1.0f, 0.0f, 0.0f));
    Step();
    Blow(5, 30);
    Step(0.1f);
    Blow(5, 30);
    Step(0.1f);  // cooling down
    EXPECT_EQ(emitters->GetEmitterCount(), 1);
    // Lets the rest of the cool-down pass before the next blow.
    Step(1.0f);
    Blow(5, 30);
    Step(0.1f);
    EXPECT_EQ(emitters->GetEmitterCount(), 2);
    // 5001 has the same durability as 5000, so the action ends because the item changed and not
    // because of wear.
    Wear(5001);
    Step();
    EXPECT_EQ(List()->GetCount(), 0);
}

TEST_F(EquipmentBulletTest, MakersNeedTheSlotOfTheStateTypeWithADurability) {
    Instruction weaponType = Reflection(100.0f, 0.0f, 0.0f, 1.0f);
    weaponType.stateType = 0;  // not an equipment type: no slot
    EXPECT_EQ(Make(weaponType), nullptr);
    Wear(5002);
    EXPECT_EQ(Make(Reflection(100.0f, 0.0f, 0.0f, 1.0f)), nullptr);
    // Puts a valid weapon back, so the refusal that follows is due to the dropped model alone.
    Wear(5000);
    appearance->DropModel();
    EXPECT_EQ(Make(Reflection(100.0f, 0.0f, 0.0f, 1.0f)), nullptr);
}

TEST_F(EquipmentBulletTest, TheDurabilityBulletFiresAndCostsTheSlotItsPoints) {
    // The chance is 100 at full and at no durability, so every accepted blow fires whatever is
    // drawn. The third number, 30, is the durability each bullet costs.
    Instruction instruction =
        Op(1000, 10, SpEffectArgs().F32(100.0f).F32(100.0f).F32(30.0f).S32(290000000).S32(7));
    instruction.stateType = kShieldType;
    ASSERT_NE(Make(instruction), nullptr);
    Step();
    Blow(10, 1);
    Step();
    EXPECT_EQ(emitters->GetEmitterCount(), 1);
    // 100 less the blow's 10 and the bullet's cost of 30 leaves 60.
    EXPECT_EQ(Durability(), 60);
    Step();  // its own cost is no blow
    EXPECT_EQ(emitters->GetEmitterCount(), 1);
    Blow(10, 0);  // no impact: nothing
    Step();
    EXPECT_EQ(emitters->GetEmitterCount(), 1);
    Blow(40, 1);  // down to 20: the cost stops at 0
    Step();
    EXPECT_EQ(Durability(), 0);

    // A bullet that cannot be fired ends the action.
    List()->Clear();
    SetDurability(50);
    // Bullet id 1 has no row, as the table holds just 290000000. The maker still accepts the
    // instruction; the missing row matters when the bullet is to be fired.
    Instruction missing = Op(1000, 10, SpEffectArgs().F32(100.0f).F32(100.0f).F32(30.0f).S32(1).S32(7));
    missing.stateType = kShieldType;
    missing.sequence = 2;
    ASSERT_NE(Make(missing), nullptr);
    Step();
    Blow(5, 1);
    Step();
    EXPECT_EQ(List()->GetCount(), 0);
    // 50 less the blow's 5: a bullet that was not fired costs nothing.
    EXPECT_EQ(Durability(), 45);
}

}  // namespace SpEffectValueActionTest
