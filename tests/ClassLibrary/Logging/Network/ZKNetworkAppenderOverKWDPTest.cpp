#include <gtest/gtest.h>

#include <string>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/Logging/Network/LoggingNetworkModule.h"
#include "ClassLibrary/Logging/Network/ZKNetworkAppender.h"
#include "ClassLibrary/Logging/Network/ZKNetworkLayout.h"
#include "ClassLibrary/Logging/ZKLoggingObjects.h"
#include "ClassLibrary/Network/Kwdp/KWDPSocket.h"
#include "ClassLibrary/Network/ZKNetworkService.h"
#include "Fixtures/LoggingCapture.h"
#include "Fixtures/SharedBufferHeap.h"
#include "Platform/Kernel/Winsock.h"

namespace ZKNetworkAppenderOverKWDPTest {

// Accepts every connection request.
struct Accepting : ZKNW::ZKSocketEventListener {
    zk_int32 OnSocketEvent(ZKNW::ZKSocket*, ZKNW::ZKSocketEvent* event) override {
        if (event->type == 0) ++connected;
        return 0;
    }
    int connected = 0;
};

// Winsock, the clock and the network service for the test's whole life, whatever it asserts.
struct Running {
    Running() {
        plat::winsock::WSADATA data;
        plat::winsock::WSAStartup(0x0202, &data);
        ZKKR::SetClock(&clock);
        ZKNW::InitializeNetwork(nullptr);
    }
    ~Running() {
        ZKNW::SetReliableDatagramFactory(nullptr, nullptr);
        while (ZKNW::IsNetworkStarted()) ZKNW::FinalizeNetwork(0, 0);
        ZKKR::SetClock(nullptr);
        plat::winsock::WSACleanup();
    }
    ZKKR::ZKManualClock clock;
};

// A log line leaves a driven network appender over the real reliable-datagram socket and reaches
// a socket of the same protocol on 127.0.0.1.
TEST(ZKNetworkAppenderOverKWDP, ALogLineReachesAReliableDatagramPeer) {
    ZKTest::LoggingSession session;
    ZKNW::RegisterLoggingNetworkModule();
    Running running;
    ZKKR::ZKManualClock& clock = running.clock;
    ZKTest::SharedBufferHeap heap(4 << 20);
    ZKNWD::KWDPSocket* server = ZKNWD::KWDPSocket::Create(heap.get());
    Accepting accepting;
    server->SetEventListener(&accepting, false);
    EXPECT_TRUE(server->Bind(0x7F000001u, 0));
    ZKNW::SetReliableDatagramFactory(&ZKNWD::CreateKWDPSocket, nullptr);

    ZKNW::ZKNetworkAppender* appender = new ZKNW::ZKNetworkAppender();
    ZKNW::ZKNetworkLayout* layout = new ZKNW::ZKNetworkLayout();
    appender->SetLayout(layout);
    appender->SetServerAddr(u"127.0.0.1");
    appender->SetServerPort(server->GetLocalPort(-1));
    appender->SetCreateThread(false);
    EXPECT_TRUE(appender->Activate(GetSystemHeapAllocator()));
    ZKLG::ZKLoggingEvent* event = ZKTest::MakeTestEvent(ZKLG::ZKLogLevel::INFO, u"Net", u"over the wire");
    appender->DoAppend(event);
    ZKLG::DestroyLoggingEvent(event);

    // The network layout's byte-order mark, then the event's line, in 16-bit little-endian units.
    std::string expected = "\xFF\xFE";
    for (char c : std::string("1000000001 \n")) expected += std::string(1, c) + '\0';
    std::string received;
    for (int round = 0; round < 200 && received.size() < expected.size(); ++round) {
        appender->GetImplementation()->RunPass();
        server->Update();
        clock.AdvanceMilliseconds(10);
        if (ZKIO::ZKInputStream* in = server->GetInputStream(0)) {
            char buffer[512];
            for (zk_int32 got = in->Read(buffer, sizeof(buffer)); got > 0; got = in->Read(buffer, sizeof(buffer)))
                received.append(buffer, static_cast<size_t>(got));
        }
    }
    EXPECT_EQ(accepting.connected, 1);
    EXPECT_EQ(received, expected);

    EXPECT_TRUE(appender->Close());
    delete appender;
    delete layout;
    ZKKR::DeleteObject(server, heap.get());
}

}  // namespace ZKNetworkAppenderOverKWDPTest
