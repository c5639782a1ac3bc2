// The character game rules: criminal counts and states, the vitals rate and maximum under
// hollowing, souls, kills, vow ranks with the top-rank achievement, the vow display and its
// indicator, hollow looks, soul rewards, bullets fired for a character, the fixed rows, the
// player's summary, the level of a kind, the state tests and the standard effect.
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/Character/SpEffect/ChrGameRules.h"

#include "Fixtures/AreaParamWriter.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Source/Game/Event/EventManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "Fixtures/BulletParamWriter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Platform/Steam/SteamTesting.h"
#include "SpEffectActionClassSupport.h"
#include "SpEffectTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Services/TrophyManager.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Game/Character/Action/ChrRoutineStandInControl.h"
#include "Title/Source/Game/Character/Action/ChrRoutineStandIns.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"

namespace ChrGameRulesTest {

using namespace SpEffectTestSupport;

// Players and enemies with the motion state and target records the state test reads, and a physics
// registration (what their bullets take as collision group).
typedef SpEffectActionClassSupport::ActionPlayer RulesPlayer;
typedef SpEffectActionClassSupport::ActionEnemy RulesEnemy;

// The criminal and deceased row: amounts 200, 20, 30; state thresholds 50 and 150; hollowing adds
// 1 (3 for kind 3); the second look from level 20; vitals caps 10 and 5.
constexpr zk_uint8 kCriminalRow[10] = {200, 20, 30, 50, 150, 1, 3, 20, 10, 5};

// Shared ground for the tests: a player whose game data is the fixture's own record, plus the
// parameter tables the rules read. The player holds a pointer to that record, so a test may change
// it through the rules or directly and both see the same values. The base class must be set up
// first, because the installer is built on its characters.
class RulesTest : public SpEffectTest {
protected:
    void SetUp() override {
        SpEffectTest::SetUp();
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        ZKTest::ChrParamRow criminal(0, 10);
        criminal.Put(0, kCriminalRow, 10);
        // A failed install here is fatal to the set-up, and the test framework then skips the test
        // body, so no test runs against a table that is not there.
        ASSERT_TRUE(
            tables->Install(ChrParamSlot::CriminalAndDeceasedParam, ZKTest::WriteChrParamTable({criminal})));
        std::vector<ZKTest::ChrParamRow> vows;
        // Ten rows, ids 0 to 9, with three 16-bit thresholds in their 6 bytes. Vow 4 has 10 three
        // times so that one amount can cross all its ranks at once. Id 10 is left out and serves
        // as the vow without a row.
        for (zk_uint32 vow = 0; vow < 10; ++vow) {
            vows.emplace_back(vow, 6);
            const zk_uint16 thresholds[3] = {10, static_cast<zk_uint16>(vow == 4 ? 10 : 20),
                                             static_cast<zk_uint16>(vow == 4 ? 10 : 30)};
            vows.back().Put(0, thresholds, 6);
        }
        ASSERT_TRUE(tables->Install(ChrParamSlot::VowParam, ZKTest::WriteChrParamTable(vows)));
        // The row id 5 is what the soul rate tests pass as their drop row. Its eight percents
        // belong to cycles 1 to 8, so cycle 2 reads 150 and gives a factor of 1.5.
        ZKTest::ChrParamRow drops(5, 16);
        const zk_uint16 percents[8] = {100, 150, 200, 250, 300, 350, 400, 500};
        drops.Put(0, percents, 16);
        ASSERT_TRUE(
            tables->Install(ChrParamSlot::ChrRoundDropVyreParam, ZKTest::WriteChrParamTable({drops})));
        player = Add<RulesPlayer>(1, 1);
        player->SetGameData(&data);
    }
    void TearDown() override {
        // Reverse order of the set-up: the installer goes while the characters it was built on are
        // still there, and the base class is torn down last.
        tables.reset();
        SpEffectTest::TearDown();
    }
    // The player looks hollow at the level (the rate then follows the level).
    void Hollow(zk_int32 level) {
        // Writes the level and the look byte directly instead of going through SetHollowLevel, so
        // the vitals maximum is not recomputed here. A test that wants the new maximum calls
        // RecomputeVitalsMaximum itself. The look byte is 1 for any level above 0, even from 20
        // on.
        data.SetHollowCount(level);
        player->parts.state.hollowLookByte = level > 0 ? 1 : 0;
    }

    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    // Lives in the fixture, so it outlasts the test body and the tear-down; the player has just
    // its address. A test that detaches it must attach it again before reading through the player.
    PlayerGameData data;
    RulesPlayer* player = nullptr;
};

TEST_F(RulesTest, TheCriminalCountStaysInAByteAndTheStatesFollowTheirThresholds) {
    struct Step {
        zk_uint8 countBefore;
        zk_uint8 stateBefore;
        zk_int32 kind;
        zk_uint8 count;
        zk_uint8 state;
    };
    // The count is held to 0..255: 100 + 200 stops at 255 and 7 - 20 stops at 0. The state is then
    // taken from the new count against 50 and 150: 60 gives 1, 40 gives 0 and 170 gives 2. A state
    // of 2 stays although the count falls to 0.
    const Step steps[] = {
        {100, 0, 0, 255, 2},  // + 200, through state 1 to 2
        {7, 1, 1, 0, 0},      // - 20
        {30, 0, 2, 60, 1},    // + 30 reaches byte 3
        {60, 1, 1, 40, 0},    // below byte 3 again
        {140, 1, 2, 170, 2},  // byte 4
        {7, 2, 1, 0, 2},      // state 2 is left only by other rules
        {40, 0, 5, 40, 0},    // other kinds change nothing
    };
    // Count and state are both written before the call, so no step depends on the one before it
    // and rows can be added or moved freely.
    for (const Step& step : steps) {
        data.SetSecondFlag(step.countBefore);
        data.SetFlagByte(step.stateBefore);
        AdjustCriminal(player, step.kind);
        EXPECT_EQ(data.GetSecondFlag(), step.count) << int(step.countBefore) << " kind " << step.kind;
        EXPECT_EQ(data.GetFlagByte(), step.state) << int(step.countBefore) << " kind " << step.kind;
    }
    // The look for a hollow level: 0 is none, 1 to 19 the first look, and from 20, the row's
    // limit, the second. The checks sit on both sides of that limit.
    EXPECT_EQ(CriminalAndDeceasedParam::Classify(0), 0);
    EXPECT_EQ(CriminalAndDeceasedParam::Classify(19), 1);
    EXPECT_EQ(CriminalAndDeceasedParam::Classify(20), 2);
}

TEST_F(RulesTest, BecomingWantedLowersTheCapAndRecomputesTheVitals) {
    // At 5% a level, level 30 would take more than the whole bar, so the cap alone decides the
    // maximum. That makes the change of cap visible in the numbers below.
    Hollow(30);
    player->GetGaugeRecord()->baseMaxHitPoints = 1000;
    data.SetSecondFlag(140);
    data.SetFlagByte(1);
    RecomputeVitalsMaximum(player);
    EXPECT_EQ(player->GetVitalLimit(), 100);  // cap 10
    // Kind 2 adds 30, so 140 becomes 170, which passes 150 and moves the state from 1 to 2. The
    // maximum is not recomputed by the test afterwards: the adjustment has to do it, and 5% of
    // 1000 is 50.
    AdjustCriminal(player, 2);
    EXPECT_EQ(data.GetFlagByte(), 2);
    EXPECT_EQ(player->GetVitalLimit(), 50);  // cap 5
}

TEST_F(RulesTest, TheVitalsRateFollowsTheHollowLevelDownToTheCap) {
    struct Case {
        zk_int32 level;
        zk_uint8 criminalState;
        zk_float32 factor;
        zk_float32 rate;
    };
    // A level costs 5%, so level 6 leaves 0.7, and level 20 would leave 0 but is held at the cap
    // of 10%. State 2 lowers the cap to 5%. The factor then scales what is lost: 1 - 0.3 * 0.5 =
    // 0.85, while 1 - 0.95 * 2 would be negative and is held at 0.01.
    const Case cases[] = {
        {0, 0, 1.0f, 1.0f},   {6, 0, 1.0f, 0.7f},   {20, 0, 1.0f, 0.1f},
        {30, 2, 1.0f, 0.05f}, {30, 2, 2.0f, 0.01f}, {6, 0, 0.5f, 0.85f},
    };
    for (const Case& c : cases) {
        Hollow(c.level);
        data.SetFlagByte(c.criminalState);
        player->parts.status.vitalsFactor = c.factor;
        EXPECT_NEAR(GetVitalsRate(player), c.rate, 1e-6f) << c.level << " factor " << c.factor;
    }
    // A phantom in an active mode takes its record's rate, scaled by the hollow factor.
    player->parts.state.mode = 3;
    // The loss is scaled, not the rate: 1 - (1 - 0.6) * 0.5 = 0.8. The vitals factor is still 0.5
    // from the last case above; if it were applied as well, the result would be 0.9.
    player->playerRecord.vitalsRate = 0.6f;
    player->parts.status.hollowFactor = 0.5f;
    EXPECT_NEAR(GetVitalsRate(player), 0.8f, 1e-6f);
    // A record rate above 1 would give 1 + 0.5 * 0.5 = 1.25, so this shows the upper limit of 1.
    player->playerRecord.vitalsRate = 1.5f;
    EXPECT_FLOAT_EQ(GetVitalsRate(player), 1.0f);
    // Types without the vitals column, and no character at all, keep everything.
    Enemy* enemy = AddEnemy();
    // The look byte is set so that the full rate comes from the character's type and not from its
    // looking unhollowed.
    enemy->parts.state.hollowLookByte = 1;
    EXPECT_FLOAT_EQ(GetVitalsRate(enemy), 1.0f);
    EXPECT_FLOAT_EQ(GetVitalsRate(nullptr), 1.0f);
}

TEST_F(RulesTest, TheVitalsMaximumIsTheBaseTimesTheRateRoundedUpAndTheCurrentValueFollows) {
    struct Case {
        zk_int32 level;
        zk_int32 base;
        zk_int32 current;
        zk_int32 maximum;
        zk_int32 currentAfter;
    };
    // Level 6 gives 0.7 and level 10 gives 0.5. The current value is cut when it lies above the
    // new maximum (500 to 420) and is otherwise left alone (100 under 421). With a base of 0 the
    // maximum is still 1, but the current value is not raised to it.
    const Case cases[] = {
        {6, 600, 500, 420, 420},   // 0.7
        {10, 500, 400, 250, 250},  // 0.5: an exact product is not rounded up
        {6, 601, 100, 421, 100},   // 420.7 rounds up
        {20, 0, 0, 1, 0},          // at least 1
    };
    for (const Case& c : cases) {
        Hollow(c.level);
        ChrGaugeRecord* gauge = player->GetGaugeRecord();
        gauge->baseMaxHitPoints = c.base;
        // The current value has to be in place before the recompute, since that call is what trims
        // it to the new maximum.
        gauge->hitPoints = c.current;
        RecomputeVitalsMaximum(player);
        EXPECT_EQ(player->GetVitalLimit(), c.maximum) << c.base;
        EXPECT_EQ(gauge->hitPoints, c.currentAfter) << c.base;
    }
}

TEST_F(RulesTest, SoulsStopAtTheirMostAndStatusBit78BlocksThem) {
    GameCallLog::Clear();
    // Starts 9 below the limit, so adding 20 overshoots it. The call still counts as a success:
    // the total stops at 999999999, the change is marked in the status and a save code is left
    // pending.
    data.AddCurrency(999999990);
    EXPECT_TRUE(AddSouls(player, 20));
    EXPECT_EQ(GetSouls(player), 999999999u);
    EXPECT_EQ(player->parts.status.soulsChanged, 1);
    ASSERT_NE(GetGameWorld()->GetSaveLoadSystem(), nullptr);
    EXPECT_EQ(GetGameWorld()->GetSaveLoadSystem()->GetPendingCode(), 9);
    // An amount of 0 adds nothing and is reported as false, unlike the add that was cut at the
    // limit.
    EXPECT_FALSE(AddSouls(player, 0));
    player->parts.status.SetStatusFlag(ChrStatusFlag::Dead, true);
    // Brings the total down to 5, far from the limit, so that the refusal below can be due to the
    // status flag alone and not to a full purse.
    data.SubtractCurrency(999999999 - 5);
    EXPECT_FALSE(AddSouls(player, 10));
    EXPECT_EQ(GetSouls(player), 5u);
    // Taking 8 from 5 ends at 0. The total is unsigned, so a plain subtraction would wrap to a
    // huge number.
    SubtractSouls(player, 8);
    EXPECT_EQ(GetSouls(player), 0u);
    EXPECT_FALSE(AddSouls(AddEnemy(), 10));  // no game data
    EXPECT_FALSE(AddSouls(nullptr, 10));
}

TEST_F(RulesTest, AKillCountsByKindAndEveryKillRaisesTheCappedTotal) {
    player->parts.state.kindByte = 3;
    AddKill(player);
    AddKill(player);
    // Kind 25 lies outside the twenty kinds with a counter of their own. Its kill raises the
    // capped sum to 3 but no kind's counter, so the total over the kinds stays at 2.
    player->parts.state.kindByte = 25;
    AddKill(player);
    EXPECT_EQ(GetKillCount(&data, 3), 2u);
    EXPECT_EQ(GetKillCount(&data, 25), 0u);
    EXPECT_EQ(data.GetCounterSum(), 3);
    EXPECT_EQ(GetTotalKills(&data), 2u);  // the twenty kinds only
    // A record whose counter sum is at the cap.
    zk_uint8 record[PlayerGameData::kSaveRecordSize];
    // The sum is brought to its cap through the save record instead of by millions of kills.
    // Writing a full record first keeps its other bytes valid, so that reading it back succeeds
    // with just these four bytes replaced.
    ASSERT_TRUE(data.WriteSaveRecord(record));
    // Stores the cap with its lowest byte first, the order in which the record keeps the sum.
    for (zk_uint32 b = 0; b < 4; ++b)
        record[PlayerGameData::kSaveCounterSumAt + b] = static_cast<zk_uint8>(PlayerGameData::kMaxCounter >> (8 * b));
    ASSERT_TRUE(data.ReadSaveRecord(record));
    AddKill(player);
    EXPECT_EQ(data.GetCounterSum(), 99999999);
}

TEST_F(RulesTest, TheTopRankOfTheCurrentVowUnlocksItsAchievementEachTimeItIsReached) {
    namespace steam = plat::steam::testing;
    steam::Reset();
    // The achievements are defined before Steam is initialised, under the names ACHIEVEMENT_00 to
    // ACHIEVEMENT_37. The two digits are zero-padded and must match the names the game asks for,
    // such as ACHIEVEMENT_27 below.
    for (zk_int32 i = 0; i < 38; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "ACHIEVEMENT_%02d", static_cast<int>(i));
        steam::DefineAchievement(name, name, name, false);
    }
    ASSERT_TRUE(SteamAPI_Init());
    ASSERT_TRUE(game->GetAppTrophyManager()->Start());
    // Steam hands over its results when callbacks are run, so they are pumped once after the
    // trophy manager starts and before the first unlock is expected.
    SteamAPI_RunCallbacks();
    // Reads the number of unlock calls afresh at each use. Counting calls, not just looking at
    // whether the achievement is set, is what shows a second unlock of one already held.
    const auto unlocks = [] { return steam::GetStatsCalls().setAchievement; };

