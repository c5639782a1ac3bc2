/*
 * Builds the process heaps on blocks from a replaceable source and keeps a process-wide register
 * that finds heaps by id. One locked state holds the heap list, the id table in use and the first
 * manager. CreateHeaps makes the system heap, puts its own id table inside it, installs that table
 * and then creates and registers the rest. Release runs the other way round: the default table
 * comes back before the memory of the manager's table goes. The lock is not recursive, so code
 * holding it must not call the functions that take it.
 */
#include "Framework/Source/Memory/AppMemoryManager.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <mutex>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"

namespace AppMemoryManagerDetail {

void* MallocBlock(zk_size_t size) { return std::malloc(size); }
void FreeBlock(void* block) { std::free(block); }
constexpr AppHeapBlockSource kMallocSource = {&MallocBlock, &FreeBlock};

// The class library's own system heap lives in this buffer in the game.
constexpr zk_uint32 kClassLibrarySystemHeapSize = 0x100000;
// Static storage, so AppGetSystemHeapSetting can hand this buffer out before a manager exists.
alignas(16) unsigned char g_classLibrarySystemHeap[kClassLibrarySystemHeapSize];

// The entries heaps[0] to heaps[count - 1] are packed and in order of registration. The table is
// only an index over that list: a heap whose id does not fit is still listed, but cannot be found
// by id. The fields table and tableSize must change together under the lock.
struct State {
    std::mutex lock;
    HeapMemory* heaps[AppMemoryManager::kMaxHeapCount] = {};
    zk_uint32 count = 0;
    HeapMemory* defaultTable[AppMemoryManager::kDefaultIdTableSize] = {};
    HeapMemory** table = defaultTable;
    zk_int32 tableSize = AppMemoryManager::kDefaultIdTableSize;
    // True while a manager's own table is installed (its heaps exist).
    bool managerTable = false;
    AppMemoryManager* instance = nullptr;
    AppHeapBlockSource source = kMallocSource;
};

State& GetState() {
    // Built on first use, so a heap registered from another static initialiser still finds the
    // state ready.
    static State state;
    return state;
}

// Kept outside State so that the cached path of AppGetSystemHeapAllocator takes no lock.
std::atomic<ZKKR::ZKAllocator*> g_systemHeapAllocator{nullptr};

// Fills table (size entries, zeroed by the caller) from the heap list; the lock is held.
void FillTable(State& state, HeapMemory** table, zk_int32 size) {
    // Goes through the list in order, so of two heaps with one id the later registered wins, as it
    // does in RegisterHeap.
    for (zk_uint32 i = 0; i < state.count; ++i) {
        const zk_int32 id = state.heaps[i]->GetHeapId();
        if (id > 0 && id < size) table[id] = state.heaps[i];
    }
}

}  // namespace AppMemoryManagerDetail

AppHeapSizeRecord AppHeapSizeRecord::Defaults() {
    return AppHeapSizeRecord{0x400000, 0x4000000, 0x400000, 0x200000, 0x1000000, 0x200000,
                             0x40000,  0x600000,  0x400000, 0x200000, 0,         19};
}

AppHeapSizeRecord AppHeapSizeRecord::Game() {
    return AppHeapSizeRecord{0x1B00000, 0xA420000, 0x740000, 0x1880000, 0x1600000, 0x200000,
                             0x140000,  0xC00000,  0x20000,  0x20000,   0,         29};
}

AppMemoryManager::AppMemoryManager()
    : m_initialized(false),
      m_systemHeap(kAppHeapSystem),
      m_globalHeap(kAppHeapGlobal),
      m_fileDataHeap(kAppHeapFileData),
      m_soundHeap(kAppHeapSound),
      m_networkHeap(kAppHeapNetwork),
      m_stringHeap(kAppHeapString),
      m_tempHeap(kAppHeapTemp),
      m_debugHeap(kAppHeapDebug),
      m_guiHeap(kAppHeapGui),
      m_graphicsMainHeap(kAppHeapGraphicsMain),
      m_record(AppHeapSizeRecord::Defaults()),
      m_globalAllocator(nullptr),
      m_idTable(nullptr),
      m_idTableSize(0),
      m_tableInstalled(false) {
    AppMemoryManagerDetail::State& state = AppMemoryManagerDetail::GetState();
    std::lock_guard<std::mutex> lock(state.lock);
    if (state.instance == nullptr) state.instance = this;
}

