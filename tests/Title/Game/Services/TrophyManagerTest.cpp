// Trophies over the offline platform's user statistics: when unlocks count, the all-achievements
// trophy, callbacks of another game, failed requests; presence creation and release.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/BufferHeap.h"
#include "Platform/Steam/SteamTesting.h"
#include "Title/Source/Game/Services/TrophyManager.h"

namespace TrophyManagerTest {

namespace testing = plat::steam::testing;

// Pads to two digits, so 3 gives "ACHIEVEMENT_03"; the names must match those the manager asks
// for, or its unlocks would not reach the defined achievements.
std::string ApiName(int number) {
    char name[32];
    std::snprintf(name, sizeof(name), "ACHIEVEMENT_%02d", number);
    return name;
}

class TrophyTest : public ::testing::Test {
protected:
    // The reset comes before the start of the API so that no achievements, results or call counts
    // of an earlier test carry over.
    TrophyTest() : heap(1 << 16) {
        testing::Reset();
        SteamAPI_Init();
    }
    // The manager stops while the API is still up. It is still alive when the blocks are counted,
    // so the count shows that Stop itself gives everything back, without help from the destructor.
    ~TrophyTest() override {
        manager.Stop();
        SteamAPI_Shutdown();
        testing::Reset();
        EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
    }
    // Every achievement defined; those below `achievedBelow` (from 1) already achieved.
    void DefineAll(int achievedFrom, int achievedTo) {
        // The achieved range includes its start and excludes its end: (1, 37) marks 1 to 36, and
        // (0, 0) marks none.
        for (int i = 0; i < AppTrophyManagerImp_win::kEntryCount; ++i)
            testing::DefineAchievement(ApiName(i), "Name " + std::to_string(i), "Desc " + std::to_string(i),
                                       i >= achievedFrom && i < achievedTo);
    }
    TrophySteamAchievements* Steam() { return manager.GetImplementation()->GetSteam(); }

