// The stamina control (charges, the pause, exhaustion and penalty timers, regeneration) and the
// dodge control (hold time, dodge and step starts, the charge once their state is entered), on a
// character that carries its records, rows, calculator, special-effect control, operator and
// action control itself.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Game/Character/Input/ChrInputTestSupport.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrDodgeCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Action/ChrStaminaCtrl.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "tests/Fixtures/ChrSpEffectCtrlFake.h"

namespace ChrStaminaDodgeTest {

constexpr zk_int32 kPause = ChrStatusRecord::kCounterRecoveryBlock;
constexpr zk_int32 kPenalty = ChrStatusRecord::kCounterStaminaPenalty;

// Load reduction 29 and the two dodge rates (a tenth of the cost) are set; the lack-of-stats
// factor of the costs is 1.
class TestCalculator : public ChrGameParamCalculator {
public:
    zk_float32 GetLoadReduction(zk_int32 id) const override { return id == 29 ? loadReduction29 : 0.0f; }
    zk_float32 GetLackOfStatsFactorUpById(zk_int32, zk_float32) const override { return 1.0f; }
    zk_float32 GetDodgeRateA(zk_float32 x) const override { return 0.1f * x; }
    zk_float32 GetDodgeRateB(zk_float32 x) const override { return 0.01f * x; }
    zk_float32 loadReduction29 = 0.0f;
};

// Its action control has no sub-controllers of its own: the character's stamina control is lent.
class LendingActionCtrl : public CharacterActionCtrl {
public:
    LendingActionCtrl() : CharacterActionCtrl(nullptr) {}
    ~LendingActionCtrl() override { m_staminaCtrl = nullptr; }
    void Lend(ChrStaminaCtrl* stamina) { m_staminaCtrl = stamina; }
};

class AimingManipulator : public ChrManipulator {
public:
    AimingManipulator() : ChrManipulator(ZKKR::GetDefaultHeap()) {}
    Vector4 GetVector(zk_int32 kind) const override {
        return kind == ChrDodgeCtrl::kVectorDodge ? Vector4{0.0f, 0.0f, 2.0f, 0.0f}
                                                  : Vector4{9.0f, 9.0f, 9.0f, 0.0f};
    }
};

// Type 1 (the local player) pays every kind. Stamina 100 of 100 (minimum -9999).
class StaminaCharacter : public ChrInputTestSupport::InputCharacter {
public:
    explicit StaminaCharacter(zk_int8 type = 1) : InputCharacter(type) {
        m_gameParamCalculator = &calculator;
        m_spEffectCtrl = &effects;
        m_operator = &characterOperator;
        m_actionCtrl = &action;
        SetParamRows(main.data(), common.data(), nullptr);
        GetGaugeRecord()->SetLimits(500, 100, 0, 0);
        stamina.Initialize(this);
        action.Lend(&stamina);
        characterOperator.SetManipulator(&manipulator);
        manipulator.Attach(this);
    }
    ~StaminaCharacter() override {
        stamina.Finalize();
        characterOperator.SetManipulator(nullptr);
        manipulator.Detach();
        m_gameParamCalculator = nullptr;
        m_spEffectCtrl = nullptr;
        m_operator = nullptr;
        m_actionCtrl = nullptr;
    }
    static void Put(std::vector<zk_uint8>& row, zk_size_t at, zk_float32 value) {
        std::memcpy(row.data() + at, &value, sizeof value);
    }
    zk_float32& Value() { return GetGaugeRecord()->stamina.value; }
    zk_int32 Counter(zk_int32 n) const { return status.requestCounters[n]; }