AppMemoryManager::~AppMemoryManager() {
    // Has to come before the lock is taken, since the release steps lock the same mutex
    // themselves.
    ReleaseAll();
    AppMemoryManagerDetail::State& state = AppMemoryManagerDetail::GetState();
    std::lock_guard<std::mutex> lock(state.lock);
    if (state.instance == this) state.instance = nullptr;
}

AppMemoryManager* AppMemoryManager::GetInstance() {
    AppMemoryManagerDetail::State& state = AppMemoryManagerDetail::GetState();
    std::lock_guard<std::mutex> lock(state.lock);
    return state.instance;
}

HeapMemory* AppMemoryManager::GetSystemHeap() { return m_systemHeap.IsLive() ? &m_systemHeap : nullptr; }

bool AppMemoryManager::CreateHeaps(const AppHeapSizeRecord& record) {
    if (m_initialized) return false;
    AppMemoryManagerDetail::State& state = AppMemoryManagerDetail::GetState();
    AppHeapBlockSource source;
    {
        // The source is copied so that the lock can be dropped here; RegisterHeap takes it again
        // further down.
        std::lock_guard<std::mutex> lock(state.lock);
        // A second manager may make heaps only when the first has none: the table is the process's.
        if (state.managerTable) return false;
        source = state.source;
    }
    m_record = record;
    const zk_uint32 flags = record.flags;

    // A heap whose block cannot be had fails the whole creation: the game cannot run on a missing
    // heap, and an empty one would only fail later, far from the cause.
    auto createOnBlock = [&](HeapMemory& heap, zk_size_t size, const char* name, zk_uint32 areaFlags) {
        void* block = source.allocate(size);
        if (block == nullptr) return false;
        if (!heap.CreateOnBuffer(block, size, name, areaFlags)) {
            source.release(block);
            return false;
        }
        // Until this call the block belongs to the lambda, which is why the failure branch above
        // returns it by hand. The heap is given the release function of the source that supplied
        // the block, so a later SetBlockSource does not mix the two.
        heap.MarkBlockOwned(source.release);
        return true;
    };

    // The string heap is carved out of this block at the end, so its size is added here. With the
    // Game record that is 0x1B00000 + 0x140000 = 0x1C40000 bytes.
    bool created = createOnBlock(m_systemHeap, zk_size_t(record.system) + record.string, "SystemHeap", flags);
    if (created && record.idTableSize != 0) {
        const zk_size_t bytes = sizeof(HeapMemory*) * record.idTableSize;
        m_idTable = static_cast<HeapMemory**>(m_systemHeap.Allocate(bytes));
        created = m_idTable != nullptr;
        if (created) std::memset(m_idTable, 0, bytes);
    }
    if (created) {
        m_idTableSize = static_cast<zk_int32>(record.idTableSize);
        std::lock_guard<std::mutex> lock(state.lock);
        // Heaps registered earlier by other systems are entered before the table is switched, all
        // under one lock, so a reader on another thread does not see a half-filled table. This
        // precedes the first RegisterHeap below, so the process heaps land in the new table.
        AppMemoryManagerDetail::FillTable(state, m_idTable, m_idTableSize);
        state.table = m_idTable;
        state.tableSize = m_idTableSize;
        state.managerTable = true;
        m_tableInstalled = true;
    }
    created = created && RegisterHeap(&m_systemHeap);

    // From here on the first failure, a full heap list included, skips all later steps. Both
    // records above have flags 0, so graphics main gets 0x80000000, file data 0x40000000 and the
    // others 0.
    created = created && createOnBlock(m_globalHeap, record.global, "GlobalHeap", flags) && RegisterHeap(&m_globalHeap);
    if (created) m_globalAllocator = m_globalHeap.GetAllocator();
    created = created && createOnBlock(m_graphicsMainHeap, record.graphicsMain, "GraphicsMainHeap", flags | 0x80000000u) &&
              RegisterHeap(&m_graphicsMainHeap);
    created = created && createOnBlock(m_soundHeap, record.sound, "SoundSysHeap", flags & ~0x6u) &&
              RegisterHeap(&m_soundHeap);
    created = created && createOnBlock(m_tempHeap, record.temporary, "TempHeap", flags & ~0x301u) &&
              RegisterHeap(&m_tempHeap);
    created = created && createOnBlock(m_debugHeap, record.debug, "DebugHeap", flags) && RegisterHeap(&m_debugHeap);
    created = created && createOnBlock(m_guiHeap, record.gui, "GuiDefaultHeap", flags) && RegisterHeap(&m_guiHeap);
    created = created && createOnBlock(m_networkHeap, record.network, "NetworkHeap", flags) &&
              RegisterHeap(&m_networkHeap);
    created = created &&
              createOnBlock(m_fileDataHeap, record.fileData, "FileDataHeap", (flags & ~0x301u) | 0x40000000u) &&
              RegisterHeap(&m_fileDataHeap);
    created = created && m_stringHeap.CreateFromParent(&m_systemHeap, record.string, "StringHeap", flags) &&
              RegisterHeap(&m_stringHeap);
    if (!created) {
        // m_initialized is still false here, so ReleaseHeaps inside does nothing and
        // ReleaseCreated undoes the partial work.
        ReleaseAll();
        return false;
    }
    m_initialized = true;
    return true;
}

