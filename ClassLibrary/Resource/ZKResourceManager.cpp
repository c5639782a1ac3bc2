/*
 * Forwards free functions to one process-wide ZKResourceManagerImpl held in an atomic pointer.
 * Initialize makes that object on its first call, publishes it and then sets it up, so a failed
 * set-up leaves an object that exists but is not initialised. Three accessors deal with these
 * states: Impl takes the object as it is, Initialized gives null unless set-up succeeded, and
 * Guarded panics in that case. Which accessor a function uses decides whether a call made too
 * early goes through, is ignored or panics. A successful Finalize unpublishes and deletes the
 * object, after which Initialize can make a new one.
 */
#include "ClassLibrary/Resource/ZKResourceManager.h"

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/Resource/ZKResourceLoadEventQueue.h"
#include "ClassLibrary/Resource/ZKResourceManagerImpl.h"

namespace ZKRS {

namespace ZKResourceManagerDetail {

// Null before the first Initialize and after a successful Finalize. A non-null value does not mean
// initialised.
std::atomic<ZKResourceManagerImpl*> g_impl{nullptr};

// Acquire pairs with the release store in Initialize, so a thread that sees the pointer also sees
// the constructed object.
ZKResourceManagerImpl* Impl() { return g_impl.load(std::memory_order_acquire); }

// The guarded operations' object: panics "ZKResourceManagerが未初期化です" unless initialised.
ZKResourceManagerImpl* Guarded() {
    ZKResourceManagerImpl* impl = Impl();
    if (impl == nullptr) ZKResourceManagerImpl::PanicNotInitialized();
    // Catches the object left by a failed Initialize, for which the pointer is not null.
    impl->CheckInitialized();
    return impl;
}

ZKResourceManagerImpl* Initialized() {
    ZKResourceManagerImpl* impl = Impl();
    return impl != nullptr && impl->IsInitialized() ? impl : nullptr;
}

}  // namespace ZKResourceManagerDetail

ZKResourceManagerImpl* GetResourceManagerImpl() { return ZKResourceManagerDetail::Impl(); }

namespace ZKResourceManager {

using ZKResourceManagerDetail::Guarded;
using ZKResourceManagerDetail::Impl;
using ZKResourceManagerDetail::Initialized;

bool Initialize(ZKKR::ZKAllocator* allocator, zk_uint32 generalHeapSize, zk_uint32 requestHeapSize,
                zk_uint32 slotCount, zk_uint32 fileTaskCount, zk_uint32 streamTaskCount) {
    ZKResourceManagerImpl* impl = Impl();
    if (impl == nullptr) {
        impl = new (ZKKR::GetDefaultHeap()) ZKResourceManagerImpl();
        if (impl == nullptr) return false;
        // Published before the set-up below and kept if that fails, so a later Initialize reuses
        // this object instead of making another.
        ZKResourceManagerDetail::g_impl.store(impl, std::memory_order_release);
        // File handles opened with caching allowed ask the disk cache device from now on.
        SetCachedFileOperatorFactory(&CreateCacheFileOperator);
    }
    return impl->Initialize(allocator, generalHeapSize, requestHeapSize, slotCount, fileTaskCount, streamTaskCount);
}

bool Finalize() {
    ZKResourceManagerImpl* impl = Impl();
    if (impl == nullptr) return true;
    // A refusal leaves the pointer in place, so the manager stays reachable and Finalize can be
    // called again.
    if (!impl->Finalize()) return false;
    // Unpublished before the delete, so later calls find null rather than a destroyed object.
    ZKResourceManagerDetail::g_impl.store(nullptr, std::memory_order_release);
    ZKKR::DeleteObject(impl, ZKKR::GetAllocatorOf(impl));
    return true;
}

bool IsInitialized() { return Initialized() != nullptr; }

void Suspend() { Guarded()->GetTransferTaskManager()->Suspend(); }

void Resume() { Guarded()->GetTransferTaskManager()->Resume(); }

bool IsBusy() {
    ZKResourceManagerImpl* impl = Initialized();
    // Idle and uninitialised both answer false; IsInitialized tells them apart.
    return impl != nullptr && impl->GetTransferTaskManager()->IsBusy();
}

bool IsFileLoadBusy() {
    ZKResourceManagerImpl* impl = Initialized();
    return impl != nullptr && impl->GetTransferTaskManager()->IsFileLoadBusy();
}

bool IsStreamLoadBusy() {
    ZKResourceManagerImpl* impl = Initialized();
    return impl != nullptr && impl->GetTransferTaskManager()->IsStreamLoadBusy();
}

ZKResourceFileLoadEventQueue* CreateFileLoadEventQueue() { return Guarded()->CreateFileLoadEventQueue(); }

ZKResourceStreamLoadEventQueue* CreateStreamLoadEventQueue() { return Guarded()->CreateStreamLoadEventQueue(); }

// Queues are built in the request allocator, so destroy them before Finalize, which releases the
// private heap behind it. The allocator to free to is found from the queue itself, not from the
// manager.
void DestroyLoadEventQueue(ZKResourceFileLoadEventQueue* queue) {
    ZKKR::DeleteObject(queue, ZKKR::GetAllocatorOf(queue));
}

void DestroyLoadEventQueue(ZKResourceStreamLoadEventQueue* queue) {
    ZKKR::DeleteObject(queue, ZKKR::GetAllocatorOf(queue));
}

void SetLoaderThreadPriority(zk_int32 priority, zk_uint32 idleSleepMicroseconds) {
    Guarded()->GetTransferTaskManager()->SetThreadPriority(priority, idleSleepMicroseconds);
}

ZKKR::ZKAllocator* GetAllocator() {
    ZKResourceManagerImpl* impl = Impl();
    return impl != nullptr ? impl->GetAllocator() : nullptr;
}

zk_uint32 GetFreeSize() {
    ZKResourceManagerImpl* impl = Initialized();
    return impl != nullptr && impl->GetAllocator() != nullptr ? impl->GetAllocator()->GetFreeSize() : 0;
}

zk_uint32 GetResourceInfoPoolSize() {
    ZKResourceManagerImpl* impl = Impl();
    // Counts the infos alone; slot records, paths and the free list are not in the figure.
    return impl != nullptr ? impl->GetSlotCount() * static_cast<zk_uint32>(sizeof(ZKResourceInfo)) : 0;
}

void SetTransferManagerStrings(const ZKTX::ZKWString& first, const ZKTX::ZKWString& second, zk_uint32 value) {
    // Needs only the object, so the strings also go through after a failed Initialize; before the
    // first one they are dropped.
    if (ZKResourceManagerImpl* impl = Impl())
        impl->GetTransferTaskManager()->SetStrings(first.c_str(), second.c_str(), value);
}

void GetCacheFileName(const zk_wchar* path, bool patch, ZKTX::ZKWString& name) {
    // When the manager is not initialised, name stays as the caller passed it.
    if (ZKResourceManagerImpl* impl = Initialized())
        impl->GetTransferTaskManager()->GetHddLoader()->GetCacheFileName(path, patch, name);
}

// cacheTag must point to a zk_int32. Before initialisation the command is dropped and the callback
// is not called.
void PostCacheLoaderCommand(void* cacheTag, bool blocked, CacheLoaderCallback callback, void* argument) {
    if (ZKResourceManagerImpl* impl = Initialized())
        impl->GetTransferTaskManager()->GetHddLoader()->PostCacheTagCommand(static_cast<const zk_int32*>(cacheTag),
                                                                            blocked, callback, argument);
}

void RequestTermination() {
    if (ZKResourceManagerImpl* impl = Impl()) impl->RequestTermination();
}

void SetLoaderThrottle(bool enable, zk_uint32 sleepMicroseconds) {
    if (ZKResourceManagerImpl* impl = Initialized()) impl->SetLoaderThrottle(enable, sleepMicroseconds);
}

void PauseLoaders(bool pause) {
    if (ZKResourceManagerImpl* impl = Initialized()) impl->PauseLoaders(pause);
}

void SetEncryptedBinderUtility(ZKIO::ZKEncryptedBinderLightUtilityInterface* utility) {
    // Dropped while no manager object exists, so call this after Initialize.
    if (ZKResourceManagerImpl* impl = Impl()) impl->SetEncryptedBinderUtility(utility);
}

ZKIO::ZKEncryptedBinderLightUtilityInterface* GetEncryptedBinderUtility() {
    ZKResourceManagerImpl* impl = Impl();
    return impl != nullptr ? impl->GetEncryptedBinderUtility() : nullptr;
}

bool RegisterInterpreterFactory(ZKInterpreterFactory* factory) {
    ZKResourceManagerImpl* impl = Impl();
    // Answers false before initialisation, where UnregisterInterpreterFactory panics.
    return impl != nullptr && impl->RegisterInterpreterFactory(factory);
}

bool UnregisterInterpreterFactory(ZKInterpreterFactory* factory) {
    return Guarded()->UnregisterInterpreterFactory(factory);
}

ZKResourceInterpreter* FindInterpreter(zk_uint8 flags) { return Guarded()->FindInterpreter(flags); }

// Finalize leaves this function registered as the cached file operator factory, so it can be
// called with no manager and must then answer null.
ZKIO::ZKFileOperator* CreateCacheFileOperator(const ZKTX::ZKWString& path, const zk_wchar* text, FileHandle* owner,
                                              ZKKR::ZKAllocator* allocator) {
    ZKResourceManagerImpl* impl = Impl();
    return impl != nullptr ? impl->CreateCacheFileOperator(path, text, owner, allocator) : nullptr;
}

}  // namespace ZKResourceManager
}  // namespace ZKRS
