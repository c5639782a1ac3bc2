#include "ClassLibrary/Core/Kernel/ZKSingleton.h"

#include <list>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"

namespace ZKKR {

namespace {

typedef ZKUT::ZKLifecycleAdapter<ZKPlainLightMutex> StaticLightMutex;

// Built in place on first use (the language guards the first call against racing threads) and
// never destroyed, so singletons may still be created and destroyed during static destruction.
ZKPlainLightMutex* BuildStaticMutex(unsigned char* storage) {
    StaticLightMutex* mutex = ::new (static_cast<void*>(storage)) StaticLightMutex();
    if (!mutex->IsCreated()) ZK_PANIC("Failed to create a SyncObject.");
    return mutex;
}

}  // namespace

ZKPlainLightMutex* GetStaticInitMutex() {
    alignas(StaticLightMutex) static unsigned char storage[sizeof(StaticLightMutex)];
    static ZKPlainLightMutex* const mutex = BuildStaticMutex(storage);
    return mutex;
}

ZKPlainLightMutex* GetLongevityListMutex() {
    alignas(StaticLightMutex) static unsigned char storage[sizeof(StaticLightMutex)];
    static ZKPlainLightMutex* const mutex = BuildStaticMutex(storage);
    return mutex;
}

}  // namespace ZKKR

namespace ZKUT {

// ---- Teardown at shutdown ----

namespace {
// Latest registration first; guarded by the static-initialisation mutex.
ZKSingletonExitEntry* g_exitEntries = nullptr;
}  // namespace

void AddSingletonExitEntry(ZKSingletonExitEntry* entry) {
    ZKKR::ScopedLock lock(ZKKR::GetStaticInitMutex());
    if (entry->linked) {
        for (ZKSingletonExitEntry** link = &g_exitEntries; *link != nullptr; link = &(*link)->next) {
            if (*link == entry) {
                *link = entry->next;
                break;
            }
        }
    }
    entry->next = g_exitEntries;
    entry->linked = true;
    g_exitEntries = entry;
}

void RunSingletonExitFunctions() {
    for (;;) {
        ZKSingletonExitEntry* entry;
        {
            ZKKR::ScopedLock lock(ZKKR::GetStaticInitMutex());
            entry = g_exitEntries;
            if (entry == nullptr) return;
            g_exitEntries = entry->next;
            entry->next = nullptr;
            entry->linked = false;
        }
        // Outside the lock: a teardown may wait for a thread that is creating a singleton.
        entry->destroy();
    }
}

void ZKDeadReferenceLifetime::OnDeadReference() { ZK_PANIC("Dead Reference Detected."); }

// ---- Longevity trackers ----

namespace {

typedef std::list<ZKLifetimeTracker*, ZKStdAllocator<ZKLifetimeTracker*>> TrackerList;

// Built on first use on the default heap and never destroyed.
TrackerList& Trackers() {
    alignas(TrackerList) static unsigned char storage[sizeof(TrackerList)];
    static TrackerList* const list =
        ::new (static_cast<void*>(storage)) TrackerList(ZKStdAllocator<ZKLifetimeTracker*>(ZKKR::GetDefaultHeap()));
    return *list;
}

}  // namespace

void SetLongevity(ZKLifetimeTracker* tracker) {
    ZKKR::ScopedLock lock(ZKKR::GetLongevityListMutex());
    TrackerList& trackers = Trackers();
    trackers.push_back(tracker);
    // The list's sort is a stable merge sort: equal longevities keep registration order.
    trackers.sort([](const ZKLifetimeTracker* a, const ZKLifetimeTracker* b) {
        return a->GetLongevity() > b->GetLongevity();
    });
}

void DestroyNextTracked() {
    ZKKR::ScopedLock lock(ZKKR::GetLongevityListMutex());
    TrackerList& trackers = Trackers();
    if (trackers.empty()) return;
    ZKLifetimeTracker* tracker = trackers.back();
    trackers.pop_back();
    ZKKR::DeleteObject(tracker, ZKKR::GetDefaultHeap());
}

}  // namespace ZKUT

namespace ZKUTD {

namespace {
ZKKR::ZKAllocator* g_memoryModelAllocator = nullptr;
}  // namespace

ZKKR::ZKAllocator* ZKDefaultMemoryObjectModel::GetAllocator() {
    ZKKR::ZKAllocator* allocator = __atomic_load_n(&g_memoryModelAllocator, __ATOMIC_ACQUIRE);
    if (allocator != nullptr) return allocator;
    ZKKR::ScopedLock lock(ZKKR::GetStaticInitMutex());
    if (__atomic_load_n(&g_memoryModelAllocator, __ATOMIC_RELAXED) == nullptr) {
        __atomic_store_n(&g_memoryModelAllocator, GetSystemHeapAllocator(), __ATOMIC_RELEASE);
    }
    return __atomic_load_n(&g_memoryModelAllocator, __ATOMIC_RELAXED);
}

void* ZKDefaultMemoryObjectModel::Allocate(zk_size_t size) { return GetAllocator()->Allocate(size); }

void ZKDefaultMemoryObjectModel::Free(void* block) { GetAllocator()->Free(block); }

}  // namespace ZKUTD
