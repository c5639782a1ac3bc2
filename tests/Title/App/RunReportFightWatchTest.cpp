// The run report's fight watch: the enemies' tallies, the player's lowest hit points and deaths, the
// most AIs ready and whether the first enemy moved, fed frame by frame as its sampler does.
#include <gtest/gtest.h>

#include <vector>

#include "Title/Source/App/RunReportFightWatch.h"

namespace RunReportFightWatchTest {

// Enemies' counters: what each grew by adds up, an enemy that stops being seen keeps its share,
// and a counter that restarts under a reused key adds all of its new count.
TEST(RunReportFightWatch, EnemyCountersAddWhatEachEnemyGrewBy) {
    RunReportFightWatch watch;
    watch.SeeEnemyAttacks(0x12, 0);
    watch.SeeEnemyAttacks(0x12, 2);
    watch.SeeEnemyAttacks(0x22, 1);
    watch.SeeEnemyAttacks(0x12, 2);  // no new attack
    watch.SeeEnemyAttacks(0x12, 3);
    EXPECT_EQ(watch.GetEnemyAttacks(), 4);
    // 0x12 dies and leaves: only 0x22 is seen from now on.
    watch.SeeEnemyAttacks(0x22, 2);
    EXPECT_EQ(watch.GetEnemyAttacks(), 5);
    // A new controller under 0x22's word starts again from 0.
    watch.SeeEnemyAttacks(0x22, 1);
    EXPECT_EQ(watch.GetEnemyAttacks(), 6);
    // The hits keep their own tally.
    EXPECT_EQ(watch.GetEnemyAttackHits(), 0);
    watch.SeeEnemyAttackHits(0x12, 1);
    watch.SeeEnemyAttackHits(0x12, 3);
    EXPECT_EQ(watch.GetEnemyAttackHits(), 3);
    EXPECT_EQ(watch.GetEnemyAttacks(), 6);
}

// The lowest hit points and the deaths come from ready frames only (maximum above 0); a death is a
// fall from above 0 to 0 or below, once however long the player lies dead.
TEST(RunReportFightWatch, PlayerHitPointsGiveTheLowestAndEachFallToZero) {
    struct Frame {
        zk_int32 hitPoints;
        zk_int32 maximum;
    };
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        bool seen;
        zk_int32 lowest;
        zk_int64 deaths;
    };
    const Case cases[] = {
        {"never ready", {{0, 0}, {0, 0}}, false, 0, 0},
        {"untouched", {{0, 0}, {400, 400}, {400, 400}}, true, 400, 0},
        {"hit twice", {{400, 400}, {250, 400}, {100, 400}, {100, 400}}, true, 100, 0},
        {"killed", {{400, 400}, {250, 400}, {0, 400}, {0, 400}, {0, 400}}, true, 0, 1},
        {"killed below zero", {{400, 400}, {-50, 400}}, true, -50, 1},
        {"back and killed again", {{100, 400}, {0, 400}, {400, 400}, {0, 400}}, true, 0, 2},
        {"first seen dead", {{0, 400}, {0, 400}}, true, 0, 0},
        {"not ready between", {{100, 400}, {0, 0}, {0, 400}}, true, 0, 1},
    };
    for (const Case& c : cases) {
        RunReportFightWatch watch;
        for (const Frame& frame : c.frames) watch.SeePlayerHitPoints(frame.hitPoints, frame.maximum);
        EXPECT_EQ(watch.HasPlayerHitPoints(), c.seen) << c.name;
        EXPECT_EQ(watch.GetPlayerHitPointsLowest(), c.lowest) << c.name;
        EXPECT_EQ(watch.GetPlayerDeaths(), c.deaths) << c.name;
    }
}

// The player's guarded hits are tallied as the enemies' counters are, and its lowest stamina comes
// from frames with a stamina maximum only.
TEST(RunReportFightWatch, GuardedHitsTallyAndTheLowestStaminaOfReadyFrames) {
    RunReportFightWatch watch;
    EXPECT_FALSE(watch.HasPlayerStamina());
    watch.SeePlayerStamina(0, 0);
    EXPECT_FALSE(watch.HasPlayerStamina());
    for (zk_int32 stamina : {400, 350, 380}) watch.SeePlayerStamina(stamina, 400);
    watch.SeePlayerStamina(0, 0);
    EXPECT_TRUE(watch.HasPlayerStamina());
    EXPECT_EQ(watch.GetPlayerStaminaLowest(), 350);

    watch.SeePlayerGuardedHits(0x7, 0);
    watch.SeePlayerGuardedHits(0x7, 1);
    watch.SeePlayerGuardedHits(0x7, 1);
    EXPECT_EQ(watch.GetPlayerGuardedHits(), 1);
    // A player made again under a new handle counts on.
    watch.SeePlayerGuardedHits(0x9, 2);
    EXPECT_EQ(watch.GetPlayerGuardedHits(), 3);
    EXPECT_EQ(watch.GetEnemyAttackHits(), 0);
}

TEST(RunReportFightWatch, TheMostAisReadyInAnyFrame) {
    RunReportFightWatch watch;
    EXPECT_FALSE(watch.HasAiReady());
    for (zk_int64 ready : {0, 1, 2, 1, 0}) watch.SeeAiReady(ready);
    EXPECT_TRUE(watch.HasAiReady());
    EXPECT_EQ(watch.GetAiReadyMax(), 2);
}

// Only the first enemy counts, against the placement it had when first seen, and only while alive.
TEST(RunReportFightWatch, TheFirstEnemyMovedWhenItLeftItsPlacementByMoreThanAMetreAlive) {
    const Vector4 placement = {2.5f, 2.0f, 16.0f, 1.0f};
    struct Step {
        zk_uint32 enemy;
        bool alive;
        Vector4 position;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool moved;
    };
    const Case cases[] = {
        {"stands", {{0x12, true, placement}, {0x12, true, {2.5f, 2.1f, 16.9f, 1.0f}}}, false},
        {"walks", {{0x12, true, placement}, {0x12, true, {2.5f, 2.0f, 17.1f, 1.0f}}, {0x12, true, placement}}, true},
        {"dead body thrown", {{0x12, true, placement}, {0x12, false, {2.5f, 0.0f, 19.0f, 1.0f}}}, false},
        {"another enemy walks", {{0x12, true, placement}, {0x22, true, {9.0f, 0.0f, 0.0f, 1.0f}}}, false},
        {"diagonal", {{0x12, true, placement}, {0x12, true, {3.1f, 2.0f, 16.9f, 1.0f}}}, true},
    };
    for (const Case& c : cases) {
        RunReportFightWatch watch;
        for (const Step& step : c.steps) watch.SeeFirstEnemy(step.enemy, step.alive, step.position, placement);
        EXPECT_EQ(watch.HasEnemyMoved(), c.moved) << c.name;
    }
    // The placement is taken when the enemy is first seen, not from later frames.
    RunReportFightWatch watch;
    watch.SeeFirstEnemy(0x12, true, placement, placement);
    const Vector4 away = {2.5f, 2.0f, 20.0f, 1.0f};
    watch.SeeFirstEnemy(0x12, true, away, away);
    EXPECT_TRUE(watch.HasEnemyMoved());
}

}  // namespace RunReportFightWatchTest
