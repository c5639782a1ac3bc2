#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKFallbackHeap.h"
#include "ClassLibrary/Core/Kernel/ZKRegularHeapAllocator.h"

namespace ZKKR {

namespace {

constexpr zk_size_t kSystemHeapSize = 1u << 20;
alignas(16) unsigned char g_systemHeapBuffer[kSystemHeapSize];

// Built in place and never destroyed: blocks on these heaps may be released during static
// destruction of other objects.
ZKRegularHeapAllocator& SystemHeap() {
    alignas(ZKRegularHeapAllocator) static unsigned char storage[sizeof(ZKRegularHeapAllocator)];
    static ZKRegularHeapAllocator* heap = [] {
        auto* made = new (storage) ZKRegularHeapAllocator(kSystemHeapId, 0x73, true);
        made->Initialize(g_systemHeapBuffer, kSystemHeapSize);
        return made;
    }();
    return *heap;
}

Win32RuntimeHeapImpl& FallbackHeap() {
    alignas(Win32RuntimeHeapImpl) static unsigned char storage[sizeof(Win32RuntimeHeapImpl)];
    static Win32RuntimeHeapImpl* heap = new (storage) Win32RuntimeHeapImpl();
    return *heap;
}

ZKAllocator* g_cachedDefaultHeap = nullptr;

}  // namespace

ZKAllocator* GetDefaultHeap() { return &SystemHeap(); }

ZKAllocator* GetCachedDefaultHeap() {
    ZKAllocator* heap = __atomic_load_n(&g_cachedDefaultHeap, __ATOMIC_ACQUIRE);
    if (heap == nullptr) {
        heap = GetDefaultHeap();
        __atomic_store_n(&g_cachedDefaultHeap, heap, __ATOMIC_RELEASE);
    }
    return heap;
}

ZKAllocator* GetFallbackHeap() { return &FallbackHeap(); }

ZKAllocator* GetAllocatorOf(const void* address) {
    ZKRegularHeapAllocator& system = SystemHeap();
    if (system.GetHeap().Contains(address)) return &system;
    return GetFallbackHeap();
}

zk_int32 GetSystemHeapId() { return kSystemHeapId; }

}  // namespace ZKKR
