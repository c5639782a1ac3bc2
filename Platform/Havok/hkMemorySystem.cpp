// The memory system: routers are per-thread, the free-list system stacks a free-list allocator
// on a large-block allocator on the game's server allocator, and the rigid-body library's
// allocations are routed to the free lists while the system runs.
#include "Platform/Havok/hkMemorySystem.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Platform/Havok/HavokTesting.h"
#include "Platform/Havok/hkMemoryAllocator.h"

namespace hkMemorySystemDetail {

// Decides where physics memory comes from. mainInit builds the large-block and free-list
// allocators over the caller's server, and a generation number, odd while they run, tells later
// calls whether they may be used. A thread reaches its heap through the router that threadInit
// installs, and the rigid-body library reaches the same free lists through hooks that use the
// process heap while the system is not running. Each library block records which system served it,
// so a free can tell where it belongs. mainQuit takes the stack down from the top.
thread_local hkMemoryRouter* t_router = nullptr;

struct Counters {
    std::atomic<int32_t> threadInits{0};
    std::atomic<int32_t> threadQuits{0};
    std::atomic<int32_t> threadCollections{0};
    std::atomic<int32_t> sharedCollections{0};
    std::atomic<int32_t> libraryBlocks{0};
};

Counters& GetCounters() {
    // Created once and not destroyed, so late calls from static destructors still find it.
    static Counters* counters = new Counters();
    return *counters;
}

// The process allocator, for routers of threads that run before or without the free-list system.
class MallocAllocator : public hkMemoryAllocator {
public:
    void* blockAlloc(int32_t numBytes) override {
        // aligned_alloc expects a size that is a multiple of the alignment: 20 bytes become 32,
        // and a request of 0 becomes 16.
        return std::aligned_alloc(16, static_cast<size_t>((numBytes > 0 ? numBytes : 1) + 15) & ~size_t(15));
    }
    void blockFree(void* p, int32_t) override { std::free(p); }
    void getMemoryStatistics(MemoryStatistics&) const override {}
};

MallocAllocator& GetMallocAllocator() {
    static MallocAllocator* allocator = new MallocAllocator();
    return *allocator;
}

struct MainState {
    std::mutex lock;
    hkMemoryAllocator* server = nullptr;
    hkLargeBlockAllocator* large = nullptr;
    hkFreeListAllocator* freeList = nullptr;
    void* solverBuffer = nullptr;
    int32_t solverBufferSize = 0;
    hkMemoryRouter mainRouter;
    // mainInit and mainQuit each add one, so successive systems run as 1, 3, 5 and their blocks
    // can be told apart. The starting 0 is not a running system, which leaves it free to mark
    // process-heap blocks.
    std::atomic<uint32_t> generation{0};  // odd while running
};

MainState& GetState() {
    static MainState* state = new MainState();
    return *state;
}

// Library blocks carry a 16-byte header: the block's start, its size, and the generation of the
// free-list system that served it (0: the process allocator). A block served by a system that has
// since ended is not freed again: that system gave all its memory back.
struct BlockHeader {
    void* start;
    uint32_t size;
    uint32_t generation;
};
static_assert(sizeof(BlockHeader) == 16);

// The library never checks an allocation: a null block would crash inside it far from the cause.
// Running out of physics memory is a sizing fault of the heap, so stop here and say so.
[[noreturn]] void LibraryOutOfMemory(size_t size, int alignment, const MainState& state, bool routed) {
    if (!routed)
        ZK_PANIC("Physics kit out of memory: the rigid-body library asked for %llu bytes (alignment %d) from the process heap",
                 static_cast<unsigned long long>(size), alignment);
    hkMemoryAllocator::MemoryStatistics heap;
    // Asks the server because the stacked allocators leave the free and largest-block figures at
    // 0.
    if (state.server != nullptr) state.server->getMemoryStatistics(heap);
    ZK_PANIC("Physics kit out of memory: the rigid-body library asked for %llu bytes (alignment %d) from the physics heap "
             "(in use %lld, free %lld, largest free block %lld bytes)",
             static_cast<unsigned long long>(size), alignment, static_cast<long long>(heap.m_inUse), static_cast<long long>(heap.m_available),
             static_cast<long long>(heap.m_largestBlock));
}

void* BulletAlignedAlloc(size_t size, int alignment) {
    GetCounters().libraryBlocks.fetch_add(1, std::memory_order_relaxed);
    MainState& state = GetState();
    // Smaller alignments are raised to 16; a larger one must be a power of two for the mask below
    // to work.
    const size_t align = alignment > 16 ? static_cast<size_t>(alignment) : 16;
    uint32_t generation = state.generation.load();
    hkFreeListAllocator* freeList = (generation & 1u) != 0 ? state.freeList : nullptr;
    // Keeps total within int32_t, which the cast for blockAlloc relies on.
    if (size > 0x7FFFFFFFu - sizeof(BlockHeader) - align) LibraryOutOfMemory(size, alignment, state, freeList != nullptr);
    const size_t total = size + sizeof(BlockHeader) + align;
    void* start = freeList != nullptr ? freeList->blockAlloc(static_cast<int32_t>(total)) : std::malloc(total);
    if (start == nullptr) {
        if (freeList == nullptr) LibraryOutOfMemory(size, alignment, state, false);
        // Cached free blocks of other sizes may hold the memory needed, so give them back and try
        // once more before stopping.
        hkMemorySystem::getInstance().garbageCollectShared();
        start = freeList->blockAlloc(static_cast<int32_t>(total));
        if (start == nullptr) LibraryOutOfMemory(size, alignment, state, true);
    }
    // Leaves room for the header, then rounds up. With size 100, alignment 64 and start 0x1010,
    // total is 180 and user is 0x1040; the header sits at 0x1030 and the data ends at 0x10A4,
    // before the allocation's end at 0x10C4.
    uintptr_t user = (reinterpret_cast<uintptr_t>(start) + sizeof(BlockHeader) + align - 1) & ~(uintptr_t(align) - 1);
    BlockHeader header{start, static_cast<uint32_t>(total), freeList != nullptr ? generation : 0u};
    std::memcpy(reinterpret_cast<void*>(user - sizeof(BlockHeader)), &header, sizeof header);
    return reinterpret_cast<void*>(user);
}

void BulletAlignedFree(void* p) {
    if (p == nullptr) return;
    BlockHeader header;
    std::memcpy(&header, static_cast<uint8_t*>(p) - sizeof(BlockHeader), sizeof header);
    if (header.generation == 0) {
        std::free(header.start);
        return;
    }
    MainState& state = GetState();
    // The stored size is the total that was asked for, so blockFree picks the same size class as
    // blockAlloc did.
    if (header.generation == state.generation.load() && state.freeList != nullptr)
        state.freeList->blockFree(header.start, static_cast<int32_t>(header.size));
}

void* BulletAlloc(size_t size) { return BulletAlignedAlloc(size, 16); }

}  // namespace hkMemorySystemDetail

