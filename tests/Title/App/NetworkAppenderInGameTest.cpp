// The running game with a network log appender configured at start-up: the appender's
// reliable-datagram connection reaches a peer on 127.0.0.1 while the application runs, and the
// application's stop and the log manager's end leave the network service stopped.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Logging/Network/LoggingNetworkModule.h"
#include "ClassLibrary/Logging/ZKLoggingConfiguration.h"
#include "ClassLibrary/Network/Kwdp/KWDPSocket.h"
#include "ClassLibrary/Network/Kwdp/KWDPSocketFactory.h"
#include "ClassLibrary/Network/ZKNetworkService.h"
#include "Fixtures/LoggingCapture.h"
#include "Fixtures/SharedBufferHeap.h"
#include "Fixtures/WideText.h"
#include "Platform/Kernel/Winsock.h"
#include "Title/App/AppTestSupport.h"

namespace NetworkAppenderInGameTest {

using AppTestSupport::AppTest;

// Counts the connections the peer accepts.
struct Accepting : ZKNW::ZKSocketEventListener {
    zk_int32 OnSocketEvent(ZKNW::ZKSocket*, ZKNW::ZKSocketEvent* event) override {
        if (event->type == 0) ++connected;
        return 0;
    }
    std::atomic<int> connected{0};
};

// Runs the peer on its own thread, as a viewer in another process would, until joined.
class PeerThread {
public:
    explicit PeerThread(ZKNW::ZKSocket* peer)
        : m_thread([this, peer] {
              while (!m_stop.load()) {
                  peer->Update();
                  std::this_thread::yield();
              }
          }) {}
    ~PeerThread() { Join(); }
    void Join() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST_F(AppTest, ANetworkAppenderConfiguredAtStartUpReachesAPeerOnLoopback) {
    // The connection's time-outs run on the process clock, which the application's background
    // sleeps would move on while the peer's thread waits to be scheduled: this case keeps real time.
    ZKKR::SetClock(nullptr);
    plat::winsock::WSADATA data;
    plat::winsock::WSAStartup(0x0202, &data);
    ZKTest::SharedBufferHeap heap{1 << 20};
    Accepting accepting;
    ZKNWD::KWDPSocket* peer = ZKNWD::KWDPSocket::Create(heap.get());
    ASSERT_NE(peer, nullptr);
    peer->SetEventListener(&accepting, false);
    ASSERT_TRUE(peer->Bind(0x7F000001u, 0));
    PeerThread running(peer);

    {
        // As the entry does before the runtime starts: the logging classes and the reliable maker,
        // then the logging configuration of the system properties.
        std::optional<ZKTest::LoggingSession> logging;
        logging.emplace();
        ZKNW::RegisterLoggingNetworkModule();
        ZKNW::SetReliableDatagramFactory(&ZKNWD::CreateKWDPSocket, nullptr);
        const std::u16string port = ZKTest::Widen(std::to_string(peer->GetLocalPort(-1)));
        ZKSY::SettingsTable properties(GetSystemHeapAllocator());
        properties.Set(u"Core_Logging.Layout.NetText", u"ZKNetworkLayout");
        properties.Set(u"Core_Logging.Appender.Net", u"ZKNetworkAppender");
        properties.Set(u"Core_Logging.Appender.Net.Layout", u"NetText");
        properties.Set(u"Core_Logging.Appender.Net.ServerAddr", u"127.0.0.1");
        properties.Set(u"Core_Logging.Appender.Net.ServerPort", port.c_str());
        properties.Set(u"Core_Logging.RootLogger", u"ALL, Net");
        ASSERT_TRUE(ZKLG::ConfigureLoggingFromProperties(&properties, GetSystemHeapAllocator()));
        EXPECT_TRUE(ZKNW::IsNetworkStarted());

        ASSERT_TRUE(Start());
        // The application runs its messages until the connection has come in; the bound is only
        // reached when the appender never connects.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (accepting.connected.load() == 0 && std::chrono::steady_clock::now() < limit) {
            Pump();
            std::this_thread::yield();
        }
        EXPECT_EQ(accepting.connected.load(), 1);
        Stop();
        // The network heap is gone: a later default start must not build on it.
        EXPECT_EQ(ZKNW::GetDefaultNetworkServiceSettings().parentAllocator, GetSystemHeapAllocator());
        // The log manager's end stops the appender, which gives the service its last release.
        logging.reset();
    }
    running.Join();
    EXPECT_FALSE(ZKNW::IsNetworkStarted());
    ZKNW::SetReliableDatagramFactory(nullptr, nullptr);
    ZKKR::DeleteObject(peer, heap.get());
    plat::winsock::WSACleanup();
}

}  // namespace NetworkAppenderInGameTest
