/*
 * Drives the network appender against a fake reliable-datagram socket, to reach cases a real
 * connection can't produce on demand: partial room, failed connects and connections that never
 * end. FakeDatagramNetwork installs a factory whose sockets and streams keep their state in one
 * FakeDatagramLink, where a test sets limits and reads what happened. Most cases activate the
 * appender without a thread and call RunPass by hand, which makes each state change visible. The
 * cases with a thread reach the link through its mutex while that thread runs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "ClassLibrary/Logging/Network/LoggingNetworkModule.h"
#include "ClassLibrary/Logging/Network/ZKNetworkAppender.h"
#include "ClassLibrary/Logging/Network/ZKNetworkLayout.h"
#include "ClassLibrary/Network/ZKNetworkService.h"
#include "Fixtures/BufferHeap.h"
#include "ClassLibrary/Logging/ZKLoggingObjects.h"
#include "Fixtures/LoggingCapture.h"
#include "Fixtures/WideText.h"
#include "Platform/Kernel/WinsockTesting.h"

namespace ZKNetworkAppenderTest {

// The appender's failure paths need a connection that takes exactly as many bytes as a case
// allows, fails to connect, or never reports its end: a reliable-datagram socket that records what
// it is sent, installed as the reliable maker for the lifetime of a FakeDatagramNetwork. The
// appender over the real socket is tested on 127.0.0.1 beside this file.

// What the fake socket saw; shared with the test, which may outlive the socket.
struct FakeDatagramLink {
    // Guards the fields below against the appender's sending thread. A test may touch them
    // directly while no such thread is running.
    std::mutex mutex;
    std::string sent;              // every byte written to the connection, in order
    // Works as a budget that writes use up and don't refill; a test sets it anew with SetWritable.
    unsigned writable = 1u << 20;  // what the stream takes now
    bool alive = true;
    bool closed = false;           // Disconnect(-1) was called
    bool endsOnClose = true;       // false: the connection never reports its end
    bool deleted = false;
    // Also the handle AcquireOutputStream accepts and the channel that Raise reports, so changing
    // it during a connection makes the appender's handle invalid.
    int connectResult = 7;         // the handle Connect answers (-1: failure)
    unsigned connectAddress = 0;
    unsigned short connectPort = 0;
    unsigned option = 0, optionValue = 0;
    int streamsOut = 0;            // streams handed out and not yet released
    ZKNW::ZKSocketEventListener* listener = nullptr;

    std::string Sent() {
        std::lock_guard<std::mutex> lock(mutex);
        return sent;
    }
    void SetWritable(unsigned bytes) {
        std::lock_guard<std::mutex> lock(mutex);
        writable = bytes;
    }
    void SetAlive(bool value) {
        std::lock_guard<std::mutex> lock(mutex);
        alive = value;
    }
    // Raises a socket event of that kind, as the protocol does when a connection fails or ends.
    void Raise(unsigned kind) {
        // The listener is copied under the lock and called after it is released. The mutex is not
        // recursive, so a listener that called back into the socket with the lock held would
        // deadlock.
        ZKNW::ZKSocketEventListener* target;
        {
            std::lock_guard<std::mutex> lock(mutex);
            target = listener;
        }
        ZKNW::ZKSocketEvent event{};
        event.type = kind;
        event.channel = connectResult;
        // The listener is null before one is set and after the socket is destroyed, in which case
        // the event goes nowhere.
        if (target != nullptr) target->OnSocketEvent(nullptr, &event);
    }
};

class FakeDatagramStream : public ZKIO::ZKOutputStream {
public:
    explicit FakeDatagramStream(FakeDatagramLink* link) : m_link(link) {}
    void SetError(zk_int32) override {}
    zk_int32 GetError() override { return 0; }
    zk_uint32 Write(const void* buffer, zk_uint32 size) override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        // Takes what fits and reports it, like a real stream: 150 bytes offered with room for 100
        // records 100 and returns 100.
        const zk_uint32 take = size < m_link->writable ? size : m_link->writable;
        m_link->sent.append(static_cast<const char*>(buffer), take);
        m_link->writable -= take;
        return take;
    }
    zk_uint32 GetWritableSize() override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        return m_link->writable;
    }
    void Close() override {}
    void Flush() override {}
    bool IsOpen() override { return true; }
    zk_uint32 GetAsyncAlignment() override { return 1; }
    zk_uint32 GetAsyncGranularity() override { return 1; }
    bool GetLastResult(zk_uint32*, zk_uint32*) override { return false; }
    // A false result still means that some bytes may have been recorded and taken from the budget,
    // since the partial write isn't undone.
    bool WriteExact(const void* buffer, zk_uint32 size) override { return Write(buffer, size) == size; }

private:
    FakeDatagramLink* m_link;
};

class FakeReliableDatagramSocket : public ZKNW::ZKSocket {
public:
    explicit FakeReliableDatagramSocket(FakeDatagramLink* link) : m_link(link), m_stream(link) {}
    ~FakeReliableDatagramSocket() override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        // The link outlives the socket, so a test can see the deletion here after the object
        // itself is gone.
        m_link->deleted = true;
        // Without this, a later Raise would call a listener through a pointer that may no longer
        // be valid.
        m_link->listener = nullptr;
    }
    bool SetOption(zk_uint32 option, const void* value, zk_uint32* size) override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        // Four bytes are copied out of the value below, so anything shorter is refused.
        if (value == nullptr || size == nullptr || *size < 4) return false;
        m_link->option = option;
        std::memcpy(&m_link->optionValue, value, 4);
        *size = 4;
        return true;
    }
    bool GetOption(zk_uint32, void*, zk_uint32*) override { return false; }
    void SetEventListener(ZKNW::ZKSocketEventListener* listener, bool) override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        m_link->listener = listener;
    }
    void SetEventCallback(ZKNW::ZKSocketEventCallback) override {}
    bool Bind(zk_uint32, zk_uint16) override { return true; }
    zk_int32 Connect(zk_uint32 address, zk_uint16 port) override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        m_link->connectAddress = address;
        m_link->connectPort = port;
        // The address and port are recorded even when the answer is -1, so a failed attempt leaves
        // them in the link too.
        return m_link->connectResult;
    }
    ZKIO::ZKOutputStream* AcquireOutputStream(zk_int32 handle) override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        // Once the connection is closed no further stream is handed out, nor is one for a handle
        // that Connect didn't return.
        if (handle != m_link->connectResult || m_link->closed) return nullptr;
        ++m_link->streamsOut;
        // The stream belongs to the socket. Acquiring and releasing only move the count, and the
        // pointer stays valid until the socket is destroyed.
        return &m_stream;
    }
    bool ReleaseOutputStream(zk_int32) override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        --m_link->streamsOut;
        return true;
    }
    ZKIO::ZKOutputStream* GetOutputStream(zk_int32) override { return nullptr; }
    ZKIO::ZKInputStream* GetInputStream(zk_int32) override { return nullptr; }
    ZKIO::ZKInputStream* AcquireInputStream(zk_int32) override { return nullptr; }
    bool ReleaseInputStream(zk_int32) override { return false; }
    bool Update() override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        // The answer tells whether the connection still lives; Poll and IsConnected give the same
        // one. False is how the appender learns that the connection has ended.
        return m_link->alive;
    }
    bool Poll() override { return Update(); }
    bool Wait(zk_int32) override { return true; }
    bool Wake() override { return true; }
    bool IsConnected(zk_int32) override { return Update(); }
    bool Disconnect(zk_int32) override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        // This is recorded even when endsOnClose is false, so a test can tell that a close was
        // requested although the connection goes on.
        m_link->closed = true;
        // A closed connection ends once the peer has acknowledged; the fake's peer has at once.
        if (m_link->endsOnClose) m_link->alive = false;
        return true;
    }
    zk_uint32 GetRemoteAddress(zk_int32) override { return m_link->connectAddress; }
    zk_uint16 GetRemotePort(zk_int32) override { return m_link->connectPort; }
    zk_uint16 GetRemotePortHigh(zk_int32) override { return 0; }
    zk_uint32 GetLocalAddress(zk_int32) override { return 0; }
    zk_uint16 GetLocalPort(zk_int32) override { return 0; }
    zk_uint16 GetLocalPortHigh(zk_int32) override { return 0; }
    zk_uint32 GetProtocolId() override { return ZKNW::kProtocolUdp; }
    zk_uint32 GetTypeFlags() override { return ZKNW::kSocketFlagsStream; }
    bool GetChannelStatistics(zk_int32, ZKNW::ZKSocketChannelStatistics*) override { return false; }
    const ZKNW::ZKSocketChannelStatistics* GetChannelStatisticsRecord(zk_int32) override { return nullptr; }
    bool SetCryptoListener(ZKNW::ZKSocketCryptoListener*, zk_uint32, zk_uint32, zk_uint32, zk_uint32) override {
        return false;
    }
    void RemoveCryptoListener() override {}
    void SetUserData(zk_uint32) override {}
    bool SetChannelUserData(zk_int32, zk_uint32) override { return false; }
    zk_uint32 GetUserData() override { return 0; }
    zk_uint32 GetChannelUserData(zk_int32) override { return 0; }
    zk_int32 GetOpenChannelCount() override { return 1; }

private:
    FakeDatagramLink* m_link;
    FakeDatagramStream m_stream;
};

// Installs a factory whose sockets report to one link; uninstalls it at the end.
class FakeDatagramNetwork {
public:
    // The link's address becomes the factory's context, which is why this class can't be copied
    // and must outlive the sockets it makes.
    FakeDatagramNetwork() { ZKNW::SetReliableDatagramFactory(&Make, &link); }
    ~FakeDatagramNetwork() { ZKNW::SetReliableDatagramFactory(nullptr, nullptr); }
    FakeDatagramNetwork(const FakeDatagramNetwork&) = delete;
    FakeDatagramNetwork& operator=(const FakeDatagramNetwork&) = delete;

    FakeDatagramLink link;

private:
    static ZKNW::ZKSocket* Make(void* context) {
        // The caller owns the new socket; the tests check through the deleted flag that the
        // appender gives it up.
        return new FakeReliableDatagramSocket(static_cast<FakeDatagramLink*>(context));
    }
};

using ZKLG::ZKLogLevel;
using ZKNWD::ZKNetworkAppenderImpl;

// Owns one hand-made event.
struct Event {
    explicit Event(zk_int32 level = ZKLogLevel::INFO, const zk_wchar* message = u"m")
        : event(ZKTest::MakeTestEvent(level, u"Net", message)) {}
    ~Event() { ZKLG::DestroyLoggingEvent(event); }
    ZKLG::ZKLoggingEvent* event;
};

// Logging on, the network classes registered, a fake datagram network, a manual clock, and a
// network appender with a network layout, aimed at 10.1.2.3:9000.
class NetworkAppenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ZKNW::RegisterLoggingNetworkModule();
        // Installed before the appender exists and removed in TearDown after it has been deleted,
        // so the appender never outlives the clock it runs on.
        ZKKR::SetClock(&clock);
        appender = new ZKNW::ZKNetworkAppender();
        layout = new ZKNW::ZKNetworkLayout();
        appender->SetLayout(layout);
        appender->SetServerAddr(u"10.1.2.3");
        appender->SetServerPort(9000);
        // This pointer belongs to the current appender. A test that replaces the appender must not
        // use it afterwards.
        impl = appender->GetImplementation();
    }
    void TearDown() override {
        appender->Close();
        delete appender;
        delete layout;
        ZKKR::SetClock(nullptr);
    }
    // Activates without a sending thread, so the test runs the passes itself.
    bool ActivateDriven() {
        // This must come before Activate, which decides there whether to start a thread.
        appender->SetCreateThread(false);
        return appender->Activate(GetSystemHeapAllocator());
    }

    ZKTest::LoggingSession session;
    FakeDatagramNetwork network;
    ZKKR::ZKManualClock clock;
    ZKNW::ZKNetworkAppender* appender = nullptr;
    ZKNW::ZKNetworkLayout* layout = nullptr;
    ZKNetworkAppenderImpl* impl = nullptr;
};

TEST(ZKNetworkLayout, CharacterCodeNamesAreMatchedExactly) {
    ZKTest::LoggingSession session;
    // Names must match in full and in case. Lower case, a trailing space, a non-ASCII letter and
    // the empty string all give 1, the value of CS_UTF16, while several known names share a code,
    // such as CS_SHIFT_JIS and CS_PLATFORM with 3.
    const struct {
        const zk_wchar* name;
        zk_uint8 code;
    } cases[] = {
        {u"CS_UTF8", 0},       {u"CS_UTF16", 1},      {u"CS_UNICODE", 1},  {u"CS_SHIFT_JIS", 3},
        {u"CS_EUC_JP", 4},     {u"CS_ISO_8859_1", 2}, {u"CS_PLATFORM", 3}, {u"cs_utf8", 1},
        {u"CS_UTF8 ", 1},      {u"", 1},              {u"CS_\u00DCTF8", 1},
    };
    for (const auto& c : cases) {
        ZKNW::ZKNetworkLayout layout;
        layout.SetCharacterCode(c.name);
        EXPECT_EQ(layout.GetCharacterSet(), c.code) << ZKTest::Utf8(c.name);
    }
    ZKNW::ZKNetworkLayout layout;
    layout.SetCharacterCode(u"CS_UTF8");
    // A UTF-8 stream has no byte-order mark, so there is no header to send.
    EXPECT_EQ(layout.GetHeader(), nullptr);
    EXPECT_EQ(ZKTest::Text(layout.GetPattern()), u"%p %n");
}

// The appender resolves through the class library's wide resolver, so names come from the test
// host table and never reach the outside network.
TEST(ZKNetworkAppender, ServerAddressesResolveToHostOrder) {
    namespace ws = plat::winsock;
    ZKTest::LoggingSession session;
    ws::WSADATA data;
    // Resolving names needs Winsock to be started, and it must still be up when the table is reset
    // at the end.
    ASSERT_EQ(ws::WSAStartup(0x0202, &data), 0);
    ws::testing::Reset();
    // Comes after Reset, so the table holds nothing but the host added next.
    ws::testing::InstallHostTable();
    ws::testing::AddHost("logs.test", 0x7F000005u);
    const struct {
        const zk_wchar* text;
        zk_uint32 address;
    } cases[] = {
        {u"10.1.2.3", 167838211u},
        {u"logs.test", 0x7F000005u},
        // Sixteen bytes do not fit the resolver's buffer.
        {u"192.168.100.2001", 0u},
        {u"a..b", 0u},
        {u"", 0u},
    };
    for (const auto& c : cases) {
        ZKNW::ZKNetworkAppender appender;
        // A good address is set first, so that a zero for a bad name proves that the failure
        // cleared the old value and didn't just leave a starting zero.
        appender.SetServerAddr(u"10.9.9.9");
        appender.SetServerAddr(c.text);
        EXPECT_EQ(appender.GetImplementation()->GetServerAddress(), c.address) << ZKTest::Utf8(c.text);
    }
    // Zero lookups show that no name went past the host table to the real resolver.
    EXPECT_EQ(ws::testing::GetCounters().resolverLookups, 0);
    ws::testing::Reset();
    ws::WSACleanup();
}

TEST_F(NetworkAppenderFixture, ActivationNeedsAnAddressAPortAndAConnection) {
    EXPECT_EQ(impl->GetBufferSize(), 16384u);
    // The three refusals each break one condition and leave the others valid, so a failure points
    // to its cause: no port, no address, no connection.
    appender->SetServerPort(0);
    EXPECT_FALSE(ActivateDriven());
    appender->SetServerPort(9000);
    appender->SetServerAddr(u"a..b");
    EXPECT_FALSE(ActivateDriven());
    appender->SetServerAddr(u"10.1.2.3");
    network.link.connectResult = -1;
    EXPECT_FALSE(ActivateDriven());
    // A failed connect must leave nothing behind: the socket is deleted and the hold on the
    // network service is given back.
    EXPECT_TRUE(network.link.deleted);
    EXPECT_FALSE(ZKNW::IsNetworkStarted());

    network.link.connectResult = 7;
    // The flag is still set from the failed attempt and has to be cleared, or the check after
    // Close would pass without a deletion.
    network.link.deleted = false;
    ASSERT_TRUE(ActivateDriven());
    EXPECT_EQ(impl->GetState(), ZKNW::kNetworkAppenderServing);
    EXPECT_EQ(network.link.connectAddress, 167838211u);
    EXPECT_EQ(network.link.connectPort, 9000);
    EXPECT_EQ(network.link.option, 36u);
    // The value passed with the option equals the buffer size checked at the start of this test.
    EXPECT_EQ(network.link.optionValue, 16384u);
    EXPECT_TRUE(ZKNW::IsNetworkStarted());
    EXPECT_TRUE(appender->Close());
    EXPECT_EQ(impl->GetState(), ZKNW::kNetworkAppenderIdle);
    // Without a thread, Close winds the connection down itself.
    EXPECT_TRUE(network.link.closed);
    EXPECT_TRUE(network.link.deleted);
    EXPECT_FALSE(ZKNW::IsNetworkStarted());
    // Closing an appender that is already idle succeeds and does nothing harmful, which TearDown
    // relies on.
    EXPECT_TRUE(appender->Close());
}

TEST_F(NetworkAppenderFixture, AnAppenderDeletedAfterAFailedActivationGivesItsBufferBack) {
    // The heap is local to the test and gone before TearDown runs, so the appender that holds a
    // block from it has to be deleted inside the test.
    ZKTest::BufferHeap heap(64 * 1024);
    network.link.connectResult = -1;
    appender->SetCreateThread(false);
    EXPECT_FALSE(appender->Activate(heap.get()));
    // The buffer is taken before the connection is tried and is kept after the failure, so one
    // block is still out.
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 1u);
    delete appender;
    // A new appender takes the old one's place because TearDown closes and deletes whatever this
    // pointer holds.
    appender = new ZKNW::ZKNetworkAppender();
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
}

TEST_F(NetworkAppenderFixture, APassSendsAllOrAHundredBytesOrNothing) {
    layout->SetCharacterCode(u"CS_UTF8");
    layout->SetPattern(u"%m");
    ASSERT_TRUE(ActivateDriven());
    const std::u16string text(150, u'x');
    Event event(ZKLogLevel::INFO, text.c_str());
    appender->DoAppend(event.event);

    // With 150 bytes waiting, a pass sends them all if they fit, else exactly 100 if there is room
    // for 100, else nothing. Room for 99 falls under the last case.
    network.link.SetWritable(99);
    impl->RunPass();
    EXPECT_EQ(network.link.Sent().size(), 0u);
    // Room for 120 is too little for 150, so 100 go out and not 120, leaving 50 in the buffer.
    network.link.SetWritable(120);
    impl->RunPass();
    EXPECT_EQ(network.link.Sent().size(), 100u);
    EXPECT_EQ(impl->GetUsed(), 50u);
    // Fewer than 100 bytes of room are enough now, because all 50 that remain fit.
    network.link.SetWritable(50);
    impl->RunPass();
    EXPECT_EQ(network.link.Sent(), std::string(150, 'x'));
    EXPECT_EQ(impl->GetUsed(), 0u);
}

TEST_F(NetworkAppenderFixture, SocketEventsOneAndTwoCloseTheConnectionOnTheNextPass) {
    for (unsigned kind : {1u, 2u}) {
        ASSERT_TRUE(ActivateDriven());
        network.link.Raise(kind);
        // The event itself only records the request. The socket is closed in the next pass, so the
        // listener never has to tear down the socket that is calling it.
        EXPECT_EQ(impl->GetState(), ZKNW::kNetworkAppenderStopRequested);
        // True means that the connection still needs passes, false that it is over.
        EXPECT_TRUE(impl->RunPass());
        EXPECT_EQ(impl->GetState(), ZKNW::kNetworkAppenderClosing);
        EXPECT_TRUE(network.link.closed);
        EXPECT_FALSE(impl->RunPass());  // the fake connection ends once closed
        EXPECT_EQ(impl->GetState(), ZKNW::kNetworkAppenderFinished);
        EXPECT_TRUE(appender->TryFinish());
        EXPECT_EQ(impl->GetState(), ZKNW::kNetworkAppenderIdle);
        // Both flags are left over from the closed connection. Uncleared, the fake would refuse a
        // stream and report its end at once in the next round.
        network.link.closed = false;
        network.link.alive = true;
    }
    // Any other kind changes nothing.
    ASSERT_TRUE(ActivateDriven());
    // Kinds 1 and 2 are the ones that end the connection, so the appender must still be serving
    // after this.
    network.link.Raise(4);
    EXPECT_EQ(impl->GetState(), ZKNW::kNetworkAppenderServing);
}

TEST_F(NetworkAppenderFixture, TheServicesLastReleaseFinishesAnAppenderWithoutAThread) {
    ASSERT_TRUE(ActivateDriven());
    // The appender holds the only reference: its release stops it, and with no thread to finish
    // the stop, TryFinish does it.
    EXPECT_TRUE(ZKNW::FinalizeNetwork(0, 0));
    EXPECT_EQ(impl->GetState(), ZKNW::kNetworkAppenderIdle);
    EXPECT_TRUE(network.link.closed);
    // The socket's deletion shows that the whole wind-down ran inside the service's release,
    // without a call to Close or RunPass from the test.
    EXPECT_TRUE(network.link.deleted);
    EXPECT_FALSE(ZKNW::IsNetworkStarted());
}

TEST_F(NetworkAppenderFixture, ALostServerEndsTheThreadAndLaterEventsAreDropped) {
    // The setting for the thread is left alone, so activation starts one, as the next line checks.
    ASSERT_TRUE(appender->Activate(GetSystemHeapAllocator()));
    ASSERT_TRUE(impl->HasThread());
    EXPECT_FALSE(appender->TryFinish());  // still serving: answers at once
    // The sending thread reads this flag at the same time, so it's changed through the locking
    // setter. Its next update then sees the end.
    network.link.SetAlive(false);
    // The state and the link are read without the lock below, which is sound only once the thread
    // has ended.
    ASSERT_TRUE(impl->WaitForThreadEnd());
    EXPECT_EQ(impl->GetState(), ZKNW::kNetworkAppenderFinished);
    EXPECT_TRUE(network.link.deleted);
    Event info;
    appender->DoAppend(info.event);
    // An event appended after the end isn't kept for a later connection: the buffer stays empty.
    EXPECT_EQ(impl->GetUsed(), 0u);
    // The thread stops at finished; Close takes the appender from there back to idle.
    EXPECT_TRUE(appender->Close());
    EXPECT_EQ(impl->GetState(), ZKNW::kNetworkAppenderIdle);
}

TEST_F(NetworkAppenderFixture, CloseIsBoundedWhenTheConnectionNeverEnds) {
    // The fake then records the close but goes on reporting itself alive, so waiting for its end
    // would last forever.
    network.link.endsOnClose = false;
    ASSERT_TRUE(appender->Activate(GetSystemHeapAllocator()));
    const zk_uint64 before = ZKNW::GetCurrentMilliseconds();
    EXPECT_TRUE(appender->Close());
    EXPECT_EQ(impl->GetState(), ZKNW::kNetworkAppenderIdle);
    EXPECT_TRUE(network.link.closed);
    // The socket is deleted even though its connection never reported an end.
    EXPECT_TRUE(network.link.deleted);
    // The lower bound shows that Close gave the connection its full waiting time before giving up;
    // that the test returns at all shows the wait has an end.
    EXPECT_GE(ZKNW::GetCurrentMilliseconds() - before, ZKNetworkAppenderImpl::kCloseWaitMilliseconds);
}

TEST(ZKNetworkAppender, ClassesAndSettersAreRegisteredByName) {
    ZKTest::LoggingSession session;
    ZKNW::RegisterLoggingNetworkModule();
    struct Row {
        const char* cls;
        const char* base;
        std::vector<const char*> methods;
    };
    const Row rows[] = {
        {"ZKNetworkAppender", "ZKAppender", {"SetServerAddr", "SetServerPort", "SetCreateThread", "SetBufferSize"}},
        {"ZKNetworkTcpServerAppender", "ZKAppender", {"SetBufferSize", "SetConnectionNumMax"}},
        {"ZKNetworkLayout", "ZKPatternLayout", {"SetCharacterCode", "SetPattern"}},
    };
    for (const Row& row : rows) {
        ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName(row.cls);
        ASSERT_NE(cls, nullptr) << row.cls;
        // The base is compared as a class object, so it must be the registered class itself and
        // not one that merely has the same name.
        EXPECT_EQ(cls->GetBaseClass(), ZKRF::FindRuntimeClassByName(row.base)) << row.cls;
        for (const char* method : row.methods) EXPECT_NE(cls->FindMethod(method), nullptr) << row.cls << method;
    }
    // The method belongs to the network appenders, which register it themselves. Finding it on the
    // base would mean that it had been registered on the wrong class.
    EXPECT_EQ(ZKRF::GetRuntimeClassOf<ZKLG::ZKAppender>()->FindMethod("SetBufferSize"), nullptr);
    ZKLG::ZKAppender* built = ZKLG::ConstructLoggingObject<ZKLG::ZKAppender>("ZKNetworkAppender", GetSystemHeapAllocator());
    ASSERT_NE(built, nullptr);
    // The object comes back as a base pointer, so the dynamic cast is what confirms that the name
    // led to the right type.
    EXPECT_NE(dynamic_cast<ZKNW::ZKNetworkAppender*>(built), nullptr);
    ZKLG::DeleteLoggingObject(built);
}

}  // namespace ZKNetworkAppenderTest
