#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/Logging/Network/LoggingNetworkModule.h"
#include "ClassLibrary/Logging/ZKCategory.h"
#include "ClassLibrary/Logging/ZKCategoryRepository.h"
#include "ClassLibrary/Logging/ZKLogManager.h"
#include "ClassLibrary/Logging/Network/ZKNetworkLayout.h"
#include "ClassLibrary/Logging/Network/ZKNetworkTcpServerAppender.h"
#include "ClassLibrary/Network/ZKNetworkService.h"
#include "Fixtures/LogViewerClient.h"
#include "Fixtures/LoggingCapture.h"

namespace ZKNetworkTcpServerAppenderTest {

using ZKNWD::ZKNetworkTcpServerAppenderImpl;
using Impl = ZKNetworkTcpServerAppenderImpl;

struct Event {
    explicit Event(const std::u16string& message, zk_int32 level = ZKLG::ZKLogLevel::INFO)
        : event(ZKTest::MakeTestEvent(level, u"Net", message.c_str())) {}
    ~Event() { ZKLG::DestroyLoggingEvent(event); }
    ZKLG::ZKLoggingEvent* event;
};

// Logging on, a manual clock (every sleep of the appender and its thread only moves it on), a TCP
// server appender with a UTF-8 network layout writing "%m%n", and the server's properties put
// back to their defaults at the end.
class TcpServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ZKNW::RegisterLoggingNetworkModule();
        ZKKR::SetClock(&clock);
        layout = new ZKNW::ZKNetworkLayout();
        layout->SetCharacterCode(u"CS_UTF8");
        layout->SetPattern(u"%m%n");
        appender = new ZKNW::ZKNetworkTcpServerAppender();
        appender->SetLayout(layout);
        impl = appender->GetImplementation();
    }
    void TearDown() override {
        appender->Close();
        delete appender;
        delete layout;
        Set(Impl::kPortKey, u"0");
        Set(Impl::kSendBufSizeKey, u"8192");
        Set(Impl::kMaxBlockTimeKey, u"5000");
        Set(Impl::kAllowRemoteKey, u"false");
        ZKKR::SetClock(nullptr);
    }
    static void Set(const zk_wchar* key, const zk_wchar* value) { ZKSY::GetSystemProperties()->Set(key, value); }
    bool Activate() { return appender->Activate(GetSystemHeapAllocator()); }
    void Append(const std::u16string& message) {
        Event event(message);
        appender->DoAppend(event.event);
    }
    // Waits until the server's thread has taken in (or dropped) viewers; the bound is only
    // reached when the appender is broken.
    bool WaitForClients(zk_uint32 count) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (impl->GetClientCount() != count) {
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::yield();
        }
        return true;
    }
    bool Connect(ZKTest::LogViewerClient& viewer, int receiveBuffer = 0) {
        return viewer.Connect(impl->GetListeningPort(), receiveBuffer);
    }

    ZKTest::LoggingSession session;
    ZKKR::ZKManualClock clock;
    ZKNW::ZKNetworkLayout* layout = nullptr;
    ZKNW::ZKNetworkTcpServerAppender* appender = nullptr;
    Impl* impl = nullptr;
};

TEST_F(TcpServerFixture, SettingsOutOfRangeFailActivation) {
    const struct {
        const zk_wchar* key;
        const zk_wchar* value;
    } cases[] = {
        {Impl::kPortKey, u"65536"}, {Impl::kPortKey, u"-1"},          {Impl::kSendBufSizeKey, u"0"},
        {Impl::kSendBufSizeKey, u"-5"}, {Impl::kMaxBlockTimeKey, u"-1"},
    };
    for (const auto& c : cases) {
        Set(c.key, c.value);
        EXPECT_FALSE(Activate()) << ZKTest::Utf8(c.key) << " " << ZKTest::Utf8(c.value);
        EXPECT_EQ(impl->GetState(), ZKNW::kNetworkAppenderIdle);
        EXPECT_FALSE(ZKNW::IsNetworkStarted());
        TearDown();
        SetUp();
    }
    appender->SetConnectionNumMax(0);
    EXPECT_FALSE(Activate());
    EXPECT_FALSE(ZKNW::IsNetworkStarted());
}

TEST_F(TcpServerFixture, ListensOnLoopbackAtASystemChosenPortUnlessRemoteViewersAreAllowed) {
    ASSERT_TRUE(Activate());
    EXPECT_EQ(impl->GetState(), ZKNW::kNetworkAppenderServing);
    EXPECT_NE(impl->GetListeningPort(), 0);
    EXPECT_EQ(impl->GetListeningAddress(), 0x7F000001u);
    EXPECT_TRUE(appender->Close());
    EXPECT_EQ(impl->GetState(), ZKNW::kNetworkAppenderIdle);

    Set(Impl::kAllowRemoteKey, u"true");
    ASSERT_TRUE(Activate());
    EXPECT_EQ(impl->GetListeningAddress(), 0u);
}

