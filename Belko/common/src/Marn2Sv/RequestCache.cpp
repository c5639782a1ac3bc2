/*
 * Answers repeated requests from a memory store and a disk store, both keyed by an MD5 digest of
 * the request. A load tries memory first, then falls back to an asynchronous disk load; a store
 * goes to both, with a private copy of the bytes queued for the disk worker. ProcessPendingStores
 * has to run from time to time to free the copies whose writes are over. RequestStatusForCache
 * feeds the cache, storing a successful, long-lived response on its way to the caller's status.
 */
#include "Belko/common/src/Marn2Sv/RequestCache.h"

#include <cstring>

#include "Belko/common/src/Marn2Sv/RPCSystemImpl.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/Crypto/ZKMD5.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Marn2Sv {

namespace RequestCacheDetail {

ZKLG::ZKCategoryHandle g_log = {u"Marn2ClientLib", nullptr, 0, 0};

}  // namespace RequestCacheDetail

RequestCache::RequestCache() : m_pendingStores(ZKStdAllocator<PendingStore>(Belko::System::GetClientAllocator())) {}

// The pending list holds raw pointers that its vector would not free, so FinalizeDisk has to run
// before the members are destroyed.
RequestCache::~RequestCache() {
    FinalizeDisk();
    FinalizeMemory();
}

bool RequestCache::InitializeMemory(void* buffer, zk_uint32 size) {
    ZKKR::ScopedLock guard(m_memoryLock);
    // The flag is set after the store has started and under the same lock, so a load on another
    // thread cannot reach a half-initialized store.
    if (!m_memoryStore.Initialize(buffer, size, 0)) return false;
    m_memoryEnabled = true;
    return true;
}

void RequestCache::FinalizeMemory() {
    ZKKR::ScopedLock guard(m_memoryLock);
    m_memoryEnabled = false;
    m_memoryStore.Shutdown();
}

bool RequestCache::IsMemoryEnabled() {
    ZKKR::ScopedLock guard(m_memoryLock);
    return m_memoryEnabled;
}

void RequestCache::InitializeDisk() {
    // A second call while the disk store runs does nothing; after a failed start the flag stays
    // false, so a later call tries again.
    if (m_diskEnabled) return;
    if (!m_diskStore.Initialize(nullptr, m_diskCapacity, kDiskThreadStack)) {
        ZKLG::LogWarn(RequestCacheDetail::g_log,
                      u"ディスクキャッシュの初期化に失敗しました. ディスクキャッシュが無効化されます.");
        return;
    }
    m_diskEnabled = true;
}

void RequestCache::FinalizeDisk() {
    // Cleared first, so that loads and stores made from here on skip the disk store that is about
    // to stop.
    m_diskEnabled = false;
    // The worker is joined and its queued requests completed before their buffers go.
    m_diskStore.Shutdown();
    ZKKR::ScopedLock guard(m_pendingLock);
    for (PendingStore& entry : m_pendingStores) ReleasePending(entry);
    m_pendingStores.clear();
}

// The message id is part of the digest, so equal request bytes under two ids give two keys. A null
// or empty request is keyed by the id alone.
RequestCache::Key RequestCache::ComputeKey(zk_uint32 messageId, const zk_uint8* data, zk_uint32 size) {
    ZKCR::ZKMD5 md5;
    zk_uint8 id[4];
    std::memcpy(id, &messageId, 4);
    md5.Update(id, 4);
    if (data != nullptr && size != 0) md5.Update(data, static_cast<zk_int32>(size));
    Key key;
    md5.GetDigest(key.bytes);
    return key;
}

RequestCache::AsyncResult* RequestCache::LoadFromCache(const Key& key, ZKIO::ZKStreamBuffer* stream,
                                                       bool& fromMemory) {
    fromMemory = false;
    {
        // The lock covers the memory attempt and is released before the disk store is asked.
        ZKKR::ScopedLock guard(m_memoryLock);
        if (m_memoryEnabled && m_memoryStore.Load(key, stream)) {
            ZKKR::ZKAllocator* heap = Belko::System::GetClientAllocator();
            AsyncResult* result = new (heap) AsyncResult(heap);
            // Without a result object the memory hit cannot be reported: the caller gets null with
            // fromMemory false, and the disk is not tried.
            if (result == nullptr) {
                ZKLG::LogError(RequestCacheDetail::g_log, u"結果取得用エンティティの生成失敗");
                return nullptr;
            }
            // This reference is the one the caller gives back. Starting and completing the result
            // here lets the caller handle it like a disk load that has already ended.
            result->AddRef();
            result->Start();
            result->Complete(Belko::Client::KeyValueStore::kSuccess);
            fromMemory = true;
            return result;
        }
    }
    if (!m_diskEnabled) return nullptr;
    // A memory load that failed part-way must not leave its bytes in front of the disk's.
    stream->Clear();
    return m_diskStore.LoadAsync(key, stream);
}

