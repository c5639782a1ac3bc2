// The system heap's threads' caches. How a thread and the closers share a cache without a locked
// instruction on the thread's side: the thread marks its cache busy with a plain store, then reads
// whether the caches are closed; a closer (holding the heap's lock) marks them closed, makes every
// running thread of the process pass a full fence, then waits until each cache is not busy. Either
// the thread's mark is visible to the closer, which then waits for it, or the thread sees the caches
// closed and turns to the locked heap. Where the kernel cannot fence all threads, each thread fences
// its own mark instead.
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "ClassLibrary/Core/Kernel/ZKHeapPoison.h"
#include "ClassLibrary/Core/Kernel/ZKIntegerMath.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"

namespace ZKKR {

namespace ZKSystemHeapDetail {

constexpr zk_uint32 kBins = 66;  // bin b holds blocks of 16 * b bytes, 1 .. 65
constexpr zk_size_t kLargestCachedRequest = 1024;
constexpr zk_uint32 kLargestCachedBlock = 1040;
constexpr int kThreadCaches = 4;
constexpr zk_uint32 kCachedMark = 0x5CAC4ED1u;

struct ThreadHeapCache {
    ZKSystemHeapImpl* heap = nullptr;  // null once the heap has ended (atomic)
    zk_uint32 busy = 0;                // the owner is in an operation on it (atomic)
    zk_uint32 ended = 0;               // the owner has ended; the heap frees it (atomic)
    zk_uint32 fence = 0;               // the owner fences its busy mark itself
    zk_uint32 bytes = 0;
    zk_uint32 limit = 0;
    ThreadHeapCache* next = nullptr;  // the heap's list, under its lock
    ThreadHeapCache* prev = nullptr;
    void* head[kBins] = {};  // each bin a list through the blocks' first word
    zk_uint8 count[kBins] = {};
    zk_uint8 cap[kBins] = {};

