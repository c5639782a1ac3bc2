/*
 * Offers the network service through two equal doors, static methods and free functions, which
 * forward to the one singleton object and keep no state of their own. The only state held here is
 * the default start record, which stands in when a start is given a null record. That record has
 * its own mutex, apart from the service's lock, and is copied out at each start, so a change to it
 * affects later starts and not a running service.
 */
#include "ClassLibrary/Network/ZKNetworkService.h"

#include <mutex>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Network/ZKNetworkServiceImpl.h"

namespace ZKNW {

namespace ZKNetworkServiceDetail {

// The record a null record stands for; written at start-up, read at every start.
struct DefaultSettings {
    // Guards the flag and the record as a pair, so a reader cannot see the flag set beside a
    // half-copied record.
    std::mutex mutex;
    bool installed = false;
    NetworkServiceSettings settings;
};

// The function-local static is built on the first call, so the record can be installed even from
// another file's static initialiser.
DefaultSettings& GetDefaults() {
    static DefaultSettings defaults;
    return defaults;
}

}  // namespace ZKNetworkServiceDetail

// The record is copied, but its allocator and buffer are kept as plain pointers: the memory behind
// them has to outlive the service runs that use them.
void SetDefaultNetworkServiceSettings(const NetworkServiceSettings* settings) {
    ZKNetworkServiceDetail::DefaultSettings& defaults = ZKNetworkServiceDetail::GetDefaults();
    std::lock_guard<std::mutex> lock(defaults.mutex);
    defaults.installed = settings != nullptr;
    defaults.settings = settings != nullptr ? *settings : NetworkServiceSettings{};
}

NetworkServiceSettings GetDefaultNetworkServiceSettings() {
    ZKNetworkServiceDetail::DefaultSettings& defaults = ZKNetworkServiceDetail::GetDefaults();
    std::lock_guard<std::mutex> lock(defaults.mutex);
    if (defaults.installed) return defaults.settings;
    // A fresh record has memorySize 0, so the start uses the system heap directly and builds no
    // heap of its own.
    NetworkServiceSettings system;
    system.parentAllocator = GetSystemHeapAllocator();
    return system;
}

ZKNWD::ZKNetworkServiceImpl* ZKNetworkService::GetInstance() {
    return ZKNWD::ZKNetworkServiceSingleton::GetInstance();
}
bool ZKNetworkService::Initialize(const NetworkServiceSettings* settings) {
    return GetInstance()->Initialize(settings);
}
bool ZKNetworkService::Finalize(bool autoInitialize, zk_int32 reserved) {
    return GetInstance()->Finalize(autoInitialize, reserved);
}
ZKKR::ZKAllocator* ZKNetworkService::GetAllocator() {
    return GetInstance()->GetAllocator();
}
ZKSocket* ZKNetworkService::CreateSocket(zk_uint32 protocolId, zk_uint32 flags) {
    return GetInstance()->CreateSocket(protocolId, flags);
}
bool ZKNetworkService::RegisterNetworkAppender(ZKNetworkServiceClient* appender) {
    return GetInstance()->AddNetworkAppender(appender);
}
bool ZKNetworkService::UnregisterNetworkAppender(ZKNetworkServiceClient* appender) {
    return GetInstance()->RemoveNetworkAppender(appender);
}
bool ZKNetworkService::RegisterTcpServerAppender(ZKNetworkServiceClient* appender) {
    return GetInstance()->AddNetworkTcpServerAppender(appender);
}
bool ZKNetworkService::UnregisterTcpServerAppender(ZKNetworkServiceClient* appender) {
    return GetInstance()->RemoveNetworkTcpServerAppender(appender);
}
zk_uint64 ZKNetworkService::GetTimeMs() {
    return GetInstance()->GetCurrentMilliseconds();
}

ZKNWD::ZKNetworkServiceImpl* GetNetworkService() {
    return ZKNWD::ZKNetworkServiceSingleton::GetInstance();
}
bool InitializeNetwork(const NetworkServiceSettings* settings) {
    return GetNetworkService()->Initialize(settings);
}
// A non-zero keepAlive becomes autoInitialize: when FinalizeNetwork(1, 0) drops the count to 0,
// the next GetNetworkAllocator starts the service again.
bool FinalizeNetwork(zk_int32 keepAlive, zk_int32 unused) {
    return GetNetworkService()->Finalize(keepAlive != 0, unused);
}
ZKKR::ZKAllocator* GetNetworkAllocator() {
    return GetNetworkService()->GetAllocator();
}
// Only asks: unlike GetNetworkAllocator, it does not start a service that is waiting to start on
// demand.
bool IsNetworkStarted() {
    return GetNetworkService()->IsInitialized();
}
zk_int32 GetNetworkUserCount() {
    return GetNetworkService()->GetInitializeCount();
}
bool RegisterNetworkAppender(ZKNetworkServiceClient* appender) {
    return GetNetworkService()->AddNetworkAppender(appender);
}
bool UnregisterNetworkAppender(ZKNetworkServiceClient* appender) {
    return GetNetworkService()->RemoveNetworkAppender(appender);
}
bool RegisterNetworkTcpServerAppender(ZKNetworkServiceClient* appender) {
    return GetNetworkService()->AddNetworkTcpServerAppender(appender);
}
bool UnregisterNetworkTcpServerAppender(ZKNetworkServiceClient* appender) {
    return GetNetworkService()->RemoveNetworkTcpServerAppender(appender);
}
// Works before the first start too, as the divisor is set when the service object is built.
zk_uint64 GetCurrentMilliseconds() {
    return GetNetworkService()->GetCurrentMilliseconds();
}

}  // namespace ZKNW