    SetAffiliation(player, 2);
    EXPECT_EQ(data.GetAffiliation(), 2);
    EXPECT_TRUE(data.GetAffiliationSeen(2));
    // 25 points pass the thresholds 10 and 20 but not 30, which makes rank 2. The next 5 points
    // reach exactly 30, and reaching a threshold is enough for its rank.
    AddVowPoints(player, 2, 25);
    EXPECT_EQ(data.GetAffiliationValue(2), 2);
    EXPECT_EQ(unlocks(), 0);
    AddVowPoints(player, 2, 5);
    EXPECT_EQ(data.GetAffiliationValue(2), 3);
    EXPECT_EQ(unlocks(), 1);
    EXPECT_TRUE(steam::IsAchievementSet("ACHIEVEMENT_27"));
    AddVowPoints(player, 2, 10);  // already at rank 3
    EXPECT_EQ(unlocks(), 1);
    // 40 - 15 = 25 drops the rank back to 2, so the next 5 points climb to 30 and rank 3 again.
    // The unlock hangs on the step up into rank 3: it did not repeat while the rank stayed there
    // at 40 points.
    SubtractVowPoints(player, 2, 15);
    EXPECT_EQ(data.GetAffiliationValue(2), 2);
    AddVowPoints(player, 2, 5);
    EXPECT_EQ(unlocks(), 2);
    // Points go only to the current vow, and never below 0 or by a negative amount.
    AddVowPoints(player, 3, 50);
    EXPECT_EQ(data.GetAffiliationCounter(3), 0);
    // A negative amount is ignored and not treated as 0: the 30 points stay.
    SetVowPoints(player, 2, -4);
    EXPECT_EQ(data.GetAffiliationCounter(2), 30);
    SubtractVowPoints(player, 2, 100);
    EXPECT_EQ(data.GetAffiliationCounter(2), 0);
    EXPECT_EQ(data.GetAffiliationValue(2), 0);
    // Joining vow 5 sets the remap flag and joining vow 4 clears it again, so the flag follows the
    // current vow and does not linger after a change.
    SetAffiliation(player, 5);
    EXPECT_EQ(player->parts.state.secondRemapFlag, 1);
    SetAffiliation(player, 4);
    EXPECT_EQ(player->parts.state.secondRemapFlag, 0);
    // Equal thresholds count once each.
    SetVowPoints(player, 4, 10);
    EXPECT_EQ(data.GetAffiliationValue(4), 3);
    // The second argument is a rank counted from 1, so rank 2 reads the second threshold, 20. A
    // rank past the third and a vow without a row both answer 0.
    EXPECT_EQ(GetVowThreshold(2, 2), 20);
    EXPECT_EQ(GetVowThreshold(2, 4), 0);
    EXPECT_EQ(GetVowThreshold(10, 1), 0);
    // The trophy manager stops while the Steam interface is still up, then the interface is
    // closed, and the reset clears the defined achievements and call counts for later tests.
    game->GetAppTrophyManager()->Stop();
    SteamAPI_Shutdown();
    steam::Reset();
}

