#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/Logging/Network/LoggingNetworkModule.h"
#include "ClassLibrary/Logging/Network/ZKNetworkAppender.h"
#include "ClassLibrary/Logging/Network/ZKNetworkLayout.h"
#include "ClassLibrary/Logging/Network/ZKNetworkTcpServerAppender.h"
#include "ClassLibrary/Logging/ZKLoggingObjects.h"
#include "ClassLibrary/Network/Kwdp/KWDPSocket.h"
#include "ClassLibrary/Network/Kwdp/KWDPSocketFactory.h"
#include "ClassLibrary/Network/ZKNetworkService.h"
#include "Fixtures/LogViewerClient.h"
#include "Fixtures/LoggingCapture.h"
#include "Fixtures/SharedBufferHeap.h"
#include "Platform/Kernel/Winsock.h"

namespace NetworkAppendersEndToEndTest {

// Counts the connections the datagram peer accepts.
struct Accepting : ZKNW::ZKSocketEventListener {
    zk_int32 OnSocketEvent(ZKNW::ZKSocket*, ZKNW::ZKSocketEvent* event) override {
        if (event->type == 0) ++connected;
        return 0;
    }
    std::atomic<int> connected{0};
};

// The test's manual clock, moved only by the test's own thread. The viewer appender's thread
// sleeps a second before its first pass and a frame after each; a manual clock moves on every
// sleep, so on a loaded machine that thread alone could carry the clock past the datagram
// connection's connect timeout before the test's thread had run the handshake once. Its sleeps
// here only yield.
class TestThreadClock : public ZKKR::ZKManualClock {
public:
    void SleepMilliseconds(zk_uint32 milliseconds) override {
        if (std::this_thread::get_id() == m_owner) ZKKR::ZKManualClock::SleepMilliseconds(milliseconds);
        else std::this_thread::yield();
    }

private:
    const std::thread::id m_owner = std::this_thread::get_id();
};

// Both network appenders of one process, each with a UTF-8 "%m%n" layout, on the service the
// application sets up: the reliable maker installed, the service started by its first user.
class BothAppenders : public ::testing::Test {
protected:
    void SetUp() override {
        plat::winsock::WSADATA data;
        plat::winsock::WSAStartup(0x0202, &data);
        ZKKR::SetClock(&clock);
        ZKNW::SetDefaultNetworkServiceSettings(nullptr);
        ZKNW::SetReliableDatagramFactory(&ZKNWD::CreateKWDPSocket, nullptr);
        ZKNW::RegisterLoggingNetworkModule();
        peer = ZKNWD::KWDPSocket::Create(heap.get());
        peer->SetEventListener(&accepting, false);
        ASSERT_TRUE(peer->Bind(0x7F000001u, 0));
        for (ZKNW::ZKNetworkLayout** layout : {&datagramLayout, &serverLayout}) {
            *layout = new ZKNW::ZKNetworkLayout();
            (*layout)->SetCharacterCode(u"CS_UTF8");
            (*layout)->SetPattern(u"%m%n");
        }
        datagram = new ZKNW::ZKNetworkAppender();
        datagram->SetLayout(datagramLayout);
        datagram->SetServerAddr(u"127.0.0.1");
        datagram->SetServerPort(peer->GetLocalPort(-1));
        datagram->SetCreateThread(false);
        server = new ZKNW::ZKNetworkTcpServerAppender();
        server->SetLayout(serverLayout);
    }
    void TearDown() override {
        datagram->Close();
        server->Close();
        delete datagram;
        delete server;
        delete datagramLayout;
        delete serverLayout;
        if (peer != nullptr) ZKKR::DeleteObject(peer, heap.get());
        ZKNW::SetReliableDatagramFactory(nullptr, nullptr);
        for (int i = 0; i < 8 && ZKNW::IsNetworkStarted(); ++i) ZKNW::FinalizeNetwork(0, 0);
        ZKKR::SetClock(nullptr);
        plat::winsock::WSACleanup();
    }
    void Append(const zk_wchar* message) {
        ZKLG::ZKLoggingEvent* event = ZKTest::MakeTestEvent(ZKLG::ZKLogLevel::INFO, u"Net", message);
        datagram->DoAppend(event);
        server->DoAppend(event);
        ZKLG::DestroyLoggingEvent(event);
    }
    // Runs the datagram appender's passes and the peer's updates until at least bytes have
    // arrived at the peer. The datagrams cross the loopback device in the kernel, which may finish
    // delivering one after the send has returned, so the rounds go on until the bytes are there
    // (or a generous real-time limit passes) rather than for a count of rounds. The clock stays:
    // neither the handshake nor the data waits on a timer.
    std::string ReceiveAtPeer(size_t bytes) {
        std::string received;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (received.size() < bytes && std::chrono::steady_clock::now() < limit) {
            datagram->GetImplementation()->RunPass();
            peer->Update();
            for (zk_int32 index = 0; index < 8; ++index) {
                ZKIO::ZKInputStream* in = peer->GetInputStream(index);
                if (in == nullptr) continue;
                char buffer[256];
                for (zk_int32 got = in->Read(buffer, sizeof(buffer)); got > 0; got = in->Read(buffer, sizeof(buffer)))
                    received.append(buffer, static_cast<size_t>(got));
            }
            std::this_thread::yield();
        }
        return received;
    }
    bool WaitForViewers(zk_uint32 count) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (server->GetImplementation()->GetClientCount() != count) {
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::yield();
        }
        return true;
    }

