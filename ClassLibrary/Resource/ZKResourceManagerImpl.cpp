/*
 * Builds and tears down what the loading service runs on, and lends out its fixed set of resource
 * infos. Initialize sets up allocators, the optional disk cache, the transfer task manager, task
 * pools, interpreter factories and slots, in that order; TearDown undoes whatever part of this
 * exists. AcquireSlot binds a free slot to a request, and the slot returns to the free list once
 * the task is done and the user has released the info, in either order. m_initLock serialises
 * Initialize and Finalize, while m_slotLock guards taking and returning slots.
 */
#include "ClassLibrary/Resource/ZKResourceManagerImpl.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/Core/System/ZKSystemProperties.h"
#include "ClassLibrary/Resource/CacheSystem.h"
#include "ClassLibrary/Resource/FileTransferTask.h"
#include "ClassLibrary/Resource/StreamTransferTask.h"
#include "ClassLibrary/Resource/ResourceName.h"
#include "ClassLibrary/Resource/ZKResourceLoadEventQueue.h"
#include "ClassLibrary/Resource/ZKResourceRequest.h"

namespace ZKRS {

namespace ZKResourceManagerImplDetail {

// Constant-initialised, so the pools make the real tasks whatever the order of start-up.
constinit ZKRSD::TransferTaskPool::TaskKind g_fileTaskKind =
    ZKRSD::TransferTaskPool::KindOf<ZKRSD::FileTransferTask>();
constinit ZKRSD::TransferTaskPool::TaskKind g_streamTaskKind =
    ZKRSD::TransferTaskPool::KindOf<ZKRSD::StreamTransferTask>();
// Null selects the system properties. The table is kept by pointer, so it must outlive its use
// here, and it has to be set before Initialize, which reads it.
const ZKSY::SettingsTable* g_properties = nullptr;

const ZKSY::SettingsTable* Properties() {
    return g_properties != nullptr ? g_properties : ZKSY::GetSystemProperties();
}

// How the transfer task manager cancels the task of an info: through the info's owning file queue.
void CancelThroughOwningQueue(ZKResourceInfo* info) {
    // An info without a file queue is left alone, so nothing is cancelled for it here.
    if (ZKResourceFileLoadEventQueue* queue = info->GetFileQueue()) queue->CancelTask(info);
}

}  // namespace ZKResourceManagerImplDetail

void ZKResourceManagerImpl::SetProperties(const ZKSY::SettingsTable* table) {
    ZKResourceManagerImplDetail::g_properties = table;
}

// The kinds are read when Initialize creates the pools, so a change made later takes effect at the
// next set-up. A kind whose construct is null gives a pool without tasks.
void ZKResourceManagerImpl::SetTaskKinds(const ZKRSD::TransferTaskPool::TaskKind& file,
                                         const ZKRSD::TransferTaskPool::TaskKind& stream) {
    ZKResourceManagerImplDetail::g_fileTaskKind = file;
    ZKResourceManagerImplDetail::g_streamTaskKind = stream;
}

void ZKResourceManagerImpl::ResetTaskKinds() {
    SetTaskKinds(ZKRSD::TransferTaskPool::KindOf<ZKRSD::FileTransferTask>(),
                 ZKRSD::TransferTaskPool::KindOf<ZKRSD::StreamTransferTask>());
}

// The null members matter: Initialize runs TearDown before building anything, even on a new
// object, and TearDown uses them to tell which parts exist.
ZKResourceManagerImpl::ZKResourceManagerImpl()
    : m_state(0),
      m_generalHeap(ZKKR::ZKHeapManager::NewHeapId()),
      m_generalAllocator(nullptr),
      m_requestHeap(ZKKR::ZKHeapManager::NewHeapId()),
      m_requestAllocator(nullptr),
      m_fileTaskCount(0),
      m_streamTaskCount(0),
      m_slots(nullptr),
      m_freeSlots(nullptr),
      m_factories(nullptr),
      m_fileTaskPool(nullptr),
      m_streamTaskPool(nullptr),
      m_diskCache(nullptr),
      m_binderUtility(nullptr) {}

ZKResourceManagerImpl::~ZKResourceManagerImpl() {
    // Withdraws the service only if it is still this object, so one registered by another owner
    // stays.
    if (GetResourceInfoService() == this) SetResourceInfoService(nullptr);
}

void ZKResourceManagerImpl::PanicNotInitialized() { ZK_PANIC("ZKResourceManagerが未初期化です"); }

void ZKResourceManagerImpl::CheckInitialized() const {
    if (!IsInitialized()) PanicNotInitialized();
}

bool ZKResourceManagerImpl::Initialize(ZKKR::ZKAllocator* allocator, zk_uint32 generalHeapSize,
                                       zk_uint32 requestHeapSize, zk_uint32 slotCount, zk_uint32 fileTaskCount,
                                       zk_uint32 streamTaskCount) {
    ZKKR::ScopedLock lock(m_initLock);
    // Tested under the lock, so a second caller waits for a running set-up and then sees its
    // result.
    if (IsInitialized()) return true;
    // A failed earlier attempt may have left parts behind; start again from nothing.
    TearDown();
    // Also drops a termination request left from an earlier run, so the throttle and pause calls
    // work again.
    m_state.store(0, std::memory_order_relaxed);

    // The two sizes are independent. With generalHeapSize 0 and requestHeapSize 0x100000, general
    // memory comes straight from the caller's allocator and request memory from a private heap of
    // 0x100000 bytes.
    if (generalHeapSize != 0) {
        if (!m_generalHeap.CreateFromParent(allocator, generalHeapSize, 0)) return false;
        m_generalAllocator = m_generalHeap.GetAllocator();
    } else {
        m_generalAllocator = allocator;
    }
    if (requestHeapSize != 0) {
        if (!m_requestHeap.CreateFromParent(allocator, requestHeapSize, 0)) return false;
        m_requestAllocator = m_requestHeap.GetAllocator();
    } else {
        m_requestAllocator = allocator;
    }
    // Must come before the first use of m_backAllocator just below. Its users hold the address of
    // this member, which stays the same while the allocator behind it changes with each set-up.
    m_backAllocator.Retarget(m_requestAllocator);

    // With another cache type, or if the cache object cannot be allocated, set-up goes on with
    // m_diskCache null, and CreateCacheFileOperator then answers null.
    if (ZKSY::GetSystemPropertyTruncated(*ZKResourceManagerImplDetail::Properties(),
                                        ZKSY::SystemProperty::ResourceCacheType) == 1) {
        m_diskCache = new (&m_backAllocator) ZKRSD::CacheSystem();
        if (m_diskCache != nullptr) m_diskCache->OpenCacheFile(&m_backAllocator);
    }

    m_fileTaskCount = fileTaskCount;
    m_streamTaskCount = streamTaskCount;
    // Takes the disk cache pointer, so the cache has to be made first. This and the later failures
    // return without cleaning up; the next Initialize starts with a TearDown that does.
    if (!m_transferTaskManager.Initialize(this, m_requestAllocator, fileTaskCount, streamTaskCount, m_diskCache,
                                          ZKResourceManagerImplDetail::g_properties))
        return false;
    m_transferTaskManager.SetCancelHook(&ZKResourceManagerImplDetail::CancelThroughOwningQueue);

    m_fileTaskPool = CreateTaskPool(ZKResourceManagerImplDetail::g_fileTaskKind);
    m_streamTaskPool = CreateTaskPool(ZKResourceManagerImplDetail::g_streamTaskKind);
    if (m_fileTaskPool == nullptr || m_streamTaskPool == nullptr) return false;

    m_slots = new (m_requestAllocator) SlotTable(ZKStdAllocator<ResourceInfoSlot>(m_requestAllocator));
    m_freeSlots = new (m_requestAllocator) FreeSlotList(m_requestAllocator);
    m_factories = new (m_requestAllocator) FactoryList(m_requestAllocator);
    if (m_slots == nullptr || m_freeSlots == nullptr || m_factories == nullptr) return false;
    // The default factory goes in first, so FindInterpreter asks it before the registered ones,
    // which see only flags it makes no interpreter for.
    m_defaultFactory.Setup(&m_backAllocator,
                           static_cast<zk_uint32>(ZKSY::GetSystemProperty(
                               *ZKResourceManagerImplDetail::Properties(), ZKSY::SystemProperty::ResourceMaxDcxUncompressedSize)));
    m_factories->push_back(&m_defaultFactory);

    const zk_uint32 count = slotCount != 0 ? slotCount : kDefaultSlotCount;
    // The free list holds pointers into this table, so the table must not grow once they are
    // taken. Reserving count entries in the free list too means that returning a slot needs no
    // allocation, as a slot is in the list at most once.
    m_slots->reserve(count);
    m_freeSlots->reserve(count);
    for (zk_uint32 i = 0; i < count; ++i) {
        // The info is constructed by hand in a raw block, so TearDown has to call the destructor
        // and free the block as two steps.
        void* block = m_requestAllocator->AllocateAligned(sizeof(ZKResourceInfo), 4);
        if (block == nullptr) return false;
        m_slots->emplace_back(m_requestAllocator, new (block) ZKResourceInfo());
    }
    // In slot order, so the first acquisition takes the last slot.
    for (ResourceInfoSlot& slot : *m_slots) m_freeSlots->push_back(&slot);

    SetResourceInfoService(this);
    // Set last and with release order, so the flag does not become visible ahead of the parts it
    // stands for.
    m_state.fetch_or(kStateInitialized, std::memory_order_release);
    return true;
}

bool ZKResourceManagerImpl::Finalize() {
    if (!IsInitialized()) return true;
    ZKKR::ScopedLock lock(m_initLock);
    // The thread is stopped before the manager is asked to finalise. If that is refused, the
    // slots, pools and heaps stay and the initialised flag remains set, so the caller can try
    // again.
    m_transferTaskManager.StopThread();
    if (!m_transferTaskManager.Finalize()) return false;
    TearDown();
    // Clears one bit only; a termination request stays recorded until the next Initialize zeroes
    // the state.
    m_state.fetch_and(~kStateInitialized, std::memory_order_relaxed);
    return true;
}

// Copes with a partly built manager, because a failed Initialize leaves one. The order is the rule
// to keep: scheduler first, then the service and the infos, then cache, pools and lists, and the
// heaps last, since the rest was allocated from them.
void ZKResourceManagerImpl::TearDown() {
    // After a failed Initialize the scheduler may already run; it must stop before its tasks go.
    if (m_transferTaskManager.GetResourceManager() != nullptr) {
        m_transferTaskManager.StopThread();
        m_transferTaskManager.Finalize();
    }
    if (GetResourceInfoService() == this) SetResourceInfoService(nullptr);
    if (m_slots != nullptr) {
        for (ResourceInfoSlot& slot : *m_slots) {
            ZKResourceInfo* info = slot.info;
            // Detached first, so the slot does not point at an info that is being destroyed.
            slot.info = nullptr;
            info->~ZKResourceInfo();  // panics while handles remain
            m_requestAllocator->Free(info);
        }
    }
    if (m_diskCache != nullptr) {
        m_diskCache->ReleaseCacheFile();
        m_diskCache = nullptr;
    }
    // The pools are freed through m_backAllocator, so this has to precede the final Retarget to
    // null.
    DestroyTaskPool(m_fileTaskPool);
    DestroyTaskPool(m_streamTaskPool);
    ZKKR::DeleteObject(m_slots, m_requestAllocator);
    ZKKR::DeleteObject(m_freeSlots, m_requestAllocator);
    ZKKR::DeleteObject(m_factories, m_requestAllocator);
    m_slots = nullptr;
    m_freeSlots = nullptr;
    m_factories = nullptr;
    m_requestHeap.Release();
    m_generalHeap.Release();
    m_requestAllocator = nullptr;
    m_generalAllocator = nullptr;
    m_backAllocator.Retarget(nullptr);
}

// Null means only that the pool object could not be allocated; the outcome of the pool's own
// Initialize is not passed on.
ZKRSD::TransferTaskPool* ZKResourceManagerImpl::CreateTaskPool(const ZKRSD::TransferTaskPool::TaskKind& kind) {
    ZKRSD::TransferTaskPool* pool = new (&m_backAllocator) ZKRSD::TransferTaskPool();
    // Without a task kind the pool stays empty and yields no task.
    if (pool != nullptr && kind.construct != nullptr) pool->Initialize(&m_backAllocator, kind);
    return pool;
}

// Takes the pointer by reference to null it, so a repeated TearDown skips a pool already gone.
void ZKResourceManagerImpl::DestroyTaskPool(ZKRSD::TransferTaskPool*& pool) {
    if (pool == nullptr) return;
    pool->Finalize();
    ZKKR::DeleteObject(pool, &m_backAllocator);
    pool = nullptr;
}

// ---- Slots ------------------------------------------------------------------------------------

ZKResourceInfo* ZKResourceManagerImpl::AcquireSlot(ZKResourceRequest& request) {
    CheckInitialized();
    ZKKR::ScopedLock lock(m_slotLock);
    // With no slot free the request is left unchanged, its key included.
    if (m_freeSlots->empty()) return nullptr;
    // Last in, first out: with 1024 slots the first request gets index 1023 and the next 1022,
    // while a slot just returned is the next one handed out.
    ResourceInfoSlot* slot = m_freeSlots->back();
    slot->path = request.path;
    slot->start = static_cast<zk_uint32>(request.start);
    slot->end = static_cast<zk_uint32>(request.end);
    slot->flags |= ResourceInfoSlot::kInUse;
    // The info pointer is part of the identity, so two requests for the same path and range have
    // different keys.
    slot->KeyInfo().store(slot->info, std::memory_order_relaxed);
    // The key's path points into the slot's own string, so the path must be assigned before this,
    // and the key must not be used after the slot is freed. It carries the 32-bit start and end
    // stored in the slot, so FindResourceInfo compares like with like.
    const ZKResourceKey key{slot->path.c_str(), slot->start, slot->end, slot->info};
    // Reset precedes SetKey, so the key goes onto an info already cleared of its last use.
    slot->info->Reset();
    slot->info->SetKey(key);
    request.key = key;
    m_freeSlots->pop_back();
    return slot->info;
}

ZKResourceInfo* ZKResourceManagerImpl::FindResourceInfo(const ZKResourceKey& key) {
    return FindResourceInfo(key.path, key.start, key.end, key.info);
}

ZKResourceInfo* ZKResourceManagerImpl::FindResourceInfo(const zk_wchar* path, zk_uint32 start, zk_uint32 end,
                                                        ZKResourceInfo* info) {
    // Answers null before set-up and after TearDown, when there is no table.
    if (path == nullptr || m_slots == nullptr) return nullptr;
    // Runs from the end, where AcquireSlot takes its first slots. The test comes before the
    // decrement, so the unsigned index does not wrap inside the loop: size 3 visits 2, 1, 0 and
    // size 0 visits nothing.
    for (zk_size_t i = m_slots->size(); i-- != 0;) {
        ResourceInfoSlot& slot = (*m_slots)[i];
        // m_slotLock is not taken here. The cheap comparisons come before the string one, and a
        // free slot has a null KeyInfo, so looking for a real info passes it over. Path case is
        // ignored: "data/a.bin" matches "DATA/A.BIN".
        if (slot.KeyInfo().load(std::memory_order_relaxed) == info && slot.start == start && slot.end == end &&
            ResourceName::EqualNoCase(slot.path.c_str(), path))
            return slot.info;
    }
    return nullptr;
}

// One half of a handshake with MarkUserReleased. Setting the flag and testing both flags happen
// under one lock, so whichever half comes second frees the slot.
void ZKResourceManagerImpl::MarkTaskDone(ZKResourceInfo* info) {
    ZKKR::ScopedLock lock(m_slotLock);
    info->MarkTaskDoneFlag();
    TryFreeSlot(info);
}

void ZKResourceManagerImpl::MarkUserReleased(ZKResourceInfo* info) {
    ZKKR::ScopedLock lock(m_slotLock);
    info->MarkUserReleasedFlag();
    TryFreeSlot(info);
}

void ZKResourceManagerImpl::ReleaseResourceInfo(ZKResourceInfo* info) {
    // Cancels before m_slotLock is taken, because MarkTaskDone needs that lock as well. The slot
    // may stay in use after this returns, until the task is marked done.
    if (!info->IsTaskDone()) m_transferTaskManager.CancelResource(info);
    MarkUserReleased(info);
}

// Call with m_slotLock held. If the user releases during a load, the first call stops here because
// the task is not done; the later one from MarkTaskDone finds both flags set and frees the slot.
void ZKResourceManagerImpl::TryFreeSlot(ZKResourceInfo* info) {
    if (m_slots == nullptr || !info->IsTaskDone() || !info->IsUserReleased()) return;
    for (ResourceInfoSlot& slot : *m_slots) {
        if (slot.info != info) continue;
        // A slot already returned must not be pushed again, or two requests would be given the
        // same info.
        if ((slot.flags & ResourceInfoSlot::kInUse) == 0) return;
        slot.path.clear();
        slot.flags = 0;
        slot.start = 0;
        slot.end = 0;
        slot.KeyInfo().store(nullptr, std::memory_order_relaxed);
        m_freeSlots->push_back(&slot);
        // The slot is already in the free list, but the caller still holds the lock, so
        // AcquireSlot cannot hand it out before its output is released.
        info->ReleaseOutput();
        return;
    }
}

zk_uint32 ZKResourceManagerImpl::GetFreeSlotCount() {
    ZKKR::ScopedLock lock(m_slotLock);
    // Answers 0 both when the slots are used up and when none have been built.
    return m_freeSlots != nullptr ? static_cast<zk_uint32>(m_freeSlots->size()) : 0;
}

// ---- Queues and factories -----------------------------------------------------------------------

template <class Queue>
Queue* ZKResourceManagerImpl::CreateQueue(zk_uint32 taskCount, ZKRSD::TransferTaskPool* pool) {
    CheckInitialized();
    Queue* queue = new (m_requestAllocator) Queue(this, &m_backAllocator);
    if (queue == nullptr) return nullptr;
    // A count of 0 skips Setup and fails like a Setup that returns false: the new queue is deleted
    // and the caller gets null.
    if (taskCount != 0 && queue->Setup(taskCount, pool)) return queue;
    ZKKR::DeleteObject(queue, ZKKR::GetAllocatorOf(queue));
    return nullptr;
}

ZKResourceFileLoadEventQueue* ZKResourceManagerImpl::CreateFileLoadEventQueue() {
    return CreateQueue<ZKResourceFileLoadEventQueue>(m_fileTaskCount, m_fileTaskPool);
}

ZKResourceStreamLoadEventQueue* ZKResourceManagerImpl::CreateStreamLoadEventQueue() {
    return CreateQueue<ZKResourceStreamLoadEventQueue>(m_streamTaskCount, m_streamTaskPool);
}

bool ZKResourceManagerImpl::RegisterInterpreterFactory(ZKInterpreterFactory* factory) {
    // The list exists only between set-up and TearDown, so factories have to be registered again
    // after a new Initialize.
    if (m_factories == nullptr) return false;
    // Duplicates are not rejected: a factory added twice is asked twice, and one
    // UnregisterInterpreterFactory call removes only its first entry.
    return m_factories->TryPushBack(factory);
}

bool ZKResourceManagerImpl::UnregisterInterpreterFactory(ZKInterpreterFactory* factory) {
    CheckInitialized();
    for (ZKInterpreterFactory** entry = m_factories->begin(); entry != m_factories->end(); ++entry) {
        if (*entry != factory) continue;
        m_factories->erase(entry);
        // Returns at once, since the erase invalidates the position the loop was using.
        return true;
    }
    return false;
}

ZKResourceInterpreter* ZKResourceManagerImpl::FindInterpreter(zk_uint8 flags) {
    CheckInitialized();
    // A null from a factory means it declines these flags, and the next one is asked; null comes
    // back to the caller if none accepts.
    for (ZKInterpreterFactory* factory : *m_factories)
        if (ZKResourceInterpreter* interpreter = factory->CreateInterpreter(flags)) return interpreter;
    return nullptr;
}

ZKIO::ZKFileOperator* ZKResourceManagerImpl::CreateCacheFileOperator(const ZKTX::ZKWString& path, const zk_wchar* text,
                                                                     FileHandle* owner, ZKKR::ZKAllocator* allocator) {
    if (m_diskCache == nullptr) return nullptr;
    return m_diskCache->CreateOperator(path, text, owner, allocator, false);
}

void ZKResourceManagerImpl::RequestTermination() {
    // The flag is raised before the loaders are told, so throttle and pause calls that see it no
    // longer reach the transfer task manager.
    m_state.fetch_or(kStateTerminationRequested, std::memory_order_relaxed);
    m_transferTaskManager.RequestTermination();
}

void ZKResourceManagerImpl::SetLoaderThrottle(bool enable, zk_uint32 sleepMicroseconds) {
    if ((m_state.load(std::memory_order_relaxed) & kStateTerminationRequested) != 0) return;
    m_transferTaskManager.SetLoaderThrottle(enable, sleepMicroseconds);
}

void ZKResourceManagerImpl::PauseLoaders(bool pause) {
    // Drops both directions: after a termination request, PauseLoaders(false) does not resume
    // paused loaders either.
    if ((m_state.load(std::memory_order_relaxed) & kStateTerminationRequested) != 0) return;
    m_transferTaskManager.PauseLoaders(pause);
}

}  // namespace ZKRS
