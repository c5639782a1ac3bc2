/*
 * Exercises the user-counted network service and the socket groups that run on it. Stub clients
 * register as appenders, and the last FinalizeNetwork asks them to stop, then polls them until
 * each one unregisters and releases the service itself. A manual clock stands in for real time
 * there, so the waits between polls can be measured without sleeping. The group tests use real
 * loopback connections and a recording listener, and count what each Dispatch reports. They need a
 * started service, because their sockets take memory from its allocator.
 */
#include <gtest/gtest.h>

#include <poll.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Network/ZKNetworkService.h"
#include "ClassLibrary/Network/ZKSimpleTCPSocket.h"
#include "Fixtures/LogViewerClient.h"

namespace ZKNetworkServiceTest {

// An appender stand-in that finishes on the n-th TryFinish and then does what an appender does:
// unregisters and releases the service, from inside the service's own last release.
class FinishingClient : public ZKNW::ZKNetworkServiceClient {
public:
    explicit FinishingClient(int finishOn) : m_finishOn(finishOn) {}
    bool RequestStop() override {
        ++stops;
        return true;
    }
    bool TryFinish() override {
        // Counts the call before comparing: with finishOn 3, the first two calls answer false and
        // the third goes on to unregister.
        if (++tries < m_finishOn) return false;
        // One class plays both roles, so it tries both lists, although each instance is registered
        // in just one of them.
        ZKNW::UnregisterNetworkAppender(this);
        ZKNW::UnregisterNetworkTcpServerAppender(this);
        ZKNW::FinalizeNetwork(0, 0);
        return true;
    }
    int stops = 0;
    int tries = 0;

private:
    int m_finishOn;
};

TEST(ZKNetworkService, TheLastReleaseStopsRegisteredAppendersWithoutReenteringItself) {
    ZKKR::ZKManualClock clock;
    // The installed clock is a local of the test, so it is replaced with nullptr before the test
    // returns.
    ZKKR::SetClock(&clock);
    ASSERT_TRUE(ZKNW::InitializeNetwork(nullptr));
    // A second user, so that the first FinalizeNetwork below is not the last one.
    ASSERT_TRUE(ZKNW::InitializeNetwork(nullptr));
    EXPECT_EQ(ZKNW::GetNetworkAllocator(), GetSystemHeapAllocator());
    FinishingClient network(1), server(3);
    EXPECT_TRUE(ZKNW::RegisterNetworkAppender(&network));
    EXPECT_FALSE(ZKNW::RegisterNetworkAppender(&network));
    EXPECT_TRUE(ZKNW::RegisterNetworkTcpServerAppender(&server));

    EXPECT_TRUE(ZKNW::FinalizeNetwork(0, 0));  // one user left: nothing stops
    EXPECT_EQ(network.stops, 0);
    EXPECT_TRUE(ZKNW::FinalizeNetwork(0, 0));
    EXPECT_EQ(network.stops, 1);
    EXPECT_EQ(server.stops, 1);
    EXPECT_EQ(server.tries, 3);  // polled 16 ms apart until it finished
    // The server client answers false twice before it finishes, which makes two waits of 16 ms, 32
    // ms in all.
    EXPECT_GE(clock.GetTotalSleepMilliseconds(), 32u);
    EXPECT_FALSE(ZKNW::IsNetworkStarted());
    EXPECT_EQ(ZKNW::GetNetworkUserCount(), 0);
    EXPECT_EQ(ZKNW::GetNetworkAllocator(), nullptr);
    EXPECT_FALSE(ZKNW::UnregisterNetworkAppender(&network));
    EXPECT_TRUE(ZKNW::FinalizeNetwork(0, 0));  // not started: true at once
    ZKKR::SetClock(nullptr);
}

// Finishes at once, noting its name in the order the service asks.
class OrderedClient : public ZKNW::ZKNetworkServiceClient {
public:
    OrderedClient(char name, std::string* order) : m_name(name), m_order(order) {}
    bool RequestStop() override {
        // The order is noted when the stop is requested, not when the client finishes.
        m_order->push_back(m_name);
        return true;
    }
    bool TryFinish() override {
        ZKNW::UnregisterNetworkAppender(this);
        ZKNW::FinalizeNetwork(0, 0);
        return true;
    }

private:
    char m_name;
    std::string* m_order;
};

TEST(ZKNetworkService, AppendersAreStoppedInTheOrderTheyRegistered) {
    ZKKR::ZKManualClock clock;
    ZKKR::SetClock(&clock);
    std::string order;
    OrderedClient a('a', &order), b('b', &order), c('c', &order);
    ASSERT_TRUE(ZKNW::InitializeNetwork(nullptr));
    for (OrderedClient* client : {&a, &b, &c}) ASSERT_TRUE(ZKNW::RegisterNetworkAppender(client));
    EXPECT_TRUE(ZKNW::FinalizeNetwork(0, 0));
    EXPECT_EQ(order, "abc");
    EXPECT_FALSE(ZKNW::IsNetworkStarted());
    ZKKR::SetClock(nullptr);
}

TEST(ZKNetworkService, MillisecondsFollowTheInstalledClock) {
    ZKKR::ZKManualClock clock;
    ZKKR::SetClock(&clock);
    const zk_uint64 start = ZKNW::GetCurrentMilliseconds();
    clock.AdvanceMilliseconds(1234);
    // Compares a difference, so the test does not depend on the value the clock starts from.
    EXPECT_EQ(ZKNW::GetCurrentMilliseconds() - start, 1234u);
    ZKKR::SetClock(nullptr);
}

// Waits (bounded) until the descriptor has something to read.
bool WaitReadable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    // poll returns 1 when the single entry is ready, 0 on timeout and -1 on error, so both a
    // timeout and an error give false. On a listening descriptor, readable means that a connection
    // is waiting.
    return poll(&entry, 1, ZKTest::LogViewerClient::kWaitMilliseconds) == 1;
}

