// The character game rules: criminal counts and states, the vitals rate and maximum under
// hollowing, souls, kills, vow ranks with the top-rank achievement, hollow looks, soul rewards,
// the level of a kind and the standard effect.
#include "Title/Source/Game/Character/SpEffect/ChrGameRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "Fixtures/ChrParamWriter.h"
#include "Platform/Steam/SteamTesting.h"
#include "SpEffectTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/App/Services/TrophyManager.h"

namespace ChrGameRulesTest {

using namespace SpEffectTestSupport;

// The criminal and deceased row: amounts 200, 20, 30; state thresholds 50 and 150; hollowing adds
// 1 (3 for kind 3); the second look from level 20; vitals caps 10 and 5.
constexpr zk_uint8 kCriminalRow[10] = {200, 20, 30, 50, 150, 1, 3, 20, 10, 5};

class RulesTest : public SpEffectTest {
protected:
    void SetUp() override {
        SpEffectTest::SetUp();
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        ZKTest::ChrParamRow criminal(0, 10);
        criminal.Put(0, kCriminalRow, 10);
        ASSERT_TRUE(
            tables->Install(ChrParamSlot::CriminalAndDeceasedParam, ZKTest::WriteChrParamTable({criminal})));
        std::vector<ZKTest::ChrParamRow> vows;
        for (zk_uint32 vow = 0; vow < 10; ++vow) {
            vows.emplace_back(vow, 6);
            const zk_uint16 thresholds[3] = {10, static_cast<zk_uint16>(vow == 4 ? 10 : 20),
                                             static_cast<zk_uint16>(vow == 4 ? 10 : 30)};
            vows.back().Put(0, thresholds, 6);
        }
        ASSERT_TRUE(tables->Install(ChrParamSlot::VowParam, ZKTest::WriteChrParamTable(vows)));
        ZKTest::ChrParamRow drops(5, 16);
        const zk_uint16 percents[8] = {100, 150, 200, 250, 300, 350, 400, 500};
        drops.Put(0, percents, 16);
        ASSERT_TRUE(
            tables->Install(ChrParamSlot::ChrRoundDropVyreParam, ZKTest::WriteChrParamTable({drops})));
        player = AddPlayer();
        player->gameData = &data;
    }
    void TearDown() override {
        tables.reset();
        SpEffectTest::TearDown();
    }
    // The player looks hollow at the level (the rate then follows the level).
    void Hollow(zk_int32 level) {
        data.hollowLevel = static_cast<zk_int8>(level);
        player->parts.state.hollowLookByte = level > 0 ? 1 : 0;
    }

    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    PlayerGameData data;
    Player* player = nullptr;
};

TEST_F(RulesTest, TheCriminalCountStaysInAByteAndTheStatesFollowTheirThresholds) {
    struct Step {
        zk_uint8 countBefore;
        zk_uint8 stateBefore;
        zk_int32 kind;
        zk_uint8 count;
        zk_uint8 state;
    };
    const Step steps[] = {
        {100, 0, 0, 255, 2},  // + 200, through state 1 to 2
        {7, 1, 1, 0, 0},      // - 20
        {30, 0, 2, 60, 1},    // + 30 reaches byte 3
        {60, 1, 1, 40, 0},    // below byte 3 again
        {140, 1, 2, 170, 2},  // byte 4
        {7, 2, 1, 0, 2},      // state 2 is left only by other rules
        {40, 0, 5, 40, 0},    // other kinds change nothing
    };
    for (const Step& step : steps) {
        data.criminalCount = step.countBefore;
        data.criminalState = step.stateBefore;
        AdjustCriminal(player, step.kind);
        EXPECT_EQ(data.criminalCount, step.count) << int(step.countBefore) << " kind " << step.kind;
        EXPECT_EQ(data.criminalState, step.state) << int(step.countBefore) << " kind " << step.kind;
    }
    EXPECT_EQ(CriminalAndDeceasedParam::Classify(0), 0);
    EXPECT_EQ(CriminalAndDeceasedParam::Classify(19), 1);
    EXPECT_EQ(CriminalAndDeceasedParam::Classify(20), 2);
}

TEST_F(RulesTest, BecomingWantedLowersTheCapAndRecomputesTheVitals) {
    Hollow(30);
    player->GetGaugeRecord()->baseMaxHitPoints = 1000;
    data.criminalCount = 140;
    data.criminalState = 1;
    RecomputeVitalsMaximum(player);
    EXPECT_EQ(player->GetVitalLimit(), 100);  // cap 10
    AdjustCriminal(player, 2);
    EXPECT_EQ(data.criminalState, 2);
    EXPECT_EQ(player->GetVitalLimit(), 50);  // cap 5
}

TEST_F(RulesTest, TheVitalsRateFollowsTheHollowLevelDownToTheCap) {
    struct Case {
        zk_int32 level;
        zk_uint8 criminalState;
        zk_float32 factor;
        zk_float32 rate;
    };
    const Case cases[] = {
        {0, 0, 1.0f, 1.0f},   {6, 0, 1.0f, 0.7f},   {20, 0, 1.0f, 0.1f},
        {30, 2, 1.0f, 0.05f}, {30, 2, 2.0f, 0.01f}, {6, 0, 0.5f, 0.85f},
    };
    for (const Case& c : cases) {
        Hollow(c.level);
        data.criminalState = c.criminalState;
        player->parts.status.vitalsFactor = c.factor;
        EXPECT_NEAR(GetVitalsRate(player), c.rate, 1e-6f) << c.level << " factor " << c.factor;
    }
    // A phantom in an active mode takes its record's rate, scaled by the hollow factor.
    player->parts.state.mode = 3;
    player->playerRecord.vitalsRate = 0.6f;
    player->parts.status.hollowFactor = 0.5f;
    EXPECT_NEAR(GetVitalsRate(player), 0.8f, 1e-6f);
    player->playerRecord.vitalsRate = 1.5f;
    EXPECT_FLOAT_EQ(GetVitalsRate(player), 1.0f);
    // Types without the vitals column, and no character at all, keep everything.
    Enemy* enemy = AddEnemy();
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
        gauge->hitPoints = c.current;
        RecomputeVitalsMaximum(player);
        EXPECT_EQ(player->GetVitalLimit(), c.maximum) << c.base;
        EXPECT_EQ(gauge->hitPoints, c.currentAfter) << c.base;
    }
}

