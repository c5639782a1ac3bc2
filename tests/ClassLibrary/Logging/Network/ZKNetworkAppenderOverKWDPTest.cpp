/*
 * Sends log events through a network appender over a real reliable-datagram socket on the loopback
 * address and checks the bytes that arrive. The appender runs without a thread, so the test drives
 * both ends: Receive alternates the appender's passes with the server's updates and moves a manual
 * clock between rounds. An event goes from DoAppend into the appender's buffer and leaves it in a
 * later pass. The fixture keeps Winsock, the clock and the network service up until both ends have
 * been torn down.
 */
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
        // Type 0 is the event for an incoming connection, and returning 0 lets it through.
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
        // The clock is a member and so already exists when the constructor's body runs; it is
        // installed before the network service starts.
        ZKKR::SetClock(&clock);
        ZKNW::InitializeNetwork(nullptr);
    }
    ~Running() {
        ZKNW::SetReliableDatagramFactory(nullptr, nullptr);
        while (ZKNW::IsNetworkStarted()) ZKNW::FinalizeNetwork(0, 0);
        // The service has to be down before the clock is taken away, and the clock must be
        // uninstalled before this object, which contains it, is gone.
        ZKKR::SetClock(nullptr);
        plat::winsock::WSACleanup();
    }
    ZKKR::ZKManualClock clock;
};

// Owns one hand-made event.
struct Event {
    explicit Event(zk_int32 level = ZKLG::ZKLogLevel::INFO, const zk_wchar* message = u"m")
        : event(ZKTest::MakeTestEvent(level, u"Net", message)) {}
    ~Event() { ZKLG::DestroyLoggingEvent(event); }
    ZKLG::ZKLoggingEvent* event;
};

