// A character packet receiver registers for all its types or for none, and removes only its own
// registrations.
#include "Title/Source/Game/Character/Network/ChrPacketReceiver.h"

#include <gtest/gtest.h>

#include "Title/Source/Game/Online/OnlineServicesStandIn.h"

namespace ChrPacketReceiverTestDetail {

constexpr zk_uint8 kTypes[] = {28, 29, 30};

class Receiver : public ChrPacketReceiver {
public:
    Receiver() : ChrPacketReceiver(kTypes, sizeof(kTypes)) {}
    void OnReceivePacket(zk_uint8, const zk_uint8*, zk_size_t, NetPeerId) override {}
};

class ChrPacketReceiverTest : public ::testing::Test {
protected:
    void SetUp() override { NetSetSessionManager(&session); }
    void TearDown() override { NetSetSessionManager(nullptr); }
    NetSessionManager session;
};

TEST_F(ChrPacketReceiverTest, RegistersEveryTypeInModeTwoAndUnregistersThem) {
    Receiver receiver;
    ASSERT_TRUE(receiver.Register());
    EXPECT_TRUE(receiver.IsRegistered());
    for (zk_uint8 type : kTypes) EXPECT_EQ(session.FindReceiver(type), &receiver);
    EXPECT_TRUE(receiver.Handles(29));
    EXPECT_FALSE(receiver.Handles(31));
    receiver.Unregister();
    EXPECT_TRUE(session.receivers.empty());
    EXPECT_FALSE(receiver.IsRegistered());
}

TEST_F(ChrPacketReceiverTest, AFailedRegistrationRemovesThoseAlreadyMade) {
    session.refusedTypes = {30};
    Receiver receiver;
    EXPECT_FALSE(receiver.Register());
    EXPECT_FALSE(receiver.IsRegistered());
    EXPECT_TRUE(session.receivers.empty());
    EXPECT_EQ(session.unregistered, (std::vector<zk_uint8>{29, 28}));
}

TEST_F(ChrPacketReceiverTest, LeavesAnotherReceiversTypesAlone) {
    Receiver other;
    session.receivers[29] = &other;
    Receiver receiver;
    EXPECT_FALSE(receiver.Register());
    EXPECT_EQ(session.FindReceiver(29), &other);
    {
        Receiver scoped;
        session.receivers.clear();
        ASSERT_TRUE(scoped.Register());
    }
    // Destroyed receivers leave no registration behind.
    EXPECT_TRUE(session.receivers.empty());
}

TEST_F(ChrPacketReceiverTest, ASessionStartedLaterGetsTheReceiverAgain) {
    Receiver receiver;
    ASSERT_TRUE(receiver.Register());
    NetSessionManager later;
    NetSetSessionManager(&later);
    EXPECT_FALSE(receiver.IsRegistered());
    ASSERT_TRUE(receiver.Register());
    EXPECT_EQ(later.FindReceiver(28), &receiver);
    // The first session is installed again: its old registrations are kept, not refused.
    NetSetSessionManager(&session);
    ASSERT_TRUE(receiver.Register());
    receiver.Unregister();
    EXPECT_TRUE(session.receivers.empty());
    // The later session's registrations are its own, gone with it.
    EXPECT_EQ(later.receivers.size(), 3u);
}

TEST(ChrPacketReceiverOffline, RegistersNothingWithoutASession) {
    NetSetSessionManager(nullptr);
    Receiver receiver;
    EXPECT_FALSE(receiver.Register());
    receiver.Unregister();
}

}  // namespace ChrPacketReceiverTestDetail
