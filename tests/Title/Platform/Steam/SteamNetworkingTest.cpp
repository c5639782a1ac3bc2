// The in-process peer-to-peer packets of the offline user and its scripted peers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Platform/Steam/SteamNetworking.h"
#include "Platform/Steam/SteamTesting.h"

namespace SteamNetworkingTest {

namespace testing = plat::steam::testing;

// Two distinct remote users, so a test can tell one peer's session and packets from the other's.
constexpr uint64_t kPeer = 0x0110000100000077ull;
constexpr uint64_t kOtherPeer = 0x0110000100000078ull;

// Brings the API up around each test and holds the networking interface the test works through.
// TearDown runs even when SetUp fails part way, so it relies on nothing SetUp produced.
class SteamNetworkingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        testing::Reset();
        ASSERT_TRUE(SteamAPI_Init());
        net = SteamNetworking();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // net.
        ASSERT_NE(net, nullptr);
    }
    void TearDown() override {
        SteamAPI_Shutdown();
        testing::Reset();
        // The clock is a member of the fixture, so a pointer left installed would dangle once the
        // fixture is destroyed. Done for every test, whether or not it installed one.
        ZKKR::SetClock(nullptr);
    }
    // Queues a reliable packet as if the peer had sent it. The assertion ends only this helper,
    // not the calling test.
    void PeerSends(uint64_t peer, std::vector<uint8_t> bytes, int32_t channel = 0) {
        ASSERT_TRUE(testing::SendP2PFromPeer(peer, bytes.data(), static_cast<uint32_t>(bytes.size()),
                                             k_EP2PSendReliable, channel));
    }
    // Asks for the size first, then reads into a buffer of exactly that size. An empty result
    // means no packet was available on the channel, so tests send at least one byte. The checks
    // are EXPECT because gtest's ASSERT macros need a function returning void.
    std::vector<uint8_t> ReadNext(uint64_t expectedSender, int32_t channel = 0) {
        uint32_t size = 0;
        if (!net->IsP2PPacketAvailable(&size, channel)) return {};
        std::vector<uint8_t> out(size);
        CSteamID sender;
        uint32_t read = 0;
        EXPECT_TRUE(net->ReadP2PPacket(out.data(), size, &read, &sender, channel));
        EXPECT_EQ(read, size);
        EXPECT_EQ(sender.ConvertToUint64(), expectedSender);
        return out;
    }

    ISteamNetworking* net = nullptr;
    ZKKR::ZKManualClock clock;  // installed by the tests that move time
};

// The cases sit on both sides of each limit: 1200 bytes pass and 1201 fail for the two unreliable
// types, 1048576 pass and 1048577 fail for the reliable one. The user id 0 is refused at a size
// that is otherwise fine.
TEST_F(SteamNetworkingFixture, SendsAreLoggedOrRefusedByTheSizeRules) {
    struct Case {
        uint64_t to;
        uint32_t size;
        EP2PSend type;
        bool sent;
    };
    const Case cases[] = {
        {kPeer, 1200, k_EP2PSendUnreliable, true},       {kPeer, 1201, k_EP2PSendUnreliable, false},
        {kPeer, 1200, k_EP2PSendUnreliableNoDelay, true}, {kPeer, 1201, k_EP2PSendUnreliableNoDelay, false},
        {kPeer, 1048576, k_EP2PSendReliable, true},     {kPeer, 1048577, k_EP2PSendReliable, false},
        {0, 2, k_EP2PSendReliable, false},
    };
    // As long as the largest case, so even the refused sizes describe memory that exists.
    const std::vector<uint8_t> bytes(1048577, 0x5A);
    for (const Case& c : cases) {
        // Emptied for each case, so sends[0] can only be the packet of this case and a refused one
        // must leave the log empty.
        testing::ClearP2PSends();
        EXPECT_EQ(net->SendP2PPacket(CSteamID(c.to), bytes.data(), c.size, c.type, 0), c.sent) << c.size << " " << c.type;
        const std::vector<testing::P2PSend> sends = testing::GetP2PSends();
        ASSERT_EQ(sends.size(), c.sent ? 1u : 0u);
        if (!c.sent) continue;
        EXPECT_EQ(sends[0].from, testing::kDefaultSteamId);
        EXPECT_EQ(sends[0].to, c.to);
        EXPECT_EQ(sends[0].sendType, c.type);
        EXPECT_EQ(sends[0].bytes.size(), c.size);
    }
    // The same two bytes are refused while the switch is on and sent once it is off. The single
    // log entry shows that the refused attempt was not recorded; channel 3 differs from the 0 used
    // so far, so the logged channel must come from the call.
    testing::ClearP2PSends();
    testing::RefuseP2PSends(true);
    EXPECT_FALSE(net->SendP2PPacket(CSteamID(kPeer), bytes.data(), 2, k_EP2PSendReliable, 0));
    testing::RefuseP2PSends(false);
    EXPECT_TRUE(net->SendP2PPacket(CSteamID(kPeer), bytes.data(), 2, k_EP2PSendReliable, 3));
    ASSERT_EQ(testing::GetP2PSends().size(), 1u);
    EXPECT_EQ(testing::GetP2PSends()[0].channel, 3);

    // TearDown calls the shutdown again after this, so a second call has to be harmless.
    SteamAPI_Shutdown();
    EXPECT_EQ(SteamNetworking(), nullptr);
}