    ZKTest::LoggingSession session;
    TestThreadClock clock;
    ZKTest::SharedBufferHeap heap{4 << 20};
    ZKNWD::KWDPSocket* peer = nullptr;
    Accepting accepting;
    ZKNW::ZKNetworkLayout* datagramLayout = nullptr;
    ZKNW::ZKNetworkLayout* serverLayout = nullptr;
    ZKNW::ZKNetworkAppender* datagram = nullptr;
    ZKNW::ZKNetworkTcpServerAppender* server = nullptr;
};

TEST_F(BothAppenders, DeliverLinesToAViewerAndADatagramPeerAndStopWhenTheServiceFinalises) {
    ASSERT_TRUE(datagram->Activate(GetSystemHeapAllocator()));
    ASSERT_TRUE(server->Activate(GetSystemHeapAllocator()));
    ZKTest::LogViewerClient viewer;
    ASSERT_TRUE(viewer.Connect(server->GetImplementation()->GetListeningPort()));
    ASSERT_TRUE(WaitForViewers(1));

    Append(u"one");
    Append(u"two");
    EXPECT_EQ(ReceiveAtPeer(8), "one\ntwo\n");
    EXPECT_EQ(accepting.connected.load(), 1);
    ASSERT_TRUE(viewer.ReadUntil("two\n"));
    EXPECT_EQ(viewer.Received(), "one\ntwo\n");

    // Each appender holds the service; releasing every count stops both, and their own releases
    // inside the stop do not start a second shutdown.
    std::thread reader([&] {
        viewer.ReadToEnd();
        viewer.Close();
    });
    std::atomic<bool> stopped{false};
    std::thread pump([&] {
        while (!stopped.load()) {
            peer->Update();
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 4 && ZKNW::IsNetworkStarted(); ++i) EXPECT_TRUE(ZKNW::FinalizeNetwork(0, 0));
    stopped = true;
    pump.join();
    reader.join();
    EXPECT_FALSE(ZKNW::IsNetworkStarted());
    EXPECT_TRUE(viewer.Ended());
    EXPECT_EQ(datagram->GetImplementation()->GetState(), ZKNW::kNetworkAppenderIdle);
    EXPECT_EQ(server->GetImplementation()->GetState(), ZKNW::kNetworkAppenderIdle);
}

}  // namespace NetworkAppendersEndToEndTest
