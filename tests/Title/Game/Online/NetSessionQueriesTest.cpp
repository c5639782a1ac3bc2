// What game code asks of the session manager about a sender and the local player.
#include "Title/Source/Game/Online/NetSessionQueries.h"

#include <gtest/gtest.h>

#include "Title/Network/Session/support/NetSessionManagerFake.h"

namespace NetSessionQueriesTest {

using NetSessionTestSupport::NetTestMember;

TEST(NetSessionQueries, OfflineAndForAnEmptyHandleEveryAnswerIsNo) {
    ASSERT_EQ(NetGetSessionManager(), nullptr);
    EXPECT_FALSE(NetIsSessionHost(NetTestMember(1)));
    EXPECT_FALSE(NetIsSessionMember(NetTestMember(1)));
    EXPECT_FALSE(NetIsLocalSessionHost());
    EXPECT_FALSE(NetIsOtherMemberConnected());

    NetSessionTestSupport::NetSessionManagerFake session;
    NetSessionTestSupport::InstallSessionManager(&session);
    EXPECT_FALSE(NetIsSessionHost(ZKJT::JTPlayerDataHandle()));
    EXPECT_FALSE(NetIsSessionMember(ZKJT::JTPlayerDataHandle()));
    // Without a session the host and own handles are empty: no one hosts, not even the local player.
    session.localPeer = ZKJT::JTPlayerDataHandle();
    session.hostPeer = ZKJT::JTPlayerDataHandle();
    EXPECT_FALSE(NetIsLocalSessionHost());
    EXPECT_FALSE(NetIsOtherMemberConnected());
    NetSessionTestSupport::InstallSessionManager(nullptr);
}

TEST(NetSessionQueries, TheHostAndReadyMembersAreMembersAndOnlyAnotherReadyMemberIsConnected) {
    NetSessionTestSupport::NetSessionManagerFake session;
    NetSessionTestSupport::InstallSessionManager(&session);
    session.localPeer = NetTestMember(2);
    session.hostPeer = NetTestMember(1);
    EXPECT_TRUE(NetIsSessionHost(NetTestMember(1)));
    EXPECT_FALSE(NetIsSessionHost(NetTestMember(2)));
    EXPECT_FALSE(NetIsLocalSessionHost());
    EXPECT_TRUE(NetIsSessionMember(NetTestMember(1)));
    EXPECT_FALSE(NetIsSessionMember(NetTestMember(3)));
    session.members = {NetTestMember(3)};
    EXPECT_TRUE(NetIsSessionMember(NetTestMember(3)));
    EXPECT_TRUE(NetIsOtherMemberConnected());

    // Alone as the host: the own entry is the only ready one.
    session.localPeer = NetTestMember(1);
    session.members.clear();
    EXPECT_TRUE(NetIsLocalSessionHost());
    EXPECT_FALSE(NetIsOtherMemberConnected());
    NetSessionTestSupport::InstallSessionManager(nullptr);
}

}  // namespace NetSessionQueriesTest
