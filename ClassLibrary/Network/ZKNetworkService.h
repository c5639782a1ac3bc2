// The process-wide network service as its users reach it: a counted start and stop of the socket
// layer, the network heap, the registry of socket factories, the millisecond clock of the sockets,
// and the lists of running network log appenders that the last stop winds down first. One service
// (ZKNWD::ZKNetworkServiceImpl) stands behind both the static facade ZKNetworkService and the free
// functions; every call costs one load and one test of the instance pointer before its own work.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKNWD {
class ZKNetworkServiceImpl;
}

namespace ZKNW {

class ZKSocket;

// What the network service knows of a running network log appender: the two calls it makes
// while it shuts down. RequestStop asks the appender to wind down; TryFinish answers true once it
// has finished (after which it has unregistered itself and released the service), false at once
// otherwise.
class ZKNetworkServiceClient {
public:
    virtual bool RequestStop() = 0;
    virtual bool TryFinish() = 0;

protected:
    ~ZKNetworkServiceClient() {}
};

// The start record. With an allocator and memorySize 0 the allocator is used directly; with an
// allocator and a size the service builds its own heap on a block of that size taken from it;
// without an allocator it builds its own heap on buffer (memorySize bytes). flag set: the service
// starts itself on first use of its allocator. The remaining bytes are heap-strategy settings the
// service carries but does not read.
struct NetworkServiceSettings {
    ZKKR::ZKAllocator* parentAllocator = nullptr;
    zk_uint32 word = 0;
    void* buffer = nullptr;
    zk_uint32 memorySize = 0;
    zk_uint8 flag = 0;
    zk_uint8 serviceSettings[15] = {0, 0, 0, 0, 8, 32, 16, 16, 8, 32, 64, 2, 3, 8, 2};
};

// The record that a null record stands for. The class library cannot know the application's
// heaps, so the application installs its network heap here at start-up; until it does (and after
// SetDefaultNetworkServiceSettings(nullptr)) the default is the system heap, used directly.
void SetDefaultNetworkServiceSettings(const NetworkServiceSettings* settings);
NetworkServiceSettings GetDefaultNetworkServiceSettings();

// The static facade. Each call reaches the one service first (built on first use).
class ZKNetworkService {
public:
    static ZKNWD::ZKNetworkServiceImpl* GetInstance();
    // Counts one more start; the first one starts the socket layer, chooses the heap and installs
    // the "TCP" and "UDP" factories. A nested start only counts (the first record stays). False
    // when the record names no memory, its heap cannot be built or the socket layer fails.
    static bool Initialize(const NetworkServiceSettings* settings);
    // Counts one start less. At 0 (or 1 while the service starts itself on demand) it stops the
    // registered appenders (10 s at most); at 0 it also stops the socket layer and gives its heap
    // back, and the service starts itself on demand afterwards when autoInitialize is set. True
    // when the service was not started.
    static bool Finalize(bool autoInitialize, zk_int32 reserved);
    // The allocator in use, starting the service first when it starts itself on demand; else null.
    static ZKKR::ZKAllocator* GetAllocator();
    // A socket of the first factory of that protocol id, or null. Takes no lock.
    static ZKSocket* CreateSocket(zk_uint32 protocolId, zk_uint32 flags);
    static bool RegisterNetworkAppender(ZKNetworkServiceClient* appender);
    static bool UnregisterNetworkAppender(ZKNetworkServiceClient* appender);
    static bool RegisterTcpServerAppender(ZKNetworkServiceClient* appender);
    static bool UnregisterTcpServerAppender(ZKNetworkServiceClient* appender);
    // The performance counter in whole milliseconds.
    static zk_uint64 GetTimeMs();
};

// The same service as free functions.
ZKNWD::ZKNetworkServiceImpl* GetNetworkService();
bool InitializeNetwork(const NetworkServiceSettings* settings = nullptr);
bool FinalizeNetwork(zk_int32 keepAlive, zk_int32 unused);
ZKKR::ZKAllocator* GetNetworkAllocator();
// Whether the service runs, and how many starts it counts (for tests and reports).
bool IsNetworkStarted();
zk_int32 GetNetworkUserCount();

// Each list holds an appender once; false when it is already there (register), absent
// (unregister) or the list cannot grow.
bool RegisterNetworkAppender(ZKNetworkServiceClient* appender);
bool UnregisterNetworkAppender(ZKNetworkServiceClient* appender);
bool RegisterNetworkTcpServerAppender(ZKNetworkServiceClient* appender);
bool UnregisterNetworkTcpServerAppender(ZKNetworkServiceClient* appender);

// The installed clock's counter in whole milliseconds.
zk_uint64 GetCurrentMilliseconds();

}  // namespace ZKNW
