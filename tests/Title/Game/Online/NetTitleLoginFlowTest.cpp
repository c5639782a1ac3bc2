// The title's online start beside the title's screens: it waits for the title's network check,
// then logs in, fetches the announcements and syncs the character one after the other, switching
// the base manager online after the login, and stops at a login that fails.
#include "Title/Source/Game/Online/NetTitleLoginFlowStandIn.h"

#include <gtest/gtest.h>

#include <string>

#include "Fixtures/FakeNetLayer.h"
#include "Fixtures/WireWriter.h"
#include "Title/Network/Server/ScriptedRPCSystem.h"
#include "Title/Source/Game/FrontEnd/Title/FeStateTitle.h"
#include "Title/Source/Network/Server/NetSvrLoginManager.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace NetTitleLoginFlowTestDetail {
// The cast is unchecked, so the pointer registered beside this callback must be a FakeNetLayer.
// The flow member below passes the fixture's layer.
void SetOnline(void* layer) { static_cast<ZKTest::FakeNetLayer*>(layer)->online = true; }
}  // namespace NetTitleLoginFlowTestDetail

class NetTitleLoginFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(network.IsLive());
        NetSvrLoginSettings settings;
        settings.host = "127.0.0.1";
        settings.publicKeyPem = {'k'};
        NetSvrSetLoginSettings(settings);
        // The maker is handed the address of rpc, through which the tests reach the scripted
        // client. It must be set before Initialize and Open, and the tests then use rpc without a
        // null check.
        maker = ZKTest::ScriptedClientMaker(&rpc);
        manager.SetClientMaker(&maker);
        // Starts offline, so that a later true can be put down to the flow's callback.
        layer.online = false;
        layer.saveSlots.currentSlot = 0;
        ASSERT_TRUE(manager.Initialize(nullptr));
        ASSERT_TRUE(manager.Open());
        GetFeTitleFlowRecord().Reset();
    }
    // The flow record and the login settings are global, so both are reset to keep one test's
    // screens and host out of the next.
    void TearDown() override {
        GetFeTitleFlowRecord().Reset();
        manager.Close();
        manager.Finalize();
        NetSvrSetLoginSettings(NetSvrLoginSettings());
    }
    // The manager runs before the flow, so a reply finished between frames can be picked up and
    // acted on in the same frame: after FinishLogin(0) a single Frame reaches kAnnouncing.
    void Frame() {
        manager.Update(0.5f);
        flow.Step(manager);
    }

    // Declaration order matters: the manager takes its allocator from network and the address of
    // layer, so both must be constructed before it and destroyed after it.
    ZKTest::NetworkHeapFixture network;
    ZKTest::FakeNetLayer layer;
    NetSvrManager manager{network.GetAllocator(), &layer};
    NetSvrClientMaker maker;
    ZKTest::ScriptedRPCSystem* rpc = nullptr;
    NetTitleLoginFlow flow{&NetTitleLoginFlowTestDetail::SetOnline, &layer};
};

TEST_F(NetTitleLoginFlowTest, AfterTheNetworkCheckItLogsInFetchesTheAnnouncementsAndRegistersTheCharacter) {
    GetFeTitleFlowRecord().NoteEntered(21);
    Frame();
    Frame();
    EXPECT_EQ(flow.GetStep(), NetTitleLoginFlow::kIdle);  // the main screen logs out: not yet
    EXPECT_TRUE(rpc->logins.empty());
    GetFeTitleFlowRecord().NoteEntered(NetTitleLoginFlow::kNetworkCheckSubState);
    Frame();
    EXPECT_EQ(flow.GetStep(), NetTitleLoginFlow::kLoggingIn);
    // The flow steps after the manager's update, so the login begun in the previous frame is
    // looked for in rpc after one more.
    Frame();
    ASSERT_EQ(rpc->logins.size(), 1u);
    rpc->playerId = 8;
    rpc->FinishLogin(0);
    Frame();
    EXPECT_TRUE(layer.online);
    EXPECT_EQ(flow.GetStep(), NetTitleLoginFlow::kAnnouncing);
    Frame();
    ASSERT_EQ(rpc->RequestsOf(1004).size(), 1u);
    ZKTest::ScriptedRPCSystem::Complete(rpc->RequestsOf(1004)[0]->status, 1);  // no announcements: it goes on
    Frame();
    Frame();
    EXPECT_EQ(flow.GetStep(), NetTitleLoginFlow::kSyncing);
    ASSERT_EQ(rpc->RequestsOf(950).size(), 1u);
    // The reply body carries 12 in field 1, which comes back below as ids[1], while ids[0] is the
    // 8 set on rpc before the login finished.
    ZKTest::ScriptedRPCSystem::Complete(rpc->RequestsOf(950)[0]->status, 0, WireWriter::Body().VarintField(1, 12).Bytes());
    Frame();
    Frame();
    EXPECT_EQ(flow.GetStep(), NetTitleLoginFlow::kDone);
    zk_uint64 ids[2] = {0, 0};
    manager.GetLoginIds(ids);
    EXPECT_EQ(ids[0], 8u);
    EXPECT_EQ(ids[1], 12u);
}

TEST_F(NetTitleLoginFlowTest, AFailedLoginEndsItOffline) {
    GetFeTitleFlowRecord().NoteEntered(NetTitleLoginFlow::kNetworkCheckSubState);
    Frame();
    Frame();
    rpc->FinishLogin(5);
    Frame();
    EXPECT_EQ(flow.GetStep(), NetTitleLoginFlow::kFailed);
    EXPECT_FALSE(layer.online);
    // Failure is final: four more frames bring neither an announcement request nor a second login.
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_TRUE(rpc->RequestsOf(1004).empty());
    EXPECT_EQ(rpc->logins.size(), 1u);
}
