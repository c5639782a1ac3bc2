/*
 * Implements two storage areas of fixed size, one in memory and one in a temporary file, that copy
 * bytes between an offset and a stream buffer. Initialize must succeed first: until then m_size is
 * 0 and a transfer returns 4. Write, Read and Clear pass CheckArea before they touch the area,
 * then tell through the return code how much moved. The disk storage locks a mutex around its seek
 * and transfer; the memory storage has no lock, so its caller must keep calls from overlapping.
 */
#include "Belko/common/src/KeyValueStore/CacheStorage.h"

#include <algorithm>
#include <cstring>

#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Belko {
namespace Client {

namespace CacheStorageDetail {
ZKLG::ZKCategoryHandle g_log = {u"Belko.Client", nullptr, 0, 0};
}  // namespace CacheStorageDetail

// Only a buffer that Initialize allocated is freed here; one passed in stays the caller's and must
// outlive the storage.
RamCacheStorage::~RamCacheStorage() {
    if (m_ownsBuffer && m_buffer != nullptr) m_allocator->Free(m_buffer);
}

// A non-zero m_size marks the storage as initialised. It is set last, so after a failed call
// Initialize may be tried again.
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
        // Without an allocator this takes the same path as a refused allocation.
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

// Tests that the area from offset over size bytes lies inside the storage. The sum is not formed,
// since it could wrap around in 32 bits: with m_size 100, offset 90 and size 20 the test is 20 >
// 10, and the area is refused. The first check keeps m_size - offset from wrapping; it also
// refuses offset == m_size, even for size 0.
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
    // A source with fewer unread bytes than size gives a partial write: for size 100 and 60 unread
    // bytes, 60 are copied and consumed and the result is 2. The rest of the area keeps its old
    // bytes.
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
    // The destination is not asked to take more than its free space. Too little room gives 2 here,
    // while the disk storage gives 3 for it.
    const zk_uint32 room = destination->GetCapacity() - destination->GetWritePosition();
    const zk_uint32 count = destination->Write(m_buffer + offset, std::min(size, room));
    return count == size ? 0 : 2;
}

zk_int32 RamCacheStorage::Clear(zk_uint32 offset, zk_uint32 size) {
    if (!CheckArea(offset, size)) return 4;
    std::memset(m_buffer + offset, 0, size);
    return 0;
}

