// The offline user's statistics: achievements set by the test, answers queued as callbacks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Steam/SteamTesting.h"
#include "Platform/Steam/SteamUserStats.h"

namespace SteamUserStatsTest {

namespace testing = plat::steam::testing;

struct Listener {
    void Received(UserStatsReceived_t* p) { received.push_back(*p); }
    void Stored(UserStatsStored_t* p) { stored.push_back(*p); }
    void Achieved(UserAchievementStored_t* p) { achieved.push_back(p->m_rgchAchievementName); }
    std::vector<UserStatsReceived_t> received;
    std::vector<UserStatsStored_t> stored;
    std::vector<std::string> achieved;
};

class SteamUserStatsFixture : public ::testing::Test {
protected:
    void SetUp() override { testing::Reset(); }
    void TearDown() override {
        SteamAPI_Shutdown();
        testing::Reset();
    }
};

TEST_F(SteamUserStatsFixture, RequestsAndStoresAnswerWithCallbacksOfTheApplication) {
    EXPECT_EQ(SteamUserStats(), nullptr);
    EXPECT_EQ(SteamUser(), nullptr);
    ASSERT_TRUE(SteamAPI_Init());
    testing::DefineAchievement("A", "Alpha", "First letter", false);
    Listener listener;
    CCallback<Listener, UserStatsReceived_t> received(&listener, &Listener::Received);
    CCallback<Listener, UserStatsStored_t> stored(&listener, &Listener::Stored);
    CCallback<Listener, UserAchievementStored_t> achieved(&listener, &Listener::Achieved);
    ISteamUserStats* stats = SteamUserStats();
    bool flag = true;
    EXPECT_FALSE(stats->GetAchievement("A", &flag));  // nothing received yet
    EXPECT_FALSE(stats->SetAchievement("A"));
    EXPECT_TRUE(SteamUser()->BLoggedOn());

    ASSERT_TRUE(stats->RequestCurrentStats());
    SteamAPI_RunCallbacks();
    ASSERT_EQ(listener.received.size(), 1u);
    EXPECT_EQ(listener.received[0].m_nGameID, SteamUtils()->GetAppID());
    EXPECT_EQ(listener.received[0].m_eResult, 1);
    ASSERT_TRUE(stats->GetAchievement("A", &flag));
    EXPECT_FALSE(flag);
    EXPECT_STREQ(stats->GetAchievementDisplayAttribute("A", "name"), "Alpha");
    EXPECT_STREQ(stats->GetAchievementDisplayAttribute("A", "desc"), "First letter");
    EXPECT_STREQ(stats->GetAchievementDisplayAttribute("B", "name"), "");
    EXPECT_FALSE(stats->SetAchievement("B"));

    ASSERT_TRUE(stats->SetAchievement("A"));
    ASSERT_TRUE(stats->StoreStats());
    SteamAPI_RunCallbacks();
    ASSERT_EQ(listener.stored.size(), 1u);
    EXPECT_EQ(listener.achieved, std::vector<std::string>{"A"});
    EXPECT_TRUE(testing::IsAchievementSet("A"));
    EXPECT_EQ(testing::GetStatsCalls().storeStats, 1);
}

TEST_F(SteamUserStatsFixture, ALoggedOffUserGetsNothingAndScriptedResultsArePassedOn) {
    ASSERT_TRUE(SteamAPI_Init());
    testing::SetLoggedOn(false);
    EXPECT_FALSE(SteamUser()->BLoggedOn());
    EXPECT_FALSE(SteamUserStats()->RequestCurrentStats());
    testing::SetLoggedOn(true);
    testing::SetStatsResults(3, 1);
    Listener listener;
    CCallback<Listener, UserStatsReceived_t> received(&listener, &Listener::Received);
    SteamUserStats()->RequestCurrentStats();
    SteamAPI_RunCallbacks();
    ASSERT_EQ(listener.received.size(), 1u);
    EXPECT_EQ(listener.received[0].m_eResult, 3);
    EXPECT_FALSE(SteamUserStats()->StoreStats());  // a failed request leaves nothing to store
}

}  // namespace SteamUserStatsTest
