// The request cache: server answers declared valid for more than ten seconds, kept in a memory
// store on a buffer the game supplies and in a disk store, so that asking the same question again
// within that time is answered without traffic. Used only from the remote-call system's
// background thread, apart from the memory store's start and end, which the game calls.
#pragma once

#include <vector>

#include "Belko/common/src/KeyValueStore/KeyValueStore.h"
#include "Belko/common/src/Marn2Sv/RequestStatus.h"
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"

namespace Marn2Sv {

class RPCSystemImpl;

class RequestCache {
public:
    typedef Belko::Client::KeyValueStore::Key Key;
    typedef Belko::Client::AsyncResultEntityForKeyValueStore AsyncResult;
    static constexpr zk_uint32 kDiskCapacity = 0xA00000;
    static constexpr zk_uint32 kDiskThreadStack = 0x10000;
    // Answers that live this long or less are not worth keeping.
    static constexpr zk_uint32 kMinimumLifetimeSeconds = 10;

    RequestCache();
    ~RequestCache();
    RequestCache(const RequestCache&) = delete;
    RequestCache& operator=(const RequestCache&) = delete;

    bool InitializeMemory(void* buffer, zk_uint32 size);
    void FinalizeMemory();
    // A disk store that cannot start leaves the cache on memory alone, with a warning.
    void InitializeDisk();
    // Stops the disk store's worker first, so that no pending store still reads its buffer.
    void FinalizeDisk();
    // Only for tests that need a disk store which cannot start.
    void SetDiskCapacity(zk_uint32 capacity) { m_diskCapacity = capacity; }

    // MD5 of the message id (4 bytes, little-endian) followed by the request bytes.
    static Key ComputeKey(zk_uint32 messageId, const zk_uint8* data, zk_uint32 size);

    // A synchronous memory hit answers an already complete result with fromMemory set; otherwise
    // the disk store's running load, or null. The caller releases the result with Unref.
    AsyncResult* LoadFromCache(const Key& key, ZKIO::ZKStreamBuffer* stream, bool& fromMemory);
    bool ContainsKey(const Key& key, zk_uint32* size);
    // 0 when the disk store's load succeeded.
    zk_int32 GetDiskResult(AsyncResult* result);
    // True when either store accepted the response.
    bool StoreInCache(const Key& key, const zk_uint8* data, zk_uint32 size, zk_uint32 expiry);
    // Releases the buffers of disk stores that have completed.
    void ProcessPendingStores();
    // Blocks until every pending disk store has completed (tests read the disk store after it).
    void WaitForPendingStores();

    bool IsMemoryEnabled();
    bool IsDiskEnabled() const { return m_diskEnabled; }
    zk_uint32 GetPendingStoreCount();
    Belko::Client::KeyValueStore& GetMemoryStore() { return m_memoryStore; }
    Belko::Client::KeyValueStore& GetDiskStore() { return m_diskStore; }

private:
    struct PendingStore {
        AsyncResult* result;
        ZKIO::ZKStreamBuffer* buffer;
        void* block;
    };
    void ReleasePending(PendingStore& entry);

    Belko::Client::KeyValueStore m_memoryStore;
    Belko::Client::KeyValueStore m_diskStore;
    std::vector<PendingStore, ZKStdAllocator<PendingStore>> m_pendingStores;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_pendingLock;
    // The game starts and ends the memory store while the background thread may be using it.
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_memoryLock;
    bool m_memoryEnabled = false;
    bool m_diskEnabled = false;
    zk_uint32 m_diskCapacity = kDiskCapacity;
};

// Registered under the id a cache miss is sent with: stores a long-lived answer, then hands the
// response on to the caller's status and retires the caller's first id, which would otherwise
// time out a request that has been answered.
class RequestStatusForCache : public RequestStatusEntityBase {
public:
    RequestStatusForCache(RequestStatusEntityBase* wrapped, RPCSystemImpl* system, const RequestCache::Key& key,
                          zk_uint32 firstRequestId);
    ~RequestStatusForCache() override;
    const char* GetStatusName() const override { return "RequestStatusForCache"; }
    void OnResponse(const zk_uint8** data, zk_uint32* size) override;

private:
    RequestStatusEntityBase* m_wrapped = nullptr;
    RPCSystemImpl* m_system;
    RequestCache::Key m_cacheKey;
    zk_uint8 m_cacheable;
    zk_uint32 m_firstRequestId;
};

}  // namespace Marn2Sv