TEST_F(RulesTest, VowPointsStopAtTheTopOfTheirSixteenBitsInsteadOfWrapping) {
    SetAffiliation(player, 2);
    // Sets the counter directly, 7 below the signed 16-bit maximum. The sum 32860 would wrap to
    // -32676, which lies under every threshold and would also throw the rank back to 0; held at
    // 32767 it gives rank 3.
    data.SetAffiliationCounter(2, 32760);
    AddVowPoints(player, 2, 100);
    EXPECT_EQ(data.GetAffiliationCounter(2), 32767);
    EXPECT_EQ(data.GetAffiliationValue(2), 3);
}

TEST_F(RulesTest, TheHollowLookFollowsTheLevelUnlessTheAppearanceIsLocked) {
    player->GetGaugeRecord()->baseMaxHitPoints = 100;
    // Level 25 is past 20, so the second look is chosen, and the maximum drops to the 10% cap of
    // 100. One change of look asks for one rebuild of the appearance.
    SetHollowLevel(player, 25);
    EXPECT_EQ(player->parts.appearance.hollowLook, 2);
    EXPECT_EQ(player->parts.appearance.rebuildRequests, 1);
    EXPECT_EQ(player->parts.state.hollowLookByte, 2);
    EXPECT_EQ(player->GetVitalLimit(), 10);
    SetHollowLevel(player, 25);  // unchanged: nothing happens
    EXPECT_EQ(player->parts.appearance.rebuildRequests, 1);
    player->parts.appearance.hollowLookLocked = true;
    // The lock holds back the visible look but not the rules: level 3 still turns the state's look
    // byte to 1 while the appearance keeps 2.
    SetHollowLevel(player, 3);
    EXPECT_EQ(player->parts.appearance.hollowLook, 2);
    EXPECT_EQ(player->parts.state.hollowLookByte, 1);
    player->parts.appearance.hollowLookLocked = false;
    // Clears the look and gives back the full maximum, but leaves the hollow level itself at 3.
    // The count checked below therefore starts from 3, then gains 3 for kind 3 and 1 for kind 0.
    ClearHollowLook(player);
    EXPECT_EQ(player->parts.appearance.hollowLook, 0);
    EXPECT_EQ(player->GetVitalLimit(), 100);
    AddHollowing(&data, 3);
    AddHollowing(&data, 0);
    EXPECT_EQ(data.GetHollowCount(), 3 + 3 + 1);
}

