// The online client's key-value cache: values under 16-byte keys with an expiry time, kept in one
// fixed-size storage area whose space a range heap hands out. The index lives only in memory.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKRangeHeap.h"
#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/IO/ZKStreamBuffer.h"

namespace Belko {
namespace Client {

class ICacheStorage;

// The outcome of one asynchronous store or load: state 0 idle, 1 started, 2 complete, with the
// request's result code and a signal set on completion. Counted: the store and the caller each
// hold a reference while they need it.
class AsyncResultEntityForKeyValueStore : public ZKUT::ZKReferenceCountObject {
public:
    explicit AsyncResultEntityForKeyValueStore(ZKKR::ZKAllocator* allocator);
    ~AsyncResultEntityForKeyValueStore() override;
    void DeleteSelf() override;

    void Start();
    void Complete(zk_int32 resultCode);
    // Blocks until the request completed.
    void WaitForCompletion();
    zk_int32 GetState();
    zk_int32 GetResultCode();

private:
    ZKKR::ZKAllocator* m_allocator;
    ZKKR::ZKPlainLightMutex m_mutex;
    ZKKR::ZKPlainConditionSignal m_done;
    zk_int32 m_state = 0;
    zk_int32 m_resultCode = -1;
};

class KeyValueStore : public ZKKR::ZKRunnable {
public:
    struct Key {
        zk_uint8 bytes[16];
        bool operator<(const Key& other) const;
    };
    struct Entry {
        static constexpr zk_uint32 kValidBit = 0x80000000u;
        zk_uint32 offset;
        zk_uint32 sizeAndValid;  // size in bits 0-30; bit 31 once the data was written completely
        zk_uint32 expireAt;      // seconds since 1970
        zk_uint32 referenceAt;
        zk_uint32 GetSize() const { return sizeAndValid & ~kValidBit; }
        bool IsValid() const { return (sizeAndValid & kValidBit) != 0; }
    };
    // Result codes of store and load.
    enum : zk_int32 { kSuccess = 0, kPartial = 2, kPartialStorage = 3, kFailed = 4 };

    // allocator: the index, the heap's bookkeeping and the storage (null: the client allocator).
    explicit KeyValueStore(ZKKR::ZKAllocator* allocator = nullptr);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Where a disk store's range heap places offset 0.
    static constexpr zk_uintptr kDiskPseudoBase = 0x80000000u;

    // A memory store over buffer, or with a null buffer a disk store in a temporary file of the
    // default disk device.
    // With a non-zero stack size the store also runs "BelkoClient.KeyValueStoreThread" for the
    // asynchronous operations.
    bool Initialize(void* buffer, zk_uint32 size, zk_uint32 threadStack = 0);
    void Shutdown();

    // Queue the request for the worker thread and answer its result (a reference the caller
    // releases with Unref), or null. The stream must stay alive until the result completes.
    AsyncResultEntityForKeyValueStore* StoreAsync(const Key& key, ZKIO::ZKStreamBuffer* stream, zk_uint32 expireTime);
    AsyncResultEntityForKeyValueStore* LoadAsync(const Key& key, ZKIO::ZKStreamBuffer* stream);
    // 1 without a worker thread or when the request failed, 2 while it runs, 0 when it succeeded.
    zk_int32 GetAsyncResult(AsyncResultEntityForKeyValueStore* result);

    void Run(ZKKR::ZKThreadMessagePort& port) override;

    bool Store(const Key& key, ZKIO::ZKStreamBuffer* stream, zk_uint32 expireTime);
    bool Load(const Key& key, ZKIO::ZKStreamBuffer* stream);
    // True, with the size, while the entry exists, was written completely and has not expired.
    bool IsAvailable(const Key& key, zk_uint32* size);
    void Remove(const Key& key);

    bool IsInitialized() const { return m_initialized; }
    zk_uint32 GetEntryCount() const;
    // The entry of key copied into entry; false when there is none.
    bool FindEntry(const Key& key, Entry& entry) const;

private:
    struct Index;
    struct Request;
    struct Queue;

    AsyncResultEntityForKeyValueStore* Enqueue(bool store, const Key& key, ZKIO::ZKStreamBuffer* stream,
                                               zk_uint32 expireTime);

    zk_int32 RunStore(const Key& key, ZKIO::ZKStreamBuffer* stream, zk_uint32 expireTime);
    zk_int32 RunLoad(const Key& key, ZKIO::ZKStreamBuffer* stream);
    bool AllocateArea(const Key& key, zk_uint32 size, zk_uint32 expireTime, zk_uint32& offset);
    void Destroy();

    ZKKR::ZKAllocator* m_allocator;
    ZKKR::ZKThread* m_thread = nullptr;
    mutable ZKKR::ZKPlainLightMutex m_mutex;
    Queue* m_queue = nullptr;
    ZKKR::ZKPlainConditionSignal m_queueSignal;
    Index* m_index = nullptr;
    ZKKR::RangeHeap m_space;
    ICacheStorage* m_storage = nullptr;
    zk_uintptr m_base = 0;
    zk_uint32 m_capacity = 0;
    bool m_initialized = false;
    volatile bool m_stop = false;
};

}  // namespace Client
}  // namespace Belko
