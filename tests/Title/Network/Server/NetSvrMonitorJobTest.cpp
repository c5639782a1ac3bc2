/*
 * Checks the monitor job, which watches a set of conditions while it runs and finishes with a
 * result once one of them breaks. MonitorWorld plays the game reader, the properties host and the
 * state behind the multiplayer hooks, so a test breaks a condition by changing a field. The job
 * learns of changes in two ways: Update polls the conditions in a fixed order, and the listener
 * calls end it directly. The fixture must install the world before a job is constructed, because
 * the constructor already reads the map number and registers the listener.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Fixtures/FakeNetLayer.h"
#include "Title/Source/Network/Server/NetSvrMonitorJobBase.h"
#include "Title/Source/Network/Server/NetSvrProperties.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"

namespace NetSvrMonitorJobTestSupport {

// The multiplayer layer and the game the monitor reads, switched by the test.
struct MonitorWorld : INetSvrGameReader, INetSvrPropertiesHost {
    // The map number writes each byte as two decimal digits: 0x0A is 10, 0x02 is 02, then 00 and
    // 00, which gives 10020000.
    zk_uint32 mapId = 0x0A020000;  // map number 10020000
    zk_int32 controlState = 0;
    bool flowInProgress = false;
    bool rolePermits = true;
    bool penaltyAllows = true;
    // Not owned. A newly made MonitorWorld has null here, so code that resets the world has to set
    // it again.
    NetSvrManager* server = nullptr;
    std::vector<NetEventListener*> listeners;
    std::vector<zk_int32> penaltyQuestions;

    bool GetOwnLocation(zk_uint32* id, zk_int32* area) override {
        *id = mapId;
        *area = 0;
        return true;
    }
    NetSvrManager* GetServerManager() override { return server; }
    bool PenaltyAllows(zk_int32 characterType, zk_int32 mode, zk_int32 value) override {
        // Each question appends three entries in the order type, mode, value, so the first
        // question is the first three entries.
        penaltyQuestions.insert(penaltyQuestions.end(), {characterType, mode, value});
        return penaltyAllows;
    }
};

// The hook lambdas capture nothing and reach the world through this pointer. It is valid only
// between SetUp and TearDown.
MonitorWorld* g_world = nullptr;

class NetSvrMonitorJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.IsInitialised());
        world.server = &server;
        server.GetProperties()->SetHost(&world);
        g_world = &world;
        NetSvrQuery::SetGameReader(&world);
        NetSvrMultiplayHooks hooks;
        hooks.multiplayControlState = [] { return g_world->controlState; };
        hooks.anyFlowInProgress = [] { return g_world->flowInProgress; };
        hooks.permitsRequestKind = [](zk_int32) { return g_world->rolePermits; };
        hooks.addEventListener = [](NetEventListener* l) { g_world->listeners.push_back(l); };
        hooks.removeEventListener = [](NetEventListener* l) {
            auto& v = g_world->listeners;
            // The listener must still be in the list, because erase needs the position of a real
            // element. The list may therefore not be cleared while a job is alive.
            v.erase(std::find(v.begin(), v.end(), l));
        };
        NetSvrSetMultiplayHooks(hooks);
    }
    void TearDown() override {
        NetSvrSetMultiplayHooks(NetSvrMultiplayHooks());
        NetSvrQuery::SetGameReader(nullptr);
        // The world is declared after the server and is destroyed before it, so the host pointer
        // is taken back here while both still exist.
        server.GetProperties()->SetHost(nullptr);
        g_world = nullptr;
    }

    ZKTest::InitializedNetSvrManager server;
    MonitorWorld world;
};

TEST_F(NetSvrMonitorJobTest, UpdateEndsOnTheFirstBrokenConditionInOrder) {
    struct Case {
        const char* what;
        void (*apply)(MonitorWorld&);
        zk_int32 state;
        NetSvrJobResult result;
    } cases[] = {
        {"nothing changed", [](MonitorWorld&) {}, kNetSvrJobRunning, NetSvrJobResult::None()},
        {"the flow started, even in another block",
         [](MonitorWorld& w) {
             // Three conditions change at once. The expected success shows that the started flow
             // is looked at before the map block and before the check for another flow.
             w.controlState = 2;
             w.mapId = 0x0B010000;
             w.flowInProgress = true;
         },
         kNetSvrJobFinished, NetSvrJobResult::Success()},
        {"another flow under way", [](MonitorWorld& w) { w.flowInProgress = true; }, kNetSvrJobFinished,
         NetSvrJobResult::Failure()},
        {"another map block",
         [](MonitorWorld& w) {
             // The role refuses as well, but the result is the one for a changed block, so the map
             // is checked before the role.
             w.mapId = 0x0A030000;
             w.rolePermits = false;
         },
         kNetSvrJobFinished, NetSvrJobResult::Make(0, 1, 0, 0)},
        {"the properties refuse", [](MonitorWorld& w) { w.penaltyAllows = false; }, kNetSvrJobFinished,
         NetSvrJobResult::Failure()},
        {"the role no longer permits", [](MonitorWorld& w) { w.rolePermits = false; }, kNetSvrJobFinished,
         NetSvrJobResult::Failure()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset also empties the listeners and the recorded questions. It has to come before
        // the job is built, and the job of the previous case has already been destroyed with its
        // loop scope.
        world = MonitorWorld();
        world.server = &server;
        NetSvrMonitorJobBase job(6, 1);
        EXPECT_EQ(job.GetMapNumber(), 10020000);
        EXPECT_TRUE(job.Start());
        job.Update(0.1f);
        // An Update with nothing broken must leave the job running, so the end seen below is due
        // to the applied change.
        EXPECT_EQ(job.GetState(), kNetSvrJobRunning);
        c.apply(world);
        job.Update(0.1f);
        EXPECT_EQ(job.GetState(), c.state);
        EXPECT_EQ(job.GetResult(), c.result);
    }
    // The properties are asked with the request kind and the second byte, as a request (mode 0).
    ASSERT_GE(world.penaltyQuestions.size(), 3u);
    // The world still holds the questions of the last case, since it is reset only when a case
    // begins. A job built with (6, 1) asks with type 6, mode 0 and value 1.
    EXPECT_EQ(std::vector<zk_int32>(world.penaltyQuestions.begin(), world.penaltyQuestions.begin() + 3),
              (std::vector<zk_int32>{6, 0, 1}));
}

TEST_F(NetSvrMonitorJobTest, AbortNoticesFailWithTheirDetailButAMapChangeOfKindFourIsIgnored) {
    struct Case {
        const char* what;
        void (*notify)(NetEventListener&);
        zk_uint32 detail;  // 0: still running
    } cases[] = {
        {"fourth operation", [](NetEventListener& l) { l.OnLocalPlayerDied(); }, 3},
        {"fifth operation", [](NetEventListener& l) { l.OnWhiteDoorKind5(); }, 4},
        {"sixth operation", [](NetEventListener& l) { l.OnWhiteDoorKind2(); }, 5},
        {"eighth operation, value 4", [](NetEventListener& l) { l.OnMapChange(4); }, 0},
        {"eighth operation, value 2", [](NetEventListener& l) { l.OnMapChange(2); }, 6},
        {"session members changed", [](NetEventListener& l) { l.OnSessionMembersChanged(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The constructor registers the job and the destructor removes it, so this inner block
            // must close before the list is checked for being empty.
            NetSvrMonitorJobBase job(6, 1);
            ASSERT_EQ(world.listeners, (std::vector<NetEventListener*>{&job}));
            job.Start();
            // No Update follows the notice, so the notice alone has to finish the job and set the
            // detail.
            c.notify(*world.listeners[0]);
            if (c.detail == 0) {
                EXPECT_EQ(job.GetState(), kNetSvrJobRunning);
            } else {
                EXPECT_EQ(job.GetState(), kNetSvrJobFinished);
                EXPECT_EQ(job.GetResult(), NetSvrJobResult::FailureWithDetail(c.detail));
            }
        }
        EXPECT_TRUE(world.listeners.empty());
    }
}

TEST_F(NetSvrMonitorJobTest, CancelKeepsASuccessButEndsAFailureOrAWait) {
    NetSvrMonitorJobBase succeeded(6, 1);
    succeeded.Start();
    // Control state 2 counts as the flow having started, so the next Update finishes this job with
    // success before Cancel is called.
    world.controlState = 2;
    succeeded.Update(0.1f);
    succeeded.Cancel();
    EXPECT_EQ(succeeded.GetState(), kNetSvrJobFinished);
    EXPECT_TRUE(succeeded.GetResult().IsSuccess());

    // Back to 0, so that the second job is still waiting when Cancel reaches it. Cancel then sets
    // both the state and the result.
    world.controlState = 0;
    NetSvrMonitorJobBase waiting(6, 1);
    waiting.Start();
    waiting.Cancel();
    EXPECT_EQ(waiting.GetState(), kNetSvrJobCancelled);
    EXPECT_EQ(waiting.GetResult(), NetSvrJobResult::Cancelled());
    waiting.OnLocalPlayerDied();  // a notice after the end changes nothing
    EXPECT_EQ(waiting.GetResult(), NetSvrJobResult::Cancelled());
}

}  // namespace NetSvrMonitorJobTestSupport