TEST_F(RulesTest, TheSoulGainRateMultipliesTheRecordsRateTheCycleAndTheSoulFactor) {
    // Record rates are used when the flag with the same index is set. Index 1 counts with 2.0,
    // while index 2 is ignored despite its 7.0, which would be plain to see in the results.
    player->playerRecord.soulRates[1] = 2.0f;
    player->playerRecord.soulRateFlags[1] = 1;
    player->playerRecord.soulRates[2] = 7.0f;  // its flag is not set
    player->playerRecord.modeSoulRate = 3.0f;
    player->parts.status.soulFactor = 0.5f;
    // Traced: record rate 2.0, row 5 in cycle 2 at 150%, soul factor 0.5, together 1.5. Cycle 0
    // and a missing row both leave a cycle factor of 1, and a cycle past 8 takes the last percent,
    // 500.
    EXPECT_FLOAT_EQ(GetSoulGainRate(player, 1, 0, 5, 2), 2.0f * 1.5f * 0.5f);
    EXPECT_FLOAT_EQ(GetSoulGainRate(player, 2, 0, 5, 0), 0.5f);
    EXPECT_FLOAT_EQ(GetSoulGainRate(player, 2, 0, 5, 12), 5.0f * 0.5f);  // cycle 8
    EXPECT_FLOAT_EQ(GetSoulGainRate(player, 2, 1, 5, 1), 3.0f * 0.5f);   // the mode rate
    EXPECT_FLOAT_EQ(GetSoulGainRate(player, 2, 0, 6, 3), 0.5f);          // no such row
    // 101 * 1.5 = 151.5, and the fraction is dropped, so 151 souls arrive. A negative reward is
    // refused and reports false.
    EXPECT_TRUE(RewardSouls(player, 101.0f, 1, 0, 5, 2));
    EXPECT_EQ(GetSouls(player), 151u);
    EXPECT_FALSE(RewardSouls(player, -5.0f, 1, 0, 5, 2));
}

TEST_F(RulesTest, KindsHaveTheirLevelsAndTheStandardEffectIsAddedWithModeTwo) {
    // Kinds 3 and 0 stand for those without a level of their own, which fall back to 10.
    const std::pair<zk_int32, zk_int32> levels[] = {{1, 20}, {2, 30},  {4, 50},   {6, 70}, {7, 80},
                                                    {8, 90}, {9, 100}, {10, 110}, {3, 10}, {0, 10}};
    for (const auto& level : levels) EXPECT_EQ(LevelForKind(level.first), level.second) << level.first;

    // The effect row must be installed before the call, because adding an effect needs its row to
    // find it by id.
    InstallWideUse({SpEffectEvent(110000010, {StatusTime(9.0f)})});
    AddStandardEffect(player);
    const auto* slot = player->Ctrl()->GetGroups()->status.GetHead();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->effectId, 110000010);
    EXPECT_EQ(slot->overlapMode, 2);
    EXPECT_EQ(slot->stateType, 0);
    AddStandardEffect(nullptr);
}

TEST_F(RulesTest, HoldStatesAreFlagsTwoAndThreeAndStatusBit116) {
    EXPECT_TRUE(ChrIsFreeOfHoldStates(player));
    player->parts.status.SetCondition(ChrCondition::HoldStateB, true);
    EXPECT_FALSE(ChrIsFreeOfHoldStates(player));
    // The condition is cleared again before the status flag is set, so each refusal has a single
    // cause.
    player->parts.status.SetCondition(ChrCondition::HoldStateB, false);
    player->parts.status.SetStatusFlag(ChrStatusFlag::DeathHold, true);
    EXPECT_FALSE(ChrIsFreeOfHoldStates(player));
    EXPECT_FALSE(ChrIsFreeOfHoldStates(nullptr));
}

TEST_F(RulesTest, TheStateTestTakesSlotThreeOrSlotOneOrTwoWithoutItsBitsAndCounter) {
    struct Case {
        zk_uint8 slots[3];  // node states of slots 1, 2, 3
        ChrStatusFlag bit;  // a status bit set (kNone: none)
        zk_int32 counter;
        bool passes;
    };
    // Both bits together make a node state that counts. The case with the resolved bit alone
    // fails, so the active bit is required.
    const zk_uint8 on = kNodeStateActive | kNodeStateResolved;
    // Flag 0 stands for none: the test never sets it.
    constexpr ChrStatusFlag kNone = ChrStatusFlag::BulletStarted;
    // An active slot 3 passes even with an event running and a counter of 5. Slots 1 and 2 pass
    // just when none of the four blocking flags is set and the counter is 0. EventEndRequest is
    // among the cases to show that it does not block.
    const Case cases[] = {
        {{0, 0, on}, ChrStatusFlag::EventRunning, 5, true},  // slot 3 alone decides
        {{0, 0, 0}, kNone, 0, false},
        {{on, 0, 0}, kNone, 0, true},
        {{0, on, 0}, kNone, 0, true},
        {{kNodeStateResolved, 0, 0}, kNone, 0, false},  // bit 1 clear
        {{on, 0, 0}, ChrStatusFlag::EventRunning, 0, false},
        {{on, 0, 0}, ChrStatusFlag::OnLadder, 0, false},
        {{0, on, 0}, ChrStatusFlag::Falling, 0, false},
        {{0, on, 0}, ChrStatusFlag::Rope, 0, false},
        {{on, 0, 0}, ChrStatusFlag::EventEndRequest, 0, true},
        {{on, 0, 0}, kNone, 1, false},
    };
    for (const Case& c : cases) {
        for (zk_int32 i = 0; i < 3; ++i) player->motion.nodeStates[i + 1] = c.slots[i];
        // A fresh status record drops the flag set by the case before; without this the flags
        // would pile up and later cases would fail for the wrong reason.
        player->parts.status = ChrStatusRecord();
        if (c.bit != kNone) player->parts.status.SetStatusFlag(c.bit, true);
        player->target.extraCounter = c.counter;
        EXPECT_EQ(ChrPassesStateTest(player), c.passes)
            << int(c.slots[0]) << " " << int(c.slots[1]) << " " << int(c.slots[2]) << " bit "
            << static_cast<zk_int32>(c.bit);
    }
    EXPECT_FALSE(ChrPassesStateTest(AddEnemy()));  // no motion record
    EXPECT_FALSE(ChrPassesStateTest(nullptr));
}