    static void ReleaseThreadCaches(void*);
};

// What a thread without a cache for a heap finds: it answers no heap.
constinit ThreadHeapCache g_noCache;
// The calling thread's caches, the one used last first.
constinit thread_local ThreadHeapCache* t_caches[kThreadCaches] = {&g_noCache, &g_noCache, &g_noCache, &g_noCache};
// Set once the thread's caches were given back at its end: it makes no more.
constinit thread_local bool t_cachesReleased = false;
// Set once the thread asked to be told of its end.
constinit thread_local bool t_endNoticed = false;
// Between a heap's end and a thread's end: neither frees what the other still reads.
constinit std::mutex g_registry;

zk_uint32 BinOfRequest(zk_size_t size) { return static_cast<zk_uint32>(((size + 3) >> 4) + 1); }

ZKSystemHeapImpl* HeapOf(const ThreadHeapCache* cache) { return __atomic_load_n(&cache->heap, __ATOMIC_ACQUIRE); }

// A cached block carries this word after its link, so a second release of it is noticed.
zk_uint32 MarkOf(const void* block) {
    return kCachedMark ^ static_cast<zk_uint32>(reinterpret_cast<zk_uintptr>(block) >> 4);
}

ZK_HEAP_UNCHECKED bool LooksCached(const void* block) { return static_cast<const zk_uint32*>(block)[2] == MarkOf(block); }

ZK_HEAP_UNCHECKED void ClearMark(void* block) { static_cast<zk_uint32*>(block)[2] = 0; }

// The block leaves a cache for a caller: usable as the regular heap would hand it out.
void* HandOut(void* block, zk_uint32 bin) {
    ZKHeapPoison::Unpoison(block, bin * 16 - 4);
    ClearMark(block);
    return block;
}

// Every thread passes a fence; without the kernel's help only this one does, and caches fence
// each operation themselves.
void FenceAllThreads() {
    if (!ZKKR::FenceAllThreads()) __atomic_thread_fence(__ATOMIC_SEQ_CST);
}

pthread_key_t ThreadEndKey() {
    static const pthread_key_t key = [] {
        pthread_key_t made;
        pthread_key_create(&made, &ThreadHeapCache::ReleaseThreadCaches);
        return made;
    }();
    return key;
}

void ThreadHeapCache::ReleaseThreadCaches(void*) {
    std::lock_guard<std::mutex> registry(g_registry);
    for (ThreadHeapCache*& cache : t_caches) {
        if (cache == &g_noCache) continue;
        ZKSystemHeapImpl* const heap = HeapOf(cache);
        if (heap == nullptr) {
            std::free(cache);  // its heap has ended
        } else {
            // The heap gives the blocks back and frees the cache the next time it holds its lock;
            // from here on this thread never touches the cache.
            __atomic_store_n(&cache->ended, 1u, __ATOMIC_RELEASE);
            __atomic_fetch_add(&heap->m_endedCaches, 1u, __ATOMIC_RELEASE);
        }
        cache = &g_noCache;
    }
    t_cachesReleased = true;
}

}  // namespace ZKSystemHeapDetail

using ZKSystemHeapDetail::g_noCache;
using ZKSystemHeapDetail::HeapOf;
using ZKSystemHeapDetail::kBins;
using ZKSystemHeapDetail::kLargestCachedBlock;
using ZKSystemHeapDetail::kLargestCachedRequest;
using ZKSystemHeapDetail::t_caches;

// Keeps the caches closed (and emptied) for its lifetime; the lock must be held.
class ZKSystemHeapImpl::ClosedCaches {
public:
    explicit ClosedCaches(ZKSystemHeapImpl& heap) : m_heap(heap) { m_heap.CloseCaches(); }
    ~ClosedCaches() { m_heap.OpenCaches(); }
    ClosedCaches(const ClosedCaches&) = delete;
    ClosedCaches& operator=(const ClosedCaches&) = delete;

private:
    ZKSystemHeapImpl& m_heap;
};

ZKSystemHeapImpl::ZKSystemHeapImpl()
    : m_caches(nullptr), m_closeDepth(0), m_endedCaches(0), m_binBytes(0), m_threadBytes(0), m_cachesClosed(0),
      m_bounds(m_heap.GetBounds()), m_face(this) {
    m_lock.Create();
}

ZKSystemHeapImpl::~ZKSystemHeapImpl() {
    {
        std::lock_guard<std::mutex> registry(ZKSystemHeapDetail::g_registry);
        Guard guard(m_lock);
        for (Cache* cache = m_caches; cache != nullptr;) {
            Cache* const next = cache->next;
            // An ended thread's cache is the heap's to free; a live thread frees its own once it
            // sees the heap gone, so the store below is the heap's last touch of it.
            if (__atomic_load_n(&cache->ended, __ATOMIC_ACQUIRE) != 0)
                std::free(cache);
            else
                __atomic_store_n(&cache->heap, nullptr, __ATOMIC_RELEASE);
            cache = next;
        }
        m_caches = nullptr;
    }
    m_lock.Destroy();
}

bool ZKSystemHeapImpl::Initialize(void* buffer, zk_size_t size) {
    m_lock.Create();
    Guard guard(m_lock);
    { ClosedCaches closed(*this); }  // blocks cached from a former buffer go back to it
    const bool laid = m_heap.Initialize(buffer, size);
    m_bounds = m_heap.GetBounds();
    // A thread keeps about 1/1024 of the heap per block size and 1/32 of it in all.
    const zk_uint32 total = m_heap.GetTotalSize();
    m_binBytes = total / 1024 < 1024 ? 1024 : total / 1024 > 16384 ? 16384 : total / 1024;
    m_threadBytes = total / 32 < 2048 ? 2048 : total / 32;
    return laid;
}

inline ZKSystemHeapImpl::Cache* ZKSystemHeapImpl::FirstCache() {
    Cache* const cache = t_caches[0];
    return __atomic_load_n(&cache->heap, __ATOMIC_RELAXED) == this ? cache : nullptr;
}

inline bool ZKSystemHeapImpl::Enter(Cache* cache) {
    __atomic_store_n(&cache->busy, 1u, __ATOMIC_RELAXED);
    if (cache->fence != 0)
        __atomic_thread_fence(__ATOMIC_SEQ_CST);
    else
        __atomic_signal_fence(__ATOMIC_SEQ_CST);  // the closer's fence over all threads stands in
    if (__atomic_load_n(&m_cachesClosed, __ATOMIC_ACQUIRE) == 0) return true;
    __atomic_store_n(&cache->busy, 0u, __ATOMIC_RELEASE);
    return false;
}

namespace ZKSystemHeapDetail {
inline void Leave(ThreadHeapCache* cache) { __atomic_store_n(&cache->busy, 0u, __ATOMIC_RELEASE); }
}  // namespace ZKSystemHeapDetail

using ZKSystemHeapDetail::Leave;

ZK_HEAP_UNCHECKED inline void ZKSystemHeapImpl::Push(Cache* cache, void* block, zk_uint32 bin) {
    *static_cast<void**>(block) = cache->head[bin];
    static_cast<zk_uint32*>(block)[2] = ZKSystemHeapDetail::MarkOf(block);
    ZKHeapPoison::Poison(block, bin * 16 - 4);
    cache->head[bin] = block;
    ++cache->count[bin];
    cache->bytes += bin * 16;
}

ZK_HEAP_UNCHECKED inline void* ZKSystemHeapImpl::Pop(Cache* cache, zk_uint32 bin) {
    void* const block = cache->head[bin];
    cache->head[bin] = *static_cast<void**>(block);
    --cache->count[bin];
    cache->bytes -= bin * 16;
    return block;
}

ZK_HEAP_UNCHECKED void ZKSystemHeapImpl::Empty(Cache* cache) {
    if (cache->bytes == 0) return;
    for (zk_uint32 bin = 1; bin < kBins; ++bin) {
        while (cache->head[bin] != nullptr) {
            void* const block = Pop(cache, bin);
            ZKSystemHeapDetail::ClearMark(block);
            m_heap.Free(block);
        }
    }
}

void ZKSystemHeapImpl::Unlink(Cache* cache) {
    if (cache->prev != nullptr)
        cache->prev->next = cache->next;
    else
        m_caches = cache->next;
    if (cache->next != nullptr) cache->next->prev = cache->prev;
}

void ZKSystemHeapImpl::ReapEndedCaches() {
    // Ending threads add to the count after marking their caches: whoever takes the count sees the
    // marks of all that added before.
    if (__atomic_load_n(&m_endedCaches, __ATOMIC_RELAXED) == 0) return;
    if (__atomic_exchange_n(&m_endedCaches, 0u, __ATOMIC_ACQ_REL) == 0) return;
    for (Cache* cache = m_caches; cache != nullptr;) {
        Cache* const next = cache->next;
        if (__atomic_load_n(&cache->ended, __ATOMIC_ACQUIRE) != 0) {
            Empty(cache);
            Unlink(cache);
            std::free(cache);
        }
        cache = next;
    }
}

void ZKSystemHeapImpl::CloseCaches() {
    if (m_closeDepth++ != 0) return;
    __atomic_store_n(&m_cachesClosed, 1u, __ATOMIC_SEQ_CST);
    if (m_caches == nullptr) return;
    ZKSystemHeapDetail::FenceAllThreads();
    for (Cache* cache = m_caches; cache != nullptr; cache = cache->next) {
        // An owner inside an operation is a few instructions from its end, unless it lost its core.
        for (int spin = 0; __atomic_load_n(&cache->busy, __ATOMIC_ACQUIRE) != 0; ++spin) {
            if (spin < 64) {
#if defined(__x86_64__) || defined(__i386__)
                __builtin_ia32_pause();
#endif
            } else {
                sched_yield();
            }
        }
        Empty(cache);
    }
    ReapEndedCaches();
}

void ZKSystemHeapImpl::OpenCaches() {
    if (--m_closeDepth == 0) __atomic_store_n(&m_cachesClosed, 0u, __ATOMIC_RELEASE);
}

ZKSystemHeapImpl::Cache* ZKSystemHeapImpl::FindOrMakeCache() {
    ReapEndedCaches();
    if (m_cachesClosed != 0 || !m_heap.IsInitialized()) return nullptr;
    Cache** const caches = t_caches;
    int free = -1;
    for (int i = 0; i < ZKSystemHeapDetail::kThreadCaches; ++i) {
        ZKSystemHeapImpl* const heap = HeapOf(caches[i]);
        if (heap == this) {
            std::swap(caches[0], caches[i]);
            return caches[0];
        }
        if (heap == nullptr && free < 0) free = i;
    }
    if (free < 0 || ZKSystemHeapDetail::t_cachesReleased) return nullptr;
    // A cache line of its own for each cache: the owner writes its busy word on every operation.
    void* const memory = std::aligned_alloc(64, (sizeof(Cache) + 63) & ~zk_size_t(63));
    if (memory == nullptr) return nullptr;
    if (caches[free] != &g_noCache) std::free(caches[free]);  // its heap has ended
    if (!ZKSystemHeapDetail::t_endNoticed) {
        // Any value but null has the thread's end call ReleaseThreadCaches.
        pthread_setspecific(ZKSystemHeapDetail::ThreadEndKey(), &g_noCache);
        ZKSystemHeapDetail::t_endNoticed = true;
    }
    Cache* const made = ::new (memory) Cache();
    made->fence = ZKKR::CanFenceAllThreads() ? 0 : 1;
    made->limit = m_threadBytes;
    for (zk_uint32 bin = 1; bin < kBins; ++bin) {
        const zk_uint32 fits = m_binBytes / (bin * 16);
        made->cap[bin] = static_cast<zk_uint8>(fits < 2 ? 2 : fits > 64 ? 64 : fits);
    }
    made->next = m_caches;
    if (m_caches != nullptr) m_caches->prev = made;
    m_caches = made;
    __atomic_store_n(&made->heap, this, __ATOMIC_RELEASE);
    caches[free] = made;
    std::swap(caches[0], caches[free]);
    return made;
}

// ---- Operations -------------------------------------------------------------------------------

ZK_HEAP_UNCHECKED void* ZKSystemHeapImpl::Allocate(zk_size_t size) {
    if (size <= kLargestCachedRequest) {
        Cache* const cache = FirstCache();
        if (cache != nullptr && Enter(cache)) {
            const zk_uint32 bin = ZKSystemHeapDetail::BinOfRequest(size);
            if (cache->head[bin] != nullptr) {
                void* const block = Pop(cache, bin);
                Leave(cache);
                return ZKSystemHeapDetail::HandOut(block, bin);
            }
            Leave(cache);
        }
    }
    return AllocateLocked(size);
}

void* ZKSystemHeapImpl::AllocateLocked(zk_size_t size) {
    Guard guard(m_lock);
    if (size <= kLargestCachedRequest) {
        if (Cache* const cache = FindOrMakeCache()) {
            const zk_uint32 bin = ZKSystemHeapDetail::BinOfRequest(size);
            if (cache->head[bin] != nullptr) return ZKSystemHeapDetail::HandOut(Pop(cache, bin), bin);
            void* const block = m_heap.Allocate(size);
            if (block != nullptr) {
                // A few more of the size while the lock is held: the thread's next requests of it
                // take none.
                for (zk_uint32 more = cache->cap[bin] / 2; more > 1 && cache->bytes + bin * 16 <= cache->limit; --more) {
                    void* const spare = m_heap.Allocate(size);
                    if (spare == nullptr) break;
                    Push(cache, spare, bin);
                }
                return block;
            }
        }
    }
    void* block = m_heap.Allocate(size);
    if (block == nullptr && size <= m_heap.GetTotalSize() && m_caches != nullptr) {
        ClosedCaches closed(*this);  // cached blocks may make the room
        block = m_heap.Allocate(size);
    }
    return block;
}

void* ZKSystemHeapImpl::AllocateAligned(zk_size_t size, zk_size_t alignment) {
    // What the regular heap does for these too: the plain allocation.
    if (IsPowerOfTwo(alignment) && alignment <= 16) return Allocate(size);
    Guard guard(m_lock);
    void* block = m_heap.AllocateAligned(size, alignment);
    if (block == nullptr && IsPowerOfTwo(alignment) && size <= m_heap.GetTotalSize() &&
        m_caches != nullptr) {
        ClosedCaches closed(*this);
        block = m_heap.AllocateAligned(size, alignment);
    }
    return block;
}

ZK_HEAP_UNCHECKED void ZKSystemHeapImpl::Free(void* block) {
    const zk_uint32 size = ZKRegularHeap::GetAllocatedBlockSize(m_bounds, block);
    if (size - 1 < kLargestCachedBlock) {
        Cache* const cache = FirstCache();
        if (cache != nullptr && !ZKSystemHeapDetail::LooksCached(block) && Enter(cache)) {
            const zk_uint32 bin = size >> 4;
            if (cache->count[bin] < cache->cap[bin] && cache->bytes + size <= cache->limit) {
                Push(cache, block, bin);
                Leave(cache);
                return;
            }
            Leave(cache);
        }
    }
    FreeLocked(block, size);
}

ZK_HEAP_UNCHECKED void ZKSystemHeapImpl::FreeLocked(void* block, zk_uint32 size) {
    Guard guard(m_lock);
    // Null, a foreign or improper pointer, a large block: the regular heap says what it is.
    if (size - 1 >= kLargestCachedBlock) return m_heap.Free(block);
    if (ZKSystemHeapDetail::LooksCached(block)) {
        // Released before, or data that looks so: the heap decides once no cache holds it.
        ClosedCaches closed(*this);
        return m_heap.Free(block);
    }
    Cache* const cache = FindOrMakeCache();
    if (cache == nullptr) return m_heap.Free(block);
    const zk_uint32 bin = size >> 4;
    auto fits = [&] { return cache->count[bin] < cache->cap[bin] && cache->bytes + size <= cache->limit; };
    if (!fits()) {
        // Half of the size's blocks go back at once, so the next frees of the size take no lock.
        const zk_uint32 keep = cache->cap[bin] / 2;
        while (cache->count[bin] > keep) {
            void* const spare = Pop(cache, bin);
            ZKSystemHeapDetail::ClearMark(spare);
            m_heap.Free(spare);
        }
    }
    if (fits())
        Push(cache, block, bin);
    else
        m_heap.Free(block);
}

void* ZKSystemHeapImpl::Reallocate(void* block, zk_size_t size) { return MoveHeapBlock(*this, block, size, 0); }

void* ZKSystemHeapImpl::ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) {
    return MoveHeapBlock(*this, block, size, alignment);
}

