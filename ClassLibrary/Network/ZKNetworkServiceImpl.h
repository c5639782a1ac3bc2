// The one network service of the process. It lives in static storage (never on a heap), is built
// on first use and torn down with the runtime's singletons; a use after that builds it afresh in
// the same storage. Its lock is re-entered by the thread that holds it: the appenders it stops at
// shutdown release the service from inside that shutdown.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKDynamicHeap.h"
#include "ClassLibrary/Core/Kernel/ZKRegularHeap.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Network/ZKNetworkService.h"
#include "Platform/Kernel/Winsock.h"

namespace ZKUT {
class PODVectorBase;
}

namespace ZKNW {
class ZKSocketFactory;
}

namespace ZKNWD {

// Starts and stops the socket layer (version 2.0). A fault of the caller's making panics; any
// other failure is the false result.
class Win32NetworkSystemDriver {
public:
    bool Initialize();
    bool Finalize();

private:
    plat::winsock::WSADATA m_data{};
};

class ZKNetworkServiceImpl {
public:
    typedef ZKKR::ZKDynamicHeap<ZKKR::ZKRegularHeap> OwnHeap;
    // How long the last release waits for the appenders to stop before it drops them.
    static constexpr zk_uint64 kAppenderStopLimitMilliseconds = 10000;
    static constexpr zk_uint32 kAppenderPollMicroseconds = 16000;
    // Real time the limit waits at the least, whatever the clock says.
    static constexpr zk_uint32 kAppenderStopFloorMilliseconds = 250;

    ZKNetworkServiceImpl();
    // Finalises whatever is left, as a last release would (the service does not restart itself).
    ~ZKNetworkServiceImpl();
    ZKNetworkServiceImpl(const ZKNetworkServiceImpl&) = delete;
    ZKNetworkServiceImpl& operator=(const ZKNetworkServiceImpl&) = delete;

    bool Initialize(const ZKNW::NetworkServiceSettings* settings);
    bool Finalize(bool autoInitialize, zk_int32 reserved);
    ZKKR::ZKAllocator* GetAllocator();
    ZKNW::ZKSocket* CreateSocket(zk_uint32 protocolId, zk_uint32 flags);
    // Appends the factory unless one with the same object, id, narrow or wide name is installed,
    // or the registry cannot grow. An owned factory is destroyed at finalisation.
    bool InstallSocketFactory(ZKNW::ZKSocketFactory* factory, bool owned);

    bool AddNetworkAppender(ZKNW::ZKNetworkServiceClient* appender);
    bool RemoveNetworkAppender(ZKNW::ZKNetworkServiceClient* appender);
    bool AddNetworkTcpServerAppender(ZKNW::ZKNetworkServiceClient* appender);
    bool RemoveNetworkTcpServerAppender(ZKNW::ZKNetworkServiceClient* appender);

    // The performance counter divided by the ticks per millisecond taken at construction.
    zk_uint64 GetCurrentMilliseconds() const;
    zk_uint64 GetTicksPerMillisecond() const { return m_ticksPerMillisecond; }
    // frequency / 1000, and at least 1 so that a slow counter still gives a clock.
    static zk_uint64 TicksPerMillisecond(zk_uint64 frequency);

    bool IsInitialized() const { return m_allocator != nullptr; }
    zk_int32 GetInitializeCount() const { return m_initializeCount; }
    bool GetAutoInitialize() const { return m_autoInitialize != 0; }
    bool HasOwnHeap() const { return m_ownHeap.IsLive(); }
    zk_uint32 GetFactoryCount() const;
    ZKNW::ZKSocketFactory* GetFactory(zk_uint32 index) const;

private:
    struct FactoryEntry {
        ZKNW::ZKSocketFactory* factory;
        zk_uint8 owned;
    };

    // Chooses the heap, starts the socket layer and installs the default factories; on failure
    // everything is given back.
    bool Start(const ZKNW::NetworkServiceSettings& settings);
    void InstallDefaultFactories();
    // Asks every appender of the list to stop, then polls them every 16 ms (the lock let go while
    // it sleeps) until the list is empty or the time limit is reached.
    void StopAppenders(ZKUT::PODVectorBase* ZKNetworkServiceImpl::*list);
    bool FinalizeLocked(bool autoInitialize);
    void ReleaseLists();
    static bool AddTo(ZKUT::PODVectorBase* list, ZKNW::ZKNetworkServiceClient* appender);
    static bool RemoveFrom(ZKUT::PODVectorBase* list, ZKNW::ZKNetworkServiceClient* appender);

    Win32NetworkSystemDriver m_driver;
    OwnHeap m_ownHeap;
    ZKKR::ZKAllocator* m_allocator;
    mutable ZKKR::ZKPlainLightMutex m_mutex;
    ZKUT::PODVectorBase* m_factories;
    ZKUT::PODVectorBase* m_networkAppenders;
    ZKUT::PODVectorBase* m_tcpServerAppenders;
    zk_int32 m_initializeCount;
    zk_uint8 m_autoInitialize;
    bool m_stoppingAppenders;
    zk_uint64 m_ticksPerMillisecond;
};

// Torn down with the runtime's singletons; a later use builds a fresh service without complaint.
struct ZKNetworkServiceLifetime {
    static constexpr bool kDestroyAtExit = true;
    static void OnDeadReference() {}
};
typedef ZKUT::ZKSingleton<ZKNetworkServiceImpl, ZKNetworkServiceLifetime> ZKNetworkServiceSingleton;

}  // namespace ZKNWD
