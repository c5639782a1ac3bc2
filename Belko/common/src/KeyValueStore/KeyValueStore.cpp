/*
 * Caches values under 16-byte keys in one area of fixed size: the caller's memory if a buffer is
 * given, otherwise a temporary file. The index maps a key to its offset, size and times, while
 * m_space hands out blocks from the range that starts at m_base. Store and Load work on the
 * calling thread; StoreAsync and LoadAsync queue a request that a worker thread takes through the
 * same RunStore and RunLoad. Those two hold m_mutex for the whole transfer, so one value moves at
 * a time. Initialize comes first, and Shutdown ends the worker before it frees what the worker
 * uses.
 */
#include "Belko/common/src/KeyValueStore/KeyValueStore.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "Belko/common/src/KeyValueStore/CacheStorage.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Belko {
namespace Client {

namespace KeyValueStoreDetail {

ZKLG::ZKCategoryHandle g_log = {u"Belko.Client", nullptr, 0, 0};

// Keys appear in logs as 32 upper-case hexadecimal digits.
struct KeyText {
    // Writes the high half of a byte first, so 0x3F becomes "3F". The 33rd element holds the
    // terminating zero.
    explicit KeyText(const KeyValueStore::Key& key) {
        static const char kDigits[] = "0123456789ABCDEF";
        for (int i = 0; i < 16; ++i) {
            text[i * 2] = static_cast<zk_wchar>(kDigits[key.bytes[i] >> 4]);
            text[i * 2 + 1] = static_cast<zk_wchar>(kDigits[key.bytes[i] & 0xF]);
        }
        text[32] = 0;
    }
    zk_wchar text[33];
};

}  // namespace KeyValueStoreDetail

// Compares the raw bytes as unsigned values, which gives the map a strict order in which only
// identical keys are equal.
bool KeyValueStore::Key::operator<(const Key& other) const { return std::memcmp(bytes, other.bytes, 16) < 0; }

typedef std::pair<const KeyValueStore::Key, KeyValueStore::Entry> KeyValueStoreIndexPair;

// Wraps the map so that its nodes come from the store's allocator.
struct KeyValueStore::Index {
    explicit Index(ZKKR::ZKAllocator* heap) : entries(ZKStdAllocator<KeyValueStoreIndexPair>(heap)) {}
    std::map<Key, Entry, std::less<Key>, ZKStdAllocator<KeyValueStoreIndexPair>> entries;
};

// The result of one queued request, shared by the caller and the worker through reference counts.
// Start puts it in state 1 (pending) and Complete in state 2 (done).
AsyncResultEntityForKeyValueStore::AsyncResultEntityForKeyValueStore(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator) {
    m_mutex.Create();
    m_done.Create(false);
}

AsyncResultEntityForKeyValueStore::~AsyncResultEntityForKeyValueStore() {}

// The object has to go back to the allocator that Enqueue created it from.
void AsyncResultEntityForKeyValueStore::DeleteSelf() { ZKKR::DeleteObject(this, m_allocator); }

void AsyncResultEntityForKeyValueStore::Start() {
    ZKKR::ScopedLock lock(m_mutex);
    m_state = 1;
    m_done.Set(false);
}

// Code and state change under one lock, so a thread that sees state 2 also reads the final code.
// The event is set last and releases WaitForCompletion.
void AsyncResultEntityForKeyValueStore::Complete(zk_int32 resultCode) {
    ZKKR::ScopedLock lock(m_mutex);
    m_resultCode = resultCode;
    m_state = 2;
    m_done.Set(true);
}

// Waits without m_mutex, because Complete needs that mutex to set the event.
void AsyncResultEntityForKeyValueStore::WaitForCompletion() { m_done.Lock(ZKKR::kSyncInfinite); }

zk_int32 AsyncResultEntityForKeyValueStore::GetState() {
    ZKKR::ScopedLock lock(m_mutex);
    return m_state;
}

zk_int32 AsyncResultEntityForKeyValueStore::GetResultCode() {
    ZKKR::ScopedLock lock(m_mutex);
    return m_resultCode;
}

// One unit of work for the worker. The key is copied, but the stream is only pointed to, so the
// caller must keep it alive and leave it alone until the result is complete. expireTime has no use
// for a load, which passes 0. The request holds one reference on result.
struct KeyValueStore::Request {
    bool store;
    Key key;
    ZKIO::ZKStreamBuffer* stream;
    zk_uint32 expireTime;
    AsyncResultEntityForKeyValueStore* result;
};

struct KeyValueStore::Queue {
    explicit Queue(ZKKR::ZKAllocator* heap) : requests(ZKStdAllocator<Request>(heap)) {}
    std::deque<Request, ZKStdAllocator<Request>> requests;
};

KeyValueStore::KeyValueStore(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator != nullptr ? allocator : System::GetClientAllocator()) {
    m_mutex.Create();
}

KeyValueStore::~KeyValueStore() { Shutdown(); }

// Builds the storage, the index, the space and, if threadStack is not 0, the queue and its worker.
// The choice of buffer fixes the kind of storage: null means disk. m_initialized is set at the
// very end, and a failure after the storage object exists goes through Destroy, so a later call
// starts from an empty state.
bool KeyValueStore::Initialize(void* buffer, zk_uint32 size, zk_uint32 threadStack) {
    using KeyValueStoreDetail::g_log;
    if (m_initialized) {
        ZKLG::LogError(g_log, u"すでに初期化されています");
        return false;
    }
    if (size == 0) {
        ZKLG::LogError(g_log, u"キャッシュサイズが無効です(size=%d)", size);
        return false;
    }
    if (buffer != nullptr) {
        RamCacheStorage* storage = new (m_allocator) RamCacheStorage(m_allocator);
        if (storage == nullptr) {
            ZKLG::LogError(g_log, u"メモリキャッシュストレージの生成に失敗しました");
            return false;
        }
        m_storage = storage;
        if (!storage->Initialize(buffer, size)) {
            ZKLG::LogError(g_log, u"メモリキャッシュストレージの初期化に失敗しました");
            Destroy();
            return false;
        }
        // With memory storage the blocks of m_space are real addresses inside the buffer; with a
        // file they are only numbers. Both turn into storage offsets by subtracting m_base.
        m_base = reinterpret_cast<zk_uintptr>(storage->GetBuffer());
    } else {
        DiskCacheStorage* storage = new (m_allocator) DiskCacheStorage(m_allocator);
        if (storage == nullptr) {
            ZKLG::LogError(g_log, u"ディスクキャッシュストレージの生成に失敗しました");
            return false;
        }
        m_storage = storage;
        if (!storage->Initialize(size)) {
            ZKLG::LogError(g_log, u"ディスクキャッシュストレージの初期化に失敗しました");
            Destroy();
            return false;
        }
        // The file's offsets are laid on a pseudo range that is never dereferenced.
        m_base = kDiskPseudoBase;
    }
    m_capacity = size;
    m_index = new (m_allocator) Index(m_allocator);
    if (m_index == nullptr || !m_space.Initialize(m_allocator, m_base, size)) {
        ZKLG::LogError(g_log, u"ヒープの初期化に失敗しました");
        Destroy();
        return false;
    }
    if (threadStack != 0) {
        m_queue = new (m_allocator) Queue(m_allocator);
        m_stop = false;
        m_queueSignal.Create(false);
        // m_thread stays null both when the queue is missing and when the thread cannot be
        // created, so the one test below covers both.
        if (m_queue != nullptr)
            m_thread = new (m_allocator) ZKKR::ZKThread(this, threadStack, 0, "BelkoClient.KeyValueStoreThread", 0);
        if (m_thread == nullptr) {
            ZKLG::LogError(g_log, u"非同期処理用スレッドの生成に失敗しました");
            Destroy();
            return false;
        }
        m_thread->Start();
    }
    m_initialized = true;
    return true;
}

// Takes down whatever exists and resets the fields, so it also works after a partial Initialize.
// It does not stop the worker: Shutdown must have done that, or the worker must not have started
// yet.
void KeyValueStore::Destroy() {
    if (m_queue != nullptr) {
        // Requests the worker never reached fail, so no caller waits for ever.
        for (Request& request : m_queue->requests) {
            request.result->Complete(kFailed);
            request.result->Unref();
        }
        ZKKR::DeleteObject(m_queue, m_allocator);
        m_queue = nullptr;
        m_queueSignal.Destroy();
    }
    if (m_index != nullptr) ZKKR::DeleteObject(m_index, m_allocator);
    m_index = nullptr;
    m_space.Release();
    if (m_storage != nullptr) ZKKR::DeleteObject(m_storage, m_allocator);
    m_storage = nullptr;
    m_base = 0;
    m_capacity = 0;
    m_initialized = false;
}

// Sets m_stop under the mutex, then releases it before the wait, because the worker needs the
// mutex to see the flag. Only when the thread has ended are the queue, index and storage taken
// down. Without a worker or a successful Initialize this finds little or nothing to do.
void KeyValueStore::Shutdown() {
    if (m_thread != nullptr) {
        {
            ZKKR::ScopedLock lock(m_mutex);
            m_stop = true;
            m_queueSignal.Set(true);
        }
        m_thread->Wait(ZKKR::kSyncInfinite);
        ZKKR::DeleteObject(m_thread, m_allocator);
        m_thread = nullptr;
    }
    ZKKR::ScopedLock lock(m_mutex);
    Destroy();
}

// The worker's loop. The signal is cleared only under the mutex and only when the queue is empty,
// and Enqueue sets it under the same mutex, so a request pushed at that moment cannot be missed.
// m_stop is tested before the queue: requests still waiting are left for Destroy, which completes
// them as failed.
void KeyValueStore::Run(ZKKR::ZKThreadMessagePort&) {
    for (;;) {
        m_queueSignal.Lock(ZKKR::kSyncInfinite);
        ZKKR::ScopedLock lock(m_mutex);
        if (m_stop) return;
        if (m_queue->requests.empty()) {
            m_queueSignal.Set(false);
            continue;
        }
        const Request request = m_queue->requests.front();
        m_queue->requests.pop_front();
        if (m_queue->requests.empty()) m_queueSignal.Set(false);
        // RunStore and RunLoad lock the mutex themselves, so it is given up here; callers can also
        // add requests in the meantime.
        lock.Release();
        const zk_int32 code = request.store ? RunStore(request.key, request.stream, request.expireTime)
                                            : RunLoad(request.key, request.stream);
        request.result->Complete(code);
        request.result->Unref();
    }
}

// Checks what can be known at once and returns null without queueing if that fails. The size is
// read again when the request runs, so the stream's unread part must stay as it is until then. The
// caller owns one reference on the returned result.
AsyncResultEntityForKeyValueStore* KeyValueStore::StoreAsync(const Key& key, ZKIO::ZKStreamBuffer* stream,
                                                             zk_uint32 expireTime) {
    using KeyValueStoreDetail::g_log;
    if (!m_initialized) return nullptr;
    if (stream == nullptr) {
        ZKLG::LogError(g_log, u"指定されたストリームバッファがNULLです");
        return nullptr;
    }
    if (stream->GetUnreadSize() > m_capacity) {
        ZKLG::LogError(g_log, u"そもそもキャッシュストレージサイズよりも大きなものをストアしようとしました");
        return nullptr;
    }
    return Enqueue(true, key, stream, expireTime);
}

AsyncResultEntityForKeyValueStore* KeyValueStore::LoadAsync(const Key& key, ZKIO::ZKStreamBuffer* stream) {
    using KeyValueStoreDetail::g_log;
    if (!m_initialized) return nullptr;
    if (stream == nullptr) {
        ZKLG::LogError(g_log, u"指定されたストリームバッファがNULLです");
        return nullptr;
    }
    // A full stream could not receive a single byte, so it is refused before a request is made.
    if (stream->GetCapacity() <= stream->GetWritePosition()) {
        ZKLG::LogError(g_log, u"データ取得先のストリームバッファに書き込み可能領域がありません");
        return nullptr;
    }
    return Enqueue(false, key, stream, 0);
}

// Creates the result with two references and queues the request. Start runs before the push, since
// the worker could otherwise complete the result first and have its state set back to pending.
AsyncResultEntityForKeyValueStore* KeyValueStore::Enqueue(bool store, const Key& key, ZKIO::ZKStreamBuffer* stream,
                                                          zk_uint32 expireTime) {
    using KeyValueStoreDetail::g_log;
    if (m_thread == nullptr) {
        ZKLG::LogError(g_log, u"このインスタンスでは非同期処理は提供されません");
        return nullptr;
    }
    auto* result = new (m_allocator) AsyncResultEntityForKeyValueStore(m_allocator);
    if (result == nullptr) {
        ZKLG::LogError(g_log, u"結果保持クラスの生成に失敗しました");
        return nullptr;
    }
    result->AddRef();  // the caller's
    result->AddRef();  // the queued request's
    result->Start();
    ZKKR::ScopedLock lock(m_mutex);
    const Request request = {store, key, stream, expireTime, result};
    // If the push fails no worker will see the result, so both references are dropped here, the
    // caller's included, and null is returned.
    if (!ZKKR::TransactionPoint([&] { m_queue->requests.push_back(request); })) {
        ZKLG::LogError(g_log, u"リクエストのプッシュに失敗しました");
        result->Unref();
        result->Unref();
        return nullptr;
    }
    m_queueSignal.Set(true);
    return result;
}

// Polls without waiting: 0 for success, 1 for failure, a null result or a store without a worker,
// and 2 while the request is still pending. The caller's reference is not released here.
zk_int32 KeyValueStore::GetAsyncResult(AsyncResultEntityForKeyValueStore* result) {
    if (m_thread == nullptr) {
        ZKLG::LogError(KeyValueStoreDetail::g_log, u"このインスタンスでは非同期処理は提供されません");
        return 1;
    }
    if (result == nullptr) return 1;
    if (result->GetState() != 2) return 2;
    return result->GetResultCode() == kSuccess ? 0 : 1;
}

bool KeyValueStore::Store(const Key& key, ZKIO::ZKStreamBuffer* stream, zk_uint32 expireTime) {
    using KeyValueStoreDetail::g_log;
    if (!m_initialized) return false;
    if (stream == nullptr) {
        ZKLG::LogError(g_log, u"指定されたストリームバッファがNULLです");
        return false;
    }
    if (stream->GetUnreadSize() > m_capacity) {
        ZKLG::LogError(g_log, u"そもそもキャッシュストレージサイズよりも大きなものをストア使用としました");
        return false;
    }
    if (RunStore(key, stream, expireTime) != kSuccess) {
        ZKLG::LogError(g_log, u"キャッシュへの書き込みに失敗しました");
        return false;
    }
    return true;
}

bool KeyValueStore::Load(const Key& key, ZKIO::ZKStreamBuffer* stream) {
    using KeyValueStoreDetail::g_log;
    if (!m_initialized) return false;
    if (stream == nullptr) {
        ZKLG::LogError(g_log, u"指定されたストリームバッファがNULLです");
        return false;
    }
    if (stream->GetCapacity() <= stream->GetWritePosition()) {
        ZKLG::LogError(g_log, u"データ取得先のストリームバッファに書き込み可能領域がありません");
        return false;
    }
    if (RunLoad(key, stream) != kSuccess) {
        ZKLG::LogError(g_log, u"キャッシュからの読み込みに失敗しました");
        return false;
    }
    return true;
}

// Reserves an area, writes the value and only then sets the valid bit. The mutex is held
// throughout, so the entry that AllocateArea added is certain to be found again after the write. A
// write that is not complete gives back the block and drops the entry, so no partial value stays
// in the index.
zk_int32 KeyValueStore::RunStore(const Key& key, ZKIO::ZKStreamBuffer* stream, zk_uint32 expireTime) {
    ZKKR::ScopedLock lock(m_mutex);
    const zk_uint32 size = stream->GetUnreadSize();
    zk_uint32 offset = 0;
    if (!AllocateArea(key, size, expireTime, offset)) return kFailed;
    const zk_int32 result = m_storage->Write(offset, size, stream);
    auto it = m_index->entries.find(key);
    if (result == kSuccess) {
        it->second.sizeAndValid |= Entry::kValidBit;
    } else {
        m_space.Free(m_base + offset);
        m_index->entries.erase(it);
    }
    return result;
}

// Looks up the entry and copies its bytes to the stream. A stream with less room than the value
// receives the part that fits, but the storage's partial result is passed on and Load reports
// failure.
zk_int32 KeyValueStore::RunLoad(const Key& key, ZKIO::ZKStreamBuffer* stream) {
    ZKKR::ScopedLock lock(m_mutex);
    auto it = m_index->entries.find(key);
    if (it == m_index->entries.end()) return kFailed;
    Entry& entry = it->second;
    // This time breaks ties in AllocateArea: of two entries with the same expiry, the one loaded
    // recently is kept longer.
    entry.referenceAt = System::CurrentTimeSeconds();
    ZKLG::LogInfo(KeyValueStoreDetail::g_log, u"参照日時を更新します ofs=%08X, referenceAt=%d", entry.offset,
                  entry.referenceAt);
    return m_storage->Read(entry.offset, entry.GetSize(), stream);
}

// Finds a block for the value and adds its entry, still without the valid bit. It tries free space
// first, then frees expired entries, then live ones, and retries after each release because a
// single freed block may be enough. The caller must hold m_mutex.
bool KeyValueStore::AllocateArea(const Key& key, zk_uint32 size, zk_uint32 expireTime, zk_uint32& offset) {
    using KeyValueStoreDetail::g_log;
    auto& entries = m_index->entries;
    auto existing = entries.find(key);
    // The old value goes first so that its space can serve the new one. From here on a failed
    // store leaves the key without a value.
    if (existing != entries.end()) {
        ZKLG::LogInfo(g_log, u"キーが重複しているキャッシュ領域を開放します key=%s, ofs=%08X",
                      KeyValueStoreDetail::KeyText(key).text, existing->second.offset);
        m_space.Free(m_base + existing->second.offset);
        entries.erase(existing);
    }
    // An empty value still takes a block, so that every entry owns one.
    const zk_uintptr request = size == 0 ? 1 : size;
    zk_uintptr block = m_space.Allocate(request);
    const zk_uint32 now = System::CurrentTimeSeconds();
    // Stops as soon as a block is found, so later expired entries may stay. With now at 100, an
    // entry that expires at 99 is freed here, while one that expires at 100 is left to the next
    // loop.
    for (auto it = entries.begin(); block == 0 && it != entries.end();) {
        if (it->second.expireAt < now) {
            ZKLG::LogInfo(g_log, u"新たなキャッシュ領域を確保するために期限を過ぎているキャッシュ領域を開放します ofs=%08X, expireAt=%d",
                          it->second.offset, it->second.expireAt);
            m_space.Free(m_base + it->second.offset);
            it = entries.erase(it);
            block = m_space.Allocate(request);
        } else {
            ++it;
        }
    }
    // With A expiring at 200 and referenced at 50, B at 200 and 40, and C at 300, the order is B,
    // A, C. One entry leaves per round, so the loop ends at the latest when the index is empty.
    while (block == 0 && !entries.empty()) {
        // The entry that expires first goes first; on equal expiry the one referenced longest ago.
        auto victim = std::min_element(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            if (a.second.expireAt != b.second.expireAt) return a.second.expireAt < b.second.expireAt;
            return a.second.referenceAt < b.second.referenceAt;
        });
        ZKLG::LogInfo(g_log, u"新たなキャッシュ領域を確保するために有効日時の古いキャッシュ領域を開放します ofs=%08X, expireAt=%d",
                      victim->second.offset, victim->second.expireAt);
        m_space.Free(m_base + victim->second.offset);
        entries.erase(victim);
        block = m_space.Allocate(request);
    }
    if (block == 0) return false;
    // The space deals in addresses, the entry and storage in offsets: a block at 0x5040 with
    // m_base 0x5000 gives offset 0x40.
    offset = static_cast<zk_uint32>(block - m_base);
    const Entry entry = {offset, size, expireTime, now};
    // Without an entry nothing would ever free the block, so a failed insertion returns it at
    // once.
    if (!ZKKR::TransactionPoint([&] { entries.emplace(key, entry); })) {
        m_space.Free(block);
        return false;
    }
    ZKLG::LogInfo(g_log, u"キャッシュ領域を確保しました key=%s, ofs=%08X", KeyValueStoreDetail::KeyText(key).text, offset);
    return true;
}