// Records who asks for a session and, unless told otherwise, accepts from inside the callback. The
// callback object keeps the listener's address, so a listener must stay where it was built.
class RequestListener {
public:
    RequestListener() : m_callback(this, &RequestListener::OnRequest) {}
    void OnRequest(P2PSessionRequest_t* request) {
        requests.push_back(request->m_steamIDRemote.ConvertToUint64());
        if (accept) SteamNetworking()->AcceptP2PSessionWithUser(request->m_steamIDRemote);
    }
    std::vector<uint64_t> requests;
    bool accept = true;

private:
    // Declared last: members are built in this order and destroyed in reverse, so the callback is
    // registered only while the other two exist.
    CCallback<RequestListener, P2PSessionRequest_t> m_callback;
};

TEST_F(SteamNetworkingFixture, AFirstPacketIsHeldUntilTheSessionIsAccepted) {
    RequestListener listener;
    PeerSends(kPeer, {1, 2, 3});
    PeerSends(kPeer, {4});
    uint32_t size = 0;
    EXPECT_FALSE(net->IsP2PPacketAvailable(&size, 0));
    EXPECT_TRUE(listener.requests.empty());  // only inside RunCallbacks
    // The listener accepts during this call, so on return the session is open and both held
    // packets can be read.
    SteamAPI_RunCallbacks();
    ASSERT_EQ(listener.requests, std::vector<uint64_t>{kPeer});  // one request for both packets
    EXPECT_EQ(testing::GetP2PSessions(), std::vector<uint64_t>{kPeer});

    // A buffer too short keeps the packet and still names its sender and size.
    uint8_t small[2] = {};
    CSteamID sender;
    uint32_t read = 0;
    EXPECT_FALSE(net->ReadP2PPacket(small, sizeof(small), &read, &sender, 0));
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(sender.ConvertToUint64(), kPeer);
    EXPECT_EQ(ReadNext(kPeer), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(ReadNext(kPeer), (std::vector<uint8_t>{4}));
    EXPECT_FALSE(net->IsP2PPacketAvailable(&size, 0));

    // Accepted: later packets need no request.
    PeerSends(kPeer, {5});
    SteamAPI_RunCallbacks();
    EXPECT_EQ(listener.requests.size(), 1u);
    EXPECT_EQ(ReadNext(kPeer), (std::vector<uint8_t>{5}));
}

// Packet 1 arrives first but on channel 1, so channel 0 yields 2 and then 3, across both senders,
// and 1 waits for a read of its own channel.
TEST_F(SteamNetworkingFixture, PacketsStayOnTheirChannelAndInArrivalOrder) {
    // No listener answers requests in this test, so both sessions must be open before the peers
    // send.
    ASSERT_TRUE(net->AcceptP2PSessionWithUser(CSteamID(kPeer)));
    // A send to a user opens the session with it too.
    const uint8_t hello = 9;
    ASSERT_TRUE(net->SendP2PPacket(CSteamID(kOtherPeer), &hello, 1, k_EP2PSendReliable, 0));
    PeerSends(kPeer, {1}, 1);
    PeerSends(kOtherPeer, {2});
    PeerSends(kPeer, {3});
    EXPECT_EQ(ReadNext(kOtherPeer), (std::vector<uint8_t>{2}));
    EXPECT_EQ(ReadNext(kPeer), (std::vector<uint8_t>{3}));
    EXPECT_EQ(ReadNext(kPeer, 1), (std::vector<uint8_t>{1}));
}

// Over five unreliable sends, every second hits 2 and 4, every third hits 3 and every fifth hits
// 5. No packet falls under two rules; a sixth would be both dropped and duplicated.
TEST_F(SteamNetworkingFixture, SeededFaultsReachUnreliablePacketsOnly) {
    ASSERT_TRUE(net->AcceptP2PSessionWithUser(CSteamID(kPeer)));
    testing::UnreliableFaults faults;
    faults.dropEvery = 2;
    faults.duplicateEvery = 3;
    faults.reorderEvery = 5;
    testing::SetUnreliableFaults(faults);
    for (uint8_t i = 1; i <= 5; ++i) {
        // Calls the test hook directly because PeerSends always sends reliably.
        ASSERT_TRUE(testing::SendP2PFromPeer(kPeer, &i, 1, k_EP2PSendUnreliable));
        ASSERT_TRUE(testing::SendP2PFromPeer(kPeer, &i, 1, k_EP2PSendReliable));  // never counted
    }
    std::vector<uint8_t> order;
    for (std::vector<uint8_t> packet = ReadNext(kPeer); !packet.empty(); packet = ReadNext(kPeer))
        order.push_back(packet[0]);
    // Unreliable 2 and 4 lost, 3 twice, 5 before the reliable 4 queued just ahead of it.
    EXPECT_EQ(order, (std::vector<uint8_t>{1, 1, 2, 3, 3, 3, 5, 4, 5}));
}

TEST_F(SteamNetworkingFixture, ClosingASessionDropsThatUsersQueuedPackets) {
    RequestListener listener;
    listener.accept = false;
    ASSERT_TRUE(net->AcceptP2PSessionWithUser(CSteamID(kOtherPeer)));
    PeerSends(kPeer, {1});  // held
    ASSERT_TRUE(net->AcceptP2PSessionWithUser(CSteamID(kPeer)));
    // Delivers the request the held packet may have raised, so that clearing the list leaves only
    // requests made after the close.
    SteamAPI_RunCallbacks();
    listener.requests.clear();
    PeerSends(kPeer, {2});
    PeerSends(kOtherPeer, {3});
    // Drops both 1, released by the accept, and 2, while the other peer's 3 stays queued. The
    // second close fails because no session is left.
    EXPECT_TRUE(net->CloseP2PSessionWithUser(CSteamID(kPeer)));
    EXPECT_FALSE(net->CloseP2PSessionWithUser(CSteamID(kPeer)));
    EXPECT_EQ(ReadNext(kOtherPeer), (std::vector<uint8_t>{3}));
    uint32_t size = 0;
    EXPECT_FALSE(net->IsP2PPacketAvailable(&size, 0));

    // After the close the user's next packet asks for a session again.
    PeerSends(kPeer, {4});
    SteamAPI_RunCallbacks();
    // This listener does not accept, so packet 4 is announced but stays held.
    EXPECT_EQ(listener.requests, std::vector<uint64_t>{kPeer});
    EXPECT_FALSE(net->IsP2PPacketAvailable(&size, 0));
    EXPECT_FALSE(net->AcceptP2PSessionWithUser(CSteamID(0)));
}

// At 9999 ms the packet is still held and only the request is delivered; one more millisecond
// reaches 10000 and the next run reports the failure at the peer that sent it.
TEST_F(SteamNetworkingFixture, AHeldPacketExpiresAfterTenSecondsWithAFailureAtItsSender) {
    // Installed before the packet is sent, so its age is measured on the clock the test moves.
    ZKKR::SetClock(&clock);
    RequestListener listener;
    listener.accept = false;
    PeerSends(kPeer, {1});
    clock.AdvanceMilliseconds(9999);
    SteamAPI_RunCallbacks();
    EXPECT_EQ(listener.requests, std::vector<uint64_t>{kPeer});
    EXPECT_TRUE(testing::GetP2PFailuresAtPeers().empty());
    clock.AdvanceMilliseconds(1);
    SteamAPI_RunCallbacks();
    const std::vector<testing::P2PFailure> failures = testing::GetP2PFailuresAtPeers();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].peer, kPeer);
    EXPECT_EQ(failures[0].error, 4);
    // A late accept finds nothing; the next packet asks again.
    ASSERT_TRUE(net->AcceptP2PSessionWithUser(CSteamID(kPeer)));
    uint32_t size = 0;
    EXPECT_FALSE(net->IsP2PPacketAvailable(&size, 0));
}

}  // namespace SteamNetworkingTest