TEST_F(TcpServerFixture, TheFirstViewerGetsTheStartUpTextAndALaterOneOnlyLaterEvents) {
    appender->SetConnectionNumMax(3);
    ASSERT_TRUE(Activate());
    Append(u"one");
    Append(u"two");
    ZKTest::LogViewerClient first, second;
    ASSERT_TRUE(Connect(first));
    ASSERT_TRUE(first.ReadUntil("two\n"));
    ASSERT_TRUE(WaitForClients(1));
    Append(u"three");
    ASSERT_TRUE(Connect(second));
    ASSERT_TRUE(WaitForClients(2));
    Append(u"four");
    ASSERT_TRUE(first.ReadUntil("four\n"));
    ASSERT_TRUE(second.ReadUntil("four\n"));
    EXPECT_EQ(first.Received(), "one\ntwo\nthree\nfour\n");
    EXPECT_EQ(second.Received(), "four\n");
}

TEST_F(TcpServerFixture, CapacityCountsTheListeningSocket) {
    for (zk_uint32 capacity : {2u, 1u}) {
        appender->SetConnectionNumMax(capacity);
        ASSERT_TRUE(Activate());
        ZKTest::LogViewerClient kept, refused;
        if (capacity == 2) {
            ASSERT_TRUE(Connect(kept));
            ASSERT_TRUE(WaitForClients(1));
        }
        ASSERT_TRUE(Connect(refused));
        EXPECT_TRUE(refused.ReadToEnd()) << capacity;
        EXPECT_EQ(refused.Received(), "");
        EXPECT_EQ(impl->GetClientCount(), capacity - 1);
        appender->Close();
    }
}

TEST_F(TcpServerFixture, AStartUpOverflowDeliversWhatFittedThenTheLossLine) {
    layout->SetPattern(u"%p %c %m%n");
    appender->SetBufferSize(256);
    ASSERT_TRUE(Activate());
    const std::u16string text(100, u'a');
    for (int i = 0; i < 4; ++i) Append(text);  // 116 bytes each: two fit
    ZKTest::LogViewerClient viewer;
    ASSERT_TRUE(Connect(viewer));
    const std::string line = "1000000001 Net " + std::string(100, 'a') + "\n";
    const std::string notice = "1400000001 ZK.Ext.Network.ZKNetworkTcpServerAppender "
                               "***サーバ側のバッファ溢れでネットワークログをロストしました。BufferSize:256 ***\n";
    ASSERT_TRUE(viewer.ReadUntil(notice));
    EXPECT_EQ(viewer.Received(), line + line + notice);
    // Logging goes on normally afterwards.
    Append(u"after");
    ASSERT_TRUE(viewer.ReadUntil("after\n"));
    EXPECT_EQ(viewer.Received(), line + line + notice + "1000000001 Net after\n");
}

TEST_F(TcpServerFixture, AViewerThatStopsReadingIsDroppedAfterTheMaximumBlockTime) {
    const struct {
        const zk_wchar* setting;
        zk_uint64 milliseconds;
    } cases[] = {{u"0", 0}, {u"20000", 20000}};
    for (const auto& c : cases) {
        const zk_wchar* maxBlock = c.setting;
        Set(Impl::kMaxBlockTimeKey, maxBlock);
        Set(Impl::kSendBufSizeKey, u"4096");
        appender->SetBufferSize(1024);
        ASSERT_TRUE(Activate());
        ZKTest::LogViewerClient viewer;
        ASSERT_TRUE(Connect(viewer, 2048));
        ASSERT_TRUE(WaitForClients(1));
        const std::u16string text(199, u'z');
        // The kernel's buffers take a few hundred kilobytes at most before the viewer's stall
        // reaches the appender.
        int appended = 0;
        zk_uint64 lastAppend = 0;  // on the clock: the append that waited and dropped the viewer
        while (impl->GetClientCount() != 0 && appended < 100000) {
            const zk_uint64 before = ZKNW::GetCurrentMilliseconds();
            Append(text);
            lastAppend = ZKNW::GetCurrentMilliseconds() - before;
            ++appended;
        }
        EXPECT_EQ(impl->GetClientCount(), 0u) << ZKTest::Utf8(maxBlock);
        // The server's thread moves the clock on as well, so only the lower bound holds.
        EXPECT_GE(lastAppend, c.milliseconds) << ZKTest::Utf8(maxBlock);
        EXPECT_TRUE(viewer.ReadToEnd());
        // Logging goes on without it.
        Append(text);
        EXPECT_EQ(impl->GetState(), ZKNW::kNetworkAppenderServing);
        appender->Close();
    }
}

