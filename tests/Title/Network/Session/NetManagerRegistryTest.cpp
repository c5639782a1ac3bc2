#include "Title/Source/Network/Session/NetManagerRegistry.h"

#include <gtest/gtest.h>

#include <vector>

#include "Fixtures/FakeNetLayer.h"
#include "Title/Source/Network/Session/NetBasicManager.h"
#include "Title/Source/Network/Session/NetEventListener.h"
#include "Title/Source/Network/Session/NetPendingManagersStandIn.h"

namespace NetManagerRegistryTest {

// Records which listener heard a map change, in order.
class MapChangeListener : public NetEventListener {
public:
    MapChangeListener(std::vector<int>* heard, int id) : m_heard(heard), m_id(id) {}
    void OnMapChange(zk_int32 warpKind) override { m_heard->push_back(m_id * 100 + warpKind); }

private:
    std::vector<int>* m_heard;
    int m_id;
};

void BroadcastMapChange(zk_int32 warpKind) {
    for (NetEventListener* listener : NetGetEventListeners()) listener->OnMapChange(warpKind);
}

// Phase groups the summon manager would report.
class PhaseGroups : public NetPendingManagers {
public:
    zk_int32 GetAcceptPhaseGroup() override { return accept; }
    zk_int32 GetJoinPhaseGroup() override { return join; }
    zk_int32 accept = 0;
    zk_int32 join = 0;
};

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = GetNetManagerRegistry();
        m_previousManagers = NetGetPendingManagers();
        SetNetManagerRegistry(nullptr);
    }
    void TearDown() override {
        NetDestroyRegistry();
        SetNetManagerRegistry(m_previous);
        NetSetPendingManagers(m_previousManagers);
    }

private:
    NetManagerRegistry* m_previous = nullptr;
    NetPendingManagers* m_previousManagers = nullptr;
};

TEST_F(RegistryTest, WithoutARegistryEveryAnswerIsOffline) {
    EXPECT_EQ(NetGetSessionManager(), nullptr);
    EXPECT_EQ(NetGetP2pPacketRegistry(), nullptr);
    EXPECT_EQ(NetGetSyncDataManager(), nullptr);
    EXPECT_EQ(NetGetSummonManager(), nullptr);
    EXPECT_EQ(NetGetPlayerManager(), nullptr);
    EXPECT_EQ(NetGetEnemyManager(), nullptr);
    EXPECT_EQ(NetGetSvrManager(), nullptr);
    EXPECT_EQ(NetGetSvrStateChart(), nullptr);
    EXPECT_EQ(NetGetParamContainer(), nullptr);
    EXPECT_FALSE(NetIsOnlineSetUp());
    EXPECT_FALSE(NetAnyRemoteConnected());
    // The phase groups are not even asked.
    PhaseGroups busy;
    busy.accept = 2;
    NetSetPendingManagers(&busy);
    EXPECT_TRUE(NetIsMultiplayIdle());
    // Listeners have nowhere to go.
    std::vector<int> heard;
    MapChangeListener listener(&heard, 1);
    NetAddEventListener(&listener);
    NetRemoveEventListener(&listener);
    BroadcastMapChange(3);
    EXPECT_TRUE(heard.empty());
    NetBasicManager basic;
    EXPECT_EQ(basic.GetOnlineErrorCode(), 0);
    basic.ClearOnlineErrorCode();
}

TEST_F(RegistryTest, TheRecordLivesOnTheNetworkHeapWithItsSlotsEmpty) {
    ZKTest::NetworkHeapFixture network;
    ASSERT_TRUE(network.IsLive());
    NetCreateRegistry();
    NetManagerRegistry* registry = GetNetManagerRegistry();
    ASSERT_NE(registry, nullptr);
    EXPECT_TRUE(NetIsOnlineSetUp());
    EXPECT_EQ(registry->sessionManager, nullptr);
    EXPECT_EQ(registry->server, nullptr);
    EXPECT_EQ(registry->params, nullptr);
    EXPECT_EQ(registry->onlineErrorCode, 0);
    EXPECT_TRUE(registry->eventListeners.empty());
    // A second creation keeps the record.
    NetCreateRegistry();
    EXPECT_EQ(GetNetManagerRegistry(), registry);
    registry->onlineErrorCode = 7;
    NetBasicManager basic;
    EXPECT_EQ(basic.GetOnlineErrorCode(), 7);
    basic.ClearOnlineErrorCode();
    EXPECT_EQ(registry->onlineErrorCode, 0);
    NetDestroyRegistry();
    EXPECT_EQ(GetNetManagerRegistry(), nullptr);
    EXPECT_FALSE(NetIsOnlineSetUp());
}

TEST_F(RegistryTest, ARecordPublishedElsewhereIsOnlyTakenAway) {
    NetManagerRegistry own;
    SetNetManagerRegistry(&own);
    NetDestroyRegistry();
    EXPECT_EQ(GetNetManagerRegistry(), nullptr);
}

TEST_F(RegistryTest, AListenerAddedTwiceIsNotifiedTwiceAndOneRemovalTakesTheFirstCopy) {
    NetManagerRegistry registry;
    SetNetManagerRegistry(&registry);
    std::vector<int> heard;
    MapChangeListener a(&heard, 1);
    MapChangeListener b(&heard, 2);
    NetAddEventListener(&a);
    NetAddEventListener(&b);
    NetAddEventListener(&a);
    BroadcastMapChange(5);
    EXPECT_EQ(heard, (std::vector<int>{105, 205, 105}));
    NetRemoveEventListener(&a);
    ASSERT_EQ(NetGetEventListeners().size(), 2u);
    EXPECT_EQ(NetGetEventListeners()[0], &b);
    EXPECT_EQ(NetGetEventListeners()[1], &a);
    // One that is not listed is ignored.
    MapChangeListener absent(&heard, 3);
    NetRemoveEventListener(&absent);
    EXPECT_EQ(NetGetEventListeners().size(), 2u);
    heard.clear();
    BroadcastMapChange(1);
    EXPECT_EQ(heard, (std::vector<int>{201, 101}));
}

TEST_F(RegistryTest, MultiplayIsIdleOnlyWhileBothPhaseGroupsAreZero) {
    NetManagerRegistry registry;
    SetNetManagerRegistry(&registry);
    PhaseGroups groups;
    NetSetPendingManagers(&groups);
    struct Case {
        zk_int32 accept, join;
        bool idle;
    };
    for (const Case c : {Case{0, 0, true}, Case{1, 0, false}, Case{0, 3, false}, Case{2, 2, false}}) {
        groups.accept = c.accept;
        groups.join = c.join;
        EXPECT_EQ(NetIsMultiplayIdle(), c.idle) << c.accept << "/" << c.join;
    }
}

}  // namespace NetManagerRegistryTest
