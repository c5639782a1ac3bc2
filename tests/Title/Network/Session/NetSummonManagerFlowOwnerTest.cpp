// The summon manager's answers to its flows: the counters, the deferred notice and the member
// lists, which reach the session as packets 6 and 8.
#include "Title/Source/Network/Session/NetSummonManagerFlowOwner.h"

#include <gtest/gtest.h>

#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Source/Network/Session/NetSummonPackets.h"

namespace NetSummonManagerFlowOwnerTest {

using NetSessionTestSupport::NetSessionManagerFake;
using NetSessionTestSupport::NetTestMember;

// Each call on the owner is checked against the manager behind it. The counters are raised on the
// manager and read through the owner, while the notice goes in through the owner and is read back
// on the manager.
TEST(NetSummonManagerFlowOwnerTest, AnswersFromTheManagerAndSendsTheMemberLists) {
    NetSessionManagerFake session;
    NetSessionTestSupport::InstallSessionManager(&session);
    {
        // The inner block makes the owner and the manager go away while the session fake is still
        // installed.
        NetSummonManager manager(nullptr, nullptr);
        NetSummonManagerFlowOwner owner(manager);
        manager.RaiseSummonBlock();
        manager.RaiseSecondBlock();
        // Raised twice against one summon block, so an owner that mixed up the two counters would
        // answer wrongly.
        manager.RaiseSecondBlock();
        EXPECT_EQ(owner.GetSummonBlockCount(), 1);
        EXPECT_EQ(owner.GetSecondBlockCount(), 2);
        EXPECT_FALSE(owner.IsHostileFlowRunning());

        NetPartnerRecord partner;
        partner.multiplayType = 16;
        owner.QueueLaterNotice(partner, 31);
        EXPECT_EQ(manager.GetNoticeState(), NetSummonManager::kNoticeStored);
        EXPECT_EQ(manager.GetNoticeMessage(), 31);

        // The flag picks the packet: true sends kMemberListA, false kMemberListB, each to member
        // 7.
        owner.SendMemberList(true, NetTestMember(7), {NetTestMember(3)});
        owner.SendMemberList(false, NetTestMember(7), {NetTestMember(3)});
        ASSERT_EQ(session.sent.size(), 2u);
        EXPECT_EQ(session.sent[0].type, NetSummonPacket::kMemberListA);
        EXPECT_EQ(session.sent[1].type, NetSummonPacket::kMemberListB);
        EXPECT_EQ(session.sent[0].toPeer, NetTestMember(7));
    }
    NetSessionTestSupport::InstallSessionManager(nullptr);
}

}  // namespace NetSummonManagerFlowOwnerTest