// Puts a zero byte after each character, giving little-endian 16-bit units. This holds for ASCII
// input only.
std::string Utf16Bytes(const std::string& ascii) {
    std::string out;
    for (char c : ascii) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

// A network appender without a thread, aimed at a reliable-datagram socket on 127.0.0.1 that
// accepts it; the test runs the appender's passes and the server's updates itself.
class OverKWDP : public ::testing::Test {
protected:
    void SetUp() override {
        ZKNW::RegisterLoggingNetworkModule();
        server = ZKNWD::KWDPSocket::Create(heap.get());
        server->SetEventListener(&accepting, false);
        // Port 0 lets the system pick a free port, so the appender's port can be set only after
        // this call, from GetLocalPort.
        ASSERT_TRUE(server->Bind(0x7F000001u, 0));
        ZKNW::SetReliableDatagramFactory(&ZKNWD::CreateKWDPSocket, nullptr);
        appender = new ZKNW::ZKNetworkAppender();
        layout = new ZKNW::ZKNetworkLayout();
        appender->SetLayout(layout);
        appender->SetServerAddr(u"127.0.0.1");
        appender->SetServerPort(server->GetLocalPort(-1));
        appender->SetCreateThread(false);
    }
    void TearDown() override {
        // The appender is closed and deleted before its layout, since it still refers to the
        // layout, and before the server, which is its peer.
        appender->Close();
        delete appender;
        delete layout;
        // The server was created in the shared heap, so it must be returned there and not deleted
        // plainly.
        ZKKR::DeleteObject(server, heap.get());
    }
    bool Activate() { return appender->Activate(GetSystemHeapAllocator()); }
    // Runs both ends, 10 ms apart, until at least bytes more have arrived on any of the server's
    // channels (or a bounded number of rounds has passed); answers what arrived.
    std::string Receive(size_t bytes) {
        std::string received;
        // The limit of 200 rounds at 10 ms each is two seconds of the manual clock, so a lost
        // connection ends in a short result and not in a hang.
        for (int round = 0; round < 200 && received.size() < bytes; ++round) {
            appender->GetImplementation()->RunPass();
            server->Update();
            // Protocol timers see no time pass unless the clock is moved, so a resend could not
            // fall due without this step.
            running.clock.AdvanceMilliseconds(10);
            for (zk_int32 index = 0; index < 8; ++index) {
                ZKIO::ZKInputStream* in = server->GetInputStream(index);
                if (in == nullptr) continue;
                char buffer[512];
                // Reads until the stream has nothing more, because one round may bring more than
                // the 512 bytes of the buffer.
                for (zk_int32 got = in->Read(buffer, sizeof(buffer)); got > 0; got = in->Read(buffer, sizeof(buffer)))
                    received.append(buffer, static_cast<size_t>(got));
            }
        }
        return received;
    }

    // Members are destroyed in reverse order after TearDown, so the heap goes first, then the
    // network and clock, and the logging session last.
    ZKTest::LoggingSession session;
    Running running;
    ZKTest::SharedBufferHeap heap{4 << 20};
    ZKNWD::KWDPSocket* server = nullptr;
    Accepting accepting;
    ZKNW::ZKNetworkAppender* appender = nullptr;
    ZKNW::ZKNetworkLayout* layout = nullptr;
};

TEST_F(OverKWDP, ALogLineReachesTheServerAfterTheStreamsMark) {
    ASSERT_TRUE(Activate());
    Event info;
    appender->DoAppend(info.event);
    // The network layout's byte-order mark, then the event's line, in 16-bit little-endian units.
    const std::string expected = std::string("\xFF\xFE", 2) + Utf16Bytes("1000000001 \n");
    // The line has 12 characters, so 24 bytes, and the mark adds 2: 26 bytes in all. The text
    // comes from the layout's starting pattern, which the test leaves alone.
    EXPECT_EQ(Receive(expected.size()), expected);
    EXPECT_EQ(accepting.connected, 1);
}

TEST_F(OverKWDP, Utf16StreamStartsWithTheMarkOncePerLifetime) {
    ASSERT_TRUE(Activate());
    Event info;
    appender->DoAppend(info.event);
    appender->DoAppend(info.event);
    const std::string line = Utf16Bytes("1000000001 \n");
    EXPECT_EQ(Receive(2 + 2 * line.size()), std::string("\xFF\xFE", 2) + line + line);

    // Closed and activated again: the mark is not repeated.
    appender->Close();
    ASSERT_TRUE(Activate());
    Event error(ZKLG::ZKLogLevel::ERROR);
    appender->DoAppend(error.event);
    // The level is part of the line: ERROR changes the leading digits from 10 to 14. Had the mark
    // been repeated, the first two bytes would be FF FE.
    EXPECT_EQ(Receive(line.size()), Utf16Bytes("1400000001 \n"));
}

TEST_F(OverKWDP, AMarkWrittenWithALostEventGoesWithItAndIsNotWrittenAgain) {
    layout->SetPattern(u"%m%n");
    appender->SetBufferSize(64);
    ASSERT_TRUE(Activate());
    const std::u16string tooLong(40, u'a');  // 82 bytes behind the mark: more than 64
    Event lost(ZKLG::ZKLogLevel::INFO, tooLong.c_str()), kept(ZKLG::ZKLogLevel::INFO, u"x");
    appender->DoAppend(lost.event);
    // The event is dropped whole. No mark and no part of the text stays in the buffer.
    EXPECT_EQ(appender->GetImplementation()->GetUsed(), 0u);
    appender->DoAppend(kept.event);
    // Four bytes are exactly the two characters, so a second mark would show up at the front.
    EXPECT_EQ(Receive(4), Utf16Bytes("x\n"));
}

TEST_F(OverKWDP, AFullBufferLosesEventsUntilThePassSendsIt) {
    layout->SetCharacterCode(u"CS_UTF8");
    layout->SetPattern(u"%m%n");
    appender->SetBufferSize(64);
    ASSERT_TRUE(Activate());
    // In UTF-8 each text takes 49 bytes plus one for the newline, 50 in all, so the 64-byte buffer
    // holds one event but not two.
    const std::u16string first(49, u'a'), second(49, u'b'), third(49, u'c');
    Event a(ZKLG::ZKLogLevel::INFO, first.c_str()), b(ZKLG::ZKLogLevel::INFO, second.c_str()),
        c(ZKLG::ZKLogLevel::INFO, third.c_str());
    appender->DoAppend(a.event);
    appender->DoAppend(b.event);  // 100 bytes do not fit 64: lost
    EXPECT_EQ(appender->GetImplementation()->GetUsed(), 50u);
    // Draining the buffer here is what makes room for the third event; without it that one would
    // be lost like the second.
    std::string received = Receive(50);
    appender->DoAppend(c.event);
    received += Receive(50);
    EXPECT_EQ(received, std::string(49, 'a') + "\n" + std::string(49, 'c') + "\n");
}

TEST_F(OverKWDP, AServerThatClosesTheConnectionWindsTheAppenderDown) {
    ASSERT_TRUE(Activate());
    Event info;
    appender->DoAppend(info.event);
    // At least one byte must arrive first, which shows that the connection is up before the server
    // ends it.
    ASSERT_FALSE(Receive(1).empty());
    server->Disconnect(-1);
    ZKNWD::ZKNetworkAppenderImpl* impl = appender->GetImplementation();
    // Winding down takes several passes and exchanges with the peer, so the loop waits for the
    // state and gives up after 400 rounds, four seconds on the manual clock.
    for (int round = 0; round < 400 && impl->GetState() != ZKNW::kNetworkAppenderFinished; ++round) {
        impl->RunPass();
        server->Update();
        running.clock.AdvanceMilliseconds(10);
    }
    EXPECT_EQ(impl->GetState(), ZKNW::kNetworkAppenderFinished);
    // Finished is not yet idle: TryFinish does the last step, after which the appender could be
    // activated again.
    EXPECT_TRUE(appender->TryFinish());
    EXPECT_EQ(impl->GetState(), ZKNW::kNetworkAppenderIdle);
}

}  // namespace ZKNetworkAppenderOverKWDPTest