// The answer is a snapshot: the lock is gone on return, so a later LoadFromCache can still miss
// and its result must be checked.
bool RequestCache::ContainsKey(const Key& key, zk_uint32* size) {
    {
        ZKKR::ScopedLock guard(m_memoryLock);
        if (m_memoryEnabled && m_memoryStore.IsAvailable(key, size)) return true;
    }
    return m_diskEnabled && m_diskStore.IsAvailable(key, size);
}

// Asks the disk store alone; fromMemory tells the caller which results came from memory instead.
zk_int32 RequestCache::GetDiskResult(AsyncResult* result) {
    return m_diskStore.GetAsyncResult(result);
}

// The two stores are independent: a refusal by memory does not stop the disk attempt, and every
// disk failure falls back to what memory answered. The expiry is an absolute time in seconds, not
// a lifetime.
bool RequestCache::StoreInCache(const Key& key, const zk_uint8* data, zk_uint32 size, zk_uint32 expiry) {
    using RequestCacheDetail::g_log;
    bool accepted = false;
    {
        ZKKR::ScopedLock guard(m_memoryLock);
        if (m_memoryEnabled) {
            // This stream borrows the caller's bytes, which is enough because the memory store is
            // finished with it before the block ends.
            ZKIO::ZKStreamBuffer stream;
            stream.AttachBlock(const_cast<zk_uint8*>(data), size);
            // The block already holds the bytes: mark them written without copying.
            if (stream.Reserve(size) != nullptr) stream.Commit(size);
            accepted = m_memoryStore.Store(key, &stream, expiry);
            if (!accepted) ZKLG::LogError(g_log, u"メモリキャッシュへの同期ストアに失敗しました");
        }
    }
    if (!m_diskEnabled) return accepted;
    // The buffer owns a copy: the response goes away before the worker writes it.
    ZKKR::ZKAllocator* heap = Belko::System::GetClientAllocator();
    // An empty response still allocates one byte, so a null block can be read as an allocation
    // failure.
    PendingStore entry = {nullptr, new (heap) ZKIO::ZKStreamBuffer(), heap->Allocate(size == 0 ? 1 : size)};
    if (entry.buffer == nullptr || entry.block == nullptr) {
        ZKLG::LogError(g_log, u"非同期ストアの呼び出し失敗");
        ReleasePending(entry);
        return accepted;
    }
    entry.buffer->AttachBlock(entry.block, size);
    entry.buffer->Write(data, size);
    // From here the worker may be reading the buffer and its block, so neither may be freed until
    // the result has completed.
    entry.result = m_diskStore.StoreAsync(key, entry.buffer, expiry);
    if (entry.result == nullptr) {
        ZKLG::LogError(g_log, u"非同期ストアの呼び出し失敗");
        ReleasePending(entry);
        return accepted;
    }
    bool appended;
    {
        ZKKR::ScopedLock guard(m_pendingLock);
        // Growing the list can run out of memory; the transaction turns that into false, leaving
        // this function to clean up the entry.
        appended = ZKKR::TransactionPoint([&] { m_pendingStores.push_back(entry); });
    }
    if (!appended) {
        ZKLG::LogError(g_log, u"非同期処理結果クラスとストリームバッファの関連付け失敗（メモリ不足？）");
        // The worker may still read the buffer: wait for it before letting the buffer go.
        entry.result->WaitForCompletion();
        ReleasePending(entry);
        return accepted;
    }
    // True means that the disk write was queued. Its final outcome is not reported here or by
    // ProcessPendingStores.
    return true;
}

// Also accepts entries that were only partly filled when a step of StoreInCache failed. The stream
// goes before the block it is attached to, and both pointers are nulled so that they cannot be
// freed twice.
void RequestCache::ReleasePending(PendingStore& entry) {
    ZKKR::ZKAllocator* heap = Belko::System::GetClientAllocator();
    ZKUT::DropRef(entry.result);
    if (entry.buffer != nullptr) ZKKR::DeleteObject(entry.buffer, heap);
    entry.buffer = nullptr;
    if (entry.block != nullptr) heap->Free(entry.block);
    entry.block = nullptr;
}