TEST_F(RulesTest, TheSummaryIsThePlayersOwnAndZeroForOtherClasses) {
    // Counting from 1 gives each byte a value tied to its place, so a shifted or partly copied
    // block is noticed.
    for (zk_int32 i = 0; i < kChrPlayerSummarySize; ++i) data.summary[i] = static_cast<zk_uint8>(i + 1);
    zk_uint8 out[kChrPlayerSummarySize];
    GetPlayerSummary(out, player);
    EXPECT_TRUE(std::equal(out, out + kChrPlayerSummarySize, data.summary));
    const auto zero = [&] {
        return std::all_of(out, out + kChrPlayerSummarySize, [](zk_uint8 b) { return b == 0; });
    };
    Enemy* enemy = AddEnemy();  // class 1
    // The buffer still holds the player's bytes from the copy above, so zeros here prove that the
    // call cleared it and did not just return.
    GetPlayerSummary(out, enemy);
    EXPECT_TRUE(zero());
    // With its game data detached the player is treated like a character without a summary. It is
    // attached again below, before the owner is asked for the same block.
    player->SetGameData(nullptr);
    GetPlayerSummary(out, player);
    EXPECT_TRUE(zero());
    GetPlayerSummary(out, nullptr);
    EXPECT_TRUE(zero());
    // The special-effect owner answers the same block.
    player->SetGameData(&data);
    zk_uint8 owned[SpEffectOwner::kSummarySize];
    player->Owner()->GetPlayerSummary(owned);
    EXPECT_TRUE(std::equal(owned, owned + kChrPlayerSummarySize, data.summary));
}

TEST_F(RulesTest, TheDefaultPhantomAndPlayerCommonRowsAreFoundInTheirTables) {
    // A made-up non-null pointer, never read through. It shows that the call itself sets the
    // output to null when nothing is found.
    const void* common = reinterpret_cast<const void*>(1);
    EXPECT_EQ(GetDefaultPhantomRow(&common), nullptr);
    EXPECT_EQ(common, nullptr);
    EXPECT_EQ(GetPlayerCommonRow(), nullptr);
    // Row 100 holds the value 7 at offset 8, the id of its common row. The first bytes of the
    // common rows, 70 and 100, tell which of the two was picked.
    ASSERT_TRUE(tables->Install(
        ChrParamSlot::ChrParam,
        ZKTest::WriteChrParamTable({ZKTest::ChrParamRow(100, ZKTest::kChrMainRowSize).I32(8, 7)})));
    ASSERT_TRUE(tables->Install(
        ChrParamSlot::ChrCommonParam,
        ZKTest::WriteChrParamTable({ZKTest::ChrParamRow(7, ZKTest::kChrCommonRowSize).U8(0, 70),
                                    ZKTest::ChrParamRow(100, ZKTest::kChrCommonRowSize).U8(0, 100)})));
    ASSERT_TRUE(tables->Install(ChrParamSlot::PlayerCommonParam,
                                ZKTest::WriteChrParamTable({ZKTest::ChrParamRow(0, ZKTest::kPlayerCommonRowSize).U8(0, 9)})));
    const void* row = GetDefaultPhantomRow(&common);
    EXPECT_EQ(row, characters->GetChrParam(100));
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(*static_cast<const zk_uint8*>(common), 70);  // the row names common row 7
    // The same row again, now with offset 8 left at 0. The lookup then falls back to the common
    // row with the character row's own id, 100. Pointers into the replaced table are not used
    // after this.
    ASSERT_TRUE(tables->Install(ChrParamSlot::ChrParam, ZKTest::WriteChrParamTable({ZKTest::ChrParamRow(
                                                            100, ZKTest::kChrMainRowSize)})));
    GetDefaultPhantomRow(&common);
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(*static_cast<const zk_uint8*>(common), 100);  // no common id: its own
    ASSERT_NE(GetPlayerCommonRow(), nullptr);
    EXPECT_EQ(*static_cast<const zk_uint8*>(GetPlayerCommonRow()), 9);
}

// ---- The vow display

class VowDisplayTest : public RulesTest {
protected:
    // Map m10_02_00_00.
    static constexpr zk_int32 kMapId = 0x0A020000;
    // The map id's four bytes written as two decimal digits each: 0x0A, 0x02, 0, 0 become 10 02 00
    // 00. The area rows are looked up by this number, not by the packed id.
    static constexpr zk_int32 kMapNumber = 10020000;

    void SetUp() override {
        RulesTest::SetUp();
        // Kind 4 has a display row and vow 2 stands at rank 2, so an undisturbed state shows id 4
        // with rank 2. Kind 6 gets no row here and serves as the missing one.
        player->parts.state.kindByte = 4;
        player->parts.state.currentMapId = kMapId;
        data.SetAffiliation(2);
        data.SetAffiliationValue(2, 2);
        for (zk_int32 id : {4, 8, 15, 16, 17}) ChrVowDisplayTable::Set(id, Row(id));
    }
    // Display row id: indicator values id * 100 + rank, appearance values id * 1000 + rank.
    static ChrVowDisplayTable::Row Row(zk_int32 id) {
        // For instance id 4 at rank 2 holds 402 and 4002, so a single number in a check tells
        // list, row and rank.
        ChrVowDisplayTable::Row row;
        for (zk_int32 rank = 0; rank < ChrVowDisplayTable::kRankCount; ++rank) {
            row.indicatorValues[rank] = id * 100 + rank;
            row.appearanceValues[rank] = id * 1000 + rank;
        }
        return row;
    }
    ChrVowDisplayState State(const CharacterCtrl* who = nullptr) {
        ChrVowDisplayState state;
        // No check expects -7, so a field that the call leaves unwritten shows up as a failure.
        state.value = state.displayId = state.rank = -7;
        GetVowDisplayState(&state, who != nullptr ? who : player);
        return state;
    }
    void AskForVowDisplays(zk_uint8 byte) {
        // Installs a table with this one row, so a second call replaces the answer for the map
        // instead of adding to it.
        ZKTest::AreaParamRowValues row;
        row.decimalMapId = kMapNumber;
        row.vowDisplay = byte;
        ASSERT_TRUE(ZKTest::InstallAreaParamTable(game->GetMapManager()->GetParams(), {row}));
    }
    // The session's host (player index 0x7F00) is the character.
    void Host(CharacterCtrl* host) {
        GoOnline();
        // The player table is emptied first, so that naming another host later in the same test
        // leaves one host in the session.
        NetPlayerTableTestSupport::ClearPlayers(players);
        NetPlayerTableTestSupport::PutPlayer(players, 0x7F00, host);
    }
    ZKTest::RecordingFullBodySfxCtrl& FullBody() { return player->parts.fullBody; }
};

