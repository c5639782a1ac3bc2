// The damage reaction controller on characters registered with a running game whose damage tables
// the test loads: which hits are refused, the reaction type from the weight tables, the speed
// factor, critical and stamina-break reactions, death requests and the remote-hit checks.
#include "Title/Source/Game/Character/Damage/ChrDamageActionCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrParryActionCtrl.h"
#include "Title/Game/Character/Damage/ChrDamageServicesRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/World/Hit/HitTestSupport.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Damage/ChrDamageAmounts.h"
#include "Title/Source/Game/Character/Network/ChrDamagePacketReceiver.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Action/ChrStaminaCtrl.h"
#include "Title/Source/Game/Character/Status/ChrBreakGaugeCtrl.h"
#include "Title/Source/Game/Character/Status/ChrBuildUpCtrl.h"
#include "Title/Source/Game/Character/Status/ChrPoiseCtrl.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"

namespace ChrDamageActionCtrlTestDetail {

using ZKTest::ChrParamRow;

// Arbitrary ids that tie the loaded rows together: the damage row stores kControlId at offset 0.
// Cases that need a control row that is not loaded, or a second one, use neighbouring ids such as
// 78 or 82.
constexpr zk_int32 kDamageId = 1000;
constexpr zk_int32 kControlId = 77;
// Bit 3 of the damage row's byte 0x40. Despite the name, it goes with teams of kKindFriendly: Hit
// sets up that relation and is accepted with this bit alone, while kKindHostile also needs bit 4
// (0x10).
constexpr zk_uint8 kHostileBits = 0x08;

using DamageCharacter = ZKTest::DamageTestCharacter;

// Records what the controller hands to the amounts and the playing.
class RecordingDamageCtrl : public ChrDamageActionCtrl {
public:
    using ChrDamageActionCtrl::MakeDamageEvent;
    // One entry per reaction played, oldest first. Nothing empties it between hits, so a case that
    // counts its own reactions after earlier ones clears it first.
    std::vector<ReactionDecision> reactions;

protected:
    // Recording comes first and the base call follows, so the stored decision is the one the
    // controller made while the hit still runs its full course and fills the DamageResult.
    void ApplyReaction(const DamageSource& source, const HitContext& context,
                       const ReactionDecision& decision, const ReactionRequest& request) override {
        reactions.push_back(decision);
        ChrDamageActionCtrl::ApplyReaction(source, context, decision, request);
    }
};

// Two teams whose relation is the kind, or -1 when the table has none.
std::pair<zk_int32, zk_int32> TeamsOfKind(zk_uint8 kind) {
    // The first match in table order wins, so a kind gives the same pair on each call. Callers
    // narrow the pair to bytes; where -1 would matter, first is checked before the narrowing.
    for (zk_int32 a = 0; a < ChrAttributeTable::kAttributeCount; ++a)
        for (zk_int32 d = 0; d < ChrAttributeTable::kAttributeCount; ++d)
            if (ChrAttributeTable::GetKind(a, d) == kind) return {a, d};
    return {-1, -1};
}

// Keeps a defender, an attacker and a controller bound to the defender. The members are public
// because the captureless lambdas in RefusedHitsLeaveTheResultZero reach them through a
// DamageActionTest reference, which C++ would not allow for protected members.
class DamageActionTest : public HitTestSupport::HitWorldTest {
public:
    // The base fixture goes first because Add needs its character manager. The services are
    // installed before the controller is initialised, and the rows come last, so each case can
    // replace them freely.
    void SetUp() override {
        HitWorldTest::SetUp();
        SetChrDamageServices(&services);
        defender = Add(14);
        attacker = Add(14);
        ASSERT_TRUE(ctrl.Initialise(defender));
        LoadRows(ControlRow(kControlId));
    }
    // Runs against the order of SetUp: the controller lets go of the defender while it still
    // exists, and the base fixture, which provides the character manager, is torn down last.
    void TearDown() override {
        ctrl.Finalise();
        SetChrDamageServices(nullptr);
        // The characters leave the manager before owned is cleared, since clearing destroys them
        // and would otherwise leave the manager with registrations of dead objects.
        for (auto& c : owned) characters->UnregisterCharacter(c.get());
        owned.clear();
        HitWorldTest::TearDown();
    }
    // The slot number is the count of owned characters plus 40: the defender gets 40, the attacker
    // 41 and a later one 42. Cases that build their own character types use 60 and up to stay
    // clear of these. The returned pointer is borrowed from owned and is valid until TearDown.
    DamageCharacter* Add(zk_int8 type) {
        owned.push_back(std::make_unique<DamageCharacter>(static_cast<zk_uint32>(owned.size() + 40),
                                                          characters->GetNextSerial()));
        DamageCharacter* c = owned.back().get();
        c->SetChrType(type);
        c->AddReference();
        // A player-class type whose role is no higher than kChrTypeRoleGhost takes a free player
        // slot; other types go through the general registration.
        const bool player = ChrType::IsPlayerClass(type) && ChrType::GetRole(type) <= kChrTypeRoleGhost;
        EXPECT_TRUE(player ? characters->RegisterPlayerSlot(c, characters->FindFreePlayerSlot())
                           : characters->RegisterCharacter(c));
        return c;
    }
    // The damage row (hostile bit, friendly-relation teams) naming the control row.
    void LoadRows(const ChrParamRow& control, zk_uint8 flags = kHostileBits, zk_uint8 overrides = 0) {
        // The damage row names kControlId whatever control row is passed. Loading
        // ControlRow(kControlId + 1) therefore leaves a damage row that points at nothing, which
        // the "no control row" case relies on.
        ChrParamRow damage = DamageRow(kDamageId).I32(0, kControlId).U8(0x40, flags).U8(101, overrides);
        Tables({damage}, {control});
    }
    // Builds a hit that is accepted with the rows from SetUp. It also writes the defender's team,
    // although it is const, so a case that wants another relation must set both team bytes after
    // calling it.
    ChrDamageHitRecord Hit(GameEntity* from) const {
        ChrDamageHitRecord hit;
        hit.damageRowId = kDamageId;
        hit.attacker = GameEntityHandle::FromEntity(from);
        const auto teams = TeamsOfKind(ChrAttributeTable::kKindFriendly);
        hit.teamByte = static_cast<zk_uint8>(teams.first);
        // Both sides of the relation are set together, because the kind depends on the pair and
        // not on either team alone.
        defender->attributes.teamByte = static_cast<zk_uint8>(teams.second);
        hit.weight = 2;
        return hit;
    }
    // Asks for the acceptance decision alone, with default processing flags, so one case can try
    // many variations without damage or reactions from one reaching the next.
    bool Accepts(const ChrDamageHitRecord& hit) {
        DamageSource source;
        DamageSource::FromId(&source, hit.damageRowId);
        return ctrl.AcceptHit(ChrDamageActionCtrl::ProcessingFlags(), source, hit);
    }
    // The row has one byte per weight class, eight in all, and only byte 2 is written, so the type
    // is found just for a character of weight class 2. The ASSERT leaves this helper only, not the
    // calling case.
    void LoadWeights(DamageParamContainer::Table table, zk_uint32 id, zk_uint8 type) {
        ASSERT_TRUE(tables.Deliver(table, {ChrParamRow(id, 8).U8(2, type)}));
    }