    TestCalculator calculator;
    ChrSpEffectCtrlFake effects;
    CharacterOperator characterOperator;
    LendingActionCtrl action;
    AimingManipulator manipulator;
    ChrStaminaCtrl stamina;
    std::vector<zk_uint8> main = std::vector<zk_uint8>(320, 0);
    std::vector<zk_uint8> common = std::vector<zk_uint8>(804, 0);
};

// ---- stamina

TEST(ChrStamina, ChargesPauseRegenerationOnceAndAnExactChargeTakesTheExhaustedPath) {
    StaminaCharacter c;
    StaminaCharacter::Put(c.main, 48, 10.0f);  // recovery per second
    StaminaCharacter::Put(c.main, 52, -5.0f);  // upper and lower clamp of an emptying charge
    StaminaCharacter::Put(c.main, 56, -20.0f);
    StaminaCharacter::Put(c.common, 16, 2.0f);  // penalty time
    StaminaCharacter::Put(c.common, 96, 1.5f);  // exhaustion time
    ChrStaminaCtrl& stamina = c.stamina;

    // Two charges in one frame: counter 34 once, the pause restarted.
    stamina.Consume(30.0f, 1);
    stamina.Update(0.05f);
    stamina.Consume(10.0f, 3);
    EXPECT_EQ(c.Value(), 60.0f);
    EXPECT_EQ(c.Counter(kPause), 1);
    EXPECT_EQ(stamina.GetPauseTimer(), 0.1f);
    stamina.Update(0.05f);
    EXPECT_EQ(c.Value(), 60.0f) << "no regeneration while the pause holds counter 34";
    stamina.Update(0.05f);
    EXPECT_EQ(c.Counter(kPause), 0);
    EXPECT_EQ(stamina.GetPauseTimer(), 0.0f);
    EXPECT_EQ(c.Value(), 60.5f) << "the frame that ends the pause regenerates";
    stamina.Update(0.5f);
    EXPECT_EQ(c.Value(), 65.5f);
    EXPECT_EQ(stamina.GetUsable(), 65.5f);
    EXPECT_FALSE(stamina.IsEmpty());

    // Exactly the rest: rest = 0 is the exhausted path, held to [-20, -5].
    stamina.Consume(65.5f, 2);
    EXPECT_EQ(c.Value(), -5.0f);
    EXPECT_TRUE(stamina.IsEmpty());
    EXPECT_EQ(stamina.GetExhaustionTimer(), 1.5f);
    EXPECT_EQ(stamina.GetPenaltyTimer(), 2.0f);
    EXPECT_EQ(c.Counter(kPenalty), 1);
    EXPECT_EQ(stamina.GetUsable(), 0.0f);
    // A deeper charge is held at the lower clamp; the running penalty is restarted, not counted
    // again.
    stamina.Update(0.5f);
    stamina.Consume(500.0f, 2);
    EXPECT_EQ(c.Value(), -20.0f);
    EXPECT_EQ(c.Counter(kPenalty), 1);
    EXPECT_EQ(stamina.GetPenaltyTimer(), 2.0f);

    // Exhaustion does not block regeneration: it only makes GetUsable 0.
    stamina.Update(0.1f);  // ends the pause
    stamina.Update(1.0f);
    EXPECT_FLOAT_EQ(c.Value(), -9.0f);
    EXPECT_EQ(stamina.GetUsable(), 0.0f);
    stamina.Update(0.5f);
    EXPECT_EQ(stamina.GetExhaustionTimer(), 0.0f);
    EXPECT_FLOAT_EQ(stamina.GetUsable(), -4.0f);
    stamina.Update(0.5f);
    EXPECT_EQ(c.Counter(kPenalty), 0);
    EXPECT_EQ(stamina.GetPenaltyTimer(), 0.0f);
}

TEST(ChrStamina, OnlyColumnOneZeroTypesPayExceptForKindFiveAndKindZeroIsScaled) {
    StaminaCharacter enemy(14);
    enemy.stamina.Consume(30.0f, 0);
    enemy.stamina.Consume(30.0f, 3);
    EXPECT_EQ(enemy.Value(), 100.0f);
    EXPECT_EQ(enemy.Counter(kPause), 0) << "a refused charge starts no timer";
    enemy.stamina.Consume(30.0f, ChrStaminaCtrl::kKindEveryone);
    EXPECT_EQ(enemy.Value(), 70.0f);

    StaminaCharacter player;
    player.attribute.staminaCostScale = 0.5f;
    player.stamina.Consume(30.0f, 0);
    EXPECT_EQ(player.Value(), 85.0f);
    player.stamina.Consume(30.0f, 4);
    EXPECT_EQ(player.Value(), 55.0f);
    // A negligible charge changes nothing, timers included.
    StaminaCharacter idle;
    idle.stamina.Consume(1e-7f, 1);
    idle.attribute.staminaCostScale = 0.0f;
    idle.stamina.Consume(50.0f, 0);
    EXPECT_EQ(idle.Value(), 100.0f);
    EXPECT_EQ(idle.Counter(kPause), 0);
    // A negative charge adds, within the maximum.
    player.stamina.Consume(-100.0f, 1);
    EXPECT_EQ(player.Value(), 100.0f);
}

TEST(ChrStamina, RegenerationScalesByLoadEffectsAndOverrideAndAddsTheFlatRecovery) {
    StaminaCharacter c;
    StaminaCharacter::Put(c.main, 44, 3.0f);
    StaminaCharacter::Put(c.main, 48, 10.0f);
    c.Value() = 0.0f;
    c.calculator.loadReduction29 = 0.5f;
    c.effects.statusRate = 2.0f;
    EXPECT_EQ(c.stamina.GetRegenRate(), 1.0f);
    c.status.recoveryOverride = 0.25f;
    EXPECT_EQ(c.stamina.GetRegenRate(), 1.0f) << "the override needs its word";
    c.status.recoveryOverrideWord = 1;
    EXPECT_EQ(c.stamina.GetRegenRate(), 0.25f);
    c.stamina.Update(2.0f);
    EXPECT_EQ(c.Value(), 5.0f);
    // Counter 12 adds the flat recovery, but only for types with 0 in column 3 (type 1 has 1).
    c.status.requestCounters[ChrStatusRecord::kCounterFlatRecovery] = 1;
    c.stamina.Update(0.0f);
    EXPECT_EQ(c.Value(), 5.0f);
    StaminaCharacter npc(7);
    StaminaCharacter::Put(npc.main, 44, 3.0f);
    StaminaCharacter::Put(npc.main, 48, 10.0f);
    npc.Value() = 0.0f;
    npc.status.requestCounters[ChrStatusRecord::kCounterFlatRecovery] = 1;
    npc.stamina.Update(0.0f);
    EXPECT_EQ(npc.Value(), 3.0f);
    // Regeneration stops at the maximum; anything else holding counter 34 blocks it.
    npc.stamina.Update(1000.0f);
    EXPECT_EQ(npc.Value(), 100.0f);
    c.status.requestCounters[kPause] = 1;
    c.stamina.Update(2.0f);
    EXPECT_EQ(c.Value(), 5.0f);
    StaminaCharacter bare;
    bare.SetParamRows(nullptr, nullptr, nullptr);
    EXPECT_EQ(bare.stamina.GetRegenRate(), 1.0f);
    bare.stamina.Consume(200.0f, 1);  // missing rows read 0
    EXPECT_EQ(bare.Value(), 0.0f);
}

TEST(ChrStamina, FinalizeGivesBackTheCountersItHolds) {
    StaminaCharacter c;
    StaminaCharacter::Put(c.common, 16, 2.0f);
    c.stamina.Consume(500.0f, 1);
    c.status.requestCounters[kPause] += 1;  // another holder
    ASSERT_EQ(c.Counter(kPause), 2);
    ASSERT_EQ(c.Counter(kPenalty), 1);
    c.stamina.Finalize();
    EXPECT_EQ(c.Counter(kPause), 1);
    EXPECT_EQ(c.Counter(kPenalty), 0);
    c.stamina.Finalize();
    EXPECT_EQ(c.Counter(kPause), 1);
    ChrStaminaCtrl unbound;
    EXPECT_FALSE(unbound.Initialize(nullptr));
    unbound.Consume(5.0f, 1);
    unbound.Update(1.0f);
    EXPECT_TRUE(unbound.IsEmpty());
}

// ---- dodge

class ChrDodge : public ::testing::Test {
protected:
    void SetUp() override {
        // Cost base 10, dodge x3, step x2.
        StaminaCharacter::Put(c.common, 0x24, 10.0f);
        StaminaCharacter::Put(c.common, 0x28, 2.0f);
        StaminaCharacter::Put(c.common, 0x2C, 3.0f);
        ASSERT_TRUE(dodge.Initialize(&c));
    }
    void Bit(zk_int32 bit, bool on) { c.manipulator.SetBit1(bit, on); }
    void Enter(zk_int32 slot, zk_uint8 state) { c.motion.nodeStates[slot] = state; }