    ZKTest::BufferHeap heap;
    // Declared after the heap it allocates from, so it is built later and destroyed earlier.
    AppTrophyManager manager{heap.get()};
};

TEST_F(TrophyTest, UnlockingBeforeTheStatsArriveAnswersFalseAndChangesNothing) {
    DefineAll(0, 0);
    ASSERT_TRUE(manager.Start());
    EXPECT_EQ(testing::GetStatsCalls().requestCurrentStats, 1);
    // Start has only sent the request; the answer waits for the next callback run. Until then an
    // unlock is turned away before it reaches the platform, as the zero count of set calls shows.
    EXPECT_FALSE(manager.UnlockTrophy(3));
    EXPECT_EQ(testing::GetStatsCalls().setAchievement, 0);
    EXPECT_FALSE(testing::IsAchievementSet(ApiName(3)));

    SteamAPI_RunCallbacks();
    EXPECT_TRUE(Steam()->AreStatsReceived());
    AchievementEntry* table = nullptr;
    zk_int32 count = 0;
    table = manager.GetImplementation()->GetTable(&count);
    // Entries run from 0 to 37, so 37 is the last valid index, and asking for the name of 38 gives
    // an empty string, not null.
    ASSERT_EQ(count, 38);
    EXPECT_STREQ(table[5].displayName, "Name 5");
    EXPECT_STREQ(table[5].description, "Desc 5");
    EXPECT_TRUE(manager.UnlockTrophy(3));
    EXPECT_TRUE(testing::IsAchievementSet(ApiName(3)));
    EXPECT_STREQ(manager.GetImplementation()->GetName(37), "ACHIEVEMENT_37");
    EXPECT_STREQ(manager.GetImplementation()->GetName(38), "");
}

TEST_F(TrophyTest, TheLastMissingTrophyUnlocksEntryZeroOnce) {
    DefineAll(1, 37);  // all but 0 and 37
    ASSERT_TRUE(manager.Start());
    SteamAPI_RunCallbacks();
    // Entry 37 is still missing, so the first stats must not unlock entry 0.
    EXPECT_FALSE(testing::IsAchievementSet(ApiName(0)));

    ASSERT_TRUE(manager.UnlockTrophy(37));
    SteamAPI_RunCallbacks();  // stored: the stats are requested again
    EXPECT_EQ(testing::GetStatsCalls().requestCurrentStats, 2);
    SteamAPI_RunCallbacks();  // fresh stats: entry 0 is unlocked and stored
    EXPECT_TRUE(testing::IsAchievementSet(ApiName(0)));
    const testing::StatsCalls afterUnlock = testing::GetStatsCalls();
    // One set and one store for entry 37, and one of each for entry 0.
    EXPECT_EQ(afterUnlock.setAchievement, 2);
    EXPECT_EQ(afterUnlock.storeStats, 2);

    // Entry 0's own store brings the stats once more; they do not unlock it again.
    for (int i = 0; i < 4; ++i) SteamAPI_RunCallbacks();
    // A store and the fresh stats it brings take two callback runs, so four runs leave time for a
    // repeated unlock to show up in the count.
    EXPECT_EQ(testing::GetStatsCalls().setAchievement, 2);
}

TEST_F(TrophyTest, CallbacksOfAnotherGameAndFailuresAreIgnored) {
    // With only entry 0 missing, any stats that were accepted would unlock it at once, which makes
    // the later check on entry 0 meaningful.
    DefineAll(1, 38);  // everything but entry 0 achieved
    // The first value is the result given to the stats request, and it reappears in the failure
    // text; Steam reports success as 1.
    testing::SetStatsResults(2, 1);
    ASSERT_TRUE(manager.Start());
    SteamAPI_RunCallbacks();
    EXPECT_FALSE(Steam()->AreStatsReceived());
    EXPECT_STREQ(Steam()->GetLastFailure(), "RequestStats - failed, 2");

    UserStatsReceived_t other{};
    // The result is a success, so the foreign game ID is the only ground for ignoring this
    // callback.
    other.m_nGameID = SteamUtils()->GetAppID() + 1;
    other.m_eResult = 1;
    testing::PostCallback(UserStatsReceived_t::k_iCallback, &other, sizeof(other));
    SteamAPI_RunCallbacks();
    EXPECT_FALSE(Steam()->AreStatsReceived());
    EXPECT_FALSE(testing::IsAchievementSet(ApiName(0)));

    // A store of another game asks for nothing.
    const zk_int32 requests = testing::GetStatsCalls().requestCurrentStats;
    UserStatsStored_t otherStore{};
    otherStore.m_nGameID = other.m_nGameID;
    otherStore.m_eResult = 1;
    testing::PostCallback(UserStatsStored_t::k_iCallback, &otherStore, sizeof(otherStore));
    SteamAPI_RunCallbacks();
    // A store of the own game would raise this count by one, as in the test of the last missing
    // trophy.
    EXPECT_EQ(testing::GetStatsCalls().requestCurrentStats, requests);
}

TEST_F(TrophyTest, NothingIsRequestedWithoutALoggedOnUser) {
    testing::SetLoggedOn(false);
    DefineAll(0, 0);
    ASSERT_TRUE(manager.Start());
    EXPECT_EQ(testing::GetStatsCalls().requestCurrentStats, 0);
    // The callback is registered even though no request goes out, and Stop has to remove it.
    EXPECT_EQ(testing::RegisteredCount(UserStatsReceived_t::k_iCallback), 1);
    manager.Stop();
    EXPECT_EQ(testing::RegisteredCount(UserStatsReceived_t::k_iCallback), 0);
}

TEST(PresenceManager, StartCreatesAndStopReleasesItsImplementation) {
    ZKTest::BufferHeap heap(1 << 12);
    {
        AppPresenceManager presence(heap.get());
        ASSERT_TRUE(presence.Start());
        EXPECT_TRUE(presence.IsStarted());
        EXPECT_EQ(heap->GetAllocatedBlockCount(), 1u);
        presence.Stop();
        EXPECT_FALSE(presence.IsStarted());
        // Started again and left running, so that the end of the scope shows the destructor
        // releasing the implementation without a call to Stop.
        presence.Start();
    }
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
}

}  // namespace TrophyManagerTest
