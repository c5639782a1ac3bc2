#include "ClassLibrary/Network/ZKNetworkService.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"

namespace ZKNW {

namespace ZKNetworkServiceDetail {

struct Service {
    std::recursive_mutex mutex;
    zk_int32 users = 0;
    bool started = false;
    bool keepAlive = false;
    // The thread running the last release; a release from inside it (an appender that finishes)
    // must not start a second shutdown.
    std::thread::id finalizer;
    bool finalizing = false;
    ZKKR::ZKAllocator* allocator = nullptr;
    std::vector<ZKNetworkServiceClient*> appenders;
    std::vector<ZKNetworkServiceClient*> tcpServerAppenders;
};

Service& GetService() {
    static Service service;
    return service;
}

bool AddTo(std::vector<ZKNetworkServiceClient*>& list, ZKNetworkServiceClient* appender) {
    Service& service = GetService();
    std::lock_guard<std::recursive_mutex> lock(service.mutex);
    if (appender == nullptr || std::find(list.begin(), list.end(), appender) != list.end()) return false;
    list.push_back(appender);
    return true;
}

bool RemoveFrom(std::vector<ZKNetworkServiceClient*>& list, ZKNetworkServiceClient* appender) {
    Service& service = GetService();
    std::lock_guard<std::recursive_mutex> lock(service.mutex);
    auto found = std::find(list.begin(), list.end(), appender);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

// Both lists of registered appenders, copied under the lock: the appenders' calls unregister them.
std::vector<ZKNetworkServiceClient*> RegisteredAppenders(Service& service) {
    std::lock_guard<std::recursive_mutex> lock(service.mutex);
    std::vector<ZKNetworkServiceClient*> all = service.appenders;
    all.insert(all.end(), service.tcpServerAppenders.begin(), service.tcpServerAppenders.end());
    return all;
}

// Asks every registered appender to stop, then polls them until both lists are empty. Each
// appender bounds its own winding down, so the wait ends. Runs without the service lock held
// across the appenders' calls, since they release the service themselves.
void StopAppenders(Service& service) {
    for (ZKNetworkServiceClient* appender : RegisteredAppenders(service)) appender->RequestStop();
    for (;;) {
        const std::vector<ZKNetworkServiceClient*> all = RegisteredAppenders(service);
        if (all.empty()) return;
        for (ZKNetworkServiceClient* appender : all) appender->TryFinish();
        ZKKR::SleepMicroseconds(16000);
    }
}

}  // namespace ZKNetworkServiceDetail

using ZKNetworkServiceDetail::GetService;
using ZKNetworkServiceDetail::Service;

bool InitializeNetwork(const NetworkServiceSettings* settings) {
    Service& service = GetService();
    std::lock_guard<std::recursive_mutex> lock(service.mutex);
    ++service.users;
    if (!service.started) {
        service.allocator = settings != nullptr && settings->parentAllocator != nullptr ? settings->parentAllocator
                                                                                      : GetSystemHeapAllocator();
        service.started = true;
    }
    return true;
}

bool FinalizeNetwork(zk_int32 keepAlive, zk_int32) {
    Service& service = GetService();
    std::unique_lock<std::recursive_mutex> lock(service.mutex);
    if (!service.started) return true;
    // An appender finishing inside the last release gives back its own reference: count it and
    // go no further, or the release would start over from inside itself.
    if (service.finalizing && service.finalizer == std::this_thread::get_id()) {
        if (service.users > 0) --service.users;
        return true;
    }
    if (service.users > 0) --service.users;
    const zk_int32 last = service.keepAlive ? 1 : 0;
    if (service.users > last || service.finalizing) return true;
    service.finalizing = true;
    service.finalizer = std::this_thread::get_id();
    lock.unlock();
    ZKNetworkServiceDetail::StopAppenders(service);
    lock.lock();
    service.finalizing = false;
    service.finalizer = std::thread::id();
    if (service.users <= 0) {
        service.users = 0;
        service.started = false;
        service.allocator = nullptr;
    }
    service.keepAlive = keepAlive != 0;
    return true;
}

ZKKR::ZKAllocator* GetNetworkAllocator() {
    Service& service = GetService();
    std::lock_guard<std::recursive_mutex> lock(service.mutex);
    return service.started ? service.allocator : nullptr;
}

bool IsNetworkStarted() {
    Service& service = GetService();
    std::lock_guard<std::recursive_mutex> lock(service.mutex);
    return service.started;
}

zk_int32 GetNetworkUserCount() {
    Service& service = GetService();
    std::lock_guard<std::recursive_mutex> lock(service.mutex);
    return service.users;
}

bool RegisterNetworkAppender(ZKNetworkServiceClient* appender) {
    return ZKNetworkServiceDetail::AddTo(GetService().appenders, appender);
}
bool UnregisterNetworkAppender(ZKNetworkServiceClient* appender) {
    return ZKNetworkServiceDetail::RemoveFrom(GetService().appenders, appender);
}
bool RegisterNetworkTcpServerAppender(ZKNetworkServiceClient* appender) {
    return ZKNetworkServiceDetail::AddTo(GetService().tcpServerAppenders, appender);
}
bool UnregisterNetworkTcpServerAppender(ZKNetworkServiceClient* appender) {
    return ZKNetworkServiceDetail::RemoveFrom(GetService().tcpServerAppenders, appender);
}

zk_uint64 GetCurrentMilliseconds() {
    const zk_uint64 perMillisecond = ZKKR::GetPerformanceFrequency() / 1000;
    return ZKKR::GetPerformanceCounter() / (perMillisecond == 0 ? 1 : perMillisecond);
}

}  // namespace ZKNW
