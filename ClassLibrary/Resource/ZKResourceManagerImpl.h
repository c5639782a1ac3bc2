// The state of the class library's loader: private heaps, the resource-info slots, the task pools,
// the interpreter factories, the disk cache device and the transfer task manager.
//
// Contract: one object per process, behind the free operations of ZKResourceManager. Every request
// in flight holds one slot from posting until both its task has let go of it (info flag 0x40) and
// its users released it (0x80); slots, infos and tasks are made once and recycled, so posting
// allocates nothing here. Initialize and Finalize run under the init lock; slot acquisition and
// release under the slot lock; FindResourceInfo reads the slot table without a lock (each slot's
// key info atomically), on the thread that posts an event while the slot is still held by the info
// reported.
#pragma once

#include <atomic>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKBackAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDynamicHeap.h"
#include "ClassLibrary/Core/Kernel/ZKSmallObjectHeapWrapper.h"
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/Resource/TransferTaskManager.h"
#include "ClassLibrary/Resource/TransferTaskPool.h"
#include "ClassLibrary/Resource/ZKResourceInfo.h"
#include "ClassLibrary/Resource/ZKResourceInterpreter.h"
#include "ClassLibrary/Resource/ZKResourceManager.h"

namespace ZKRSD {
class CacheSystem;
}

namespace ZKRS {

class ZKResourceRequest;

// One entry of the slot table.
struct ResourceInfoSlot {
    explicit ResourceInfoSlot(ZKKR::ZKAllocator* allocator, ZKResourceInfo* ownInfo)
        : keyInfo(nullptr), start(0), end(0), info(ownInfo), flags(0), path(allocator) {}

    static constexpr zk_uint32 kInUse = 1;

    std::atomic_ref<ZKResourceInfo*> KeyInfo() { return std::atomic_ref<ZKResourceInfo*>(keyInfo); }

    // The slot's info while in use, null when free. Written under the slot lock and read without
    // it by FindResourceInfo, which compares every slot's: both through KeyInfo's relaxed atomic
    // access (only the slot of the info asked for can match, and it stays put while its request
    // is in flight). A plain member, so the table can hold slots by value.
    ZKResourceInfo* keyInfo;
    zk_uint32 start;          // low word of the request's start offset
    zk_uint32 end;            // low word of the request's end offset
    ZKResourceInfo* info;     // owned by the slot
    zk_uint32 flags;
    ZKTX::ZKWString path;  // the request's path while in use
};

class ZKResourceManagerImpl : public ZKResourceInfoService {
public:
    static constexpr zk_uint32 kStateInitialized = 0x1;
    static constexpr zk_uint32 kStateTerminationRequested = 0x2;
    static constexpr zk_uint32 kDefaultSlotCount = 1024;

    ZKResourceManagerImpl();
    ~ZKResourceManagerImpl() override;
    ZKResourceManagerImpl(const ZKResourceManagerImpl&) = delete;
    ZKResourceManagerImpl& operator=(const ZKResourceManagerImpl&) = delete;

    bool Initialize(ZKKR::ZKAllocator* allocator, zk_uint32 generalHeapSize, zk_uint32 requestHeapSize,
                    zk_uint32 slotCount, zk_uint32 fileTaskCount, zk_uint32 streamTaskCount);
    bool Finalize();
    // Read by the loader threads too: a reader that sees the manager initialised sees it set up.
    bool IsInitialized() const { return (m_state.load(std::memory_order_acquire) & kStateInitialized) != 0; }
    // Panics "ZKResourceManagerが未初期化です" unless initialised.
    void CheckInitialized() const;
    [[noreturn]] static void PanicNotInitialized();
    zk_uint32 GetState() const { return m_state.load(std::memory_order_acquire); }

    // ---- Slots ----
    // The info of a free slot, now keyed to the request (whose key fields are written too); null
    // when every slot is in use.
    ZKResourceInfo* AcquireSlot(ZKResourceRequest& request);
    // From the last slot to the first: the info whose key matches (path ignoring case, offsets by
    // their low words); null for none or a key without a path.
    ZKResourceInfo* FindResourceInfo(const ZKResourceKey& key) override;
    ZKResourceInfo* FindResourceInfo(const zk_wchar* path, zk_uint32 start, zk_uint32 end, ZKResourceInfo* info);
    // The task let go of the info (flag 0x40).
    void MarkTaskDone(ZKResourceInfo* info);
    // The users let go of the info (flag 0x80).
    void MarkUserReleased(ZKResourceInfo* info);
    // The info's last reference went: cancel its task unless done, then as MarkUserReleased.
    void ReleaseResourceInfo(ZKResourceInfo* info) override;
    zk_uint32 GetSlotCount() const { return m_slots != nullptr ? static_cast<zk_uint32>(m_slots->size()) : 0; }
    zk_uint32 GetFreeSlotCount();
    // The slot table's entry i (tests and reports).
    const ResourceInfoSlot& GetSlot(zk_uint32 index) const { return (*m_slots)[index]; }