TEST_F(RulesTest, SoulsStopAtTheirMostAndStatusBit78BlocksThem) {
    GameCallLog::Clear();
    data.souls = 999999990;
    EXPECT_TRUE(AddSouls(player, 20));
    EXPECT_EQ(GetSouls(player), 999999999u);
    EXPECT_EQ(player->parts.status.soulsChanged, 1);
    const GameTestSupport::Lines& lines = GameCallLog::Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "SaveLoadSystem.RequestSave 9"), 1);
    EXPECT_FALSE(AddSouls(player, 0));
    player->parts.status.SetStatusFlag(78, true);
    data.souls = 5;
    EXPECT_FALSE(AddSouls(player, 10));
    EXPECT_EQ(GetSouls(player), 5u);
    SubtractSouls(player, 8);
    EXPECT_EQ(GetSouls(player), 0u);
    EXPECT_FALSE(AddSouls(AddEnemy(), 10));  // no game data
    EXPECT_FALSE(AddSouls(nullptr, 10));
}

TEST_F(RulesTest, AKillCountsByKindAndEveryKillRaisesTheCappedTotal) {
    player->parts.state.kindByte = 3;
    AddKill(player);
    AddKill(player);
    player->parts.state.kindByte = 25;
    AddKill(player);
    EXPECT_EQ(GetKillCount(&data, 3), 2u);
    EXPECT_EQ(GetKillCount(&data, 25), 0u);
    EXPECT_EQ(data.GetKillTotal(), 3u);
    EXPECT_EQ(GetTotalKills(&data), 2u);  // the twenty kinds only
    data.killTotal = PlayerGameData::kMaxKillTotal;
    AddKill(player);
    EXPECT_EQ(data.GetKillTotal(), 99999999u);
}

TEST_F(RulesTest, TheTopRankOfTheCurrentVowUnlocksItsAchievementEachTimeItIsReached) {
    namespace steam = plat::steam::testing;
    steam::Reset();
    for (zk_int32 i = 0; i < 38; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "ACHIEVEMENT_%02d", static_cast<int>(i));
        steam::DefineAchievement(name, name, name, false);
    }
    ASSERT_TRUE(SteamAPI_Init());
    ASSERT_TRUE(game->GetAppTrophyManager()->Start());
    SteamAPI_RunCallbacks();
    const auto unlocks = [] { return steam::GetStatsCalls().setAchievement; };

    SetAffiliation(player, 2);
    EXPECT_EQ(data.GetCurrentVow(), 2);
    EXPECT_EQ(data.vowJoined[2], 1);
    AddVowPoints(player, 2, 25);
    EXPECT_EQ(data.GetVowRank(2), 2);
    EXPECT_EQ(unlocks(), 0);
    AddVowPoints(player, 2, 5);
    EXPECT_EQ(data.GetVowRank(2), 3);
    EXPECT_EQ(unlocks(), 1);
    EXPECT_TRUE(steam::IsAchievementSet("ACHIEVEMENT_27"));
    AddVowPoints(player, 2, 10);  // already at rank 3
    EXPECT_EQ(unlocks(), 1);
    SubtractVowPoints(player, 2, 15);
    EXPECT_EQ(data.GetVowRank(2), 2);
    AddVowPoints(player, 2, 5);
    EXPECT_EQ(unlocks(), 2);
    // Points go only to the current vow, and never below 0 or by a negative amount.
    AddVowPoints(player, 3, 50);
    EXPECT_EQ(data.GetVowPoints(3), 0);
    SetVowPoints(player, 2, -4);
    EXPECT_EQ(data.GetVowPoints(2), 30);
    SubtractVowPoints(player, 2, 100);
    EXPECT_EQ(data.GetVowPoints(2), 0);
    EXPECT_EQ(data.GetVowRank(2), 0);
    SetAffiliation(player, 5);
    EXPECT_EQ(player->parts.state.secondRemapFlag, 1);
    SetAffiliation(player, 4);
    EXPECT_EQ(player->parts.state.secondRemapFlag, 0);
    // Equal thresholds count once each.
    SetVowPoints(player, 4, 10);
    EXPECT_EQ(data.GetVowRank(4), 3);
    EXPECT_EQ(GetVowThreshold(2, 2), 20);
    EXPECT_EQ(GetVowThreshold(2, 4), 0);
    EXPECT_EQ(GetVowThreshold(10, 1), 0);
    game->GetAppTrophyManager()->Stop();
    SteamAPI_Shutdown();
    steam::Reset();
}

