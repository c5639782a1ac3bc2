#include "Framework/Source/Memory/AppMemoryManager.h"

#include <mutex>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Framework/Source/Memory/HeapMemory.h"

namespace AppMemoryManagerDetail {

struct State {
    std::mutex lock;
    HeapMemory* heaps[AppMemoryManager::kMaxHeapCount] = {};
    zk_uint32 count = 0;
    HeapMemory* byId[AppMemoryManager::kIdTableSize] = {};
};

State& GetState() {
    static State state;
    return state;
}

}  // namespace AppMemoryManagerDetail

bool AppMemoryManager::RegisterHeap(HeapMemory* heap) {
    if (heap == nullptr) return false;
    AppMemoryManagerDetail::State& state = AppMemoryManagerDetail::GetState();
    std::lock_guard<std::mutex> lock(state.lock);
    for (zk_uint32 i = 0; i < state.count; ++i)
        if (state.heaps[i] == heap) return false;
    if (state.count >= kMaxHeapCount) return false;
    state.heaps[state.count++] = heap;
    const zk_int32 id = heap->GetHeapId();
    if (id >= 0 && id < kIdTableSize) state.byId[id] = heap;
    return true;
}

void AppMemoryManager::UnregisterHeap(HeapMemory* heap) {
    AppMemoryManagerDetail::State& state = AppMemoryManagerDetail::GetState();
    std::lock_guard<std::mutex> lock(state.lock);
    for (zk_uint32 i = 0; i < state.count; ++i) {
        if (state.heaps[i] != heap) continue;
        for (zk_uint32 j = i + 1; j < state.count; ++j) state.heaps[j - 1] = state.heaps[j];
        state.heaps[--state.count] = nullptr;
        break;
    }
    for (HeapMemory*& entry : state.byId)
        if (entry == heap) entry = nullptr;
}

HeapMemory* AppMemoryManager::FindHeap(zk_int32 heapId) {
    if (heapId < 0 || heapId >= kIdTableSize) return nullptr;
    AppMemoryManagerDetail::State& state = AppMemoryManagerDetail::GetState();
    std::lock_guard<std::mutex> lock(state.lock);
    return state.byId[heapId];
}

zk_uint32 AppMemoryManager::GetHeapCount() {
    AppMemoryManagerDetail::State& state = AppMemoryManagerDetail::GetState();
    std::lock_guard<std::mutex> lock(state.lock);
    return state.count;
}

ZKKR::ZKAllocator* GetHeapAllocator(zk_int32 heapId) {
    HeapMemory* heap = AppMemoryManager::FindHeap(heapId);
    return heap != nullptr ? heap->GetAllocator() : GetSystemHeapAllocator();
}