TEST_F(TcpServerFixture, AnEventLargerThanTheBufferIsRefusedAtOnce) {
    // The server's thread moves the manual clock on with every pass, thousands of milliseconds
    // per real millisecond: only the longest wait keeps "not waited" apart from "waited".
    Set(Impl::kMaxBlockTimeKey, u"2147483647");
    appender->SetBufferSize(64);
    ASSERT_TRUE(Activate());
    ZKTest::LogViewerClient viewer;
    ASSERT_TRUE(Connect(viewer));
    ASSERT_TRUE(WaitForClients(1));
    const zk_uint64 before = ZKNW::GetCurrentMilliseconds();
    Append(std::u16string(200, u'x'));
    EXPECT_LT(ZKNW::GetCurrentMilliseconds() - before, 2147483647u);
    Append(u"small");
    ASSERT_TRUE(viewer.ReadUntil("small\n"));
    EXPECT_EQ(viewer.Received(), "small\n");
    EXPECT_EQ(impl->GetClientCount(), 1u);
}

TEST_F(TcpServerFixture, CloseWaitsForViewersToCloseAndCutsOffThoseThatNeverDo) {
    ASSERT_TRUE(Activate());
    ZKTest::LogViewerClient polite;
    ASSERT_TRUE(Connect(polite));
    ASSERT_TRUE(WaitForClients(1));
    Append(u"bye");
    // This viewer reads to the server's end, then closes its side.
    std::thread reader([&] {
        polite.ReadToEnd();
        polite.Close();
    });
    EXPECT_TRUE(appender->Close());
    reader.join();
    EXPECT_EQ(impl->GetState(), ZKNW::kNetworkAppenderIdle);
    EXPECT_EQ(polite.Received(), "bye\n");
    EXPECT_FALSE(ZKNW::IsNetworkStarted());

    // A viewer that never closes: Close still returns once the wait is up.
    ASSERT_TRUE(Activate());
    ZKTest::LogViewerClient stubborn;
    ASSERT_TRUE(Connect(stubborn));
    ASSERT_TRUE(WaitForClients(1));
    const zk_uint64 before = ZKNW::GetCurrentMilliseconds();
    EXPECT_TRUE(appender->Close());
    EXPECT_GE(ZKNW::GetCurrentMilliseconds() - before, Impl::kCloseWaitMilliseconds);
    EXPECT_EQ(impl->GetState(), ZKNW::kNetworkAppenderIdle);
    EXPECT_TRUE(stubborn.ReadToEnd());
}

TEST_F(TcpServerFixture, TheNetworkServicesLastReleaseStopsTheServer) {
    ASSERT_TRUE(Activate());
    ZKTest::LogViewerClient viewer;
    ASSERT_TRUE(Connect(viewer));
    ASSERT_TRUE(WaitForClients(1));
    std::thread reader([&] {
        viewer.ReadToEnd();
        viewer.Close();
    });
    // The appender holds the only reference: releasing it winds the server down through
    // RequestStop and TryFinish, whose own release must not start another shutdown.
    EXPECT_TRUE(ZKNW::FinalizeNetwork(0, 0));
    reader.join();
    EXPECT_EQ(impl->GetState(), ZKNW::kNetworkAppenderIdle);
    EXPECT_FALSE(ZKNW::IsNetworkStarted());
    EXPECT_TRUE(appender->Close());
}


// A logging thread holds the repository's lock while its appenders run. The server must be able to
// write its loss notice meanwhile, so it may not ask the repository for the notice's category from
// inside a pass (the two would wait for each other for ever).
struct HeldRepository {
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    static void Hold(ZKLG::ZKLoggingEvent*, void* context) {
        auto* held = static_cast<HeldRepository*>(context);
        held->inside = true;
        // Longer than the viewer's own bound, so a server that waits for the repository fails the
        // test instead of being let go.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!held->release && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    }
};

TEST_F(TcpServerFixture, TheLossLineIsWrittenWhileAnotherThreadHoldsTheRepository) {
    appender->SetBufferSize(256);
    ASSERT_TRUE(Activate());
    const std::u16string text(100, u'a');
    for (int i = 0; i < 4; ++i) Append(text);

    ZKLG::ZKCategoryRepository* repository = ZKLG::GetLogManager()->GetRepository();
    ZKLG::ZKCategory* category = repository->GetCategory(u"Held");
    HeldRepository held;
    ZKTest::CaptureLog log;
    log.onAppend = &HeldRepository::Hold;
    log.context = &held;
    ZKTest::CaptureAppender blocker(&log);
    category->AddAppender(&blocker);
    std::thread logger([&] {
        Event event(u"held");
        event.event->processorCategory = category;
        repository->CallAppenders(event.event);
    });
    while (!held.inside) std::this_thread::yield();

    ZKTest::LogViewerClient viewer;
    const bool connected = Connect(viewer);
    const bool noticed = connected && viewer.ReadUntil("BufferSize:256 ***\n");
    held.release = true;
    logger.join();
    category->RemoveAppender(&blocker);
    EXPECT_TRUE(noticed);
}

}  // namespace ZKNetworkTcpServerAppenderTest