// Records what the group reports.
struct Recorder : ZKNW::ZKSimpleTCPSocketEventListener {
    void OnSocketEvent(ZKNW::ZKSimpleTCPSocket*, zk_uint32 code) override { events.push_back(code); }
    // The comparison adds 1 for code 64 and 0 for other codes, which leave no trace here.
    void OnListenEvent(ZKNW::ZKSimpleTCPSocket*, zk_uint32 code) override { accepts += code == 64; }
    std::vector<zk_uint32> events;
    int accepts = 0;
};

// Started service for the group's sockets, which take their memory from it.
struct GroupFixture : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(ZKNW::InitializeNetwork(nullptr)); }
    // Locals of a test body are destroyed before TearDown runs, so groups and sockets declared
    // there go while the service is still started.
    void TearDown() override { EXPECT_TRUE(ZKNW::FinalizeNetwork(0, 0)); }
};

TEST_F(GroupFixture, AFullGroupOrAGroupedSocketIsRefusedAndRemovalMovesTheLastIntoTheHole) {
    ZKNW::ZKSimpleTCPSocketGroup group;
    ZKNW::ZKSimpleTCPSocket a, b, c, d;
    EXPECT_FALSE(group.AddSocket(&a));  // not initialised
    // A capacity of 0 is refused and leaves the group uninitialised, which is why the next call
    // can still succeed.
    EXPECT_FALSE(group.Initialize(nullptr, 0, 1));
    ASSERT_TRUE(group.Initialize(nullptr, 3, 1));
    EXPECT_FALSE(group.Initialize(nullptr, 3, 1));
    for (ZKNW::ZKSimpleTCPSocket* socket : {&a, &b, &c}) ASSERT_TRUE(group.AddSocket(socket));
    EXPECT_NE(a.GetSocketHandle(), -1);  // a socket without one gets one
    EXPECT_FALSE(group.AddSocket(&d));   // full
    // The sockets sit at 0, 1 and 2. Removing b frees slot 1 and c moves there from slot 2, so
    // code that removes while walking by index must look at the same index again.
    EXPECT_TRUE(group.RemoveSocket(&b, true));
    EXPECT_EQ(b.GetIndex(), -1);
    EXPECT_EQ(group.GetConnected(1), &c);
    EXPECT_EQ(c.GetIndex(), 1);
    EXPECT_FALSE(group.RemoveSocket(&b, true));  // in no group
    EXPECT_FALSE(group.AddSocket(&a));            // grouped already
    EXPECT_FALSE(group.AddListeningSocket(nullptr));
    EXPECT_TRUE(group.AddListeningSocket(&d));    // room again: capacity counts both halves
    // a, c and the listening d fill the three places again.
    EXPECT_FALSE(group.AddSocket(&b));
    group.Clear();
    EXPECT_EQ(a.GetIndex(), -1);
    EXPECT_EQ(group.GetConnectedCount() + group.GetListeningCount(), 0u);
    // After Release the group refuses sockets, as it did before Initialize.
    group.Release();
    EXPECT_FALSE(group.AddSocket(&a));
}

