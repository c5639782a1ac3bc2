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
        if (++tries < m_finishOn) return false;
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
    ZKKR::SetClock(&clock);
    ASSERT_TRUE(ZKNW::InitializeNetwork(nullptr));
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
    EXPECT_EQ(ZKNW::GetCurrentMilliseconds() - start, 1234u);
    ZKKR::SetClock(nullptr);
}

// Waits (bounded) until the descriptor has something to read.
bool WaitReadable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, ZKTest::LogViewerClient::kWaitMilliseconds) == 1;
}

// Records what the group reports.
struct Recorder : ZKNW::ZKSimpleTCPSocketEventListener {
    void OnSocketEvent(ZKNW::SimpleTCPSocket* socket, zk_uint32 kind) override {
        events.push_back(kind);
        if (kind == ZKNW::kTcpEventPeerShutdown) socket->ShutdownGracefully();
    }
    void OnListeningSocketEvent(ZKNW::SimpleTCPSocket*, zk_uint32 kind) override { accepts += kind == 64; }
    std::vector<zk_uint32> events;
    int accepts = 0;
};

TEST(ZKSimpleTCPSocketGroup, CapacityCountsListeningAndConnectedSocketsTogether) {
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    ZKNW::ZKSimpleTCPSocketGroup none(heap, 0, 1);
    ZKNW::SimpleTCPSocket a, b, c;
    EXPECT_FALSE(none.AddListeningSocket(&a));
    ZKNW::ZKSimpleTCPSocketGroup two(heap, 2, 1);
    EXPECT_TRUE(two.AddSocket(&b));
    EXPECT_TRUE(two.AddListeningSocket(&a));
    EXPECT_FALSE(two.AddSocket(&c));
    EXPECT_TRUE(two.RemoveSocket(&b));
    EXPECT_FALSE(two.RemoveSocket(&b));
    EXPECT_TRUE(two.AddSocket(&c));
    EXPECT_EQ(two.GetCount(), 2u);
}

TEST(ZKSimpleTCPSocketGroup, PollReportsWaitingConnectionsDataAndThePeersEnd) {
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    ZKNW::ZKSimpleTCPSocketGroup group(heap, 4, 1);
    Recorder recorder;
    group.SetListener(&recorder);
    ZKNW::SimpleTCPSocket listening;
    ASSERT_TRUE(listening.Listen(0x7F000001, 0, 2));
    ASSERT_NE(listening.GetLocalPort(), 0);
    ASSERT_TRUE(group.AddListeningSocket(&listening));

    ZKTest::LogViewerClient viewer;
    ASSERT_TRUE(viewer.Connect(listening.GetLocalPort()));
    ASSERT_TRUE(WaitReadable(listening.GetDescriptor()));
    group.Poll();
    EXPECT_EQ(recorder.accepts, 1);
    ZKNW::SimpleTCPSocket* accepted = listening.Accept(heap);
    ASSERT_NE(accepted, nullptr);
    ASSERT_TRUE(group.AddSocket(accepted));
    EXPECT_TRUE(accepted->CanSend());
    EXPECT_EQ(accepted->Send("hello", 5, 0), 5u);
    EXPECT_EQ(viewer.ReadAtLeast(5), "hello");

    // The peer's end: its sending side shut down, then this side finishes and the close is
    // reported once.
    viewer.ShutdownSending();
    ASSERT_TRUE(WaitReadable(accepted->GetDescriptor()));
    group.Poll();
    EXPECT_EQ(recorder.events, (std::vector<zk_uint32>{ZKNW::kTcpEventPeerShutdown, ZKNW::kTcpEventClosed}));
    EXPECT_TRUE(viewer.ReadToEnd());
    group.Poll();
    EXPECT_EQ(recorder.events.size(), 2u);
    group.RemoveAll();
    ZKKR::DeleteObject(accepted, heap);
}

}  // namespace ZKNetworkServiceTest