    // Declared in the fixture because SetChrDamageServices keeps its address for the length of the
    // case.
    RecordingChrDamageServices services;
    std::vector<std::unique_ptr<DamageCharacter>> owned;
    // Borrowed from owned; both dangle once TearDown has cleared it.
    DamageCharacter* defender = nullptr;
    DamageCharacter* attacker = nullptr;
    RecordingDamageCtrl ctrl;
};

// The guard result and durability rate are part of the check because an accepted hit sets them
// even when it takes no hit points: a plain taken hit reports a durability rate of 1.0.
bool IsZero(const DamageResult& r) {
    return r.guardResult == 0 && r.totalDamage == 0 && r.criticalParameter == 0 &&
           r.criticalReactionTime == 0.0f && r.critical == 0 && r.kill == 0 && r.played == 0 &&
           r.valuesApplied == 0 && r.anyDamage == 0 && r.damageType == 0 && r.durabilityRate == 0.0f;
}

TEST_F(DamageActionTest, AcceptedHitIsTakenAndPlayed) {
    ASSERT_TRUE(Accepts(Hit(attacker)));
    DamageResult result;
    ctrl.ReceiveHit(&result, Hit(attacker));
    EXPECT_EQ(result.guardResult, kGuardResultTaken);
    EXPECT_EQ(result.durabilityRate, 1.0f);
    ASSERT_EQ(ctrl.reactions.size(), 1u);
    EXPECT_EQ(ctrl.GetLastDamageRowId(), kDamageId);
    EXPECT_EQ(ctrl.GetLastControlRowId(), kControlId);
}

TEST_F(DamageActionTest, TakenDamageIsAppliedByTheAmounts) {
    ChrDamageHitRecord hit = Hit(attacker);
    // The direct value becomes 30 points of damage, which takes the defender from 100 to 70. The
    // later parried hit carries the same 30 and must leave the 70 alone.
    hit.directValue = 30.0f;
    DamageResult result;
    ctrl.ReceiveHit(&result, hit);
    EXPECT_EQ(result.valuesApplied, 1);
    EXPECT_GT(result.totalDamage, 0);
    EXPECT_EQ(result.anyDamage, 1);
    EXPECT_EQ(defender->GetVitalValue(), 100 - result.totalDamage);
    // A guard result that applies nothing (parried) keeps the hit points.
    defender->common.F32(0x98, 4.0f).F32(0x9C, 4.0f);
    defender->SetParams();
    // Counter 32 together with byte 107 of the main row puts the defender in a state where the
    // next hit is parried.
    defender->status.requestCounters[32] = 1;
    defender->main.U8(107, 1);
    // The parry window is closed before the hit and open after it, so it is the parried hit itself
    // that opens the window.
    EXPECT_FALSE(ctrl.GetParryCtrl()->IsWindowOpen());
    ctrl.ReceiveHit(&result, hit);
    EXPECT_EQ(result.guardResult, kGuardResultParried);
    EXPECT_TRUE(ctrl.GetParryCtrl()->IsWindowOpen());
    EXPECT_EQ(result.valuesApplied, 0);
    EXPECT_EQ(defender->GetVitalValue(), 70);
}

// The single adjustment row gives the attack factors and the defence divisors: a kind's damage is
// its attack times the factor over the divisor.
TEST_F(DamageActionTest, TheAdjustmentRowsDefenceDivisorsDivideTheDamage) {
    Tables({DamageRow(kDamageId).I32(0, kControlId).U8(0x40, kHostileBits).F32(28, 1.0f)},
           {ControlRow(kControlId)});
    defender->common.F32(624, 1.0f);
    ChrDamageHitRecord hit = Hit(attacker);
    hit.attackValues[0] = 40.0f;
    hit.carriedWords[0] = 1;
    // Delivers a new adjustment row, refills the hit points and plays the same hit of 40, so the
    // returned damage depends on the two arguments alone.
    const auto damageWith = [&](zk_float32 attackFactor, zk_float32 defenceDivisor) {
        ChrParamRow adjust(1, DamageParamContainer::kDamageAdjustRowSize);
        adjust.F32(0x114, attackFactor).F32(0x14C, defenceDivisor);
        // Offsets 0x118 to 0x124 hold the four attack factors after the one at 0x114. They are set
        // to 1.0 so that just the first kind's factor varies.
        for (zk_uint32 at = 0x118; at <= 0x124; at += 4) adjust.F32(at, 1.0f);
        EXPECT_TRUE(tables.Deliver(DamageParamContainer::kDamageAdjustParam, {adjust}));
        defender->SetVitalValue(100);
        DamageResult result;
        ctrl.ReceiveHit(&result, hit);
        return result.totalDamage;
    };
    // With an attack of 40 the three results are 40 * 1 / 1 = 40, 40 * 1 / 2 = 20 and 40 * 2 / 4 =
    // 20. The last one needs both values: the factor alone would give 80 and the divisor alone 10.
    EXPECT_EQ(damageWith(1.0f, 1.0f), 40);
    EXPECT_EQ(damageWith(1.0f, 2.0f), 20);
    EXPECT_EQ(damageWith(2.0f, 4.0f), 20);
}

// While the defender's request counter 88 is raised or bit 0x20 of its motion state's second
// per-frame word is set, the damage row's attack scale times the second carried word scales the
// damage of kinds 0-4.
TEST_F(DamageActionTest, TheAttackScaleAppliesWhileTheDefenderAsksForIt) {
    // The float at offset 32 is the attack scale of 1.5. Together with the second carried word of
    // 2 it makes a factor of 3.
    Tables({DamageRow(kDamageId).I32(0, kControlId).U8(0x40, kHostileBits).F32(28, 1.0f).F32(32, 1.5f)},
           {ControlRow(kControlId)});
    defender->common.F32(624, 1.0f);
    ChrDamageHitRecord hit = Hit(attacker);
    hit.attackValues[0] = 20.0f;
    hit.carriedWords[0] = 1;
    hit.carriedWords[1] = 2;
    const auto damage = [&] {
        // The refill is needed: the three hits take 20 + 60 + 60 = 140 points, more than the 100
        // the defender has, and a defender with no hit points refuses hits.
        defender->SetVitalValue(100);
        DamageResult result;
        ctrl.ReceiveHit(&result, hit);
        return result.totalDamage;
    };
    // Neither trigger is set yet, so the scale is ignored and the damage stays at 20. With either
    // trigger it is 20 * 1.5 * 2 = 60.
    EXPECT_EQ(damage(), 20);
    defender->motionState.perFrameWords[1] = 0x20;
    EXPECT_EQ(damage(), 60);
    // The motion bit is cleared before the counter is raised, so the second 60 comes from the
    // counter alone.
    defender->motionState.perFrameWords[1] = 0;
    defender->status.requestCounters[88] = 1;
    EXPECT_EQ(damage(), 60);
}

// A defender whose action control owns a stamina control.
class StaminaDefender : public DamageCharacter {
public:
    class Action : public CharacterActionCtrl {
    public:
        // The control is a member of this class, and the base only gets a pointer to it, so the
        // base does not own it.
        explicit Action(CharacterCtrl* character) : CharacterActionCtrl(character) {
            stamina.Initialize(character);
            m_staminaCtrl = &stamina;
        }
        // Members are destroyed before the base class part, so the pointer is cleared here and the
        // base destructor does not find one to a stamina control that is already gone.
        ~Action() override { m_staminaCtrl = nullptr; }
        ChrStaminaCtrl stamina;
    };
    StaminaDefender(zk_uint32 slot, zk_uint32 serial) : DamageCharacter(slot, serial), staminaAction(this) {
        // Replaces the action control that the base character set up with the one declared below.
        // The gauge triples in these defenders read value, floor, maximum: here 50 of 100 with a
        // floor of 0.
        m_actionCtrl = &staminaAction;
        GetGaugeRecord()->stamina = {50.0f, 0.0f, 100.0f};
    }
    // staminaAction is destroyed before the base character's destructor runs, so the pointer goes
    // back to the inherited action control, which lives longer.
    ~StaminaDefender() override { m_actionCtrl = &action; }
    Action staminaAction;
};

// The stamina damage of a hit is taken through the defender's stamina control.
TEST_F(DamageActionTest, StaminaDamageIsTakenThroughTheStaminaControl) {
    // Byte 36 of the damage row carries the stamina damage of 15, which leaves 50 - 15 = 35 in the
    // gauge.
    Tables({DamageRow(kDamageId).I32(0, kControlId).U8(0x40, kHostileBits).U8(36, 15)},
           {ControlRow(kControlId).U8(22, 1)});
    // Repeats the steps of Add by hand, because Add creates plain DamageCharacter objects. Pushing
    // into owned still lets TearDown unregister and destroy this one.
    owned.push_back(std::make_unique<StaminaDefender>(60, characters->GetNextSerial()));
    StaminaDefender* stamina = static_cast<StaminaDefender*>(owned.back().get());
    stamina->SetChrType(14);
    stamina->AddReference();
    ASSERT_TRUE(characters->RegisterCharacter(stamina));
    // The fixture's ctrl is bound to the fixture's defender, so this character needs a controller
    // of its own.
    ChrDamageActionCtrl staminaCtrl;
    ASSERT_TRUE(staminaCtrl.Initialise(stamina));
    ChrDamageHitRecord hit = Hit(attacker);
    // Hit gave the friendly team to the fixture's defender, not to this character. The copy must
    // come after the call, or this character would lack the relation that makes the hit
    // acceptable.
    stamina->attributes.teamByte = defender->attributes.teamByte;
    DamageResult result;
    staminaCtrl.ReceiveHit(&result, hit);
    EXPECT_EQ(result.valuesApplied, 1);
    EXPECT_EQ(stamina->GetGaugeRecord()->stamina.value, 35.0f);
    staminaCtrl.Finalise();
}

// A defender whose action control owns its poise and break gauge: poise 50 of 100, break gauge
// 5 of 30 (floor -20).
class PoiseDefender : public DamageCharacter {
public:
    class Action : public CharacterActionCtrl {
    public:
        explicit Action(CharacterCtrl* character) : CharacterActionCtrl(character) {
            // Binding inside the constructor is possible because the base character is complete by
            // the time poiseAction is built.
            poise.Bind(character);
            breakGauge.Bind(character);
            m_poiseCtrl = &poise;
            m_breakGaugeCtrl = &breakGauge;
        }
        // Both pointers are cleared for the same reason as in StaminaDefender: the two controls
        // are destroyed before the base part.
        ~Action() override {
            m_poiseCtrl = nullptr;
            m_breakGaugeCtrl = nullptr;
        }
        ChrPoiseCtrl poise;
        ChrBreakGaugeCtrl breakGauge;
    };
    PoiseDefender(zk_uint32 slot, zk_uint32 serial) : DamageCharacter(slot, serial), poiseAction(this) {
        m_actionCtrl = &poiseAction;
        GetGaugeRecord()->poise = {50.0f, 0.0f, 100.0f};
        GetGaugeRecord()->breakGauge = {5.0f, -20.0f, 30.0f};
    }
    ~PoiseDefender() override { m_actionCtrl = &action; }
    Action poiseAction;
};

// A taken hit lowers the defender's poise by its poise damage and fills its build-up gauge; the
// reaction then sees the poise that is left.
TEST_F(DamageActionTest, ATakenHitLowersThePoiseAndFillsTheBuildUp) {
    owned.push_back(std::make_unique<PoiseDefender>(61, characters->GetNextSerial()));
    PoiseDefender* poised = static_cast<PoiseDefender*>(owned.back().get());
    poised->SetChrType(14);
    poised->AddReference();
    ASSERT_TRUE(characters->RegisterCharacter(poised));
    ChrDamageActionCtrl poiseCtrl;
    ASSERT_TRUE(poiseCtrl.Initialise(poised));
    ChrDamageHitRecord hit = Hit(attacker);
    poised->attributes.teamByte = defender->attributes.teamByte;
    // The poise damage of 20 is below the 50 the defender has, so 30 remain and HasPoise still
    // holds. The build-up of 30 lands in slot 1, the index used in buildUpValues.
    hit.poiseBonus = 20;
    hit.buildUpValues[1] = 30.0f;
    DamageResult result;
    poiseCtrl.ReceiveHit(&result, hit);
    EXPECT_EQ(result.guardResult, kGuardResultTaken);
    EXPECT_EQ(result.valuesApplied, 1);
    EXPECT_EQ(poised->GetGaugeRecord()->poise.value, 30.0f);
    EXPECT_TRUE(poised->poiseAction.poise.HasPoise());
    EXPECT_EQ(poised->GetGaugeRecord()->buildUps[1].value, 30.0f);
    // Filling the slot also leaves its delay at the full kDelay.
    EXPECT_EQ(poised->GetBuildUpCtrl()->GetDelay(1), ChrBuildUpCtrl::kDelay);
    poiseCtrl.Finalise();
}

// A taken hit whose break damage empties the break gauge marks it broken and breaks the guard;
// the next hit finds it broken already and breaks nothing more.
TEST_F(DamageActionTest, AHitThatEmptiesTheBreakGaugeBreaksTheGuardOnce) {
    LoadRows(ControlRow(kControlId).U8(20, 1));
    owned.push_back(std::make_unique<PoiseDefender>(62, characters->GetNextSerial()));
    PoiseDefender* gauged = static_cast<PoiseDefender*>(owned.back().get());
    gauged->SetChrType(14);
    gauged->AddReference();
    ASSERT_TRUE(characters->RegisterCharacter(gauged));
    // The recording controller is used here because the guard break shows in the reaction decision
    // and not only in the gauge.
    RecordingDamageCtrl gaugeCtrl;
    ASSERT_TRUE(gaugeCtrl.Initialise(gauged));
    ChrDamageHitRecord hit = Hit(attacker);
    gauged->attributes.teamByte = defender->attributes.teamByte;
    // Each hit takes 10 from a gauge that starts at 5, so it goes to -5 and then to -15. Both lie
    // above the floor of -20, so neither value is clamped.
    hit.breakValue = 10.0f;
    DamageResult result;
    gaugeCtrl.ReceiveHit(&result, hit);
    EXPECT_EQ(result.guardResult, kGuardResultTaken);
    EXPECT_EQ(gauged->GetGaugeRecord()->breakGauge.value, -5.0f);
    EXPECT_TRUE(gauged->poiseAction.breakGauge.IsMarkedBroken());
    ASSERT_EQ(gaugeCtrl.reactions.size(), 1u);
    // Type 10 is also what a guard broken by lack of stamina plays.
    EXPECT_EQ(gaugeCtrl.reactions[0].damageType, 10);
    EXPECT_EQ(gaugeCtrl.reactions[0].guardBreakByte, 1);
    gaugeCtrl.ReceiveHit(&result, hit);
    ASSERT_EQ(gaugeCtrl.reactions.size(), 2u);
    // The gauge keeps falling after the break, but the broken mark stops a second guard break.
    EXPECT_EQ(gaugeCtrl.reactions[1].guardBreakByte, 0);
    EXPECT_EQ(gauged->GetGaugeRecord()->breakGauge.value, -15.0f);
    gaugeCtrl.Finalise();
}

// Who drives the defender and the attacker, and whether the hit was decided elsewhere, choose the
// processing flags (parry, values, effects, reaction, guard hit, critical again, network).
TEST_F(DamageActionTest, ProcessingFlagsFollowWhoDrivesWhom) {
    struct Case {
        bool defenderDriven;
        bool attackerDriven;
        bool remote;
        const char* flags;
    };
    // A hit decided here counts only if the attacker is driven here; one decided elsewhere counts
    // only if the defender is. For example, {true, false, true} gives 1101101, without effects,
    // and {false, true, false} gives 1011111, which leaves out the values of a defender driven
    // elsewhere but sets critical again.
    const Case cases[] = {
        {true, true, false, "1111101"},   {true, true, true, "1111101"},   {true, false, false, "0000000"},
        {true, false, true, "1101101"},   {false, true, false, "1011111"}, {false, true, true, "0000000"},
        {false, false, false, "0000000"}, {false, false, true, "0000000"},
    };
    for (const Case& c : cases) {
        defender->op.SetModeFlags(c.defenderDriven, true);
        attacker->op.SetModeFlags(c.attackerDriven, true);
        ChrDamageHitRecord hit = Hit(attacker);
        hit.remoteByte = c.remote ? 1 : 0;
        const ChrDamageActionCtrl::ProcessingFlags flags = ctrl.ClassifyAttacker(attacker, attacker, hit);
        std::string got;
        // Walks the flags in index order, so each character of the expected string stands for the
        // flag at the same position.
        for (bool f : flags.flag) got += f ? '1' : '0';
        EXPECT_EQ(got, c.flags) << c.defenderDriven << c.attackerDriven << c.remote;
    }
}

TEST_F(DamageActionTest, AStaggeringHitRollsTheAttackersChance) {
    DamageResult result;
    ctrl.ReceiveHit(&result, Hit(attacker));
    EXPECT_TRUE(services.chanceRolls.empty());
    ASSERT_EQ(services.chanceClears.size(), 1u);
    // The roll depends on this condition of the attacker, not of the defender; the same hit before
    // it rolled nothing.
    attacker->status.SetCondition(ChrCondition::ChanceOnStagger, true);
    ctrl.ReceiveHit(&result, Hit(attacker));
    ASSERT_EQ(services.chanceRolls.size(), 1u);
    EXPECT_EQ(services.chanceRolls[0], attacker);
    // A hit with no effect (counter 73 without damage row byte 64 bit 0) staggers nobody.
    defender->status.requestCounters[73] = 1;
    ctrl.ReceiveHit(&result, Hit(attacker));
    EXPECT_EQ(services.chanceRolls.size(), 1u);
    // Three hits leave one roll and two clears: the first lacked the condition, and the last had
    // no effect although the condition was still set.
    EXPECT_EQ(services.chanceClears.size(), 2u);
}

// Each case breaks one condition of an otherwise accepted hit; the result stays zero and nothing
// is played.
TEST_F(DamageActionTest, RefusedHitsLeaveTheResultZero) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the fixture and
        // the hit come in as arguments.
        void (*arrange)(DamageActionTest&, ChrDamageHitRecord&);
    };
    const Case cases[] = {
        {"no hit points", [](DamageActionTest& t, ChrDamageHitRecord&) { t.defender->SetVitalValue(0); }},
        {"counter 75",
         [](DamageActionTest& t, ChrDamageHitRecord&) { t.defender->status.requestCounters[75] = 1; }},
        {"counter 76",
         [](DamageActionTest& t, ChrDamageHitRecord&) { t.defender->status.requestCounters[76] = 1; }},
        {"no damage row", [](DamageActionTest&, ChrDamageHitRecord& h) { h.damageRowId = 5; }},
        {"no control row",
         [](DamageActionTest& t, ChrDamageHitRecord&) { t.LoadRows(ControlRow(kControlId + 1)); }},
        {"no-damage state",
         [](DamageActionTest& t, ChrDamageHitRecord&) { t.services.noDamageState = true; }},
        {"latch in type 5",
         [](DamageActionTest& t, ChrDamageHitRecord&) {
             // The latch refuses hits only together with certain running types: 5 and 6 are
             // refused here, and type 4 is accepted in OverridesAcceptWhatWouldBeRefused.
             t.defender->status.damageLatchByte = 1;
             t.defender->status.runningDamageType = 5;
         }},
        {"latch in type 6",
         [](DamageActionTest& t, ChrDamageHitRecord&) {
             t.defender->status.damageLatchByte = 1;
             t.defender->status.runningDamageType = 6;
         }},
        {"down only while up",
         [](DamageActionTest& t, ChrDamageHitRecord&) {
             // Bit 0 limits the row to defenders that are down, and the fresh status record has
             // the down byte clear.
             t.LoadRows(ControlRow(kControlId), kHostileBits | 0x01);
         }},
        {"own hit without bit 2",
         [](DamageActionTest& t, ChrDamageHitRecord& h) {
             h.attacker = GameEntityHandle::FromEntity(t.defender);
         }},
        {"hostile relation without bit 4",
         [](DamageActionTest& t, ChrDamageHitRecord& h) {
             const auto teams = TeamsOfKind(ChrAttributeTable::kKindHostile);
             h.teamByte = static_cast<zk_uint8>(teams.first);
             t.defender->attributes.teamByte = static_cast<zk_uint8>(teams.second);
         }},
        {"neutral relation with bit 4",
         [](DamageActionTest& t, ChrDamageHitRecord& h) {
             // Bit 4 widens the row to hostile kinds but not to the neutral one.
             t.LoadRows(ControlRow(kControlId), kHostileBits | 0x10);
             const auto teams = TeamsOfKind(ChrAttributeTable::kKindNeutral);
             h.teamByte = static_cast<zk_uint8>(teams.first);
             t.defender->attributes.teamByte = static_cast<zk_uint8>(teams.second);
         }},
        {"event damage refused",
         [](DamageActionTest& t, ChrDamageHitRecord&) {
             t.LoadRows(ControlRow(kControlId).U8(23, 1));
             t.services.eventDamageAllowed = false;
         }},
        {"remote claim by a local attacker",
         [](DamageActionTest& t, ChrDamageHitRecord& h) {
             // The remote byte alone does not lift the no-damage state, because the attacker is
             // driven here. The next case shows the same hit accepted from an attacker driven
             // elsewhere.
             t.services.noDamageState = true;
             h.remoteByte = 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defender->SetVitalValue(100);
        // Hit points, status, services and rows are all restored before each case, so no
        // arrangement carries over into the next. The team bytes are restored by Hit.
        defender->status = ChrStatusRecord();
        // Assigning to the member keeps its address, so the pointer installed in SetUp still
        // refers to the fresh recorder.
        services = RecordingChrDamageServices();
        LoadRows(ControlRow(kControlId));
        ChrDamageHitRecord hit = Hit(attacker);
        // Runs after Hit, because the relation cases overwrite the friendly teams that Hit has
        // just written.
        c.arrange(*this, hit);
        ctrl.reactions.clear();
        DamageResult result;
        // A leftover value goes in so that the zero afterwards shows that ReceiveHit clears the
        // result even for a hit it refuses.
        result.totalDamage = 99;
        ctrl.ReceiveHit(&result, hit);
        EXPECT_TRUE(IsZero(result));
        EXPECT_TRUE(ctrl.reactions.empty());
    }
}

TEST_F(DamageActionTest, OverridesAcceptWhatWouldBeRefused) {
    // The no-damage state gives way to byte 101 bit 1 and to a remote hit by a remote attacker.
    services.noDamageState = true;
    LoadRows(ControlRow(kControlId), kHostileBits, 0x02);
    EXPECT_TRUE(Accepts(Hit(attacker)));
    LoadRows(ControlRow(kControlId));
    // The attacker counts as driven elsewhere from here to the end of this case, the remaining
    // hits included.
    attacker->op.SetModeFlags(false, false);
    ChrDamageHitRecord remote = Hit(attacker);
    remote.remoteByte = 1;
    EXPECT_TRUE(Accepts(remote));
    services.noDamageState = false;

    // A latch in another type, and a down-only row while down or with counter 73.
    defender->status.damageLatchByte = 1;
    defender->status.runningDamageType = 4;
    EXPECT_TRUE(Accepts(Hit(attacker)));
    LoadRows(ControlRow(kControlId), kHostileBits | 0x01);
    defender->status.downByte = 1;
    EXPECT_TRUE(Accepts(Hit(attacker)));
    // The down byte is cleared first, so the second acceptance of the down-only row rests on
    // counter 73 alone.
    defender->status.downByte = 0;
    defender->status.requestCounters[73] = 1;
    EXPECT_TRUE(Accepts(Hit(attacker)));
    defender->status.requestCounters[73] = 0;

    // Bit 2 takes the character's own hit; bit 4 a hostile or further-kind relation.
    LoadRows(ControlRow(kControlId), 0x04);
    ChrDamageHitRecord own = Hit(defender);
    EXPECT_TRUE(Accepts(own));
    EXPECT_FALSE(Accepts(Hit(attacker)));
    LoadRows(ControlRow(kControlId), kHostileBits | 0x10);
    for (zk_uint8 kind : {ChrAttributeTable::kKindHostile, ChrAttributeTable::kKindHostileAlt}) {
        const auto teams = TeamsOfKind(kind);
        // Stops here if the table has no pair of this kind, before -1 is narrowed to a team byte.
        ASSERT_GE(teams.first, 0);
        ChrDamageHitRecord hit = Hit(attacker);
        hit.teamByte = static_cast<zk_uint8>(teams.first);
        defender->attributes.teamByte = static_cast<zk_uint8>(teams.second);
        EXPECT_TRUE(Accepts(hit)) << int(kind);
    }
}

TEST_F(DamageActionTest, PlayerSideRootNeedsAClearLineWhenAsked) {
    DamageCharacter* player = Add(1);
    // The services report any line as blocked, so a hit that asks for a line is refused and an
    // accepted one did not depend on it.
    services.lineBlocked = true;
    EXPECT_TRUE(Accepts(Hit(player)));  // neither the ray bit nor hit kind 26
    EXPECT_TRUE(services.lineCasts.empty());
    ChrDamageHitRecord kind26 = Hit(player);
    kind26.hitKind = 26;
    EXPECT_FALSE(Accepts(kind26));
    // Bit 5 of byte 101 asks for the line with an ordinary hit kind, so the refusal no longer
    // needs kind 26.
    LoadRows(ControlRow(kControlId), kHostileBits, 0x20);
    EXPECT_FALSE(Accepts(Hit(player)));
    EXPECT_TRUE(Accepts(Hit(attacker)));  // not a column-3 root
    services.lineBlocked = false;
    EXPECT_TRUE(Accepts(Hit(player)));
}

TEST_F(DamageActionTest, ReactionTypeComesFromTheTableOfTheState) {
    // Level 3, weight 2 reads row 4030; the character's weight class 2 picks byte 2.
    LoadWeights(DamageParamContainer::kDamageMotionWeightParam, 4030, 9);
    LoadWeights(DamageParamContainer::kDamageMotionLadderWeightParam, 4030, 11);
    LoadWeights(DamageParamContainer::kDamageMotionRopeWeightParam, 4030, 12);
    LoadWeights(DamageParamContainer::kDeadDamageMotionWeightParam, 4030, 3);
    // The row id follows from level and weight as 1000 * (level + 1) + 10 * (weight + 1): 3 and 2
    // give 4030, 3 and 1 give 4020. Each table holds a different type, so the result tells which
    // one was read.
    EXPECT_EQ(ctrl.LookUpReactionType(3, 2), 9);
    EXPECT_EQ(ctrl.LookUpReactionType(3, -1), 3);
    EXPECT_EQ(ctrl.LookUpReactionType(3, 1), 3);  // no row 4020
    // Eight classes make 7 the highest index. Class 8 reads nothing from the row and gives the
    // same 3 as a row that is not there.
    defender->calculator.weightClass = 8;
    EXPECT_EQ(ctrl.LookUpReactionType(3, 2), 3);
    defender->calculator.weightClass = 2;
    defender->motionState.nodeStates[41] = 2;
    EXPECT_EQ(ctrl.LookUpReactionType(3, 2), 12);
    // Node state 41 still selects the rope table, so 11 instead of 12 shows that the ladder flag
    // is preferred when both are set.
    defender->status.SetStatusFlag(ChrStatusFlag::LadderAttached, true);
    EXPECT_EQ(ctrl.LookUpReactionType(3, 2), 11);
    defender->status.SetStatusFlag(ChrStatusFlag::LadderAttached, false);
    defender->motionState.nodeStates[41] = 0;
    // Without hit points the dead table replaces the normal one, so the 9 of the normal table no
    // longer appears.
    defender->SetVitalValue(0);
    EXPECT_EQ(ctrl.LookUpReactionType(3, 2), 3);
    // A table whose rows are shorter than the eight weight classes is refused whole.
    defender->SetVitalValue(100);
    // Class 2 would need byte 2, but a row of two bytes ends at byte 1.
    ASSERT_TRUE(
        tables.Deliver(DamageParamContainer::kDamageMotionWeightParam, {ChrParamRow(4030, 2).U8(1, 9)}));
    EXPECT_EQ(ctrl.LookUpReactionType(3, 2), 3);
}

TEST_F(DamageActionTest, TypeSevenPlaysAsFourUnlessTheCommonRowAllows) {
    // Level 0 and weight 0 give row 1010. The row holds 7 throughout; only byte 420 of the common
    // row decides whether it comes back as 4 or as 7.
    LoadWeights(DamageParamContainer::kDamageMotionWeightParam, 1010, 7);
    EXPECT_EQ(ctrl.LookUpReactionType(0, 0), 4);
    EXPECT_EQ(ctrl.LookUpReactionType(23, 0), 4);
    defender->common.U8(420, 1);
    EXPECT_EQ(ctrl.LookUpReactionType(0, 0), 7);
}

TEST_F(DamageActionTest, SpeedFactorFollowsTheFactorIndex) {
    // Five factors from 0.1 to 0.5 fill offsets 600 to 616 of the common row.
    for (zk_int32 i = 0; i < 5; ++i) defender->common.F32(600 + 4 * i, 0.1f * static_cast<zk_float32>(i + 1));
    DamageSource source;
    ASSERT_TRUE(DamageSource::FromId(&source, kDamageId));
    HitContext context;
    ReactionRequest request;
    const ChrDamageActionCtrl::ProcessingFlags flags;
    ctrl.RequestReaction(&request, source, context, flags);
    EXPECT_EQ(request.speedFactor, 1.0f);  // no bullet, no byte 596, no counter 79

    // Raising the counter is what brings the factor table into play; until then the speed stays at
    // 1.0.
    defender->status.requestCounters[79] = 1;
    struct Case {
        zk_uint8 index;
        zk_float32 expected;
    };
    // The index counts from one: 1 reads offset 600 and 5 reads 616. Index 0 gives 0.0, and
    // indices past the fifth, up to 200 here, give the neutral 1.0 without reading beyond the
    // table.
    for (const Case& c : {Case{0, 0.0f}, Case{1, 0.1f}, Case{5, 0.5f}, Case{6, 1.0f}, Case{200, 1.0f}}) {
        context.factorIndex = c.index;
        ctrl.RequestReaction(&request, source, context, flags);
        EXPECT_FLOAT_EQ(request.speedFactor, c.expected) << int(c.index);
    }
    context.factorIndex = 1;
    // The per-frame float takes precedence: index 1 would have given 0.1.
    defender->status.perFrameFloats[0] = 0.75f;
    ctrl.RequestReaction(&request, source, context, flags);
    EXPECT_EQ(request.speedFactor, 0.75f);
}

TEST_F(DamageActionTest, CriticalResultPlaysTypeThirteenWithItsDirectionsTime) {
    defender->common.F32(664, 1.5f).F32(668, 2.5f).I32(672, 42);
    DamageSource source;
    ASSERT_TRUE(DamageSource::FromId(&source, kDamageId));
    HitContext context;
    context.attackerCharacter = attacker;
    // The critical result is placed in the context directly, so this covers what the request makes
    // of a critical and not how one is detected.
    context.criticalResult = 1;
    // Direction 0 reads the time at offset 664 and direction 1 the one at 668, while the parameter
    // at 672 is the same for both.
    for (zk_uint8 direction : {0, 1}) {
        context.criticalDirection = direction;
        ReactionRequest request;
        ctrl.RequestReaction(&request, source, context, ChrDamageActionCtrl::ProcessingFlags());
        EXPECT_EQ(request.guardResult, kGuardResultCritical);
        EXPECT_EQ(request.damageType, 13);
        EXPECT_EQ(request.criticalReactionTime, direction == 0 ? 1.5f : 2.5f);
        EXPECT_EQ(request.criticalParameter, 42);
    }
}

TEST_F(DamageActionTest, GuardedHitWithoutStaminaBreaksTheGuard) {
    // An attacker straight ahead lies in the guard's range; one behind does not.
    defender->status.requestCounters[31] = 1;
    // Only the translation row is replaced, so the attacker keeps its orientation and just its
    // position decides whether the guard faces it: z of -2 is behind the defender and +2 ahead.
    Matrix44 world = attacker->GetWorldMatrix();
    world.row[3] = {0.0f, 0.0f, -2.0f, 1.0f};
    attacker->SetWorldMatrix(world);
    ChrDamageHitRecord hit = Hit(attacker);
    DamageResult behind;
    ctrl.ReceiveHit(&behind, hit);
    EXPECT_EQ(behind.guardResult, kGuardResultTaken);
    world.row[3] = {0.0f, 0.0f, 2.0f, 1.0f};
    attacker->SetWorldMatrix(world);
    ctrl.reactions.clear();
    DamageResult result;
    ctrl.ReceiveHit(&result, hit);
    EXPECT_EQ(result.guardResult, kGuardResultGuarded);
    // The guard this controller owns took the blocked hit, and only it counts as guarded.
    EXPECT_TRUE(defender->status.GetStatusFlag(ChrStatusFlag::WeaponStyleRequest));
    EXPECT_EQ(ctrl.GetGuardedHitCount(), 1);

    // An empty gauge turns the same frontal hit from guarded into taken, with type 10 and the
    // stamina-break byte set. The guarded count therefore stays at 1.
    defender->GetGaugeRecord()->stamina.value = 0.0f;
    ctrl.reactions.clear();
    ctrl.ReceiveHit(&result, hit);
    EXPECT_EQ(result.guardResult, kGuardResultTaken);
    EXPECT_EQ(result.damageType, 10);
    ASSERT_EQ(ctrl.reactions.size(), 1u);
    EXPECT_EQ(ctrl.reactions[0].staminaBreakByte, 1);
    EXPECT_EQ(ctrl.reactions[0].actionKind, 2);
    EXPECT_EQ(ctrl.GetGuardedHitCount(), 1);
}

// A guarded hit is cut by the guard cut rates of the weapon in the guarding hand; a hit the guard
// does not face is not cut.
TEST_F(DamageActionTest, AGuardedHitIsCutByTheGuardingHandsWeapon) {
    Tables({DamageRow(kDamageId).I32(0, kControlId).U8(0x40, kHostileBits).F32(28, 1.0f)},
           {ControlRow(kControlId)});
    defender->common.F32(624, 1.0f);
    defender->status.requestCounters[31] = 1;
    defender->status.guardHandByte = 1;
    ChrDamageHitRecord hit = Hit(attacker);
    hit.attackValues[0] = 40.0f;
    hit.carriedWords[0] = 1;
    // Moves the attacker along z, sets the first cut rate and refills the hit points, so each call
    // is independent of the one before.
    const auto hitFrom = [&](zk_float32 z, zk_float32 physicalCut) {
        Matrix44 world = attacker->GetWorldMatrix();
        world.row[3] = {0.0f, 0.0f, z, 1.0f};
        attacker->SetWorldMatrix(world);
        defender->calculator.guardCutRates[0] = physicalCut;
        defender->SetVitalValue(100);
        DamageResult result;
        ctrl.ReceiveHit(&result, hit);
        return result;
    };
    // The cut rate is the share removed from 40 points: 1.0 leaves nothing, and 0.25 leaves 40 *
    // 0.75 = 30.
    const DamageResult whole = hitFrom(2.0f, 1.0f);
    EXPECT_EQ(whole.guardResult, kGuardResultGuarded);
    EXPECT_EQ(whole.totalDamage, 0);
    EXPECT_EQ(defender->GetVitalValue(), 100);
    EXPECT_EQ(defender->calculator.guardHandAsked, 1) << "the guarding hand's weapon";
    EXPECT_EQ(hitFrom(2.0f, 0.25f).totalDamage, 30);
    // Put back to -1 so that a query for the guard weapon during the next hit would show.
    defender->calculator.guardHandAsked = -1;
    // The cut rate is still 1.0, yet the full 40 arrives because the attacker stands behind the
    // guard.
    const DamageResult behind = hitFrom(-2.0f, 1.0f);
    EXPECT_EQ(behind.guardResult, kGuardResultTaken);
    EXPECT_EQ(behind.totalDamage, 40);
    EXPECT_EQ(defender->calculator.guardHandAsked, -1) << "an unguarded hit asks for no guard";
}

TEST_F(DamageActionTest, AGuardHitWithoutAHitReactsWithItsOwnControlRow) {
    // A grab's guard hit arrives with no hit being processed: the guard must read the grab's row,
    // not the one of the hit blocked before it.
    Tables({DamageRow(kDamageId).I32(0, kControlId).U8(0x40, kHostileBits)},
           {ControlRow(kControlId).I32(48, 11), ControlRow(78).I32(48, 4321)});
    defender->status.requestCounters[31] = 1;
    Matrix44 world = attacker->GetWorldMatrix();
    world.row[3] = {0.0f, 0.0f, 2.0f, 1.0f};
    attacker->SetWorldMatrix(world);
    DamageResult result;
    // This blocked hit must come first; it leaves motion 11 behind, so a guard that went on using
    // the earlier row would be noticed.
    ctrl.ReceiveHit(&result, Hit(attacker));
    ASSERT_EQ(result.guardResult, kGuardResultGuarded);
    EXPECT_EQ(defender->status.guardReactionMotion, 11);

    ChrGuardHitRequest grab;
    // The request carries the row and its id itself, since no hit is in progress from which the
    // guard could take them.
    grab.controlRow = FindDamageSubParamRow(78);
    grab.controlRowId = 78;
    grab.pushVector = {1.0f, 0.0f, 0.0f, 0.0f};
    ctrl.ApplyGuardHit(grab);
    EXPECT_EQ(defender->status.guardReactionMotion, 4321);
}

TEST_F(DamageActionTest, DeadCharacterGetsOneDeathRequest) {
    // By the row rule above, 3030 is level 2 and weight 2; the weight comes from the context set
    // below.
    LoadWeights(DamageParamContainer::kDeadDamageMotionWeightParam, 3030, 8);
    LoadRows(ControlRow(kControlId).U8(18, 2).U8(17, 8));
    DamageSource source;
    ASSERT_TRUE(DamageSource::FromId(&source, kDamageId));
    HitContext context;
    context.weight = 2;
    ReactionRequest request;
    request.frontBack = 4;
    defender->SetVitalValue(0);
    ReactionDecision decision;
    // With no hit points and no death request pending, the decision asks for the kill and takes
    // type 8 from the dead table. The request itself is filed only by RequestDeath.
    ctrl.DecideReaction(&decision, source, context, request, ctrl.QueryDefenderState());
    EXPECT_EQ(decision.killByte, 1);
    EXPECT_EQ(decision.damageType, 8);
    ctrl.RequestDeath(attacker, source, context, request);
    EXPECT_EQ(defender->status.deathRequestPending, 1);
    EXPECT_EQ(defender->status.deathRequest.motion, 30);
    EXPECT_EQ(defender->status.deathRequest.kind, 2);
    EXPECT_FLOAT_EQ(defender->status.deathRequest.angle, 3.14159265f);
    EXPECT_EQ(defender->status.deathRequest.source, 1);

    // The pending request now suppresses the kill byte, so a dead character that is hit again is
    // not asked to die twice.
    ctrl.DecideReaction(&decision, source, context, request, ctrl.QueryDefenderState());
    EXPECT_EQ(decision.killByte, 0);
    // Overkill replaces the dead table's 8 with type 5. The pending mark is cleared first so that
    // the defender counts as not yet asked to die.
    ctrl.overkill = 1;
    defender->status.deathRequestPending = 0;
    ctrl.DecideReaction(&decision, source, context, request, ctrl.QueryDefenderState());
    EXPECT_EQ(decision.damageType, 5);
}

TEST_F(DamageActionTest, ResolvedHitsCountOnlyFromTheDrivingPeer) {
    ChrResolvedHit hit;
    ASSERT_TRUE(DamageSource::FromId(&hit.source, kDamageId));
    hit.context.rootOwner = attacker;
    hit.context.rootCharacter = attacker;
    ChrAttackPower power;
    // The hit only points at power, so the edits below reach the controller without another
    // assignment, and power must outlive the calls.
    hit.attackPower = &power;
    DamageResult result;
    ctrl.ReceiveResolvedHit(&result, hit);
    EXPECT_TRUE(IsZero(result));  // the attacker is driven here

    // From here the attacker is driven elsewhere, so the following refusals come from the hit's
    // contents and not from its origin.
    attacker->op.SetModeFlags(false, false);
    power[ChrAttackPower::kAttack + 1] = std::numeric_limits<zk_float32>::quiet_NaN();
    ctrl.ReceiveResolvedHit(&result, hit);
    EXPECT_TRUE(IsZero(result));
    // A finite attack value can still be refused for its size; 20 passes below.
    power[ChrAttackPower::kAttack + 1] = 2.0e6f;
    ctrl.ReceiveResolvedHit(&result, hit);
    EXPECT_TRUE(IsZero(result));
    // No control row 82 is loaded. The power is made valid at the same time, so the row id is the
    // only reason left to refuse.
    hit.source.controlRowId = kControlId + 5;
    power[ChrAttackPower::kAttack + 1] = 20.0f;
    ctrl.ReceiveResolvedHit(&result, hit);
    EXPECT_TRUE(IsZero(result));

    hit.source.controlRowId = kControlId;
    ctrl.ReceiveResolvedHit(&result, hit);
    EXPECT_EQ(result.guardResult, kGuardResultTaken);
    // The list was never cleared, so a size of 1 also shows that the four refused calls played
    // nothing.
    EXPECT_EQ(ctrl.reactions.size(), 1u);
}

TEST_F(DamageActionTest, AProjectilesShooterIsItsNetworkAttackerAndItsResolvedHitCounts) {
    // Only the root is filled in and attackerCharacter stays null, which is how a projectile's hit
    // looks. The event then names the root as attacker and marks it as not the owner.
    HitContext context;
    context.rootOwner = attacker;
    context.rootCharacter = attacker;
    ChrAttackPower power;
    power[ChrAttackPower::kAttack] = 20.0f;
    const ChrDamageEvent event = ctrl.MakeDamageEvent(kDamageId, context, power);
    EXPECT_EQ(event.attacker, attacker);
    EXPECT_TRUE(event.attackerNotOwner);
    EXPECT_FLOAT_EQ(event.power[ChrAttackPower::kAttack], 20.0f);

    // On receipt the shooter is the source only; a hit that names no character counts too (the
    // packet's receiver checked its sender).
    ChrResolvedHit hit;
    ASSERT_TRUE(DamageSource::FromId(&hit.source, kDamageId));
    // On the receiving side it is the other way round: the shooter is the attacker character and
    // the root fields stay empty.
    hit.context.attackerCharacter = attacker;
    hit.attackPower = &power;
    DamageResult result;
    ctrl.ReceiveResolvedHit(&result, hit);
    EXPECT_EQ(result.guardResult, kGuardResultNone) << "a shooter driven here";
    attacker->op.SetModeFlags(false, false);
    ctrl.ReceiveResolvedHit(&result, hit);
    EXPECT_EQ(result.guardResult, kGuardResultTaken);
    // With no character named there is nobody whose driving peer could be checked, and the hit is
    // taken.
    hit.context.attackerCharacter = nullptr;
    ctrl.ReceiveResolvedHit(&result, hit);
    EXPECT_EQ(result.guardResult, kGuardResultTaken);
}

}  // namespace ChrDamageActionCtrlTestDetail
