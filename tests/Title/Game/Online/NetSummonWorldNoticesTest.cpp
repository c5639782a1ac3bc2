// What the world tells the summon manager and asks of it: a fog gate passed (event 2 ends the
// host flows with end kind 2 and reaches the listeners' kind-2 notice, event 3 kind 3 and the
// kind-5 notice), the local player's death, and whether a flow keeps the online features busy.
#include <gtest/gtest.h>

#include <vector>

#include "Fixtures/GameInPlay.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Network/Session/support/NetSummonManagerTestSupport.h"
#include "Title/Source/Game/Map/Gimmick/MapObjDoorServices.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Game/Online/NetPlayerWatcherGameLink.h"
#include "Title/Source/Game/Online/NetSvrGameBreakIn.h"
#include "Title/Source/Game/Online/NetSvrGameVisitorGame.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Session/NetBasicManager.h"
#include "Title/Source/Network/Session/NetEventListener.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

namespace NetSummonWorldNoticesTest {

class Milestones : public NetEventListener {
public:
    void OnWhiteDoorKind2() override { heard.push_back(2); }
    void OnWhiteDoorKind5() override { heard.push_back(5); }
    void OnLocalPlayerDied() override { heard.push_back(-1); }
    std::vector<zk_int32> heard;
};

// A published registry with a summon manager and a listener.
class Online {
public:
    Online() {
        registry.summons = &summons;
        registry.eventListeners.push_back(&listener);
        SetNetManagerRegistry(&registry);
    }
    ~Online() { SetNetManagerRegistry(nullptr); }
    Online(const Online&) = delete;
    Online& operator=(const Online&) = delete;

    NetManagerRegistry registry;
    NetSummonManager summons{nullptr, nullptr};
    Milestones listener;
};

class SummonWorldNoticesTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->GetNetBasicManager(), nullptr);
    }
    GameManagerImp* game = nullptr;
};

TEST_F(SummonWorldNoticesTest, APassedFogGateEndsTheHostFlowsAndReachesTheListenersByItsKind) {
    Online online;
    NetSummonTestSupport::StubAccept* guest =
        NetSummonTestSupport::AddAccept(online.summons, new NetSummonTestSupport::StubAccept());
    ASSERT_NE(guest, nullptr);
    MapObjDoorServices doors;
    doors.NotifyWhiteDoorPassed(2);
    doors.NotifyWhiteDoorPassed(3);
    doors.NotifyWhiteDoorPassed(1);
    EXPECT_EQ(online.listener.heard, (std::vector<zk_int32>{2, 5}));
    EXPECT_EQ(guest->ends, (std::vector<zk_int32>{2, 3}));
}

TEST(SummonWorldNotices, TheLocalDeathReachesTheSummonManagerAndItsListeners) {
    NetPlayerWatcherGameLink::Instance().NotifyLocalDeath();  // offline: nobody to tell
    Online online;
    NetPlayerWatcherGameLink::Instance().NotifyLocalDeath();
    EXPECT_EQ(online.listener.heard, std::vector<zk_int32>{-1});
}

TEST(SummonWorldNotices, AFlowOfTheSummonManagerKeepsBreakInsAndVisitorsAway) {
    NetSvrGameBreakIn breakIn;
    NetSvrGameVisitorGame& visitors = NetSvrGameVisitorGame::Instance();
    EXPECT_FALSE(NetIsSummonBusy());
    EXPECT_TRUE(breakIn.IsSummonBusy()) << "no summon manager counts as busy";
    Online online;
    EXPECT_FALSE(NetIsSummonBusy());
    EXPECT_FALSE(breakIn.IsSummonBusy());
    EXPECT_FALSE(visitors.IsSummonManagerBusy());
    ASSERT_NE(NetSummonTestSupport::AddJoin(online.summons, new NetSummonTestSupport::StubJoin()), nullptr);
    EXPECT_TRUE(NetIsSummonBusy()) << "a flow in no phase group yet";
    EXPECT_TRUE(breakIn.IsSummonBusy());
    EXPECT_TRUE(visitors.IsSummonManagerBusy());
    online.summons.EndAllFlows();
    EXPECT_FALSE(breakIn.IsSummonBusy());
}

// The online service manager's host: its reset after a logged-in connection ended becomes the
// summon manager's server logout, whose update aborts the flows; its busy answer is the manager's.
TEST(SummonWorldNotices, TheServiceManagersResetQueuesTheServerLogout) {
    NetBasicManagerGame link;
    INetSvrManagerHost* host = link.GetServerHost();
    ASSERT_NE(host, nullptr);
    host->ResetSummonManager();  // offline: nobody to tell
    Online online;
    NetSummonTestSupport::StubJoin* join = NetSummonTestSupport::AddJoin(online.summons, new NetSummonTestSupport::StubJoin());
    ASSERT_NE(join, nullptr);
    EXPECT_TRUE(host->IsSummonBusy());
    EXPECT_EQ(host->GetSummonMode(), 0);
    join->activeType = 12;
    EXPECT_EQ(host->GetSummonMode(), 12) << "the join flow's active type";
    EXPECT_FALSE(host->HasKind14Member());
    host->ResetSummonManager();
    EXPECT_EQ(online.summons.GetQueuedEventCount(), 1u);
    online.summons.Update(0.0f);
    EXPECT_EQ(online.summons.GetQueuedEventCount(), 0u);
    EXPECT_TRUE(join->aborted);
}

// A join flow whose phase a test sets.
class PhasedJoin : public NetSummonTestSupport::StubJoin {
public:
    using NetJoinMultiplayCtrl::SetPhase;
    bool IsPastJoin() override { return NetJoinMultiplayCtrl::IsPastJoin(); }
};

// The world entry waits while the guest's join flow has not passed its join (phases 0 to 4: it
// waits for the host's world data), and no longer once it has or once the flow failed.
TEST(SummonWorldNotices, AJoinIsPendingUntilTheJoinFlowHasPassedItsJoin) {
    NetBasicManagerGame link;
    NetBasicManager basic(&link);
    link.Attach(&basic);
    EXPECT_FALSE(link.HasPendingJoin()) << "no summon manager";
    Online online;
    EXPECT_FALSE(link.HasPendingJoin()) << "no join flow";
    PhasedJoin* join = NetSummonTestSupport::AddJoin(online.summons, new PhasedJoin());
    ASSERT_NE(join, nullptr);
    for (zk_int32 phase : {0, 3, 4}) {
        join->SetPhase(phase);
        EXPECT_TRUE(link.HasPendingJoin()) << phase;
    }
    join->SetPhase(5);
    EXPECT_FALSE(link.HasPendingJoin());
    online.summons.EndAllFlows();
    EXPECT_FALSE(link.HasPendingJoin());
    link.Attach(nullptr);
}

}  // namespace NetSummonWorldNoticesTest
