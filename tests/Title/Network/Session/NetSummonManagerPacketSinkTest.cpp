// The summon packets reach the manager's flows as their records: the host's 36-byte reply read
// into the guest's record, and a guest's request read into its partner record.
#include "Title/Source/Network/Session/NetSummonManagerPacketSink.h"

#include <gtest/gtest.h>

#include "Title/Network/Session/support/NetMultiplayCtrlTestSupport.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Network/Session/NetSummonFlowRecords.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

namespace NetSummonManagerPacketSinkTest {

using namespace NetMultiplayCtrlTestSupport;
using NetSessionTestSupport::NetSessionManagerFake;
using NetSessionTestSupport::NetTestMember;

// A guest flow that records the reply and fails like the real one when it arrives early.
class ReplyRecordingJoin : public TestJoinCtrl {
public:
    ReplyRecordingJoin() : TestJoinCtrl(Partner(1)) {}
    void OnHostReply(const NetHostReplyRecord& reply) override { replies.push_back(reply); }
    std::vector<NetHostReplyRecord> replies;
};

// Keeps a plain pointer to the flow it hands out. The flow belongs to the join that the manager
// runs, so made is read only while the manager of the test still exists.
class JoinMaker : public INetSummonManagerGame {
public:
    NetJoinMultiplayCtrl* CreateSummonJoin(const NetPartnerRecord&, const void*, zk_int32) override {
        made = new ReplyRecordingJoin();
        return made;
    }
    ReplyRecordingJoin* made = nullptr;
};

// The reply takes the whole way: WriteWire puts the record into bytes, the packet receiver hands
// them to the sink, and the manager passes the record read from them to its join flow.
TEST(NetSummonManagerPacketSinkTest, TheHostsReplyReachesTheGuestFlowAsItsRecord) {
    NetSessionManagerFake session;
    // Member 1 is the host, so a reply from member 1 counts and one from member 5 does not.
    session.localPeer = NetTestMember(2);
    session.hostPeer = NetTestMember(1);
    NetSessionTestSupport::InstallSessionManager(&session);
    JoinMaker maker;
    // Has to be set before StartSummonJoin, which gets its flow from this maker.
    NetSetSummonManagerGame(&maker);
    {
        NetSummonManager manager(nullptr, nullptr);
        ASSERT_TRUE(manager.StartSummonJoin(nullptr, Partner(1), 0));
        NetSummonManagerPacketSink sink(manager);
        NetSummonPacketCtrl packets(&sink);

        NetHostReplyRecord reply;
        // The four bytes all differ, so a byte lost or moved on the way changes the value.
        reply.mapId = 0x01020304;
        reply.networkId = 3;
        reply.serverIdWord = 99;
        reply.round = 2;
        zk_uint8 body[NetHostReplyRecord::kWireBytes] = {};
        reply.WriteWire(body);
        packets.OnReceivePacket(NetSummonPacket::kHostReply, body, sizeof(body), NetTestMember(1));
        // The same body again with only the sender changed, so the single stored reply shows that
        // the sender decides.
        packets.OnReceivePacket(NetSummonPacket::kHostReply, body, sizeof(body), NetTestMember(5));
        ASSERT_EQ(maker.made->replies.size(), 1u) << "only the session host replies";
        EXPECT_EQ(maker.made->replies[0].mapId, 0x01020304);
        EXPECT_EQ(maker.made->replies[0].networkId, 3);
        EXPECT_EQ(maker.made->replies[0].serverIdWord, 99u);
        EXPECT_EQ(maker.made->replies[0].round, 2);
    }
    // Both globals point to locals of this test and are cleared before those end.
    NetSetSummonManagerGame(nullptr);
    NetSessionTestSupport::InstallSessionManager(nullptr);
}

}  // namespace NetSummonManagerPacketSinkTest