// Must run before the library's first allocation: the free hook reads a header in front of the
// block, which a block from the library's default allocator lacks. The static runs the body once,
// however often init and mainInit call this, and the hooks stay in place after mainQuit.
void hkMemorySystemInstallLibraryHooks() {
    static const bool installed = [] {
        btAlignedAllocSetCustomAligned(&hkMemorySystemDetail::BulletAlignedAlloc, &hkMemorySystemDetail::BulletAlignedFree);
        btAlignedAllocSetCustom(&hkMemorySystemDetail::BulletAlloc, &hkMemorySystemDetail::BulletAlignedFree);
        return true;
    }();
    (void)installed;
}

hkMemoryRouter* hkMemoryRouter::getInstancePtr() { return hkMemorySystemDetail::t_router; }

void hkMemoryRouter::replaceInstance(hkMemoryRouter* router) { hkMemorySystemDetail::t_router = router; }

hkMemoryAllocator& hkMemoryRouter::heap() const {
    return m_heap != nullptr ? *m_heap : hkMemorySystemDetail::GetMallocAllocator();
}

hkMemorySystem& hkMemorySystem::getInstance() {
    static hkMemorySystem* instance = new hkMemorySystem();
    return *instance;
}

void hkMemorySystem::threadInit(hkMemoryRouter& router, const char* name, uint32_t flags) {
    router.m_name = name;
    router.m_flags = flags;
    // Null while the system is not running. A later mainInit does not renew it, so such a thread
    // must call threadInit again to get the free lists.
    router.m_heap = getHeapAllocator();
    hkMemoryRouter::replaceInstance(&router);
    ++hkMemorySystemDetail::GetCounters().threadInits;
}

void hkMemorySystem::threadQuit(hkMemoryRouter& router) {
    if (hkMemoryRouter::getInstancePtr() == &router) hkMemoryRouter::replaceInstance(nullptr);
    router.m_name = nullptr;
    router.m_heap = nullptr;
    ++hkMemorySystemDetail::GetCounters().threadQuits;
}

// The free lists are shared by all threads, so nothing is collected per thread; the call is only
// counted.
void hkMemorySystem::garbageCollectThread(hkMemoryRouter&) { ++hkMemorySystemDetail::GetCounters().threadCollections; }

void hkMemorySystem::garbageCollectShared() {
    ++hkMemorySystemDetail::GetCounters().sharedCollections;
    hkMemorySystemDetail::MainState& state = hkMemorySystemDetail::GetState();
    if ((state.generation.load() & 1u) != 0 && state.freeList != nullptr) state.freeList->garbageCollect();
}