// The state is copied once, so an argument that calls State() runs a single time. Being a macro,
// it reports a failure at the line that uses it.
#define EXPECT_DISPLAY(state, v, id, r)        \
    do {                                       \
        const ChrVowDisplayState s_ = (state); \
        EXPECT_EQ(s_.value, v);                \
        EXPECT_EQ(s_.displayId, id);           \
        EXPECT_EQ(s_.rank, r);                 \
    } while (0)

TEST_F(VowDisplayTest, TheDisplayStartsFromTheValueWordTheKindByteAndTheCurrentVowsRank) {
    player->parts.state.vowValueWord = 7;
    player->parts.state.vowValueFallbackWord = 9;
    EXPECT_DISPLAY(State(), 7, 4, 2);
    // Both 0 and a negative word count as unset, and the fallback word 9 is shown instead.
    for (zk_int32 word : {0, -3}) {
        player->parts.state.vowValueWord = word;
        EXPECT_DISPLAY(State(), 9, 4, 2);
    }
    // Without game data (or a character) every value is 0, whatever the map or the events say.
    AskForVowDisplays(1);
    // The map and the event manager both ask for a display here, so the zeros can come just from
    // the missing game data. The enemy's kind 4 has a row and is ignored as well.
    game->GetEventManager()->displayByte = 1;
    Enemy* enemy = AddEnemy();
    enemy->parts.state.kindByte = 4;
    EXPECT_DISPLAY(State(enemy), 0, 0, 0);
    ChrVowDisplayState none;
    none.rank = 5;
    GetVowDisplayState(&none, nullptr);
    EXPECT_DISPLAY(none, 0, 0, 0);
    // A null output has to be tolerated; returning without a crash is the whole check.
    GetVowDisplayState(nullptr, player);
}

TEST_F(VowDisplayTest, AMapAskingForVowDisplaysShowsFifteenOrTheBetterOfVowsThreeAndTwo) {
    AskForVowDisplays(1);
    game->GetEventManager()->displayByte = 1;  // the map's row decides
    EXPECT_DISPLAY(State(), 0, 15, 0);
    Host(player);  // the host itself
    EXPECT_DISPLAY(State(), 0, 15, 0);
    // With another character as host the choice between vows 3 and 2 begins; offline, or as host,
    // the player gets 15 with rank 0.
    Enemy* host = AddEnemy();
    Host(host);
    // The current vow becomes 5 so that ranks 2 and 3 can be varied freely below without moving
    // the rank shown when nothing changes.
    data.SetAffiliation(5);  // unchanged: the current vow's rank
    data.SetAffiliationValue(5, 2);
    struct Case {
        zk_uint8 rank3;
        zk_int16 points3;
        zk_uint8 rank2;
        zk_int16 points2;
        zk_int32 id;
        zk_int32 rank;
    };
    // Vow 3 shows as 17 and vow 2 as 16. The higher rank wins whatever the points, as 2 against 1
    // beats 900 points. Equal ranks go to the higher points, and a full tie goes to vow 3. With
    // both at rank 0 the state keeps id 4 and the current vow's rank 2.
    const Case cases[] = {
        {2, 0, 1, 900, 17, 2}, {1, 900, 2, 0, 16, 2}, {1, 5, 1, 5, 17, 1},
        {1, 4, 1, 5, 16, 1},   {3, 1, 3, 0, 17, 3}, {0, 9, 0, 1, 4, 2},  // below rank 1: unchanged
    };
    for (const Case& c : cases) {
        data.SetAffiliationValue(3, c.rank3);
        data.SetAffiliationCounter(3, c.points3);
        data.SetAffiliationValue(2, c.rank2);
        data.SetAffiliationCounter(2, c.points2);
        const ChrVowDisplayState state = State();
        EXPECT_EQ(state.displayId, c.id)
            << int(c.rank3) << "/" << c.points3 << " " << int(c.rank2) << "/" << c.points2;
        EXPECT_EQ(state.rank, c.rank)
            << int(c.rank3) << "/" << c.points3 << " " << int(c.rank2) << "/" << c.points2;
    }
    // A candidate without a display row changes nothing.
    data.SetAffiliationValue(3, 2);
    data.SetAffiliationValue(2, 1);
    // Vow 3 leads with rank 2 and would show 17, but with the rows gone the state stays at the
    // kind byte 4.
    ChrVowDisplayTable::Reset();
    EXPECT_DISPLAY(State(), 0, 4, 2);
}

TEST_F(VowDisplayTest, ElsewhereTheEventManagersDisplayByteShowsEightWithRankOne) {
    EXPECT_DISPLAY(State(), 0, 4, 2);
    // The event display brings its own rank of 1 in place of the vow's 2.
    game->GetEventManager()->displayByte = 1;
    EXPECT_DISPLAY(State(), 0, 8, 1);  // no map row
    AskForVowDisplays(0);
    EXPECT_DISPLAY(State(), 0, 8, 1);  // a row that asks for none
    // The row is found by the decimal map number; another map, or none, has no row.
    AskForVowDisplays(1);
    player->parts.state.currentMapId = 0x0A030000;
    EXPECT_DISPLAY(State(), 0, 8, 1);
    player->parts.state.currentMapId = -1;
    EXPECT_DISPLAY(State(), 0, 8, 1);
    player->parts.state.currentMapId = kMapId;
    // Back on the map with the asking row, 15 wins although the event manager's byte is still set.
    EXPECT_DISPLAY(State(), 0, 15, 0);
}