    StaminaCharacter c;
    ChrDodgeCtrl dodge;
};

TEST_F(ChrDodge, AFreeDodgeHasRateOneAndChargesNothing) {
    Bit(ChrDodgeCtrl::kBitFreeDodge, true);
    EXPECT_EQ(dodge.StartDodge(), 1);
    EXPECT_EQ(c.status.dodgeRate, 1.0f);
    EXPECT_EQ(dodge.GetPendingCost(), 0.0f);
    EXPECT_EQ(c.status.dodgeVector.z, 2.0f) << "the manipulator's vector of kind 5";
    Enter(kNodeSlotDodge, kNodeStateActive | kNodeStateFlag);
    dodge.Update(0.1f);
    EXPECT_EQ(c.Value(), 100.0f);
    EXPECT_EQ(c.Counter(kPause), 0);
}

TEST_F(ChrDodge, KindsComeFromTheRequestBits) {
    struct Case {
        std::vector<zk_int32> bits;
        zk_int32 dodgeKind;
        zk_int32 stepKind;
    };
    const Case cases[] = {{{}, 1, 1},
                          {{ChrDodgeCtrl::kBitDodgeMedium}, 2, 1},
                          {{ChrDodgeCtrl::kBitDodgeHeavy, ChrDodgeCtrl::kBitDodgeMedium}, 3, 1},
                          {{ChrDodgeCtrl::kBitStepMedium}, 1, 2},
                          {{ChrDodgeCtrl::kBitStepHeavy, ChrDodgeCtrl::kBitStepMedium}, 1, 3}};
    for (const Case& test : cases) {
        c.manipulator.ClearBits();
        for (zk_int32 bit : test.bits) Bit(bit, true);
        EXPECT_EQ(dodge.StartDodge(), test.dodgeKind);
        EXPECT_EQ(c.status.dodgeKind, test.dodgeKind);
        EXPECT_EQ(dodge.StartStep(), test.stepKind);
        EXPECT_EQ(c.status.stepKind, test.stepKind);
    }
    // The costs and their rates.
    dodge.StartDodge();
    EXPECT_FLOAT_EQ(dodge.GetPendingCost(), 30.0f);
    EXPECT_FLOAT_EQ(c.status.dodgeRate, 3.0f);
    dodge.StartStep();
    EXPECT_FLOAT_EQ(dodge.GetPendingCost(), 20.0f);
    EXPECT_FLOAT_EQ(c.status.dodgeRate, 0.2f);
}

TEST_F(ChrDodge, ThePendingCostIsChargedOnceTheDodgeOrStepStateIsEntered) {
    // Kinds 1 and 2 are charged as they are, whatever the kind-0 scale.
    c.attribute.staminaCostScale = 3.0f;
    dodge.StartDodge();
    // Active without the node flag, or the flag alone, is not yet the state.
    for (zk_uint8 state : {kNodeStateActive, kNodeStateFlag}) {
        Enter(kNodeSlotDodge, state);
        dodge.Update(0.1f);
        EXPECT_EQ(c.Value(), 100.0f) << static_cast<int>(state);
    }
    Enter(kNodeSlotDodge, kNodeStateResolved | kNodeStateActive | kNodeStateFlag);
    dodge.Update(0.1f);
    EXPECT_FLOAT_EQ(c.Value(), 70.0f);
    EXPECT_EQ(dodge.GetPendingCost(), 0.0f);
    dodge.Update(0.1f);
    EXPECT_FLOAT_EQ(c.Value(), 70.0f) << "charged once";

    // A start whose state is never reached is overwritten by the next start.
    Enter(kNodeSlotDodge, 0);
    dodge.StartDodge();
    dodge.Update(0.1f);
    dodge.StartStep();
    Enter(kNodeSlotStep, kNodeStateActive | kNodeStateFlag);
    dodge.Update(0.1f);
    EXPECT_FLOAT_EQ(c.Value(), 50.0f);
}

TEST_F(ChrDodge, HoldTimeAccumulatesAndResetsTheFrameAfterARelease) {
    Bit(ChrDodgeCtrl::kBitDodgeInput, true);
    dodge.Update(0.25f);
    dodge.Update(0.25f);
    EXPECT_TRUE(dodge.IsHeld());
    EXPECT_EQ(dodge.GetHoldTime(), 0.5f);
    Bit(ChrDodgeCtrl::kBitDodgeInput, false);
    dodge.Update(0.25f);
    EXPECT_FALSE(dodge.IsHeld());
    EXPECT_TRUE(dodge.WasHeld());
    EXPECT_EQ(dodge.GetHoldTime(), 0.5f);
    dodge.Update(0.25f);
    EXPECT_EQ(dodge.GetHoldTime(), 0.0f);

    // Unbound, or without a manipulator, nothing is read.
    ChrDodgeCtrl unbound;
    EXPECT_FALSE(unbound.Initialize(nullptr));
    unbound.Update(1.0f);
    EXPECT_EQ(unbound.StartDodge(), 1);
    c.characterOperator.SetManipulator(nullptr);
    EXPECT_EQ(dodge.StartStep(), 1);
    EXPECT_EQ(c.status.dodgeVector.z, 0.0f);
    dodge.Finalize();
    EXPECT_EQ(dodge.GetCharacter(), nullptr);
}

}  // namespace ChrStaminaDodgeTest