    // ---- Queues, factories, accessors ----
    ZKResourceFileLoadEventQueue* CreateFileLoadEventQueue();
    ZKResourceStreamLoadEventQueue* CreateStreamLoadEventQueue();
    bool RegisterInterpreterFactory(ZKInterpreterFactory* factory);
    bool UnregisterInterpreterFactory(ZKInterpreterFactory* factory);
    ZKResourceInterpreter* FindInterpreter(zk_uint8 flags);
    ZKIO::ZKFileOperator* CreateCacheFileOperator(const ZKTX::ZKWString& path, const zk_wchar* text, FileHandle* owner,
                                                  ZKKR::ZKAllocator* allocator);
    void RequestTermination();
    void SetLoaderThrottle(bool enable, zk_uint32 sleepMicroseconds);
    void PauseLoaders(bool pause);

    ZKKR::ZKAllocator* GetAllocator() const { return m_generalAllocator; }
    ZKKR::ZKAllocator* GetRequestAllocator() const { return m_requestAllocator; }
    ZKKR::ZKAllocator* GetBackAllocator() { return &m_backAllocator; }
    ZKRSD::TransferTaskManager* GetTransferTaskManager() { return &m_transferTaskManager; }
    ZKRSD::TransferTaskPool* GetFileTaskPool() const { return m_fileTaskPool; }
    ZKRSD::TransferTaskPool* GetStreamTaskPool() const { return m_streamTaskPool; }
    ZKRSD::CacheSystem* GetDiskCache() const { return m_diskCache; }
    zk_uint32 GetFileTaskCount() const { return m_fileTaskCount; }
    zk_uint32 GetStreamTaskCount() const { return m_streamTaskCount; }
    void SetEncryptedBinderUtility(ZKIO::ZKEncryptedBinderLightUtilityInterface* utility) { m_binderUtility = utility; }
    ZKIO::ZKEncryptedBinderLightUtilityInterface* GetEncryptedBinderUtility() const { return m_binderUtility; }

    // What the task pools make: by default the file and stream transfer tasks. Read at
    // Initialize; a kind without a constructor gives a pool that yields no task. Tests that swap
    // in other kinds put the defaults back with ResetTaskKinds.
    static void SetTaskKinds(const ZKRSD::TransferTaskPool::TaskKind& file,
                             const ZKRSD::TransferTaskPool::TaskKind& stream);
    static void ResetTaskKinds();
    // Where Initialize reads the loader's properties; null (the default) reads the runtime's
    // system properties. Tests give each case a table of its own.
    static void SetProperties(const ZKSY::SettingsTable* table);

private:
    typedef ZKKR::ZKDynamicHeap<ZKKR::ZKRegularHeap, ZKKR::ZKDefaultHeapStrategy, ZKKR::ZKMultiThreadingPolicy>
        GeneralHeap;
    typedef ZKKR::ZKDynamicHeap<ZKKR::ZKRobustSmallObjectHeap, ZKKR::ZKBiHeapStrategy, ZKKR::ZKMultiThreadingPolicy>
        RequestHeap;
    typedef std::vector<ResourceInfoSlot, ZKStdAllocator<ResourceInfoSlot>> SlotTable;
    typedef ZKUT::PODVector<ResourceInfoSlot*> FreeSlotList;
    typedef ZKUT::PODVector<ZKInterpreterFactory*> FactoryList;
    // The back face is laid on the request allocator only once Initialize has chosen it.
    class BackAllocator : public ZKKR::ZKBackAllocator {
    public:
        BackAllocator() : ZKKR::ZKBackAllocator(nullptr) {}
        void Retarget(ZKKR::ZKAllocator* wrapped) { SetTarget(wrapped); }
    };

    // Frees the slot of info when both marks are set; under the slot lock.
    void TryFreeSlot(ZKResourceInfo* info);
    // Gives back whatever Initialize built (slots, pools, disk cache, heaps).
    void TearDown();
    // A queue of the kind set up with the kind's task count and pool; null when it cannot be.
    template <class Queue>
    Queue* CreateQueue(zk_uint32 taskCount, ZKRSD::TransferTaskPool* pool);
    ZKRSD::TransferTaskPool* CreateTaskPool(const ZKRSD::TransferTaskPool::TaskKind& kind);
    void DestroyTaskPool(ZKRSD::TransferTaskPool*& pool);

    std::atomic<zk_uint32> m_state;
    GeneralHeap m_generalHeap;
    ZKKR::ZKAllocator* m_generalAllocator;
    RequestHeap m_requestHeap;
    ZKKR::ZKAllocator* m_requestAllocator;
    BackAllocator m_backAllocator;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_slotLock;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_initLock;
    zk_uint32 m_fileTaskCount;
    zk_uint32 m_streamTaskCount;
    ZKRSD::TransferTaskManager m_transferTaskManager;
    SlotTable* m_slots;  // these three on the request allocator
    FreeSlotList* m_freeSlots;
    FactoryList* m_factories;
    DefaultInterpreterFactory m_defaultFactory;
    ZKRSD::TransferTaskPool* m_fileTaskPool;
    ZKRSD::TransferTaskPool* m_streamTaskPool;
    ZKRSD::CacheSystem* m_diskCache;
    ZKIO::ZKEncryptedBinderLightUtilityInterface* m_binderUtility;
};

// The process's implementation object; null before the first Initialize and after a successful
// Finalize.
ZKResourceManagerImpl* GetResourceManagerImpl();

}  // namespace ZKRS
