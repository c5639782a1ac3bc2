/*
 * Carves three child heaps out of one parent heap and keeps the set that owns them in process-wide
 * state. CreateFeHeaps notes the parent's free size, places the set in the parent and carves the
 * heaps; DestroyFeHeaps undoes this in reverse and compares the free size again.
 */
#include "Title/Source/Game/FrontEnd/FeHeapSet.h"

#include <new>

#include "Framework/Source/Memory/AppMemoryManager.h"

namespace FeHeapSetState {
FeHeapSet* g_set = nullptr;
HeapMemory* g_home = nullptr;
zk_uint32 g_menuFreeBefore = 0;
bool g_restoredKnown = false;
bool g_restored = false;

void CarveHeap(BiHeapMemory& heap, HeapMemory* parent, zk_uint32 size, const char* name) {
    // A failed carve leaves the heap unregistered, and the other heaps are still tried.
    if (!heap.CreateFromParent(parent, size, name)) return;
    AppMemoryManager::RegisterHeap(&heap);
}

void ReleaseHeap(BiHeapMemory& heap) {
    if (!heap.IsLive()) return;
    AppMemoryManager::UnregisterHeap(&heap);
    heap.Release();
}

ZKKR::ZKAllocator* LiveAllocator(BiHeapMemory& heap) { return heap.IsLive() ? heap.GetAllocator() : nullptr; }
}  // namespace FeHeapSetState

FeHeapSet::FeHeapSet() : m_launchSystem(0), m_dynamicSystem(0), m_dynamicResource(0) {}

FeHeapSet::~FeHeapSet() { Destroy(); }

ZKKR::ZKAllocator* FeHeapSet::GetLaunchAllocator() { return FeHeapSetState::LiveAllocator(m_launchSystem); }
ZKKR::ZKAllocator* FeHeapSet::GetDynamicSystemAllocator() { return FeHeapSetState::LiveAllocator(m_dynamicSystem); }
ZKKR::ZKAllocator* FeHeapSet::GetResourceAllocator() { return FeHeapSetState::LiveAllocator(m_dynamicResource); }

void FeHeapSet::Create(HeapMemory* menuHeap) {
    using FeHeapSetState::CarveHeap;
    // The three sizes add up to 0x2A2000 bytes (2696 KiB), which the parent must spare besides the
    // set itself.
    CarveHeap(m_launchSystem, menuHeap, kLaunchSystemSize, "FeLaunchSystem");
    CarveHeap(m_dynamicSystem, menuHeap, kDynamicSystemSize, "FeDynamicSystem");
    CarveHeap(m_dynamicResource, menuHeap, kDynamicResourceSize, "FeDynamicResource");
    if (ZKKR::ZKAllocator* resource = GetResourceAllocator()) m_resourceBack.emplace(resource);
}

void FeHeapSet::Destroy() {
    // The back allocator works on the resource heap, so it goes before that heap is released.
    m_resourceBack.reset();
    FeHeapSetState::ReleaseHeap(m_launchSystem);
    FeHeapSetState::ReleaseHeap(m_dynamicSystem);
    FeHeapSetState::ReleaseHeap(m_dynamicResource);
}

FeHeapSet* CreateFeHeaps(HeapMemory* menuHeap) {
    using namespace FeHeapSetState;
    if (g_set != nullptr) return g_set;
    if (menuHeap == nullptr || !menuHeap->IsLive()) return nullptr;
    // Read before the set's own block is taken, so that block counts in the later comparison too.
    g_menuFreeBefore = menuHeap->GetFreeSize();
    void* block = menuHeap->Allocate(sizeof(FeHeapSet));
    if (block == nullptr) return nullptr;
    g_set = new (block) FeHeapSet();
    g_home = menuHeap;
    g_set->Create(menuHeap);
    return g_set;
}

void DestroyFeHeaps() {
    using namespace FeHeapSetState;
    if (g_set == nullptr) return;
    FeHeapSet* set = g_set;
    HeapMemory* home = g_home;
    // Cleared first, so the getters answer null while the heaps are being torn down.
    g_set = nullptr;
    g_home = nullptr;
    // The set was built by placement new, so its destructor is called by hand before its block is
    // freed.
    set->~FeHeapSet();
    home->Free(set);
    g_restoredKnown = true;
    g_restored = home->GetFreeSize() == g_menuFreeBefore;
}

FeHeapSet* GetFeHeapSet() { return FeHeapSetState::g_set; }

ZKKR::ZKAllocator* GetFeDynamicAllocator() {
    FeHeapSet* set = FeHeapSetState::g_set;
    return set != nullptr ? set->GetDynamicSystemAllocator() : nullptr;
}

bool GetFeMenuHeapRestored(bool& restored) {
    restored = FeHeapSetState::g_restored;
    return FeHeapSetState::g_restoredKnown;
}
