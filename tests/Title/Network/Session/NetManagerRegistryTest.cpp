/*
 * Checks the shared registry pointer and the free functions that read through it: the offline
 * answers without a registry, creation on the network heap, the listener list and the idle
 * question put to the summon manager. The fixture sets the pointer to null before a test, which
 * then publishes a registry from its own stack, has one created or stays offline. The pointer
 * outlives a test, so the earlier value is saved and put back. Listener tests send a map change
 * through the list and compare what was heard, in order.
 */
#include "Title/Source/Network/Session/NetManagerRegistry.h"

#include <gtest/gtest.h>

#include <vector>

#include "Fixtures/FakeNetLayer.h"
#include "Title/Source/Network/Session/NetBasicManager.h"
#include "Title/Source/Network/Session/NetEventListener.h"
#include "Title/Network/Session/support/NetSummonManagerTestSupport.h"

namespace NetManagerRegistryTest {

// Records which listener heard a map change, in order.
class MapChangeListener : public NetEventListener {
public:
    MapChangeListener(std::vector<int>* heard, int id) : m_heard(heard), m_id(id) {}
    // Folds id and warp kind into one number, so a single vector shows who heard what and when: id
    // 2 hearing kind 5 adds 205. Kinds must stay below 100 to keep the two apart.
    void OnMapChange(zk_int32 warpKind) override { m_heard->push_back(m_id * 100 + warpKind); }

private:
    std::vector<int>* m_heard;
    int m_id;
};

void BroadcastMapChange(zk_int32 warpKind) {
    for (NetEventListener* listener : NetGetEventListeners()) listener->OnMapChange(warpKind);
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = GetNetManagerRegistry();
        SetNetManagerRegistry(nullptr);
    }
    void TearDown() override {
        // Destroying comes before restoring; the other way round it would act on the earlier
        // registry.
        NetDestroyRegistry();
        SetNetManagerRegistry(m_previous);
    }

private:
    NetManagerRegistry* m_previous = nullptr;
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
    // Declared first so that the heap is still there when the record is destroyed at the end of
    // the test.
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
    // This one sits on the stack, so freeing it would be an error; NetDestroyRegistry may only
    // clear the pointer to a record it did not create.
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
    // The list was a, b, a. Taking out the first a moves b to the front and keeps the later a.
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
    EXPECT_TRUE(NetIsMultiplayIdle()) << "no summon manager";
    // The summon manager's host flow (the largest of two) or its guest flow; -1: no such flow.
    struct Case {
        zk_int32 accept, join;
        bool idle;
    };
    for (const Case c : {Case{-1, -1, true}, Case{0, -1, true}, Case{-1, 0, true}, Case{1, -1, false},
                         Case{-1, 3, false}, Case{2, -1, false}}) {
        NetSummonManager summons(nullptr, nullptr);
        // The manager lives for one pass of the loop, so its pointer is taken out of the registry
        // before the pass ends.
        registry.summons = &summons;
        if (c.accept >= 0) {
            NetSummonTestSupport::AddAccept(summons, new NetSummonTestSupport::StubAccept(), "a");
            // The case's value goes on the second of two accepts, so a check that looked at the
            // first alone would answer idle for group 1 or 2.
            NetSummonTestSupport::AddAccept(summons, new NetSummonTestSupport::StubAccept(), "b")->phaseGroup = c.accept;
        }
        if (c.join >= 0) NetSummonTestSupport::AddJoin(summons, new NetSummonTestSupport::StubJoin())->phaseGroup = c.join;
        EXPECT_EQ(NetIsMultiplayIdle(), c.idle) << c.accept << "/" << c.join;
        registry.summons = nullptr;
    }
}

}  // namespace NetManagerRegistryTest