TEST_F(RulesTest, VowPointsStopAtTheTopOfTheirSixteenBitsInsteadOfWrapping) {
    SetAffiliation(player, 2);
    data.vowPoints[2] = 32760;
    AddVowPoints(player, 2, 100);
    EXPECT_EQ(data.GetVowPoints(2), 32767);
    EXPECT_EQ(data.GetVowRank(2), 3);
}

TEST_F(RulesTest, TheHollowLookFollowsTheLevelUnlessTheAppearanceIsLocked) {
    player->GetGaugeRecord()->baseMaxHitPoints = 100;
    SetHollowLevel(player, 25);
    EXPECT_EQ(player->parts.appearance.hollowLook, 2);
    EXPECT_EQ(player->parts.appearance.rebuildRequests, 1);
    EXPECT_EQ(player->parts.state.hollowLookByte, 2);
    EXPECT_TRUE(data.hollowLookShown);
    EXPECT_EQ(player->GetVitalLimit(), 10);
    SetHollowLevel(player, 25);  // unchanged: nothing happens
    EXPECT_EQ(player->parts.appearance.rebuildRequests, 1);
    player->parts.appearance.hollowLookLocked = true;
    SetHollowLevel(player, 3);
    EXPECT_EQ(player->parts.appearance.hollowLook, 2);
    EXPECT_EQ(player->parts.state.hollowLookByte, 1);
    player->parts.appearance.hollowLookLocked = false;
    ClearHollowLook(player);
    EXPECT_EQ(player->parts.appearance.hollowLook, 0);
    EXPECT_FALSE(data.hollowLookShown);
    EXPECT_EQ(player->GetVitalLimit(), 100);
    AddHollowing(&data, 3);
    AddHollowing(&data, 0);
    EXPECT_EQ(data.GetHollowLevel(), 3 + 3 + 1);
}

TEST_F(RulesTest, TheSoulGainRateMultipliesTheRecordsRateTheCycleAndTheSoulFactor) {
    player->playerRecord.soulRates[1] = 2.0f;
    player->playerRecord.soulRateFlags[1] = 1;
    player->playerRecord.soulRates[2] = 7.0f;  // its flag is not set
    player->playerRecord.modeSoulRate = 3.0f;
    player->parts.status.soulFactor = 0.5f;
    EXPECT_FLOAT_EQ(GetSoulGainRate(player, 1, 0, 5, 2), 2.0f * 1.5f * 0.5f);
    EXPECT_FLOAT_EQ(GetSoulGainRate(player, 2, 0, 5, 0), 0.5f);
    EXPECT_FLOAT_EQ(GetSoulGainRate(player, 2, 0, 5, 12), 5.0f * 0.5f);  // cycle 8
    EXPECT_FLOAT_EQ(GetSoulGainRate(player, 2, 1, 5, 1), 3.0f * 0.5f);   // the mode rate
    EXPECT_FLOAT_EQ(GetSoulGainRate(player, 2, 0, 6, 3), 0.5f);          // no such row
    EXPECT_TRUE(RewardSouls(player, 101.0f, 1, 0, 5, 2));
    EXPECT_EQ(GetSouls(player), 151u);
    EXPECT_FALSE(RewardSouls(player, -5.0f, 1, 0, 5, 2));
}

TEST_F(RulesTest, KindsHaveTheirLevelsAndTheStandardEffectIsAddedWithModeTwo) {
    const std::pair<zk_int32, zk_int32> levels[] = {{1, 20}, {2, 30},  {4, 50},   {6, 70}, {7, 80},
                                                    {8, 90}, {9, 100}, {10, 110}, {3, 10}, {0, 10}};
    for (const auto& level : levels) EXPECT_EQ(LevelForKind(level.first), level.second) << level.first;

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
    player->parts.status.SetCondition(3, true);
    EXPECT_FALSE(ChrIsFreeOfHoldStates(player));
    player->parts.status.SetCondition(3, false);
    player->parts.status.SetStatusFlag(116, true);
    EXPECT_FALSE(ChrIsFreeOfHoldStates(player));
    EXPECT_FALSE(ChrIsFreeOfHoldStates(nullptr));
}

}  // namespace ChrGameRulesTest