void AppMemoryManager::ReleaseHeaps() {
    if (!m_initialized) return;
    // Cleared first, so that AppGetSystemHeapAllocator answers the default heap during the
    // teardown and does not cache the system heap's allocator again.
    m_initialized = false;
    ReleaseCreated(true);
}

void AppMemoryManager::ReleaseCreated(bool releaseThreadRecord) {
    if (m_tableInstalled) {
        // Only the manager that installed its table puts the default one back.
        AppMemoryManagerDetail::State& state = AppMemoryManagerDetail::GetState();
        std::lock_guard<std::mutex> lock(state.lock);
        // RegisterHeap writes only to the table in use, so the default one may be out of date and
        // is rebuilt from the list. Sound and network, which ReleaseHeaps leaves alive, can
        // therefore still be found by id.
        std::memset(state.defaultTable, 0, sizeof(state.defaultTable));
        AppMemoryManagerDetail::FillTable(state, state.defaultTable, kDefaultIdTableSize);
        state.table = state.defaultTable;
        state.tableSize = kDefaultIdTableSize;
        state.managerTable = false;
        m_tableInstalled = false;
    }
    // The table's memory lies in the system heap, so it is freed while that heap is live and after
    // the state has stopped pointing at it.
    if (m_idTable != nullptr) m_systemHeap.Free(m_idTable);
    m_idTable = nullptr;
    m_idTableSize = 0;
    m_globalAllocator = nullptr;
    AppResetSystemHeapAllocatorCache();
    // The calling thread's temporary heap record goes before the heaps it may live in; a later use
    // makes a new one.
    if (releaseThreadRecord) ZKKR::ReleaseTemporaryHeap();
    // The string heap goes before the system heap that contains it. Each heap is unregistered
    // before its release, so a lookup cannot return a released one. ReleaseAll can bring heaps
    // here that were not created or are already released, so Release has to accept those.
    for (HeapMemory* heap : {static_cast<HeapMemory*>(&m_stringHeap), static_cast<HeapMemory*>(&m_systemHeap),
                             static_cast<HeapMemory*>(&m_graphicsMainHeap), static_cast<HeapMemory*>(&m_globalHeap),
                             static_cast<HeapMemory*>(&m_fileDataHeap), static_cast<HeapMemory*>(&m_tempHeap),
                             static_cast<HeapMemory*>(&m_debugHeap), static_cast<HeapMemory*>(&m_guiHeap)}) {
        UnregisterHeap(heap);
        heap->Release();
    }
}

void AppMemoryManager::ReleaseAll() {
    ReleaseHeaps();
    // What a failed creation left.
    ReleaseCreated();
    UnregisterHeap(&m_soundHeap);
    m_soundHeap.Release();
    UnregisterHeap(&m_networkHeap);
    m_networkHeap.Release();
}

bool AppMemoryManager::RegisterHeap(HeapMemory* heap) {
    if (heap == nullptr) return false;
    AppMemoryManagerDetail::State& state = AppMemoryManagerDetail::GetState();
    std::lock_guard<std::mutex> lock(state.lock);
    for (zk_uint32 i = 0; i < state.count; ++i)
        if (state.heaps[i] == heap) return false;
    if (state.count >= kMaxHeapCount) return false;
    state.heaps[state.count++] = heap;
    const zk_int32 id = heap->GetHeapId();
    // The newest heap takes over an id already in use. An id outside the table still counts as
    // success: with 19 entries, a heap with id 28 is listed but not entered.
    if (id > 0 && id < state.tableSize) state.table[id] = heap;
    return true;
}