// Does not wait: entries still being written stay for a later call. Until an entry is released
// here, it keeps a full copy of its response in memory.
void RequestCache::ProcessPendingStores() {
    ZKKR::ScopedLock guard(m_pendingLock);
    for (auto it = m_pendingStores.begin(); it != m_pendingStores.end();) {
        if (it->result->GetState() != 2) {
            ++it;
            continue;
        }
        ReleasePending(*it);
        // Erasing returns the following entry, so the iterator advances by itself only when an
        // entry is kept. With done, running, done, one pass leaves just the running one.
        it = m_pendingStores.erase(it);
    }
}

// The lock is held throughout, so no entry can be released while it is waited on. The entries stay
// in the list; ProcessPendingStores frees them afterwards.
void RequestCache::WaitForPendingStores() {
    ZKKR::ScopedLock guard(m_pendingLock);
    for (PendingStore& entry : m_pendingStores) entry.result->WaitForCompletion();
}

zk_uint32 RequestCache::GetPendingStoreCount() {
    ZKKR::ScopedLock guard(m_pendingLock);
    return static_cast<zk_uint32>(m_pendingStores.size());
}

// ---- RequestStatusForCache -------------------------------------------------------------------

RequestStatusForCache::RequestStatusForCache(RequestStatusEntityBase* wrapped, RPCSystemImpl* system,
                                             const RequestCache::Key& key, zk_uint32 firstRequestId)
    : m_system(system), m_cacheKey(key), m_cacheable(1), m_firstRequestId(firstRequestId) {
    // The reference keeps the caller's status alive until this object is destroyed, even if the
    // caller lets go of it before the response arrives.
    ZKUT::HoldRef(m_wrapped, wrapped);
}

RequestStatusForCache::~RequestStatusForCache() {
    ZKUT::DropRef(m_wrapped);
}

void RequestStatusForCache::OnResponse(const zk_uint8** data, zk_uint32* size) {
    using RequestCacheDetail::g_log;
    const zk_uint8* whole = data != nullptr ? *data : nullptr;
    const zk_uint32 wholeSize = (size != nullptr && whole != nullptr) ? *size : 0;
    // ConsumeHeader advances the pointer and size it is given. Working on copies keeps the full
    // response, header included, for the cache and for the wrapped status, which parses the header
    // itself.
    const zk_uint8* copy = whole;
    zk_uint32 copySize = wholeSize;
    const bool complete = ConsumeHeader(&copy, &copySize);
    // Error answers are passed on but not cached, so the same request goes to the server again
    // next time.
    if (complete && m_system != nullptr && m_cacheable && m_resultCode == 0) {
        const zk_uint64 now = Belko::System::CurrentTimeSeconds();
        // The server's lifetime is outside input: a huge one keeps the entry until the end of
        // the stored time range instead of wrapping to the past.
        zk_uint64 expiry = now + m_cacheLifetime;
        // With now at 1700000000 and a lifetime of 4294967295 the sum is 5994967295. Cut to 32
        // bits that would be 1699999999, a second ago; the clamp gives 4294967295.
        if (expiry > 0xFFFFFFFFull) expiry = 0xFFFFFFFFull;
        // The comparison is strict: a lifetime of 10 seconds is not stored, one of 11 is.
        if (expiry > now + RequestCache::kMinimumLifetimeSeconds) {
            ZKLG::LogDebug(g_log, u"寿命が10秒以上あるのでリクエスト結果をキャッシュに保存します");
            ZKLG::LogDebug(g_log, u"リクエスト結果の有効期限：%lld 秒後", static_cast<long long>(expiry - now));
            if (!m_system->GetRequestCache().StoreInCache(m_cacheKey, whole, wholeSize,
                                                          static_cast<zk_uint32>(expiry)))
                ZKLG::LogError(g_log, u"キャッシュへのストアリクエスト失敗");
        }
    }
    // A caller's status that already timed out under its first id keeps that outcome.
    if (m_wrapped != nullptr && m_wrapped->GetState() != kDone) {
        if (m_system != nullptr) m_system->ForgetPendingRequest(m_firstRequestId);
        const zk_uint8* forward = whole;
        zk_uint32 forwardSize = wholeSize;
        m_wrapped->OnResponse(&forward, &forwardSize);
    }
    // Runs after the wrapped status has had its response. If the header was too short, this status
    // is already done with its failure code, and finishing again leaves that code alone.
    Finish();
}

}  // namespace Marn2Sv
