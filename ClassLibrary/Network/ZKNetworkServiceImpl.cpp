/*
 * Runs the life of the network service: a counted start picks a heap, brings up Winsock, creates
 * three lists on that heap and installs the TCP and UDP factories; the last release undoes this in
 * a fixed order. A non-null m_allocator is the mark of a started service, and the lists exist only
 * between start and stop. A release that ends the service first asks the registered appenders to
 * stop, with the lock let go between polls so that their threads can unregister. One re-entrant
 * mutex guards the count, the lists and the start and stop steps.
 */
#include "ClassLibrary/Network/ZKNetworkServiceImpl.h"

#include <chrono>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/Network/Win32TCPSocketFactory.h"
#include "ClassLibrary/Network/Win32UDPSocketFactory.h"
#include "ClassLibrary/Network/ZKSocketFactory.h"

namespace ZKNWD {

namespace ws = plat::winsock;

bool Win32NetworkSystemDriver::Initialize() {
    // The low byte of the version word is the major number and the high byte the minor, so 2 asks
    // for 2.0. WSAStartup returns its error directly; WSAGetLastError is not used for it.
    const zk_int32 result = ws::WSAStartup(2, &m_data);
    if (result == ws::WSAEFAULT) ZKKR::Panic("Source/Win32/Win32NetworkSystemDriver", 62, "Logical error. Invalid pointer given to API.");
    return result == 0;
}

// Pairs with one successful Initialize. A false result makes FinalizeLocked return before it gives
// anything back.
bool Win32NetworkSystemDriver::Finalize() {
    if (ws::WSACleanup() == 0) return true;
    if (ws::WSAGetLastError() == ws::WSANOTINITIALISED)
        ZKKR::Panic("Source/Win32/Win32NetworkSystemDriver", 90, "Logical error. Driver uninitialized.");
    return false;
}

namespace ZKNetworkServiceImplDetail {

// The lock as a scope; the lock is re-entrant, so an appender's release inside a shutdown passes.
class Hold {
public:
    explicit Hold(ZKKR::ZKPlainLightMutex& mutex) : m_mutex(mutex), m_held(true) { m_mutex.Lock(ZKKR::kSyncInfinite); }
    ~Hold() { Unlock(); }
    // Gives up one level of the lock. If the calling thread holds it further out as well, the
    // mutex stays taken. m_held keeps the destructor from unlocking a second time.
    void Unlock() {
        if (m_held) m_mutex.Unlock();
        m_held = false;
    }
    void Lock() {
        if (!m_held) m_mutex.Lock(ZKKR::kSyncInfinite);
        m_held = true;
    }

private:
    ZKKR::ZKPlainLightMutex& m_mutex;
    bool m_held;
};

// The lists hold raw bytes, so T has to be the entry type whose size the list was created with.
template <class T>
T* Begin(ZKUT::PODVectorBase* list) {
    return reinterpret_cast<T*>(list->GetBegin());
}
// A null list counts as empty. Lookups and removals on a stopped service rely on this: their loops
// run zero times and never touch the null pointer.
template <class T>
zk_uint32 Count(const ZKUT::PODVectorBase* list) {
    return list == nullptr ? 0 : static_cast<zk_uint32>(list->GetByteSize() / sizeof(T));
}

// Two nulls are equal, one null is not. The final comparison is true only if both texts ended
// together: "UDP" against "UDPX" stops at 0 against 'X' and gives false.
bool SameText(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return a == b;
    while (*a != 0 && *a == *b) ++a, ++b;
    return *a == *b;
}
bool SameText(const zk_wchar* a, const zk_wchar* b) {
    if (a == nullptr || b == nullptr) return a == b;
    while (*a != 0 && *a == *b) ++a, ++b;
    return *a == *b;
}

}  // namespace ZKNetworkServiceImplDetail

// A frequency of 10,000,000 gives 10,000 ticks; 500 gives 0, which becomes 1 because
// GetCurrentMilliseconds divides by the result.
zk_uint64 ZKNetworkServiceImpl::TicksPerMillisecond(zk_uint64 frequency) {
    const zk_uint64 ticks = frequency / 1000;
    return ticks == 0 ? 1 : ticks;
}

ZKNetworkServiceImpl::ZKNetworkServiceImpl()
    : m_ownHeap(-1),
      m_allocator(nullptr),
      m_factories(nullptr),
      m_networkAppenders(nullptr),
      m_tcpServerAppenders(nullptr),
      m_initializeCount(0),
      m_autoInitialize(0),
      m_stoppingAppenders(false),
      m_ticksPerMillisecond(TicksPerMillisecond(ZKKR::GetPerformanceFrequency())) {
    m_mutex.Create();
}

ZKNetworkServiceImpl::~ZKNetworkServiceImpl() {
    {
        ZKNetworkServiceImplDetail::Hold lock(m_mutex);
        m_autoInitialize = 0;
        if (m_allocator != nullptr) {
            // However many starts are still open, say 3, a count of 1 lets the single Finalize
            // below reach 0 and tear everything down.
            m_initializeCount = 1;
            // The lock is re-entrant, so if it were kept here, the unlock inside Finalize would
            // not free it for the appenders' threads.
            lock.Unlock();
            Finalize(false, 0);
        }
    }
    m_mutex.Destroy();
}

zk_uint64 ZKNetworkServiceImpl::GetCurrentMilliseconds() const {
    return ZKKR::GetPerformanceCounter() / m_ticksPerMillisecond;
}

bool ZKNetworkServiceImpl::Initialize(const ZKNW::NetworkServiceSettings* settings) {
    const ZKNW::NetworkServiceSettings defaults = ZKNW::GetDefaultNetworkServiceSettings();
    if (settings == nullptr) settings = &defaults;
    // Tested before the count is raised, and for nested starts too: a record with neither
    // allocator nor buffer is refused even while the service runs.
    if (settings->parentAllocator == nullptr && settings->buffer == nullptr) return false;
    ZKNetworkServiceImplDetail::Hold lock(m_mutex);
    ++m_initializeCount;
    if (m_allocator != nullptr) return true;
    // A start that fails leaves no count behind: its caller sees false and never releases it, and
    // a stale count would keep the last release from ever stopping the service.
    if (!Start(*settings)) {
        --m_initializeCount;
        return false;
    }
    return true;
}

// Runs under the lock taken by Initialize. Each failing step gives back what the earlier ones
// took, and m_allocator is set only once the lists exist, so a failed start still reads as
// stopped.
bool ZKNetworkServiceImpl::Start(const ZKNW::NetworkServiceSettings& start) {
    const ZKNW::NetworkServiceSettings* settings = &start;

    ZKKR::ZKAllocator* allocator = settings->parentAllocator;
    // With a parent and size 0 the parent is used as it is. With size 65536 the service builds its
    // own heap, on a block from the parent if there is one, else on the buffer. A buffer with size
    // 0 and no parent ends in the false below.
    if (settings->memorySize > 0) {
        const bool built = settings->parentAllocator != nullptr
                               ? m_ownHeap.CreateFromParent(settings->parentAllocator, settings->memorySize, 0)
                               : ZKKR::HeapInitializeOnBlock(m_ownHeap, settings->buffer, settings->memorySize, 0);
        if (!built || !m_ownHeap.IsLive()) return false;
        allocator = m_ownHeap.GetAllocator();
    } else if (allocator == nullptr) {
        return false;
    }
    if (!m_driver.Initialize()) {
        m_ownHeap.Release();
        return false;
    }
    m_factories = new (allocator) ZKUT::PODVectorBase(allocator, sizeof(FactoryEntry), 8);
    m_networkAppenders = new (allocator) ZKUT::PODVectorBase(allocator, sizeof(void*), 8);
    m_tcpServerAppenders = new (allocator) ZKUT::PODVectorBase(allocator, sizeof(void*), 8);
    if (m_factories == nullptr || m_networkAppenders == nullptr || m_tcpServerAppenders == nullptr) {
        // The lists live on the chosen heap, so they go before the heap is released; ReleaseLists
        // skips the ones that were not created.
        ReleaseLists();
        m_driver.Finalize();
        m_ownHeap.Release();
        return false;
    }
    // Has to come before the factories are installed, since they are allocated through
    // m_allocator.
    m_allocator = allocator;
    InstallDefaultFactories();
    return true;
}

// Failure here panics instead of returning false. Both factories are registered as owned, so
// FinalizeLocked deletes them.
void ZKNetworkServiceImpl::InstallDefaultFactories() {
    const char* source = "Source/Win32/ZKNetworkServiceImpl_Win32";
    ZKNW::ZKSocketFactory* tcp = new (m_allocator) TCPSocketFactory();
    if (tcp == nullptr) ZKKR::Panic(source, 55, "TCP Protocol SocketFactory could not be allocated.");
    if (!InstallSocketFactory(tcp, true)) ZKKR::Panic(source, 57, "TCP Protocol SocketFactory could not be installed.");
    ZKNW::ZKSocketFactory* udp = new (m_allocator) UDPSocketFactory();
    if (udp == nullptr) ZKKR::Panic(source, 60, "UDP Protocol SocketFactory could not be allocated.");
    if (!InstallSocketFactory(udp, true)) ZKKR::Panic(source, 62, "UDP Protocol SocketFactory could not be installed.");
}

// Start reaches this with the lock already held, which the re-entrant lock allows. On false the
// caller keeps the factory. On true with owned set, the service later deletes it through
// GetAllocatorOf, so it has to come from an allocator that GetAllocatorOf can find.
bool ZKNetworkServiceImpl::InstallSocketFactory(ZKNW::ZKSocketFactory* factory, bool owned) {
    ZKNetworkServiceImplDetail::Hold lock(m_mutex);
    if (factory == nullptr || m_factories == nullptr) return false;
    const zk_uint32 count = ZKNetworkServiceImplDetail::Count<FactoryEntry>(m_factories);
    for (zk_uint32 i = 0; i < count; ++i) {
        ZKNW::ZKSocketFactory* present = ZKNetworkServiceImplDetail::Begin<FactoryEntry>(m_factories)[i].factory;
        // One match is enough to refuse, so a protocol id has at most one factory and CreateSocket
        // can stop at the first hit.
        if (present == factory || present->GetProtocolId() == factory->GetProtocolId() ||
            ZKNetworkServiceImplDetail::SameText(present->GetWideName(), factory->GetWideName()) ||
            ZKNetworkServiceImplDetail::SameText(present->GetName(), factory->GetName()))
            return false;
    }
    void* slot = m_factories->Extend(sizeof(FactoryEntry));
    if (slot == nullptr) return false;
    *static_cast<FactoryEntry*>(slot) = FactoryEntry{factory, static_cast<zk_uint8>(owned ? 1 : 0)};
    return true;
}

zk_uint32 ZKNetworkServiceImpl::GetFactoryCount() const {
    return ZKNetworkServiceImplDetail::Count<FactoryEntry>(m_factories);
}

ZKNW::ZKSocketFactory* ZKNetworkServiceImpl::GetFactory(zk_uint32 index) const {
    return index < GetFactoryCount() ? ZKNetworkServiceImplDetail::Begin<FactoryEntry>(m_factories)[index].factory : nullptr;
}

// Before a start the registry is null and counts as empty, so the result is null. This does not
// start the service on demand, as GetAllocator does.
ZKNW::ZKSocket* ZKNetworkServiceImpl::CreateSocket(zk_uint32 protocolId, zk_uint32 flags) {
    const zk_uint32 count = GetFactoryCount();
    for (zk_uint32 i = 0; i < count; ++i) {
        ZKNW::ZKSocketFactory* factory = ZKNetworkServiceImplDetail::Begin<FactoryEntry>(m_factories)[i].factory;
        if (factory->GetProtocolId() == protocolId) return factory->CreateSocket(flags);
    }
    return nullptr;
}

ZKKR::ZKAllocator* ZKNetworkServiceImpl::GetAllocator() {
    ZKNetworkServiceImplDetail::Hold lock(m_mutex);
    // This start counts as 1 with no user behind it, which is why Finalize also stops the
    // appenders at a remaining count of 1. If the start fails, the null m_allocator is returned.
    if (m_allocator == nullptr && m_autoInitialize != 0) Initialize(nullptr);
    return m_allocator;
}

// Example with start on demand active: the service's own start counts 1 and a user's start makes
// 2. The user's release leaves 1, so the appenders are stopped but the heap and sockets stay.
// Without start on demand, 2 to 1 does nothing more, and 1 to 0 stops the appenders and then the
// service.
bool ZKNetworkServiceImpl::Finalize(bool autoInitialize, zk_int32) {
    ZKNetworkServiceImplDetail::Hold lock(m_mutex);
    if (m_allocator == nullptr) return true;
    const zk_int32 remaining = --m_initializeCount;
    // An appender that stops releases the service from inside the stop: it only counts.
    if (m_stoppingAppenders) return true;
    const bool finalize = remaining <= 0;
    const bool stop = finalize || (m_autoInitialize != 0 && remaining == 1);
    if (!stop) return true;
    // Set before the lock is let go, so that releases arriving during the stop only lower the
    // count and do not begin a second stop.
    m_stoppingAppenders = true;
    lock.Unlock();
    StopAppenders(&ZKNetworkServiceImpl::m_networkAppenders);
    StopAppenders(&ZKNetworkServiceImpl::m_tcpServerAppenders);
    lock.Lock();
    m_stoppingAppenders = false;
    if (!finalize) return true;
    // Whether to finalise was settled before the stop; releases made by the appenders meanwhile do
    // not change it.
    return FinalizeLocked(autoInitialize);
}

// Takes a pointer to the member, not the list itself, so that each step reads the member afresh
// under the lock.
void ZKNetworkServiceImpl::StopAppenders(ZKUT::PODVectorBase* ZKNetworkServiceImpl::*list) {
    typedef ZKNW::ZKNetworkServiceClient* Entry;
    {
        ZKNetworkServiceImplDetail::Hold lock(m_mutex);
        // Called with the lock held: RequestStop may call back into the service on this thread,
        // but must not wait for another thread that needs the lock.
        for (zk_uint32 i = 0; i < ZKNetworkServiceImplDetail::Count<Entry>(this->*list); ++i) ZKNetworkServiceImplDetail::Begin<Entry>(this->*list)[i]->RequestStop();
    }
    // Set anew for each call, so the two lists together can take about 20 s when neither empties.
    const zk_uint64 deadline = GetCurrentMilliseconds() + kAppenderStopLimitMilliseconds;
    // A manual clock's sleeps do not block: its 10 s can pass before the appenders' own threads
    // have run at all. The limit therefore also waits for a little real time.
    const std::chrono::steady_clock::time_point floor =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kAppenderStopFloorMilliseconds);
    for (;;) {
        {
            ZKNetworkServiceImplDetail::Hold lock(m_mutex);
            if (ZKNetworkServiceImplDetail::Count<Entry>(this->*list) == 0) return;
        }
        // Both limits have to pass: the service clock's 10 s and 250 ms of real time.
        if (GetCurrentMilliseconds() >= deadline && std::chrono::steady_clock::now() >= floor) break;
        ZKKR::SleepMicroseconds(kAppenderPollMicroseconds);
        ZKNetworkServiceImplDetail::Hold lock(m_mutex);
        // A true answer means the appender has removed itself, so the indices have shifted and the
        // walk ends. One appender finishes per round at most: 20 of them need at least 20 rounds
        // of 16 ms, or 320 ms.
        for (zk_uint32 i = 0; i < ZKNetworkServiceImplDetail::Count<Entry>(this->*list); ++i)
            if (ZKNetworkServiceImplDetail::Begin<Entry>(this->*list)[i]->TryFinish()) break;
    }
    // An appender that never stops must not hold the shutdown up for ever: it is forgotten.
    ZKNetworkServiceImplDetail::Hold lock(m_mutex);
    // Counted again under the lock, as entries may have gone since the last poll. A dropped
    // appender that unregisters later simply gets false.
    const zk_uint32 left = ZKNetworkServiceImplDetail::Count<Entry>(this->*list);
    ZKKR::TracePrint(true, "ZKNetworkService: %u network appender(s) did not stop within %u ms; dropped.\n", left,
                     static_cast<zk_uint32>(kAppenderStopLimitMilliseconds));
    (this->*list)->Resize(0);
}