TEST_F(VowDisplayTest, TheIndicatorShowsTheRowsValueForTheRankWhileTheModeIsActive) {
    // Outside an active mode a refresh stops the indicator's effect kind 3 and starts nothing.
    RefreshVowIndicator(player);  // mode 0
    EXPECT_TRUE(FullBody().startedEffects.empty());
    EXPECT_EQ(FullBody().stoppedKinds, std::vector<zk_int32>({3}));
    player->parts.state.mode = 3;
    RefreshVowIndicator(player);
    EXPECT_EQ(FullBody().startedKinds, std::vector<zk_int32>({3}));
    // Row 4 at rank 2: 4 * 100 + 2.
    EXPECT_EQ(FullBody().startedEffects, std::vector<zk_int32>({402}));
    data.SetAffiliationValue(2, 7);  // ranks past the list take its last entry
    RefreshVowIndicator(player);
    EXPECT_EQ(FullBody().startedEffects.back(), 404);
    player->parts.state.kindByte = 6;  // no row
    RefreshVowIndicator(player);
    EXPECT_EQ(FullBody().stoppedKinds.size(), 2u);
    // Joining a vow refreshes the indicator with the new vow's rank.
    player->parts.state.kindByte = 16;
    // The rank is set before joining, since joining reads it at once: row 16 at rank 1 gives 1601.
    data.SetAffiliationValue(3, 1);
    SetAffiliation(player, 3);
    EXPECT_EQ(FullBody().startedEffects.back(), 1601);
    RefreshVowIndicator(nullptr);
}

TEST_F(VowDisplayTest, TheAppearanceValueOfTheRankBecomesTheValueWordUnlessItIsZero) {
    ApplyVowAppearance(player);
    // The value 4002, row 4 at rank 2, is written to the word the display state reads first, so
    // the next state shows it as its value.
    EXPECT_EQ(player->parts.state.vowValueWord, 4002);
    EXPECT_DISPLAY(State(), 4002, 4, 2);
    // A fresh row has 0 for the rank, and the word keeps 4002: a zero means no appearance and does
    // not erase the earlier one.
    ChrVowDisplayTable::Row empty;
    ChrVowDisplayTable::Set(4, empty);
    ApplyVowAppearance(player);
    EXPECT_EQ(player->parts.state.vowValueWord, 4002);
    player->parts.state.kindByte = 6;  // no row
    ApplyVowAppearance(player);
    EXPECT_EQ(player->parts.state.vowValueWord, 4002);
    ApplyVowAppearance(nullptr);
}

// ---- Bullets

class RulesBulletTest : public RulesTest {
protected:
    static constexpr zk_int32 kBullet = 290000001;
    static constexpr zk_int32 kOtherBullet = 290000002;

    void SetUp() override {
        RulesTest::SetUp();
        ResetChrActionRoutineLog();
        // The loader is attached to the bullet manager before it delivers the two rows, because
        // firing looks the bullet up there and an id without a row makes no emitter.
        bulletTables.Attach(game->GetBulletManager());
        ASSERT_TRUE(bulletTables.Deliver(BulletManager::kSystemBulletParam,
                                         {ZKTest::ChrParamRow(kBullet, ZKTest::kBulletParamRowSize),
                                          ZKTest::ChrParamRow(kOtherBullet, ZKTest::kBulletParamRowSize)}));
        enemy = Add<RulesEnemy>(2, 14);
        enemyTarget = std::make_unique<ZKTest::FakeCharacterTarget>(enemy);
        // The target is registered with the manager before the player takes it, as requests name a
        // target by the manager's handle.
        ZKTest::RegisterTarget(game->GetTargetManager(), enemyTarget.get());
        ASSERT_TRUE(player->AddTarget(enemyTarget.get()));
        // Different registrations for player and enemy, so the collision group in a request shows
        // whose it is.
        player->SetPhysicsRegistration(41);
        enemy->SetPhysicsRegistration(42);
        emitters = game->GetBulletEmitterManager();
    }
    void TearDown() override {
        // The fake target is destroyed with the fixture, after the tear-down. It is taken out of
        // the manager here, while the game still exists, so that no pointer to it is left behind.
        ZKTest::UnregisterTarget(game->GetTargetManager(), enemyTarget.get());
        bulletTables.Shutdown();
        ResetChrActionRoutineLog();
        RulesTest::TearDown();
    }
    void AddBulletRow(const void* owner, zk_int32 keyA, zk_int32 keyB, zk_int32 bulletId) {
        // Bullet rows go into a log shared across tests, which is why set-up and tear-down both
        // reset it. The owner is a plain pointer used as a key: a character in one test, a
        // parameter row in another.
        ChrActionRoutineLog::BulletRow row;
        row.owner = owner;
        row.keyA = keyA;
        row.keyB = keyB;
        row.bulletId = bulletId;
        GetChrActionRoutineLog().bulletRows.push_back(row);
    }
    zk_uint32 EnemyTargetId() const { return game->GetTargetManager()->MakeHandle(enemyTarget.get()); }
    // The request of the emitter and whether it is fixed at the position.
    void ExpectEmitter(zk_uint32 id, zk_int32 bulletId, const GameEntityHandle& owner, zk_int32 group,
                       zk_uint8 attribute, const Vector4* fixedAt) {
        // An id that made no emitter ends this helper early, not the calling test. The checks then
        // cover what all firing paths share: the damage row equals the bullet id, and the target
        // is the player's first target.
        const BulletEmitRequest* request = emitters->FindRequest(id);
        const BulletEmitterCtrl* emitter = emitters->FindEmitter(id);
        ASSERT_NE(request, nullptr);
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(request->bulletParamId, bulletId);
        EXPECT_EQ(request->damageParamId, bulletId);
        EXPECT_EQ(request->owner, owner);
        EXPECT_EQ(request->systemGroup, group);
        EXPECT_EQ(request->attribute, attribute);
        EXPECT_EQ(request->target, EnemyTargetId());
        EXPECT_EQ(emitter->GetAnnounce(), 0);
        EXPECT_EQ(emitter->HasFixedTransform(), fixedAt != nullptr);
        if (fixedAt == nullptr) return;
        const Matrix44& fixed = emitter->GetFixedTransform();
        const Matrix44 identity = Matrix44::Identity();
        // The first three rows must be the identity, so a fixed emitter has a position but no
        // turn; the fourth row carries the position.
        for (zk_int32 i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(fixed.row[i].x, identity.row[i].x) << i;
            EXPECT_FLOAT_EQ(fixed.row[i].y, identity.row[i].y) << i;
            EXPECT_FLOAT_EQ(fixed.row[i].z, identity.row[i].z) << i;
        }
        EXPECT_FLOAT_EQ(fixed.row[3].x, fixedAt->x);
        EXPECT_FLOAT_EQ(fixed.row[3].y, fixedAt->y);
        EXPECT_FLOAT_EQ(fixed.row[3].z, fixedAt->z);
    }

