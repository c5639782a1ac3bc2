/*
 * Starts and stops the network service under a manual clock and checks what it counts, allocates
 * and waits for. Starts nest: the settings of the first one decide the allocator, and the service
 * goes down when its users have released it. Before it stops, registered appenders are asked to
 * finish and polled, and a heap of its own must be empty. The service is one shared object, so
 * each case has to leave it stopped for the next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Network/ZKNetworkService.h"
#include "ClassLibrary/Network/ZKNetworkServiceImpl.h"
#include "ClassLibrary/Network/ZKSocketFactory.h"

namespace ZKNetworkServiceImplTest {

using ZKNW::ZKNetworkService;

// Every case starts and ends with the service stopped, on a manual clock.
class NetworkServiceImpl : public ::testing::Test {
protected:
    // Drops any default settings first, so a null record means the built-in ones at the start of
    // each case.
    void SetUp() override {
        ZKKR::SetClock(&clock);
        ZKNW::SetDefaultNetworkServiceSettings(nullptr);
        ASSERT_FALSE(ZKNW::IsNetworkStarted());
    }
    void TearDown() override {
        // A case that failed midway may leave nested starts behind, so the release is repeated, at
        // most 8 times so that a service that will not stop cannot hang the run. The clock stays
        // installed until then, since stopping may sleep.
        for (int i = 0; i < 8 && ZKNW::IsNetworkStarted(); ++i) ZKNetworkService::Finalize(false, 0);
        EXPECT_FALSE(ZKNW::IsNetworkStarted());
        ZKNW::SetDefaultNetworkServiceSettings(nullptr);
        ZKKR::SetClock(nullptr);
    }
    ZKKR::ZKManualClock clock;
};

// An appender that finishes on the n-th poll (never when n is 0), releasing the service from inside
// the stop as an appender does.
class Appender : public ZKNW::ZKNetworkServiceClient {
public:
    // finishOn is the number of the poll that succeeds: 1 finishes at once, 2 after one refusal, 0
    // not at all.
    explicit Appender(int finishOn) : m_finishOn(finishOn) {}
    // Accepts the request and counts it, which lets a test check that each appender was asked
    // exactly once.
    bool RequestStop() override {
        ++stops;
        return true;
    }
    // Leaves both lists, because the same class serves as a plain and as a server appender and
    // does not know which list holds it. The release comes last, after the object is off the
    // lists.
    bool TryFinish() override {
        ++polls;
        if (m_finishOn == 0 || polls < m_finishOn) return false;
        ZKNW::UnregisterNetworkAppender(this);
        ZKNW::UnregisterNetworkTcpServerAppender(this);
        ZKNW::FinalizeNetwork(0, 0);
        return true;
    }
    int stops = 0;
    int polls = 0;

private:
    int m_finishOn;
};

// A factory that only names itself.
class NamedFactory : public ZKNW::ZKSocketFactory {
public:
    NamedFactory(const char* name, const zk_wchar* wide, zk_uint32 id) : m_name(name), m_wide(wide), m_id(id) {}
    const char* GetName() override { return m_name; }
    const zk_wchar* GetWideName() override { return m_wide; }
    zk_uint32 GetProtocolId() override { return m_id; }
    ZKNW::ZKServerSocket* CreateServerSocket(zk_uint32) override { return nullptr; }
    // Answers null like a missing factory would, so the tests use the counter to see whether the
    // call arrived here.
    ZKNW::ZKSocket* CreateSocket(zk_uint32) override {
        ++created;
        return nullptr;
    }
    int created = 0;

private:
    const char* m_name;
    const zk_wchar* m_wide;
    zk_uint32 m_id;
};

TEST_F(NetworkServiceImpl, ANestedStartOnlyCountsAndKeepsTheFirstAllocator) {
    EXPECT_TRUE(ZKNetworkService::Finalize(false, 0));  // never started: true, nothing changes
    EXPECT_EQ(ZKNW::GetNetworkUserCount(), 0);

    ZKNW::NetworkServiceSettings none;
    // A refused start must not be counted, or a later release would be out of step with the
    // starts.
    EXPECT_FALSE(ZKNetworkService::Initialize(&none));  // no allocator, no block: refused uncounted
    EXPECT_EQ(ZKNW::GetNetworkUserCount(), 0);

    ZKNW::NetworkServiceSettings first;
    first.parentAllocator = GetSystemHeapAllocator();
    ZKNW::NetworkServiceSettings second;
    second.parentAllocator = ZKKR::GetFallbackHeap();
    ASSERT_TRUE(ZKNetworkService::Initialize(&first));
    ASSERT_TRUE(ZKNetworkService::Initialize(&second));
    // The second start named another allocator, which is ignored: objects already made with the
    // first one have to be returned to it.
    EXPECT_EQ(ZKNetworkService::GetAllocator(), GetSystemHeapAllocator());
    EXPECT_EQ(ZKNW::GetNetworkUserCount(), 2);
    EXPECT_FALSE(ZKNetworkService::GetInstance()->HasOwnHeap());
    // Takes the count from 2 to 1; the service goes down with the second release.
    EXPECT_TRUE(ZKNetworkService::Finalize(false, 0));
    EXPECT_TRUE(ZKNW::IsNetworkStarted());
    EXPECT_TRUE(ZKNetworkService::Finalize(false, 0));
    EXPECT_FALSE(ZKNW::IsNetworkStarted());
    EXPECT_EQ(ZKNetworkService::GetAllocator(), nullptr);
}

TEST_F(NetworkServiceImpl, TheApplicationsDefaultRecordStandsForANullOne) {
    ZKNW::NetworkServiceSettings installed;
    installed.parentAllocator = ZKKR::GetFallbackHeap();
    ZKNW::SetDefaultNetworkServiceSettings(&installed);
    // A null record is replaced by the installed default, which names the fallback heap. Removing
    // that default below brings back the system heap.
    ASSERT_TRUE(ZKNW::InitializeNetwork(nullptr));
    EXPECT_EQ(ZKNW::GetNetworkAllocator(), ZKKR::GetFallbackHeap());
    EXPECT_TRUE(ZKNW::FinalizeNetwork(0, 0));
    ZKNW::SetDefaultNetworkServiceSettings(nullptr);
    EXPECT_EQ(ZKNW::GetDefaultNetworkServiceSettings().parentAllocator, GetSystemHeapAllocator());
}

TEST_F(NetworkServiceImpl, OnDemandTheFirstAllocatorRequestStartsAndOneReleaseOnlyStopsTheAppenders) {
    ASSERT_TRUE(ZKNW::InitializeNetwork(nullptr));
    // The first argument is what turns on starting by demand; the other releases in these tests
    // pass false.
    ASSERT_TRUE(ZKNetworkService::Finalize(true, 0));  // stopped, starts itself on demand
    EXPECT_FALSE(ZKNW::IsNetworkStarted());
    EXPECT_TRUE(ZKNetworkService::GetInstance()->GetAutoInitialize());

    // Asking for the allocator starts the service. The second request finds it running and adds no
    // user, so the count stays at 1.
    EXPECT_EQ(ZKNetworkService::GetAllocator(), GetSystemHeapAllocator());
    EXPECT_EQ(ZKNetworkService::GetAllocator(), GetSystemHeapAllocator());
    EXPECT_EQ(ZKNW::GetNetworkUserCount(), 1);  // started once
    ASSERT_TRUE(ZKNW::InitializeNetwork(nullptr));
    Appender appender(1);
    ASSERT_TRUE(ZKNetworkService::RegisterNetworkAppender(&appender));
    EXPECT_TRUE(ZKNetworkService::Finalize(false, 0));
    EXPECT_EQ(appender.stops, 1);
    EXPECT_EQ(appender.polls, 1);
    EXPECT_TRUE(ZKNW::IsNetworkStarted());  // the service stays
    // False, because the appender already took itself off the list in TryFinish.
    EXPECT_FALSE(ZKNetworkService::UnregisterNetworkAppender(&appender));
}

TEST_F(NetworkServiceImpl, AnAppenderThatNeverStopsIsDroppedAfterTenSeconds) {
    ASSERT_TRUE(ZKNW::InitializeNetwork(nullptr));
    // The first one refuses at each poll, the second finishes at its second poll.
    Appender stuck(0), server(2);
    ASSERT_TRUE(ZKNW::RegisterNetworkAppender(&stuck));
    ASSERT_TRUE(ZKNW::RegisterNetworkTcpServerAppender(&server));
    const zk_uint64 start = ZKNW::GetCurrentMilliseconds();
    EXPECT_TRUE(ZKNW::FinalizeNetwork(0, 0));
    const zk_uint64 waited = ZKNW::GetCurrentMilliseconds() - start;
    EXPECT_GE(waited, ZKNWD::ZKNetworkServiceImpl::kAppenderStopLimitMilliseconds);
    // Between polls the stop sleeps 16 milliseconds on the manual clock, so the ten-second limit
    // is reached in manual time.
    EXPECT_EQ(clock.GetLastSleepMilliseconds(), 16u);
    EXPECT_EQ(stuck.stops, 1);
    EXPECT_EQ(server.stops, 1);  // the server appenders still get their turn
    EXPECT_EQ(server.polls, 2);
    EXPECT_FALSE(ZKNW::IsNetworkStarted());
    // The server appender released the service from inside the stop, and the count still ends at 0
    // and not below it.
    EXPECT_EQ(ZKNW::GetNetworkUserCount(), 0);
}

TEST_F(NetworkServiceImpl, AnOwnHeapIsBuiltOnAParentBlockOrAGivenBlockAndGivenBack) {
    ZKKR::ZKAllocator* parent = GetSystemHeapAllocator();
    // Taken before the start, so the comparison after the stop shows whether the heap's memory
    // went back to the parent.
    const zk_uint32 parentBlocks = ZKKR::GetSystemHeapAllocatedBlockCount();
    ZKNW::NetworkServiceSettings fromParent;
    fromParent.parentAllocator = parent;
    // A size together with a parent makes the service take one block from the parent and build its
    // heap there; with no size it uses the parent directly.
    fromParent.memorySize = 64 * 1024;
    ASSERT_TRUE(ZKNW::InitializeNetwork(&fromParent));
    EXPECT_TRUE(ZKNetworkService::GetInstance()->HasOwnHeap());
    ZKKR::ZKAllocator* own = ZKNW::GetNetworkAllocator();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, parent);
    // The factories are made on the service's own heap too, so they have to be gone before that
    // heap is closed.
    EXPECT_EQ(ZKKR::GetAllocatorOf(ZKNetworkService::GetInstance()->GetFactory(0)), own);
    EXPECT_TRUE(ZKNW::FinalizeNetwork(0, 0));
    EXPECT_FALSE(ZKNetworkService::GetInstance()->HasOwnHeap());
    EXPECT_EQ(ZKKR::GetSystemHeapAllocatedBlockCount(), parentBlocks);

    alignas(16) static unsigned char block[64 * 1024];
    ZKNW::NetworkServiceSettings onBlock;
    // With a block supplied, no parent allocator is needed. The block must outlive the service,
    // which a static one does.
    onBlock.buffer = block;
    onBlock.memorySize = sizeof(block);
    ASSERT_TRUE(ZKNW::InitializeNetwork(&onBlock));
    // An address inside the block is traced to the network allocator, which shows that the heap
    // really lies in it.
    EXPECT_EQ(ZKKR::GetAllocatorOf(block + 1024), ZKNW::GetNetworkAllocator());
    EXPECT_TRUE(ZKNW::FinalizeNetwork(0, 0));

    alignas(16) static unsigned char smallBlock[4096];
    ZKNWD::ZKNetworkServiceImpl::OwnHeap small(-1);
    // A heap on 4096 bytes cannot hand out the 65536 requested below, which makes the start fail
    // on the allocation.
    ASSERT_TRUE(ZKKR::HeapInitializeOnBlock(small, smallBlock, sizeof(smallBlock), 0));
    ZKNW::NetworkServiceSettings tooLarge;
    tooLarge.parentAllocator = small.GetAllocator();
    tooLarge.memorySize = 64 * 1024;
    EXPECT_FALSE(ZKNW::InitializeNetwork(&tooLarge));
    EXPECT_FALSE(ZKNW::IsNetworkStarted());
    EXPECT_EQ(ZKNW::GetNetworkUserCount(), 0);  // a failed start leaves no count behind
}

TEST_F(NetworkServiceImpl, AResourceLeftOnTheOwnHeapPanicsAfterHalfASecond) {
    ZKNW::NetworkServiceSettings settings;
    settings.parentAllocator = GetSystemHeapAllocator();
    settings.memorySize = 64 * 1024;
    ASSERT_TRUE(ZKNW::InitializeNetwork(&settings));
    ZKKR::ZKAllocator* own = ZKNW::GetNetworkAllocator();
    // Stands for a socket that was not deleted before the service stopped.
    void* socket = own->Allocate(64);
    ASSERT_NE(socket, nullptr);
    const zk_int32 mode = ZKKR::GetPanicMode();
    // Makes the panic an exception that the test can catch. The previous mode is restored
    // afterwards, because the setting is shared with the other tests.
    ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
    const zk_uint64 slept = clock.GetTotalSleepMilliseconds();
    try {
        ZKNW::FinalizeNetwork(0, 0);
        ADD_FAILURE() << "no panic";
    } catch (const corvale2::ZKPanicException& panic) {
        EXPECT_STREQ(panic.what(), "Network resource is not yet cleaned up.");
    }
    ZKKR::SetPanicMode(mode);
    // The stop waits half a second for the heap to empty before it panics. The difference is used
    // because the clock's total also holds earlier sleeps.
    EXPECT_EQ(clock.GetTotalSleepMilliseconds() - slept, 500u);
    // The heap still stands after the panic, so the block can be given back. It must be, or the
    // release below would panic again.
    own->Free(socket);
    // The panic came after the socket layer had stopped; start it again for the release below.
    plat::winsock::WSADATA data;
    ASSERT_EQ(plat::winsock::WSAStartup(2, &data), 0);
    ASSERT_TRUE(ZKNW::InitializeNetwork(nullptr));  // still started: only counts
    EXPECT_TRUE(ZKNW::FinalizeNetwork(0, 0));
    EXPECT_FALSE(ZKNW::IsNetworkStarted());
}

TEST_F(NetworkServiceImpl, TheFactoriesAreTcpAndUdpAndNamesAndIdsAreUnique) {
    ASSERT_TRUE(ZKNW::InitializeNetwork(nullptr));
    ZKNWD::ZKNetworkServiceImpl* service = ZKNetworkService::GetInstance();
    ASSERT_EQ(service->GetFactoryCount(), 2u);
    EXPECT_STREQ(service->GetFactory(0)->GetName(), "TCP");
    EXPECT_EQ(std::u16string(service->GetFactory(0)->GetWideName()), u"TCP");
    EXPECT_EQ(service->GetFactory(0)->GetProtocolId(), 0x1000u);
    EXPECT_STREQ(service->GetFactory(1)->GetName(), "UDP");
    EXPECT_EQ(service->GetFactory(1)->GetProtocolId(), 0x1001u);

    // Each of the first three clashes in a single point, the narrow name, the wide name or the id
    // 0x1001 of UDP, so each refusal has one cause.
    NamedFactory narrowTaken("TCP", u"Other", 0x2000), wideTaken("Other", u"UDP", 0x2001),
        idTaken("Other", u"Other", 0x1001), fresh("Mine", u"Mine", 0x1002);
    EXPECT_FALSE(service->InstallSocketFactory(&narrowTaken, false));
    EXPECT_FALSE(service->InstallSocketFactory(&wideTaken, false));
    EXPECT_FALSE(service->InstallSocketFactory(&idTaken, false));
    EXPECT_FALSE(service->InstallSocketFactory(service->GetFactory(0), false));
    // The result is null both before and after the installation. The counter tells them apart: 0
    // while no factory has the id, 1 once the call reaches the new one.
    EXPECT_EQ(ZKNetworkService::CreateSocket(0x1002, 0), nullptr);
    EXPECT_EQ(fresh.created, 0);
    // The factory is a local object, so passing false matters: an owned one would be deleted at
    // the stop.
    EXPECT_TRUE(service->InstallSocketFactory(&fresh, false));  // not owned: left alone at the end
    EXPECT_EQ(ZKNetworkService::CreateSocket(0x1002, 0), nullptr);
    EXPECT_EQ(fresh.created, 1);
    for (zk_uint32 flags : {0x1u, 0x2u, 0x8u}) {
        EXPECT_EQ(ZKNetworkService::CreateSocket(0x1000, flags), nullptr);
        EXPECT_EQ(ZKNetworkService::CreateSocket(0x1001, flags), nullptr);
    }
    EXPECT_TRUE(ZKNW::FinalizeNetwork(0, 0));
    EXPECT_EQ(service->GetFactoryCount(), 0u);
    EXPECT_EQ(ZKNetworkService::CreateSocket(0x1000, 0), nullptr);
}

TEST_F(NetworkServiceImpl, TheClockDividesTheCounterByTicksPerMillisecond) {
    using ZKNWD::ZKNetworkServiceImpl;
    // The frequency is divided by 1000 and rounded down: 3579545 gives 3579. Below 1000 that would
    // be 0, so 1 is used instead, which keeps the later division by this value valid.
    EXPECT_EQ(ZKNetworkServiceImpl::TicksPerMillisecond(10000000), 10000u);
    EXPECT_EQ(ZKNetworkServiceImpl::TicksPerMillisecond(3579545), 3579u);
    EXPECT_EQ(ZKNetworkServiceImpl::TicksPerMillisecond(999), 1u);  // a slow counter still counts
    EXPECT_EQ(ZKNetworkServiceImpl::TicksPerMillisecond(0), 1u);
    ASSERT_EQ(ZKKR::GetPerformanceFrequency(), 1000000000u);
    ZKKR::ZKManualClock gigahertz(1000000000u);
    ZKKR::SetClock(&gigahertz);
    // At 1000000000 ticks a second a millisecond has 1000000 ticks, so 2500000000 ticks are 2500
    // milliseconds.
    gigahertz.Advance(2500000000u);
    EXPECT_EQ(ZKNetworkService::GetTimeMs(), 2500u);
    EXPECT_EQ(ZKNW::GetCurrentMilliseconds(), 2500u);
    // Puts the fixture's clock back before the local one goes out of scope; TearDown still needs a
    // valid clock.
    ZKKR::SetClock(&clock);
}

TEST_F(NetworkServiceImpl, AfterItsTeardownTheServiceIsBuiltAfreshInTheSameStorage) {
    ZKNWD::ZKNetworkServiceImpl* before = ZKNW::GetNetworkService();
    EXPECT_EQ(ZKNetworkService::GetInstance(), before);
    ASSERT_TRUE(ZKNW::InitializeNetwork(nullptr));
    // Started twice, so that a count carried over into the new object would show up below.
    ASSERT_TRUE(ZKNW::InitializeNetwork(nullptr));
    ZKNWD::ZKNetworkServiceSingleton::Destroy();  // what the runtime's teardown runs
    EXPECT_TRUE(ZKNWD::ZKNetworkServiceSingleton::IsDestroyed());
    ZKNWD::ZKNetworkServiceImpl* after = ZKNW::GetNetworkService();
    // The new object has the same address, so pointers kept from before reach it, but its state
    // starts over: not started, with a count of 0 in spite of the two starts.
    EXPECT_EQ(after, before);
    EXPECT_FALSE(ZKNWD::ZKNetworkServiceSingleton::IsDestroyed());
    EXPECT_FALSE(after->IsInitialized());
    EXPECT_EQ(after->GetInitializeCount(), 0);
}

}  // namespace ZKNetworkServiceImplTest