bool ZKNetworkServiceImpl::FinalizeLocked(bool autoInitialize) {
    // Comes first: if Winsock does not stop, the factories, lists, heap and m_allocator are all
    // still in place.
    if (!m_driver.Finalize()) return false;
    while (GetFactoryCount() > 0) {
        // The entry is copied and erased before its factory is deleted, so the registry never
        // holds a pointer to a destroyed factory. Factories that are not owned are only forgotten.
        const FactoryEntry entry = ZKNetworkServiceImplDetail::Begin<FactoryEntry>(m_factories)[0];
        m_factories->EraseBytes(m_factories->GetBegin(), m_factories->GetBegin() + sizeof(FactoryEntry));
        if (entry.owned != 0) ZKKR::DeleteObject(entry.factory, ZKKR::GetAllocatorOf(entry.factory));
    }
    // Has to precede the block count below: the lists are blocks of the own heap and would
    // themselves trigger the panic.
    ReleaseLists();
    if (m_ownHeap.IsLive()) {
        // A block left here, such as a socket not yet deleted, would lose its memory with the
        // heap. The test covers only the service's own heap, not a parent allocator used directly.
        if (m_ownHeap.GetAllocatedBlockCount() != 0) {
            ZKKR::SleepMicroseconds(500000);
            ZKKR::Panic("Source/ZKNetworkServiceImpl", 457, "Network resource is not yet cleaned up.");
        }
        m_ownHeap.Release();
    }
    // Releases from appenders inside the shutdown may have counted below zero.
    m_initializeCount = 0;
    m_autoInitialize = autoInitialize ? 1 : 0;
    // Marks the service as stopped. With an own heap the pointer would otherwise refer to memory
    // already released.
    m_allocator = nullptr;
    return true;
}

