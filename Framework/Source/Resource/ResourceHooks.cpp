/*
 * Keeps two process-wide hooks in atomics, replaced by setters and read afresh on each call.
 * Release stores pair with acquire loads, so a thread that reads a new pointer also sees what was
 * written before its installation.
 */
#include "Framework/Source/Resource/ResourceHooks.h"

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"

namespace ResourceHooks {

namespace ResourceHooksDetail {
std::atomic<ZKKR::ZKAllocator*> g_stringHeap{nullptr};
std::atomic<LoadedAreaCountQuery> g_loadedAreaCountQuery{nullptr};
}  // namespace ResourceHooksDetail

ZKKR::ZKAllocator* GetStringHeapAllocator() {
    ZKKR::ZKAllocator* heap = ResourceHooksDetail::g_stringHeap.load(std::memory_order_acquire);
    return heap != nullptr ? heap : GetSystemHeapAllocator();
}

void SetStringHeapAllocator(ZKKR::ZKAllocator* heap) {
    ResourceHooksDetail::g_stringHeap.store(heap, std::memory_order_release);
}

void SetLoadedAreaCountQuery(LoadedAreaCountQuery query) {
    ResourceHooksDetail::g_loadedAreaCountQuery.store(query, std::memory_order_release);
}

bool QueryLoadedAreaCount(zk_uint32* count) {
    // Loaded once, so the null test and the call use the same pointer.
    LoadedAreaCountQuery query = ResourceHooksDetail::g_loadedAreaCountQuery.load(std::memory_order_acquire);
    return query != nullptr && query(count);
}

}  // namespace ResourceHooks
