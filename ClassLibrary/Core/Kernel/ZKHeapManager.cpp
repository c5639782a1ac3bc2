#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"

#include <new>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKAtomic.h"
#include "ClassLibrary/Core/Kernel/ZKFallbackHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Kernel/ZKThreadState.h"

namespace ZKKR {

// ---- The manager ------------------------------------------------------------------------------

struct ZKHeapManager::AreaTable : std::vector<HeapAreaEntry, ZKStdAllocator<HeapAreaEntry>> {
    explicit AreaTable(ZKAllocator* heap) : vector(ZKStdAllocator<HeapAreaEntry>(heap)) {}
};

namespace {

constexpr zk_uint32 kInitialAreaCapacity = 32;
constexpr int kHeapIdTries = kLastDynamicHeapId - kFirstDynamicHeapId + 1;  // 61440

// Neither disjoint nor one inside the other.
bool OverlapsPartly(const HeapAreaEntry& entry, zk_uintptr first, zk_uintptr end) {
    const bool overlap = first < entry.end && entry.first < end;
    const bool inside = entry.first <= first && end <= entry.end;
    const bool around = first <= entry.first && entry.end <= end;
    return overlap && !inside && !around;
}

}  // namespace

ZKHeapManager::ZKHeapManager() : m_areas(nullptr), m_heapIdCounter(0) { m_tableLock.Create(); }

ZKHeapManager::~ZKHeapManager() {
    if (m_areas != nullptr) DeleteObject(m_areas, m_systemHeap.GetAllocator());
    m_tableLock.Destroy();
}

void ZKHeapManager::Initialize() {
    void* buffer = nullptr;
    zk_uint32 size = 0;
    zk_uint32 flags = 0;
    GetSystemHeapSetting(buffer, size, flags);
    InitializeWith(buffer, size, flags);
}

void ZKHeapManager::InitializeWith(void* buffer, zk_uint32 size, zk_uint32 flags) {
    if (buffer == nullptr)
        ZK_PANIC(
            "Given system heap buffer address is NULL.Maybe an invalid parameter is given to "
            "ZK_SET_SYSTEM_HEAP_SIZE()?");
    if (size == 0)
        ZK_PANIC("Given system heap size is 0.Maybe an invalid parameter is given to ZK_SET_SYSTEM_HEAP_SIZE()?");
    m_systemHeap.Initialize(buffer, size);
    m_heapIdCounter = kFirstDynamicHeapId;

    ZKAllocator* system = m_systemHeap.GetAllocator();
    CheckContainerHeap(system);
    m_areas = new (system) AreaTable(system);
    if (m_areas == nullptr) ZK_PANIC("Transaction failed. See above message for detail.");
    m_areas->reserve(kInitialAreaCapacity);

    AllocationSiteNote& note = GetAllocationSiteNote();
    note.file = "ZKHeapManager";
    note.line = __LINE__;

    AddArea(system, buffer, size);
    (void)flags;  // recorded by nobody: the table keeps areas only
}

bool ZKHeapManager::AddArea(ZKAllocator* heap, void* firstByte, zk_size_t size) {
    if (heap == nullptr || m_areas == nullptr) return false;
    const zk_uintptr first = reinterpret_cast<zk_uintptr>(firstByte);
    const zk_uintptr end = first + size;
    ScopedLock lock(m_tableLock);
    AreaTable& table = *m_areas;

    // Both ends are checked against every area: a partial overlap would let a block be released
    // to a heap that does not own it.
    for (const HeapAreaEntry& entry : table)
        if (OverlapsPartly(entry, first, end)) ZK_PANIC("Heap area contradiction.");

    // From the last entry backwards: after the first entry that begins at or below the new area's
    // first byte, unless the new area wholly contains it from the same first byte; else at the
    // front. An area thus follows every area that contains it and precedes those it contains, so
    // the backward lookup meets the innermost area first.
    zk_size_t place = table.size();
    while (place > 0) {
        const HeapAreaEntry& entry = table[place - 1];
        if (entry.first < first || (entry.first == first && entry.end >= end)) break;
        --place;
    }
    if (place > 0 && table[place - 1].heap == heap) return false;

    if (table.size() == table.capacity()) {
        const zk_size_t grown = table.capacity() + table.capacity() / 2;
        table.reserve(grown > table.size() + 1 ? grown : table.size() + 1);
    }
    table.insert(table.begin() + static_cast<std::ptrdiff_t>(place), HeapAreaEntry{heap, first, end});
    return true;
}

void ZKHeapManager::RemoveArea(ZKAllocator* heap) {
    if (heap == nullptr || m_areas == nullptr) return;
    ScopedLock lock(m_tableLock);
    for (auto it = m_areas->begin(); it != m_areas->end(); ++it) {
        if (it->heap == heap) {
            m_areas->erase(it);
            return;
        }
    }
}

zk_int32 ZKHeapManager::MakeHeapId() {
    ScopedSharedLock lock(m_tableLock);
    for (int tries = 0; tries < kHeapIdTries; ++tries) {
        zk_int32 candidate;
        for (;;) {
            const zk_int32 current = AtomicLoad(&m_heapIdCounter);
            candidate = current < kLastDynamicHeapId ? current + 1 : kFirstDynamicHeapId;
            if (AtomicCompareExchange(&m_heapIdCounter, candidate, current) == current) break;
        }
        bool inUse = false;
        if (m_areas != nullptr) {
            for (const HeapAreaEntry& entry : *m_areas) {
                if (entry.heap->GetHeapId() == candidate) {
                    inUse = true;
                    break;
                }
            }
        }
        if (!inUse) return candidate;
    }
    return -1;
}

ZKAllocator* ZKHeapManager::FindAreaOwner(const void* address) {
    if (m_areas == nullptr) return nullptr;
    const zk_uintptr a = reinterpret_cast<zk_uintptr>(address);
    ScopedSharedLock lock(m_tableLock);
    for (zk_size_t i = m_areas->size(); i > 0; --i) {
        const HeapAreaEntry& entry = (*m_areas)[i - 1];
        if (entry.first <= a && a < entry.end) return entry.heap;
    }
    return nullptr;
}

ZKAllocator* ZKHeapManager::FindRegisteredHeap(zk_int32 heapId) {
    if (m_areas == nullptr) return nullptr;
    ScopedSharedLock lock(m_tableLock);
    for (const HeapAreaEntry& entry : *m_areas)
        if (entry.heap->GetHeapId() == heapId) return entry.heap;
    return nullptr;
}

zk_uint32 ZKHeapManager::GetAreaCount() {
    if (m_areas == nullptr) return 0;
    ScopedSharedLock lock(m_tableLock);
    return static_cast<zk_uint32>(m_areas->size());
}

bool ZKHeapManager::RegisterHeapArea(ZKAllocator* heap, void* firstByte, zk_size_t size, zk_uint32, void*) {
    if (heap == nullptr) return false;
    return GetHeapManager()->AddArea(heap, firstByte, size);
}

void ZKHeapManager::UnregisterHeapArea(ZKAllocator* heap) {
    if (heap == nullptr) return;
    GetHeapManager()->RemoveArea(heap);
}

zk_int32 ZKHeapManager::NewHeapId() { return GetHeapManager()->MakeHeapId(); }

// ---- The process's manager and the fixed heaps -----------------------------------------------

namespace {

// Built in place and never destroyed: blocks on the default and fallback heaps may be released
// during static destruction of other objects.
alignas(ZKHeapManager) unsigned char g_managerStorage[sizeof(ZKHeapManager)];
ZKHeapManager* g_manager = nullptr;            // published once initialised
ZKHeapManager* g_managerInProgress = nullptr;  // while Initialize runs (under the init mutex)
ZKAllocator* g_cachedDefaultHeap = nullptr;
alignas(Win32RuntimeHeapImpl) unsigned char g_fallbackStorage[sizeof(Win32RuntimeHeapImpl)];
Win32RuntimeHeapImpl* g_fallbackHeap = nullptr;

}  // namespace

ZKHeapManager* GetHeapManager() {
    ZKHeapManager* manager = __atomic_load_n(&g_manager, __ATOMIC_ACQUIRE);
    if (manager != nullptr) return manager;
    ScopedLock lock(GetStaticInitMutex());
    if (g_manager != nullptr) return g_manager;
    // Initialisation itself allocates on the system heap (the table, the thread's site note):
    // the thread that holds the (re-entrant) mutex gets the manager it is building.
    if (g_managerInProgress != nullptr) return g_managerInProgress;
    ZKHeapManager* made = ::new (static_cast<void*>(g_managerStorage)) ZKHeapManager();
    g_managerInProgress = made;
    try {
        made->Initialize();
    } catch (...) {
        made->~ZKHeapManager();
        g_managerInProgress = nullptr;
        throw;
    }
    __atomic_store_n(&g_manager, made, __ATOMIC_RELEASE);
    g_managerInProgress = nullptr;
    return made;
}

ZKAllocator* GetDefaultHeap() { return GetHeapManager()->GetSystemHeap().GetAllocator(); }

ZKAllocator* GetCachedDefaultHeap() {
    ZKAllocator* heap = __atomic_load_n(&g_cachedDefaultHeap, __ATOMIC_ACQUIRE);
    if (heap == nullptr) {
        heap = GetDefaultHeap();
        __atomic_store_n(&g_cachedDefaultHeap, heap, __ATOMIC_RELEASE);
    }
    return heap;
}

ZKAllocator* GetFallbackHeap() {
    Win32RuntimeHeapImpl* heap = __atomic_load_n(&g_fallbackHeap, __ATOMIC_ACQUIRE);
    if (heap == nullptr) {
        ScopedLock lock(GetStaticInitMutex());
        heap = g_fallbackHeap;
        if (heap == nullptr) {
            heap = ::new (static_cast<void*>(g_fallbackStorage)) Win32RuntimeHeapImpl();
            __atomic_store_n(&g_fallbackHeap, heap, __ATOMIC_RELEASE);
        }
    }
    return heap->GetAllocator();
}

ZKAllocator* GetAllocatorOf(const void* address) {
    if (IsInTemporaryHeap(address)) return TemporaryHeapGetFrontAllocator();
    ZKAllocator* owner = GetHeapManager()->FindAreaOwner(address);
    return owner != nullptr ? owner : GetFallbackHeap();
}

ZKAllocator* FindHeapById(zk_int32 heapId) {
    if (heapId == kTemporaryHeapId) return TemporaryHeapGetFrontAllocator();
    ZKAllocator* heap = GetHeapManager()->FindRegisteredHeap(heapId);
    return heap != nullptr ? heap : GetFallbackHeap();
}

// ---- System heap figures ----------------------------------------------------------------------

zk_int32 GetSystemHeapId() { return kSystemHeapId; }

// The system heap's word comes from its threading policy; the fixed-heap list must agree.
static_assert(ZKMultiThreadingPolicy::kCapabilities == GetFixedHeapCapabilities(kSystemHeapId));

void GetSystemHeapCapabilities(zk_uint32& word) { word = ZKMultiThreadingPolicy::kCapabilities; }

zk_uint32 GetSystemHeapTotalSize() { return GetHeapManager()->GetSystemHeap().GetTotalSize(); }

zk_uint32 GetSystemHeapFreeSize() { return GetHeapManager()->GetSystemHeap().GetFreeSize(); }

zk_uint32 GetSystemHeapMaxFreeBlockSize() { return GetHeapManager()->GetSystemHeap().GetMaxFreeBlockSize(); }

zk_uint32 GetSystemHeapAllocatedBlockCount() { return GetHeapManager()->GetSystemHeap().GetAllocatedBlockCount(); }

zk_uint32 GetSystemHeapBlockSize(void* block) { return GetHeapManager()->GetSystemHeap().GetBlockSize(block); }

bool CheckSystemHeap() { return GetHeapManager()->GetSystemHeap().CheckHeap(); }

bool IsSystemHeapBlock(void* address) { return GetHeapManager()->GetSystemHeap().IsAllocatedBlock(address); }

}  // namespace ZKKR
