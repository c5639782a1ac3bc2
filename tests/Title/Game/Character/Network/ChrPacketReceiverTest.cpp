// A character packet receiver registers for all its types or for none, and removes only its own
// registrations.
#include "Title/Source/Game/Character/Network/ChrPacketReceiver.h"

#include <gtest/gtest.h>

#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"

namespace ChrPacketReceiverTestDetail {

// Checks how a receiver enters itself in the installed session manager and takes itself out again,
// for a table of three types. The fake manager keeps a map from type to receiver and a log of
// removals, and the tests read both after Register, Unregister or destruction. Each case sets up a
// different obstacle first: a refused type, a type already taken, a change of manager, or no
// manager.
constexpr zk_uint8 kTypes[] = {28, 29, 30};

class Receiver : public ChrPacketReceiver {
public:
    // sizeof gives the number of types because each one is a single byte: 3 here.
    Receiver() : ChrPacketReceiver(kTypes, sizeof(kTypes)) {}
    void OnReceivePacket(zk_uint8, const zk_uint8*, zk_uint16, const ZKJT::JTPlayerDataHandle&) override {}
};

class ChrPacketReceiverTest : public ::testing::Test {
protected:
    void SetUp() override { NetSessionTestSupport::InstallSessionManager(&session); }
    // The manager is a member of the fixture, so it has to be uninstalled before the fixture is
    // destroyed.
    void TearDown() override { NetSessionTestSupport::InstallSessionManager(nullptr); }
    NetSessionTestSupport::NetSessionManagerFake session;
};

TEST_F(ChrPacketReceiverTest, RegistersEveryTypeAtMemberStateTwoAndUnregistersThem) {
    Receiver receiver;
    ASSERT_TRUE(receiver.Register());
    EXPECT_TRUE(receiver.IsRegistered());
    for (zk_uint8 type : kTypes) {
        EXPECT_EQ(session.FindReceiver(type), &receiver);
        EXPECT_EQ(session.minimumStates[type], 2);
    }
    EXPECT_TRUE(receiver.Handles(29));
    EXPECT_FALSE(receiver.Handles(31));
    receiver.Unregister();
    EXPECT_TRUE(session.receivers.empty());
    EXPECT_FALSE(receiver.IsRegistered());
}

TEST_F(ChrPacketReceiverTest, AFailedRegistrationRemovesThoseAlreadyMade) {
    // The last type is refused, so 28 and 29 are already in place and have to be taken back, the
    // latest first.
    session.refusedTypes = {30};
    Receiver receiver;
    EXPECT_FALSE(receiver.Register());
    EXPECT_FALSE(receiver.IsRegistered());
    EXPECT_TRUE(session.receivers.empty());
    EXPECT_EQ(session.unregistered, (std::vector<zk_uint8>{29, 28}));
}

TEST_F(ChrPacketReceiverTest, LeavesAnotherReceiversTypesAlone) {
    Receiver other;
    // Put into the map directly, without Register, so that type 29 is taken when the receiver asks
    // for it.
    session.receivers[29] = &other;
    Receiver receiver;
    EXPECT_FALSE(receiver.Register());
    EXPECT_EQ(session.FindReceiver(29), &other);
    {
        Receiver scoped;
        // Clears the planted entry, or the scoped receiver could not get type 29.
        session.receivers.clear();
        ASSERT_TRUE(scoped.Register());
    }
    // Destroyed receivers leave no registration behind.
    EXPECT_TRUE(session.receivers.empty());
}

TEST_F(ChrPacketReceiverTest, ASessionManagerInstalledLaterGetsTheReceiverAgain) {
    Receiver receiver;
    ASSERT_TRUE(receiver.Register());
    ASSERT_TRUE(receiver.Register());
    EXPECT_EQ(session.receivers.size(), 3u);
    NetSessionTestSupport::NetSessionManagerFake later;
    NetSessionTestSupport::InstallSessionManager(&later);
    // The answer is about the manager installed now, not about an earlier success.
    EXPECT_FALSE(receiver.IsRegistered());
    ASSERT_TRUE(receiver.Register());
    EXPECT_EQ(later.FindReceiver(28), &receiver);
    receiver.Unregister();
    EXPECT_TRUE(later.receivers.empty());
    // The first manager is not touched: it is no longer the one the game reaches.
    EXPECT_EQ(session.receivers.size(), 3u);
    // The later manager is destroyed before the receiver, whose destructor still unregisters, so
    // the installed one must be the longer-lived again by then.
    NetSessionTestSupport::InstallSessionManager(&session);
}

TEST(ChrPacketReceiverOffline, RegistersNothingWithoutASession) {
    NetSessionTestSupport::InstallSessionManager(nullptr);
    Receiver receiver;
    EXPECT_FALSE(receiver.Register());
    receiver.Unregister();
}

}  // namespace ChrPacketReceiverTestDetail