// Walks the addresses of the members so that each one is also set to null, which later calls read
// as an empty list.
void ZKNetworkServiceImpl::ReleaseLists() {
    ZKUT::PODVectorBase** lists[] = {&m_factories, &m_networkAppenders, &m_tcpServerAppenders};
    for (ZKUT::PODVectorBase** list : lists) {
        if (*list != nullptr) ZKKR::DeleteObject(*list, ZKKR::GetAllocatorOf(*list));
        *list = nullptr;
    }
}

// The caller holds the lock. A null list means the service is not started, so an appender can
// register only while it runs.
bool ZKNetworkServiceImpl::AddTo(ZKUT::PODVectorBase* list, ZKNW::ZKNetworkServiceClient* appender) {
    typedef ZKNW::ZKNetworkServiceClient* Entry;
    if (list == nullptr || appender == nullptr) return false;
    for (zk_uint32 i = 0; i < ZKNetworkServiceImplDetail::Count<Entry>(list); ++i)
        if (ZKNetworkServiceImplDetail::Begin<Entry>(list)[i] == appender) return false;
    void* slot = list->Extend(sizeof(Entry));
    if (slot == nullptr) return false;
    *static_cast<Entry*>(slot) = appender;
    return true;
}

bool ZKNetworkServiceImpl::RemoveFrom(ZKUT::PODVectorBase* list, ZKNW::ZKNetworkServiceClient* appender) {
    typedef ZKNW::ZKNetworkServiceClient* Entry;
    for (zk_uint32 i = 0; i < ZKNetworkServiceImplDetail::Count<Entry>(list); ++i) {
        // Positions are in bytes: with 8-byte pointers, entry 2 covers bytes 16 to 24.
        zk_uint8* at = list->GetBegin() + i * sizeof(Entry);
        if (ZKNetworkServiceImplDetail::Begin<Entry>(list)[i] != appender) continue;
        list->EraseBytes(at, at + sizeof(Entry));
        return true;
    }
    return false;
}

bool ZKNetworkServiceImpl::AddNetworkAppender(ZKNW::ZKNetworkServiceClient* appender) {
    ZKNetworkServiceImplDetail::Hold lock(m_mutex);
    return AddTo(m_networkAppenders, appender);
}
// Also reached from TryFinish while StopAppenders holds the lock on the same thread; the
// re-entrant lock lets it through.
bool ZKNetworkServiceImpl::RemoveNetworkAppender(ZKNW::ZKNetworkServiceClient* appender) {
    ZKNetworkServiceImplDetail::Hold lock(m_mutex);
    return RemoveFrom(m_networkAppenders, appender);
}
bool ZKNetworkServiceImpl::AddNetworkTcpServerAppender(ZKNW::ZKNetworkServiceClient* appender) {
    ZKNetworkServiceImplDetail::Hold lock(m_mutex);
    return AddTo(m_tcpServerAppenders, appender);
}
bool ZKNetworkServiceImpl::RemoveNetworkTcpServerAppender(ZKNW::ZKNetworkServiceClient* appender) {
    ZKNetworkServiceImplDetail::Hold lock(m_mutex);
    return RemoveFrom(m_tcpServerAppenders, appender);
}

}  // namespace ZKNWD