void AppMemoryManager::UnregisterHeap(HeapMemory* heap) {
    if (heap == nullptr) return;
    AppMemoryManagerDetail::State& state = AppMemoryManagerDetail::GetState();
    std::lock_guard<std::mutex> lock(state.lock);
    for (zk_uint32 i = 0; i < state.count; ++i) {
        if (state.heaps[i] != heap) continue;
        // Moving the tail forward keeps the registration order that FillTable relies on.
        for (zk_uint32 j = i + 1; j < state.count; ++j) state.heaps[j - 1] = state.heaps[j];
        state.heaps[--state.count] = nullptr;
        break;
    }
    // Compares pointers instead of using the heap's id, so an entry that another heap has taken
    // over stays. An older heap with the same id is not put back.
    for (zk_int32 id = 0; id < state.tableSize; ++id)
        if (state.table[id] == heap) state.table[id] = nullptr;
}

HeapMemory* AppMemoryManager::GetHeap(zk_int32 heapId) {
    AppMemoryManagerDetail::State& state = AppMemoryManagerDetail::GetState();
    std::lock_guard<std::mutex> lock(state.lock);
    if (heapId <= 0 || heapId >= state.tableSize) return nullptr;
    // The lock covers the lookup alone; the caller must make sure the heap is not released while
    // it uses the pointer.
    return state.table[heapId];
}

zk_uint32 AppMemoryManager::GetHeapCount() {
    AppMemoryManagerDetail::State& state = AppMemoryManagerDetail::GetState();
    std::lock_guard<std::mutex> lock(state.lock);
    return state.count;
}

zk_int32 AppMemoryManager::GetIdTableSize() {
    AppMemoryManagerDetail::State& state = AppMemoryManagerDetail::GetState();
    std::lock_guard<std::mutex> lock(state.lock);
    return state.tableSize;
}

void AppMemoryManager::SetBlockSource(const AppHeapBlockSource* source) {
    AppMemoryManagerDetail::State& state = AppMemoryManagerDetail::GetState();
    std::lock_guard<std::mutex> lock(state.lock);
    // A source with either function missing counts as none. The change reaches only later
    // CreateHeaps calls, as each copies the source at its start.
    state.source = source != nullptr && source->allocate != nullptr && source->release != nullptr
                       ? *source
                       : AppMemoryManagerDetail::kMallocSource;
}

ZKKR::ZKAllocator* GetHeapAllocator(zk_int32 heapId) {
    AppMemoryManagerDetail::State& state = AppMemoryManagerDetail::GetState();
    {
        std::lock_guard<std::mutex> lock(state.lock);
        if (heapId <= 0 || heapId >= state.tableSize) return nullptr;
        if (state.table[heapId] != nullptr) return state.table[heapId]->GetAllocator();
        if (state.managerTable) return nullptr;
    }
    // Called after the lock is dropped, because the system heap lookup may take it in GetInstance.
    // With the default table of 29 entries and no manager table, unused id 20 ends here, while id
    // 29 has already answered null.
    return GetSystemHeapAllocator();
}

ZKKR::ZKAllocator* GetTempHeapAllocator() { return GetHeapAllocator(kAppHeapTemp); }

ZKKR::ZKAllocator* GetGlobalHeapAllocator() {
    AppMemoryManager* manager = AppMemoryManager::GetInstance();
    return manager != nullptr ? manager->GetGlobalHeapAllocator() : nullptr;
}

void AppGetSystemHeapSetting(void*& buffer, zk_uint32& size, zk_uint32& flags) {
    buffer = AppMemoryManagerDetail::g_classLibrarySystemHeap;
    size = AppMemoryManagerDetail::kClassLibrarySystemHeapSize;
    flags = 0;
}

ZKKR::ZKAllocator* AppGetSystemHeapAllocator() {
    ZKKR::ZKAllocator* cached = AppMemoryManagerDetail::g_systemHeapAllocator.load(std::memory_order_acquire);
    if (cached != nullptr) return cached;
    AppMemoryManager* manager = AppMemoryManager::GetInstance();
    HeapMemory* system = manager != nullptr && manager->IsInitialized() ? manager->GetSystemHeap() : nullptr;
    // The fallback is not cached, so callers move to the system heap as soon as CreateHeaps has
    // finished. While it is still running, IsInitialized is false and the default heap is the
    // answer.
    if (system == nullptr) return ZKKR::GetDefaultHeap();
    ZKKR::ZKAllocator* allocator = system->GetAllocator();
    AppMemoryManagerDetail::g_systemHeapAllocator.store(allocator, std::memory_order_release);
    return allocator;
}

void AppResetSystemHeapAllocatorCache() {
    AppMemoryManagerDetail::g_systemHeapAllocator.store(nullptr, std::memory_order_release);
}