// ---- What the heap answers: with every cache emptied into it ---------------------------------

zk_uint32 ZKSystemHeapImpl::GetFreeSize() {
    Guard guard(m_lock);
    ClosedCaches closed(*this);
    return m_heap.GetFreeSize();
}

zk_uint32 ZKSystemHeapImpl::GetMaxFreeBlockSize() {
    Guard guard(m_lock);
    ClosedCaches closed(*this);
    return m_heap.GetMaxFreeBlockSize();
}

zk_uint32 ZKSystemHeapImpl::GetAllocatedBlockCount() {
    Guard guard(m_lock);
    ClosedCaches closed(*this);
    return m_heap.GetAllocatedBlockCount();
}

bool ZKSystemHeapImpl::IsAllocatedBlock(void* address) {
    Guard guard(m_lock);
    ClosedCaches closed(*this);
    return m_heap.IsAllocatedBlock(address);
}

bool ZKSystemHeapImpl::WalkBlocks(ZKHeapWalkRecord& record) {
    Guard guard(m_lock);
    ClosedCaches closed(*this);
    return m_heap.WalkBlocks(record);
}

void* ZKSystemHeapImpl::CheckBlock(void* block) {
    Guard guard(m_lock);
    ClosedCaches closed(*this);
    return m_heap.CheckBlock(block);
}

// The holder sees a heap that only it changes: the caches stay closed until Unlock.
void ZKSystemHeapImpl::Lock() {
    m_lock.SyncObject::Lock(kSyncInfinite);
    CloseCaches();
}

void ZKSystemHeapImpl::Unlock() {
    if (!m_lock.IsHeldByCallingThread()) return;
    OpenCaches();
    m_lock.SyncObject::Unlock();
}

}  // namespace ZKKR
