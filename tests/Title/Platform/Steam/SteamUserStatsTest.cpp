// The offline user's statistics: achievements set by the test, answers queued as callbacks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Steam/SteamTesting.h"
#include "Platform/Steam/SteamUserStats.h"

namespace SteamUserStatsTest {

namespace testing = plat::steam::testing;

// Copies every answer out of its callback, so the tests can inspect them after the run that
// delivered them.
struct Listener {
    void Received(UserStatsReceived_t* p) { received.push_back(*p); }
    void Stored(UserStatsStored_t* p) { stored.push_back(*p); }
    void Achieved(UserAchievementStored_t* p) { achieved.push_back(p->m_rgchAchievementName); }
    std::vector<UserStatsReceived_t> received;
    std::vector<UserStatsStored_t> stored;
    std::vector<std::string> achieved;
};

// Leaves SteamAPI_Init to each test, which lets the first one check that the interfaces are null
// before it.
class SteamUserStatsFixture : public ::testing::Test {
protected:
    void SetUp() override { testing::Reset(); }
    void TearDown() override {
        SteamAPI_Shutdown();
        testing::Reset();
    }
};

// Follows the required order: initialise, request the statistics, run the callbacks, and only then
// read, set and store achievements. Reading and setting are refused before the answer has arrived.
TEST_F(SteamUserStatsFixture, RequestsAndStoresAnswerWithCallbacksOfTheApplication) {
    EXPECT_EQ(SteamUserStats(), nullptr);
    EXPECT_EQ(SteamUser(), nullptr);
    ASSERT_TRUE(SteamAPI_Init());
    testing::DefineAchievement("A", "Alpha", "First letter", false);
    Listener listener;
    // The callbacks point at the listener and are declared after it, so they are destroyed first.
    CCallback<Listener, UserStatsReceived_t> received(&listener, &Listener::Received);
    CCallback<Listener, UserStatsStored_t> stored(&listener, &Listener::Stored);
    CCallback<Listener, UserAchievementStored_t> achieved(&listener, &Listener::Achieved);
    ISteamUserStats* stats = SteamUserStats();
    // Starts as true so that the false read later shows the call wrote the achievement's state.
    bool flag = true;
    EXPECT_FALSE(stats->GetAchievement("A", &flag));  // nothing received yet
    EXPECT_FALSE(stats->SetAchievement("A"));
    EXPECT_TRUE(SteamUser()->BLoggedOn());

    // A true return only means the request was taken; the outcome comes with the callback during
    // the run.
    ASSERT_TRUE(stats->RequestCurrentStats());
    SteamAPI_RunCallbacks();
    ASSERT_EQ(listener.received.size(), 1u);
    EXPECT_EQ(listener.received[0].m_nGameID, SteamUtils()->GetAppID());
    EXPECT_EQ(listener.received[0].m_eResult, 1);
    ASSERT_TRUE(stats->GetAchievement("A", &flag));
    EXPECT_FALSE(flag);
    EXPECT_STREQ(stats->GetAchievementDisplayAttribute("A", "name"), "Alpha");
    EXPECT_STREQ(stats->GetAchievementDisplayAttribute("A", "desc"), "First letter");
    // An unknown name gives an empty string, not null, which EXPECT_STREQ would tell apart.
    EXPECT_STREQ(stats->GetAchievementDisplayAttribute("B", "name"), "");
    EXPECT_FALSE(stats->SetAchievement("B"));

    // Setting changes the achievement and storing queues the answers: after the run there is one
    // for the store itself and one naming A.
    ASSERT_TRUE(stats->SetAchievement("A"));
    ASSERT_TRUE(stats->StoreStats());
    SteamAPI_RunCallbacks();
    ASSERT_EQ(listener.stored.size(), 1u);
    EXPECT_EQ(listener.achieved, std::vector<std::string>{"A"});
    EXPECT_TRUE(testing::IsAchievementSet("A"));
    EXPECT_EQ(testing::GetStatsCalls().storeStats, 1);
}

// Covers two kinds of failure: a logged-off user is refused at the call, while a scripted result
// lets the call through and shows up in the answer.
TEST_F(SteamUserStatsFixture, ALoggedOffUserGetsNothingAndScriptedResultsArePassedOn) {
    ASSERT_TRUE(SteamAPI_Init());
    testing::SetLoggedOn(false);
    EXPECT_FALSE(SteamUser()->BLoggedOn());
    EXPECT_FALSE(SteamUserStats()->RequestCurrentStats());
    testing::SetLoggedOn(true);
    // Set before the request; the 3 comes back unchanged as the result of the received answer.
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

namespace SteamUserTicketTest {

namespace testing = plat::steam::testing;

// Keeps answers in order of arrival, so they can be matched by index with the order of the ticket
// requests.
struct TicketListener {
    void Answered(GetAuthSessionTicketResponse_t* p) { answers.push_back(*p); }
    std::vector<GetAuthSessionTicketResponse_t> answers;
};

// Unlike the statistics fixture, this one initialises the API itself, since its test needs the
// user from the first line.
class SteamUserTicketFixture : public ::testing::Test {
protected:
    void SetUp() override {
        testing::Reset();
        ASSERT_TRUE(SteamAPI_Init());
    }
    void TearDown() override {
        SteamAPI_Shutdown();
        testing::Reset();
    }
};

// Two tickets are requested with different scripted results, answered together in one run, and
// then checked as bytes.
TEST_F(SteamUserTicketFixture, TicketsAreAnsweredAtTheNextRunAndOnlyTheirExactBytesValidate) {
    EXPECT_EQ(testing::kDefaultSteamId, SteamUser()->GetSteamID().ConvertToUint64());
    // Changed before any ticket is requested, because validation must later name this id as the
    // owner.
    testing::SetSteamId(0x0110000100abcdefull);
    EXPECT_EQ(0x0110000100abcdefull, SteamUser()->GetSteamID().ConvertToUint64());

    TicketListener listener;
    CCallback<TicketListener, GetAuthSessionTicketResponse_t> callback(&listener, &TicketListener::Answered);
    std::vector<uint8_t> first(1008), second(1008);
    uint32_t firstLength = 0, secondLength = 0;
    const HAuthTicket a = SteamUser()->GetAuthSessionTicket(first.data(), 1008, &firstLength);
    // Changed between the two requests, and both are answered in the same run: the first still
    // reports 1 and the second 2, so a result is fixed when its ticket is requested, not when it
    // is answered.
    testing::SetTicketResult(2);
    const HAuthTicket b = SteamUser()->GetAuthSessionTicket(second.data(), 1008, &secondLength);
    ASSERT_NE(a, k_HAuthTicketInvalid);
    ASSERT_NE(a, b);
    ASSERT_GT(firstLength, 0u);
    ASSERT_LE(firstLength, 1008u);
    // Compares only the written part of each buffer; the rest of the 1008 bytes is not ticket
    // data.
    EXPECT_NE(std::vector<uint8_t>(first.begin(), first.begin() + firstLength),
              std::vector<uint8_t>(second.begin(), second.begin() + secondLength));
    EXPECT_TRUE(listener.answers.empty());
    SteamAPI_RunCallbacks();
    ASSERT_EQ(2u, listener.answers.size());
    EXPECT_EQ(a, listener.answers[0].m_hAuthTicket);
    EXPECT_EQ(1, listener.answers[0].m_eResult);
    EXPECT_EQ(b, listener.answers[1].m_hAuthTicket);
    EXPECT_EQ(2, listener.answers[1].m_eResult);

    uint64_t owner = 0;
    EXPECT_TRUE(testing::ValidateTicket(first.data(), firstLength, &owner));
    EXPECT_EQ(0x0110000100abcdefull, owner);
    // One flipped bit keeps the length and changes the content. The next check does the reverse:
    // the second ticket's bytes are untouched but one is left off the end.
    first[firstLength - 1] ^= 1;
    EXPECT_FALSE(testing::ValidateTicket(first.data(), firstLength, &owner));
    EXPECT_FALSE(testing::ValidateTicket(second.data(), secondLength - 1, &owner));

    // A buffer too small for a ticket gets none, and no answer follows.
    uint32_t length = 7;
    EXPECT_EQ(k_HAuthTicketInvalid, SteamUser()->GetAuthSessionTicket(second.data(), 8, &length));
    EXPECT_EQ(0u, length);
    // Still the two from above: the failed call is not counted as issued, and the run that follows
    // adds no third answer.
    EXPECT_EQ(2u, testing::IssuedTicketCount());
    SteamAPI_RunCallbacks();
    EXPECT_EQ(2u, listener.answers.size());
}

}  // namespace SteamUserTicketTest
