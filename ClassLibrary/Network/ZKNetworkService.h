// The process-wide network service as its users reach it: a reference-counted start and stop of
// the socket layer, the network heap, the millisecond clock of the sockets, and the lists of
// running network log appenders that the last stop winds down first.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKNW {

// What the network service knows of a running network log appender: the two calls it makes
// while it shuts down. RequestStop asks the appender to wind down; TryFinish answers true once it
// has finished (after which it has unregistered itself), false at once otherwise.
class ZKNetworkServiceClient {
public:
    virtual bool RequestStop() = 0;
    virtual bool TryFinish() = 0;

protected:
    ~ZKNetworkServiceClient() {}
};

// Start settings; only the allocator is read here (null: the system heap). The rest is carried
// for the service layers that read it: with an allocator and a non-zero memory size a private heap
// of that size, with size 0 the allocator itself, without an allocator the buffer and size.
struct NetworkServiceSettings {
    ZKKR::ZKAllocator* parentAllocator = nullptr;
    zk_uint32 word = 0;
    void* buffer = nullptr;
    zk_uint32 memorySize = 0;
    zk_uint8 flag = 0;
    zk_uint8 serviceSettings[15] = {0, 0, 0, 0, 8, 32, 16, 16, 8, 32, 64, 2, 3, 8, 2};
};

// Counts one more user; the first start sets the service up. False when the network cannot be
// used. Null settings take the defaults.
bool InitializeNetwork(const NetworkServiceSettings* settings = nullptr);
// Counts one user less. The last release (0 users, or 1 with the keep-alive flag) asks every
// registered appender to stop and waits, 16 ms between checks, until each has finished; an
// appender that finishes releases the service again from inside this call, which only unregisters
// it. True when the service was not started.
bool FinalizeNetwork(zk_int32 keepAlive, zk_int32 unused);
// The network heap's allocator while the service runs, else null.
ZKKR::ZKAllocator* GetNetworkAllocator();
// Whether the service runs, and how many users it counts (for tests and reports).
bool IsNetworkStarted();
zk_int32 GetNetworkUserCount();

// Each list holds an appender once; false when it is already there (register) or absent
// (unregister).
bool RegisterNetworkAppender(ZKNetworkServiceClient* appender);
bool UnregisterNetworkAppender(ZKNetworkServiceClient* appender);
bool RegisterNetworkTcpServerAppender(ZKNetworkServiceClient* appender);
bool UnregisterNetworkTcpServerAppender(ZKNetworkServiceClient* appender);

// The installed clock's counter in whole milliseconds.
zk_uint64 GetCurrentMilliseconds();

}  // namespace ZKNW