hkMemoryRouter* hkMemorySystem::mainInit(hkMemoryAllocator* server, const FrameInfo& frameInfo, uint32_t flags) {
    using namespace hkMemorySystemDetail;
    MainState& state = GetState();
    if (server == nullptr || (state.generation.load() & 1u) != 0 || frameInfo.m_solverBufferSize < 0) return nullptr;
    hkMemorySystemInstallLibraryHooks();
    state.server = server;
    state.large = new hkLargeBlockAllocator(server);
    state.freeList = new hkFreeListAllocator(state.large);
    state.solverBufferSize = frameInfo.m_solverBufferSize;
    // Taken straight from the large-block allocator, so it never lands on a free list; freeAll in
    // mainQuit returns it.
    state.solverBuffer = frameInfo.m_solverBufferSize > 0 ? state.large->blockAlloc(frameInfo.m_solverBufferSize) : nullptr;
    if (frameInfo.m_solverBufferSize > 0 && state.solverBuffer == nullptr) {
        // The free list goes first because its destructor hands blocks to the large allocator.
        delete state.freeList;
        delete state.large;
        state.freeList = nullptr;
        state.large = nullptr;
        state.server = nullptr;
        return nullptr;
    }
    // Turns odd once the allocators are in place and before threadInit, whose getHeapAllocator
    // returns null while the number is even.
    state.generation.fetch_add(1);
    threadInit(state.mainRouter, "main", flags);
    return &state.mainRouter;
}

// Call it on the thread that ran mainInit, as threadQuit can clear only the calling thread's
// router. Worker routers must go through threadQuit first, since their m_heap would still point to
// the deleted free list.
hkResult hkMemorySystem::mainQuit() {
    using namespace hkMemorySystemDetail;
    MainState& state = GetState();
    if ((state.generation.load() & 1u) == 0) return HK_FAILURE;
    threadQuit(state.mainRouter);
    // Turns even before the teardown, so library allocations that start after this use the process
    // heap.
    state.generation.fetch_add(1);
    delete state.freeList;
    state.freeList = nullptr;
    // Returns the blocks still in use too, among them the solver buffer, so every pointer from
    // this system ends here.
    state.large->freeAll();
    delete state.large;
    state.large = nullptr;
    state.server = nullptr;
    state.solverBuffer = nullptr;
    state.solverBufferSize = 0;
    return HK_SUCCESS;
}

bool hkMemorySystem::isRunning() const { return (hkMemorySystemDetail::GetState().generation.load() & 1u) != 0; }

int32_t hkMemorySystem::getSolverBufferSize() const { return hkMemorySystemDetail::GetState().solverBufferSize; }

hkMemoryAllocator* hkMemorySystem::getHeapAllocator() const {
    const hkMemorySystemDetail::MainState& state = hkMemorySystemDetail::GetState();
    return (state.generation.load() & 1u) != 0 ? state.freeList : nullptr;
}

hkMemoryRouter* hkMemoryInitUtil::initFreeListLargeBlock(hkMemoryAllocator* server, const hkMemorySystem::FrameInfo& info,
                                                         uint32_t flags) {
    return hkMemorySystem::getInstance().mainInit(server, info, flags);
}

hkResult hkMemoryInitUtil::quit() { return hkMemorySystem::getInstance().mainQuit(); }

namespace plat::havok::testing {

void Reset() {
    hkMemorySystemDetail::Counters& counters = hkMemorySystemDetail::GetCounters();
    counters.threadInits = 0;
    counters.threadQuits = 0;
    counters.threadCollections = 0;
    counters.sharedCollections = 0;
    counters.libraryBlocks = 0;
}

FreeListFigures GetFreeListFigures() {
    hkMemorySystemDetail::MainState& state = hkMemorySystemDetail::GetState();
    FreeListFigures figures;
    if ((state.generation.load() & 1u) == 0) return figures;
    // Includes the solver buffer and cached free blocks: when a lone 100-byte block is freed,
    // freeListInUse drops by 112 while these bytes stay until a collection.
    figures.largeBlockBytes = state.large->getBytesInUse();
    figures.largeBlocks = state.large->getLiveBlocks();
    hkMemoryAllocator::MemoryStatistics stats;
    state.freeList->getMemoryStatistics(stats);
    figures.freeListInUse = stats.m_inUse;
    figures.freeListPeak = stats.m_peakInUse;
    return figures;
}

MemoryCounters GetMemoryCounters() {
    hkMemorySystemDetail::Counters& counters = hkMemorySystemDetail::GetCounters();
    MemoryCounters result;
    result.threadInits = counters.threadInits;
    result.threadQuits = counters.threadQuits;
    result.threadCollections = counters.threadCollections;
    result.sharedCollections = counters.sharedCollections;
    result.libraryBlocks = counters.libraryBlocks;
    return result;
}

}  // namespace plat::havok::testing
