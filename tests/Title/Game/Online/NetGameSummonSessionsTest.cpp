// The tests every online feature asks of the summon manager before a multiplayer request, and the
// visitor feature's look-ups of the flows it holds.
#include <gtest/gtest.h>

#include "Title/Network/Session/support/NetSummonManagerTestSupport.h"
#include "Title/Source/Game/Online/NetGameSummonSessions.h"
#include "Title/Source/Game/Online/NetSvrGameVisitorGame.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"
#include "Title/Source/Network/Server/NetSvrSummonSignAppData.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

namespace NetGameSummonSessionsTest {

namespace Sessions = NetGameSummonSessions;
using NetSummonTestSupport::StubAccept;

class NetGameSummonSessionsTest : public ::testing::Test {
protected:
    void SetUp() override { SetNetManagerRegistry(&registry); }
    void TearDown() override {
        summons.EndAllFlows();
        SetNetManagerRegistry(nullptr);
    }
    void Publish() {
        registry.summons = &summons;
        summons.GetSlotAreaManager().Start(nullptr);
    }
    // The chart of a player logged in and alone.
    void LogIn() {
        for (int i = 0; i < 2; ++i) {
            chart.BeginActivity(6);
            chart.CompleteActivity(6);
        }
        ASSERT_EQ(chart.GetChart().state, NetSvrStateChartManager::kAlone);
        registry.stateChart = &chart;
    }
    StubAccept* HoldGuest(zk_uint8 type, const char* id) {
        NetPartnerRecord partner;
        partner.multiplayType = type;
        partner.name = NetSummonManager::Widen(id);
        return NetSummonTestSupport::AddAccept(summons, new StubAccept(partner), id);
    }

    NetManagerRegistry registry;
    NetSummonManager summons{nullptr, nullptr};
    NetSvrStateChartManager chart;
};

// Without a summon manager every test refuses, forced or not.
TEST_F(NetGameSummonSessionsTest, WithoutASummonManagerEveryTestRefuses) {
    registry.stateChart = &chart;
    EXPECT_FALSE(Sessions::CanAcceptRequest(5, 1, 1));
    EXPECT_FALSE(Sessions::SlotAccepts(1));
    EXPECT_FALSE(Sessions::IsMultiplayAreaUsable(1, true));
    EXPECT_FALSE(Sessions::TakesMultiplayNow());
    EXPECT_FALSE(Sessions::CanAcceptMultiplayRequest(1));
}

// The area test needs the summon slots and, unless forced, the online properties (none here); the
// request test needs the state chart and a summon manager that holds no flow; the summon manager's
// own check refuses while the player cannot summon (no local player is watched here).
TEST_F(NetGameSummonSessionsTest, TheAreaAndRequestTestsFollowTheSlotsTheChartAndTheFlowsHeld) {
    Publish();
    EXPECT_TRUE(Sessions::SlotAccepts(1));
    EXPECT_TRUE(Sessions::IsMultiplayAreaUsable(1, true));
    EXPECT_FALSE(Sessions::IsMultiplayAreaUsable(1, false)) << "no online properties";
    EXPECT_FALSE(Sessions::CanAcceptMultiplayRequest(1)) << "no chart";
    registry.stateChart = &chart;
    EXPECT_FALSE(Sessions::CanAcceptMultiplayRequest(1)) << "not logged in";
    LogIn();
    EXPECT_TRUE(Sessions::CanAcceptMultiplayRequest(1));
    EXPECT_FALSE(Sessions::CanAcceptMultiplayRequest(20)) << "no such request kind";
    EXPECT_FALSE(Sessions::CanAcceptRequest(5, 1, 1));
    ASSERT_NE(HoldGuest(1, "00000000000000b1"), nullptr);
    EXPECT_FALSE(Sessions::TakesMultiplayNow());
    EXPECT_FALSE(Sessions::CanAcceptMultiplayRequest(1));
}

// The visitor feature finds the visitors and players the summon manager holds, and reads a kind
// code's category from the multiplay type table.
TEST_F(NetGameSummonSessionsTest, TheVisitorFeatureFindsTheFlowsTheSummonManagerHolds) {
    NetSvrGameVisitorGame& visitor = NetSvrGameVisitorGame::Instance();
    const NetSvrPlayerIdentity known = NetSvrPlayerIdentity::FromText("00000000000000c7", 16);
    EXPECT_FALSE(visitor.IsVisitorCodeFree(8, false)) << "no summon manager";
    EXPECT_FALSE(visitor.KnowsPlayer(known));
    Publish();
    EXPECT_TRUE(visitor.IsVisitorCodeFree(8, false));
    ASSERT_NE(HoldGuest(8, known.Text()), nullptr);
    EXPECT_FALSE(visitor.IsVisitorCodeFree(8, false));
    EXPECT_FALSE(visitor.IsVisitorCodeFree(8, true));
    EXPECT_TRUE(visitor.IsVisitorCodeFree(10, false));
    EXPECT_TRUE(visitor.KnowsPlayer(known));
    EXPECT_FALSE(visitor.KnowsPlayer(NetSvrPlayerIdentity::FromText("00000000000000c8", 16)));
    EXPECT_EQ(visitor.MultiplayTypeByte(8), 4);
    EXPECT_EQ(visitor.MultiplayTypeByte(15), 6);
    EXPECT_EQ(visitor.MultiplayTypeByte(40), 0);
}

}  // namespace NetGameSummonSessionsTest