DiskCacheStorage::DiskCacheStorage(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_file(allocator), m_inputFile(allocator) {
    m_mutex.Create();
}

DiskCacheStorage::~DiskCacheStorage() { DeleteFile(); }

// Serves both the destructor and a failed Initialize, so it has to work from a partly opened
// state. The streams and the input handle are closed before the delete, which runs only if a file
// was created.
void DiskCacheStorage::DeleteFile() {
    m_input.Close();
    m_output.Close();
    m_inputFile.Close();
    if (m_file.GetActiveOperator() != nullptr) m_file.Delete();
    m_file.Close();
}

bool DiskCacheStorage::Initialize(zk_uint32 size) {
    using CacheStorageDetail::g_log;
    if (m_initialized) {
        ZKLG::LogError(g_log, u"このディスクキャッシュストレージはすでに初期化済みです");
        return false;
    }
    if (size == 0) {
        ZKLG::LogError(g_log, u"キャッシュファイルのサイズが不正です");
        return false;
    }
    FileHandle::CreateTemporary(m_file, m_allocator);
    if (m_file.GetActiveOperator() == nullptr) {
        ZKLG::LogError(g_log, u"テンポラリファイルの作成に失敗しました");
        return false;
    }
    // The chain stops at the first step that fails, and a single DeleteFile then undoes whatever
    // was opened. Writing one zero byte at the last position extends the file: for size 4096 it
    // lands at offset 4095.
    bool ok = false;
    const zk_uint8 zero = 0;
    if (!m_inputFile.Open(m_file.GetName().c_str())) {
        ZKLG::LogError(g_log, u"入力用ファイルのパス設定に失敗しました");
    } else if (!m_output.Open(&m_file, false, false, false)) {
        ZKLG::LogError(g_log, u"ファイル出力ストリームのオープンに失敗しました");
    } else if (!m_output.Seek(static_cast<zk_int64>(size) - 1, 0)) {
        ZKLG::LogError(g_log, u"ディスクのシークに失敗しました");
    } else if (m_output.Write(&zero, 1) != 1) {
        ZKLG::LogError(g_log, u"ファイル出力ストリームへの書き込みに失敗しました");
    } else if (!m_input.Open(&m_inputFile, false)) {
        ZKLG::LogError(g_log, u"ファイル入力ストリームのオープンに失敗しました");
    } else {
        ok = true;
    }
    if (!ok) {
        DeleteFile();
        return false;
    }
    m_size = size;
    m_initialized = true;
    ZKLG::LogInfo(g_log, u"ディスクキャッシュストレージの初期化成功");
    return true;
}

bool DiskCacheStorage::CheckArea(zk_uint32 offset, zk_uint32 size) const {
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

zk_int32 DiskCacheStorage::Write(zk_uint32 offset, zk_uint32 size, ZKIO::ZKStreamBuffer* source) {
    if (!m_initialized || !CheckArea(offset, size)) return 4;
    if (source == nullptr) {
        ZKLG::LogError(CacheStorageDetail::g_log, u"指定されたストリームバッファがNULLです");
        return 4;
    }
    // Seek and write share one lock; otherwise another thread could move the stream's position
    // between them.
    ZKKR::ScopedLock lock(m_mutex);
    if (!m_output.Seek(static_cast<zk_int64>(offset), 0)) {
        ZKLG::LogError(CacheStorageDetail::g_log, u"ファイル出力ストリームのシークに失敗しました");
        return 4;
    }
    // Only bytes that reached the file are consumed, so the remainder stays unread in the source.
    // A short file write gives 3 and is tested before a short source, which gives 2.
    const zk_uint32 offered = std::min(size, source->GetUnreadSize());
    const zk_uint32 written = offered == 0 ? 0 : m_output.Write(source->GetReadPointer(), offered);
    source->Consume(written);
    if (written < offered) return 3;
    return offered == size ? 0 : 2;
}

zk_int32 DiskCacheStorage::Read(zk_uint32 offset, zk_uint32 size, ZKIO::ZKStreamBuffer* destination) {
    if (!m_initialized || !CheckArea(offset, size)) return 4;
    if (destination == nullptr) {
        ZKLG::LogError(CacheStorageDetail::g_log, u"指定されたストリームバッファがNULLです");
        return 4;
    }
    ZKKR::ScopedLock lock(m_mutex);
    if (!m_input.Seek(static_cast<zk_int64>(offset), 0)) {
        ZKLG::LogError(CacheStorageDetail::g_log, u"ファイル入力ストリームのシークに失敗しました");
        return 4;
    }
    // For size 100 and room 60, wanted is 60: a file that yields 40 bytes gives 2, one that yields
    // all 60 gives 3.
    const zk_uint32 room = destination->GetCapacity() - destination->GetWritePosition();
    const zk_uint32 wanted = std::min(size, room);
    zk_uint32 got = 0;
    if (wanted != 0) {
        // The bytes go straight into the free part of the block, so they count as written only
        // after Commit. A negative result is taken as no bytes.
        const zk_int32 read = m_input.Read(destination->GetBlock() + destination->GetWritePosition(), wanted);
        got = read > 0 ? static_cast<zk_uint32>(read) : 0;
        destination->Commit(got);
    }
    if (got < wanted) return 2;
    return wanted == size ? 0 : 3;
}

zk_int32 DiskCacheStorage::Clear(zk_uint32 offset, zk_uint32 size) {
    if (!m_initialized || !CheckArea(offset, size)) return 4;
    // Zeros go out in pieces of at most 65536 bytes, which bounds the temporary buffer: clearing
    // 150000 bytes takes 65536, 65536 and 18928.
    constexpr zk_uint32 kZeroBlock = 0x10000;
    void* zeros = m_allocator->Allocate(kZeroBlock);
    if (zeros == nullptr) {
        ZKLG::LogError(CacheStorageDetail::g_log, u"テンポラリバッファの確保に失敗しました");
        return 4;
    }
    std::memset(zeros, 0, kZeroBlock);
    ZKKR::ScopedLock lock(m_mutex);
    zk_int32 result = 0;
    if (!m_output.Seek(static_cast<zk_int64>(offset), 0)) {
        ZKLG::LogError(CacheStorageDetail::g_log, u"ファイル出力ストリームのシークに失敗しました");
        result = 4;
    }
    // One seek is enough, as a write continues where the last one ended. A failed seek skips the
    // loop and a short write ends it with 3; both still reach the Free below.
    while (result == 0 && size != 0) {
        const zk_uint32 piece = std::min(size, kZeroBlock);
        if (m_output.Write(zeros, piece) != piece) result = 3;
        size -= piece;
    }
    m_allocator->Free(zeros);
    return result;
}

}  // namespace Client
}  // namespace Belko