// Tells whether a fully written, unexpired value exists, without updating its reference time. An
// entry counts as expired from the second expireAt itself: with expireAt 100 it is available at 99
// and no longer at 100. size may be null and is left untouched when the answer is false.
bool KeyValueStore::IsAvailable(const Key& key, zk_uint32* size) {
    ZKKR::ScopedLock lock(m_mutex);
    if (!m_initialized) return false;
    auto it = m_index->entries.find(key);
    if (it == m_index->entries.end() || !it->second.IsValid()) return false;
    if (System::CurrentTimeSeconds() >= it->second.expireAt) return false;
    if (size != nullptr) *size = it->second.GetSize();
    return true;
}

// Does nothing for an unknown key. The block is freed before the erase because its offset is read
// from the entry.
void KeyValueStore::Remove(const Key& key) {
    ZKKR::ScopedLock lock(m_mutex);
    if (!m_initialized) return;
    auto it = m_index->entries.find(key);
    if (it == m_index->entries.end()) return;
    m_space.Free(m_base + it->second.offset);
    m_index->entries.erase(it);
}

// Counts expired entries too, as they stay in the index until they are replaced, removed or
// evicted. The null test covers a store before Initialize or after Shutdown.
zk_uint32 KeyValueStore::GetEntryCount() const {
    ZKKR::ScopedLock lock(m_mutex);
    return m_index == nullptr ? 0 : static_cast<zk_uint32>(m_index->entries.size());
}

// Hands out a copy made under the lock, because a pointer into the map could be left dangling by a
// later store or Remove. Expiry is not tested.
bool KeyValueStore::FindEntry(const Key& key, Entry& entry) const {
    ZKKR::ScopedLock lock(m_mutex);
    if (m_index == nullptr) return false;
    auto it = m_index->entries.find(key);
    if (it == m_index->entries.end()) return false;
    entry = it->second;
    return true;
}

}  // namespace Client
}  // namespace Belko