    ZKTest::BulletTableLoader bulletTables;
    RulesEnemy* enemy = nullptr;
    std::unique_ptr<ZKTest::FakeCharacterTarget> enemyTarget;
    BulletEmitterManager* emitters = nullptr;
};

TEST_F(RulesBulletTest, AnEmitterAtAPositionHasNoOwnerAndAimsAtTheFirstTarget) {
    const Vector4 at = {1.0f, 2.0f, 3.0f, 1.0f};
    const zk_uint32 id = FireEmitterAt(player, kBullet, at);
    ASSERT_NE(id, 0u);
    ExpectEmitter(id, kBullet, GameEntityHandle(), 0, 22, &at);
    // A bullet id of 0, one without a row and no character make nothing.
    const zk_int32 count = emitters->GetEmitterCount();
    EXPECT_EQ(FireEmitterAt(player, 0, at), 0u);
    EXPECT_EQ(FireEmitterAt(player, 290000099, at), 0u);
    EXPECT_EQ(FireEmitterAt(nullptr, kBullet, at), 0u);
    EXPECT_EQ(emitters->GetEmitterCount(), count);
    // Without a first target the bullets aim at nothing.
    RulesEnemy* bare = Add<RulesEnemy>(3, 14);
    bare->SetPhysicsRegistration(43);
    const zk_uint32 loose = FireEmitterAt(bare, kOtherBullet, at);
    ASSERT_NE(emitters->FindRequest(loose), nullptr);
    EXPECT_EQ(emitters->FindRequest(loose)->target, 0u);
}

TEST_F(RulesBulletTest, AnEmitterAtAMapEntityBelongsToTheCharacterItHolds) {
    MapEntity entity;
    Matrix44 matrix = Matrix44::Identity();
    matrix.row[3] = {4.0f, 5.0f, 6.0f, 1.0f};
    entity.SetMatrix(matrix);
    // The entity holds nobody yet, so the emitter has no owner, group 0 and stays at the entity's
    // position from the matrix's fourth row.
    const zk_uint32 unowned = FireEmitterAtEntity(player, kBullet, &entity);
    ExpectEmitter(unowned, kBullet, GameEntityHandle(), 0, 22, &matrix.row[3]);
    // The holder's handle, collision group and attribute (3 becomes 4 in the first special mode).
    entity.heldCharacter = enemy;
    enemy->parts.state.teamByte = 3;
    enemy->parts.state.firstRemapFlag = 1;
    // Owner, group and attribute now come from the enemy, but the target still comes from the
    // player passed in, so here the target is the owner itself. With a holder the emitter is no
    // longer fixed.
    const zk_uint32 owned = FireEmitterAtEntity(player, kOtherBullet, &entity);
    ExpectEmitter(owned, kOtherBullet, GameEntityHandle::FromCharacter(enemy), 42, 4, nullptr);
    EXPECT_EQ(FireEmitterAtEntity(player, kBullet, nullptr), 0u);
}

TEST_F(RulesBulletTest, ABulletAtATargetTakesTheCharactersBulletRowForTheKeys) {
    AddBulletRow(player, 5, 6, kOtherBullet);
    player->parts.state.teamByte = 0;
    player->parts.state.secondRemapFlag = 1;  // 0 becomes 1 in the second special mode
    const GameEntityHandle target = GameEntityHandle::FromCharacter(enemy);
    const zk_uint32 id = FireBulletAtTarget(target, player, 5, 6);
    ASSERT_NE(id, 0u);
    ExpectEmitter(id, kOtherBullet, GameEntityHandle::FromCharacter(player), 41, 1, nullptr);
    const zk_int32 count = emitters->GetEmitterCount();
    // Swapped keys find no row: the two keys are matched by place.
    EXPECT_EQ(FireBulletAtTarget(target, player, 6, 5), 0u);  // no row of these keys
    EXPECT_EQ(FireBulletAtTarget(GameEntityHandle(), player, 5, 6), 0u);
    // A stale handle (another serial in the enemy's slot) resolves to nothing.
    EXPECT_EQ(FireBulletAtTarget(GameEntityHandle(target.GetWord() + (1u << 11)), player, 5, 6), 0u);
    EXPECT_EQ(FireBulletAtTarget(target, nullptr, 5, 6), 0u);
    EXPECT_EQ(emitters->GetEmitterCount(), count);
}

TEST_F(RulesBulletTest, AParamBulletTakesTheBulletOfTheRowsFirstOrSecondReference) {
    const Vector4 at = {-1.0f, 0.5f, 8.0f, 1.0f};
    EXPECT_EQ(FireParamBullet(player, 20, 1, at), nullptr);  // no table
    ASSERT_TRUE(
        tables->Install(ChrParamSlot::ChrParam,
                        ZKTest::WriteChrParamTable({ZKTest::ChrParamRow(20, ZKTest::kChrMainRowSize),
                                                    ZKTest::ChrParamRow(22, ZKTest::kChrMainRowSize)})));
    const void* row = characters->GetChrParam(20);
    ASSERT_NE(row, nullptr);
    // These rows belong to the parameter row, not to the player. Key 1 is the first reference and
    // key 2 the second, matching the argument of the call below.
    AddBulletRow(row, 1, 0, kBullet);
    AddBulletRow(row, 2, 0, kOtherBullet);
    // The call answers the parameter row and not an emitter id, so the next id is noted
    // beforehand; the two shots take it and the one after.
    const zk_uint32 first = emitters->GetNextId();
    EXPECT_EQ(FireParamBullet(player, 20, 1, at), row);
    EXPECT_EQ(FireParamBullet(player, 20, 2, at), row);
    ExpectEmitter(first, kBullet, GameEntityHandle(), 0, 22, &at);
    ExpectEmitter(first + 1, kOtherBullet, GameEntityHandle(), 0, 22, &at);
    // Another which answers the row and fires nothing; so does a reference that names no row.
    const zk_int32 count = emitters->GetEmitterCount();
    EXPECT_EQ(FireParamBullet(player, 20, 3, at), row);
    EXPECT_EQ(FireParamBullet(player, 20, 0, at), row);
    // Row 22 exists but has no bullet row, so the row is answered and nothing is fired. A missing
    // row 21 and a null character answer null, which is how a caller tells the cases apart.
    EXPECT_EQ(FireParamBullet(player, 22, 1, at), characters->GetChrParam(22));
    EXPECT_EQ(FireParamBullet(player, 21, 1, at), nullptr);
    EXPECT_EQ(FireParamBullet(nullptr, 20, 1, at), nullptr);
    EXPECT_EQ(emitters->GetEmitterCount(), count);
}

}  // namespace ChrGameRulesTest
