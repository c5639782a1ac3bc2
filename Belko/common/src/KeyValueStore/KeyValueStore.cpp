#include "Belko/common/src/KeyValueStore/KeyValueStore.h"

#include <algorithm>
#include <cstring>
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

bool KeyValueStore::Key::operator<(const Key& other) const { return std::memcmp(bytes, other.bytes, 16) < 0; }

typedef std::pair<const KeyValueStore::Key, KeyValueStore::Entry> KeyValueStoreIndexPair;

struct KeyValueStore::Index {
    explicit Index(ZKKR::ZKAllocator* heap) : entries(ZKStdAllocator<KeyValueStoreIndexPair>(heap)) {}
    std::map<Key, Entry, std::less<Key>, ZKStdAllocator<KeyValueStoreIndexPair>> entries;
};

KeyValueStore::KeyValueStore(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator != nullptr ? allocator : System::GetClientAllocator()) {
    m_mutex.Create();
}

KeyValueStore::~KeyValueStore() { Shutdown(); }

bool KeyValueStore::Initialize(void* buffer, zk_uint32 size) {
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
    m_initialized = true;
    return true;
}

void KeyValueStore::Destroy() {
    if (m_index != nullptr) ZKKR::DeleteObject(m_index, m_allocator);
    m_index = nullptr;
    m_space.Release();
    if (m_storage != nullptr) ZKKR::DeleteObject(m_storage, m_allocator);
    m_storage = nullptr;
    m_base = 0;
    m_capacity = 0;
    m_initialized = false;
}

void KeyValueStore::Shutdown() {
    ZKKR::ScopedLock lock(m_mutex);
    Destroy();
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

zk_int32 KeyValueStore::RunLoad(const Key& key, ZKIO::ZKStreamBuffer* stream) {
    ZKKR::ScopedLock lock(m_mutex);
    auto it = m_index->entries.find(key);
    if (it == m_index->entries.end()) return kFailed;
    Entry& entry = it->second;
    entry.referenceAt = System::CurrentTimeSeconds();
    ZKLG::LogInfo(KeyValueStoreDetail::g_log, u"参照日時を更新します ofs=%08X, referenceAt=%d", entry.offset,
                  entry.referenceAt);
    return m_storage->Read(entry.offset, entry.GetSize(), stream);
}

bool KeyValueStore::AllocateArea(const Key& key, zk_uint32 size, zk_uint32 expireTime, zk_uint32& offset) {
    using KeyValueStoreDetail::g_log;
    auto& entries = m_index->entries;
    auto existing = entries.find(key);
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
    offset = static_cast<zk_uint32>(block - m_base);
    const Entry entry = {offset, size, expireTime, now};
    if (!ZKKR::TransactionPoint([&] { entries.emplace(key, entry); })) {
        m_space.Free(block);
        return false;
    }
    ZKLG::LogInfo(g_log, u"キャッシュ領域を確保しました key=%s, ofs=%08X", KeyValueStoreDetail::KeyText(key).text, offset);
    return true;
}

bool KeyValueStore::IsAvailable(const Key& key, zk_uint32* size) {
    ZKKR::ScopedLock lock(m_mutex);
    if (!m_initialized) return false;
    auto it = m_index->entries.find(key);
    if (it == m_index->entries.end() || !it->second.IsValid()) return false;
    if (System::CurrentTimeSeconds() >= it->second.expireAt) return false;
    if (size != nullptr) *size = it->second.GetSize();
    return true;
}

void KeyValueStore::Remove(const Key& key) {
    ZKKR::ScopedLock lock(m_mutex);
    if (!m_initialized) return;
    auto it = m_index->entries.find(key);
    if (it == m_index->entries.end()) return;
    m_space.Free(m_base + it->second.offset);
    m_index->entries.erase(it);
}

zk_uint32 KeyValueStore::GetEntryCount() const {
    ZKKR::ScopedLock lock(m_mutex);
    return m_index == nullptr ? 0 : static_cast<zk_uint32>(m_index->entries.size());
}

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
