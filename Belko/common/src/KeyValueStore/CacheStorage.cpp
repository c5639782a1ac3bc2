#include "Belko/common/src/KeyValueStore/CacheStorage.h"

#include <algorithm>
#include <cstring>

#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Belko {
namespace Client {

namespace CacheStorageDetail {
ZKLG::ZKCategoryHandle g_log = {u"Belko.Client", nullptr, 0, 0};
}  // namespace CacheStorageDetail

RamCacheStorage::~RamCacheStorage() {
    if (m_ownsBuffer && m_buffer != nullptr) m_allocator->Free(m_buffer);
}

bool RamCacheStorage::Initialize(void* buffer, zk_uint32 size) {
    using CacheStorageDetail::g_log;
    if (m_size != 0) {
        ZKLG::LogError(g_log, u"メモリキャッシュストレージは初期化済みです");
        return false;
    }
    if (size == 0) {
        ZKLG::LogError(g_log, u"キャッシュサイズの指定(size=%d)が不正です", size);
        return false;
    }
    if (buffer == nullptr) {
        ZKLG::LogInfo(g_log, u"メモリキャッシュ用のバッファが指定されなかったため、内部でアロケートします");
        buffer = m_allocator == nullptr ? nullptr : m_allocator->Allocate(size);
        if (buffer == nullptr) {
            ZKLG::LogError(g_log, u"メモリキャッシュ用のバッファの確保に失敗しました");
            return false;
        }
        m_ownsBuffer = true;
    }
    m_buffer = static_cast<zk_uint8*>(buffer);
    m_size = size;
    return true;
}

bool RamCacheStorage::CheckArea(zk_uint32 offset, zk_uint32 size) const {
    using CacheStorageDetail::g_log;
    if (offset >= m_size) {
        ZKLG::LogError(g_log, u"指定されたオフセット位置はキャッシュエリア内ではありません");
        return false;
    }
    if (size > m_size - offset) {
        ZKLG::LogError(g_log, u"指定されたオフセット、サイズはキャッシュエリア内に収まりません");
        return false;
    }
    return true;
}

zk_int32 RamCacheStorage::Write(zk_uint32 offset, zk_uint32 size, ZKIO::ZKStreamBuffer* source) {
    if (!CheckArea(offset, size)) return 4;
    if (source == nullptr) {
        ZKLG::LogError(CacheStorageDetail::g_log, u"指定されたストリームバッファがNULLです");
        return 4;
    }
    const zk_uint32 count = std::min(size, source->GetUnreadSize());
    if (count != 0) std::memcpy(m_buffer + offset, source->GetReadPointer(), count);
    source->Consume(count);
    return count == size ? 0 : 2;
}

zk_int32 RamCacheStorage::Read(zk_uint32 offset, zk_uint32 size, ZKIO::ZKStreamBuffer* destination) {
    if (!CheckArea(offset, size)) return 4;
    if (destination == nullptr) {
        ZKLG::LogError(CacheStorageDetail::g_log, u"指定されたメモリストリームがNULLです");
        return 4;
    }
    const zk_uint32 room = destination->GetCapacity() - destination->GetWritePosition();
    const zk_uint32 count = destination->Write(m_buffer + offset, std::min(size, room));
    return count == size ? 0 : 2;
}

zk_int32 RamCacheStorage::Clear(zk_uint32 offset, zk_uint32 size) {
    if (!CheckArea(offset, size)) return 4;
    std::memset(m_buffer + offset, 0, size);
    return 0;
}

}  // namespace Client
}  // namespace Belko