TEST_F(GroupFixture, WaitingConnectionsRepeatUntilAnAcceptFindsNoneAndDataRepeatsUntilClosed) {
    ZKNW::ZKSimpleTCPSocketGroup group;
    ASSERT_TRUE(group.Initialize(nullptr, 4, 1));
    Recorder recorder;
    group.SetListener(&recorder);
    ZKNW::ZKSimpleTCPSocket listening;
    ASSERT_TRUE(group.AddListeningSocket(&listening));
    // Port 0 lets the system choose a free port, which GetLocalPort then supplies to the clients.
    ASSERT_TRUE(listening.Listen(0x7F000001, 0, 2));
    ASSERT_NE(listening.GetLocalPort(), 0);

    ZKTest::LogViewerClient first, second;
    ASSERT_TRUE(first.Connect(listening.GetLocalPort()));
    ASSERT_TRUE(second.Connect(listening.GetLocalPort()));
    ASSERT_TRUE(WaitReadable(listening.GetSocketHandle()));
    group.Dispatch();
    // No accept happens between the two dispatches, so the same waiting state is reported twice.
    group.Dispatch();
    EXPECT_EQ(recorder.accepts, 2);
    ZKNW::ZKSimpleTCPSocket* accepted = listening.Accept(nullptr);
    ASSERT_NE(accepted, nullptr);
    ZKNW::ZKSimpleTCPSocket* other = nullptr;
    // The second connection may still be on its way: accept until the system has none.
    for (int i = 0; i < 100 && other == nullptr; ++i) {
        ASSERT_TRUE(WaitReadable(listening.GetSocketHandle()));
        other = listening.Accept(nullptr);
    }
    ASSERT_NE(other, nullptr);
    group.Dispatch();
    EXPECT_EQ(recorder.accepts, 3);  // still set: no accept has answered "would block" yet
    // This empty accept is what ends the reports; taking the last connection did not.
    EXPECT_EQ(listening.Accept(nullptr), nullptr);
    group.Dispatch();
    EXPECT_EQ(recorder.accepts, 3);

    // Accept leaves the new socket outside the group, otherwise this call would be refused as
    // grouped already.
    ASSERT_TRUE(group.AddSocket(accepted));
    EXPECT_EQ(accepted->Send("hello", 5, 0), 5);
    EXPECT_EQ(first.ReadAtLeast(5), "hello");
    group.Dispatch();
    EXPECT_EQ(recorder.events, (std::vector<zk_uint32>{1}));
    first.ShutdownSending();
    ASSERT_TRUE(WaitReadable(accepted->GetSocketHandle()));
    group.Dispatch();
    // Nothing reads the end of stream, so it stays pending and each dispatch adds another 32.
    group.Dispatch();
    EXPECT_EQ(recorder.events, (std::vector<zk_uint32>{1, 32, 32}));
    EXPECT_TRUE(accepted->Shutdown());
    EXPECT_EQ(accepted->GetState(), 8u);
    EXPECT_TRUE(first.ReadToEnd());
    EXPECT_TRUE(accepted->Abort());
    group.Dispatch();
    EXPECT_EQ(recorder.events, (std::vector<zk_uint32>{1, 32, 32, 8}));
    // Unlike 32, code 8 is reported once: the list stays at four entries.
    group.Dispatch();
    EXPECT_EQ(recorder.events.size(), 4u);
    // The group must let go of the socket before it is deleted. Accepted sockets belong to the
    // caller and are deleted through the service's allocator, so this has to happen before
    // TearDown stops the service.
    EXPECT_TRUE(group.RemoveSocket(accepted, true));
    group.Release();
    ZKKR::DeleteObject(accepted, ZKNW::GetNetworkAllocator());
    ZKKR::DeleteObject(other, ZKNW::GetNetworkAllocator());
}

}  // namespace ZKNetworkServiceTest
